#pragma once
// The hero node of a run: the run's central object. The field, the enemies and the weapons hold it as their
// CombatHero; the stage props read or call its members directly, the underscore ones included.
//
// The run-item tables are fixed data of Scripts/combat/run_item_tables.h, readable without a hero. The combat
// parts of Scripts/combat/ (stat sums, the damage pipeline, armour passives, trinket abilities, the damage intake)
// are members the hero owns; they reach it as their CombatHero. The run controller's own operations that combat
// calls are virtual, so that the run's set-up can be exercised without a whole run scene.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/combat_target.h"
#include "Scripts/combat/held_items.h"
#include "Scripts/combat/hero_armor.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/hero_intake.h"
#include "Scripts/combat/hero_stats.h"
#include "Scripts/combat/hero_trinkets.h"
#include "Scripts/combat/hero_weapons.h"
#include "Scripts/combat/run_item_tables.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/run/run_announcer.h"
#include "Scripts/run/run_chest.h"
#include "Scripts/run/run_clock.h"
#include "Scripts/run/run_end.h"
#include "Scripts/run/run_exit.h"
#include "Scripts/run/run_floor_wipe.h"
#include "Scripts/run/run_held_gear.h"
#include "Scripts/run/run_hud.h"
#include "Scripts/run/run_input.h"
#include "Scripts/run/run_leave.h"
#include "Scripts/run/run_levels.h"
#include "Scripts/run/run_loot.h"
#include "Scripts/run/run_modal.h"
#include "Scripts/run/run_motion.h"
#include "Scripts/run/run_progress.h"
#include "Scripts/run/run_rewards.h"
#include "Scripts/run/run_spawner.h"
#include "Scripts/run/run_start.h"
#include "Scripts/run/run_world.h"
#include "engine/core/geometry.h"
#include "engine/core/rng.h"
#include "engine/core/strings.h"
#include "engine/core/variant.h"
#include "engine/physics/character_body_2d.h"
#include "engine/render/texture.h"
#include "engine/scene/task.h"

class Enemy;
class FieldBuffs;
class PixelStatusLabel;

namespace champion_animations {
class CombatBuild;
}  // namespace champion_animations

namespace engine {
class AnimatedSprite2D;
class AudioStreamPlayer;
class Button;
class Label;
class ProgressBar;
class VBoxContainer;
class ColorRect;
class Tween;
class InputEvent;
}  // namespace engine

class HeroNode : public CombatHero, private RunProgress::Run, private RunHud::Run {
public:
    // ------------------------------------------------------------------ state the run controller sets up
    // Set by the run scene: entering the tree sets up a stage attempt from the save. A hero without it (combat
    // and field tests) is a bare body with the combat state.
    bool runs_stage_attempt = false;
    engine::Vector2 velocity;

    // The run clock and the stage's goals.
    RunClock& clock() { return clock_; }
    const RunClock& clock() const { return clock_; }

    int64_t _hero_level = 1;
    engine::Dictionary _gear_pool;
    bool _castle_unlocked = false;
    bool _castle_reached = false;


    // The stage map and the world around it.
    RunWorld& world() { return world_; }
    const RunWorld& world() const { return world_; }

    HeldItems _held;

    FieldBuffs* _field_buffs = nullptr;
    BuffEffects* _buff_effects() const override;

    HeroNode();
    ~HeroNode() override;

    // ------------------------------------------------------------------ run-controller operations combat calls
    void _announce(const std::string& text, int font_size, engine::Color colour, double hold) override;
    void _finish_run(bool stage_won, const std::string& reason) override;
    bool _stage_targets_met() const override;
    void _gain_experience(int64_t amount) override;
    engine::Vector2 _loot_position(double distance = 300.0) override;
    engine::Node2D* _spawn_pickup(std::string_view kind, engine::Vector2 point,
                                  const engine::Dictionary& reward = {}) override;
    void _damage_feedback() override;
    void _flash_player(double seconds) override;
    void _play_ability_sfx(std::string_view ability) override;
    engine::Node2D* _spawn_fx(std::string_view kind, engine::Vector2 at, engine::Color colour, double radius,
                              double duration, bool follow = false, double angle = 0.0,
                              engine::Vector2 extent = {}) override;

    // ------------------------------------------------------------------ set-up
    // Stage, mode and clock from the save and the process-wide training and survival choices.
    void _load_stage_progress();

    // ------------------------------------------------------------------ fixed-rate loop and movement
    void run_fixed_step(double delta);

    // ------------------------------------------------------------------ input
    void _reset_movement() override;

    engine::AnimatedSprite2D* hero_sprite() const;
    bool directional_art() const;

    // The set-up is a row of frame-sized steps (run_setup.cpp): taken at once on entering the tree, or one per
    // drawn frame when the run scene is shown progressively, under the loading cover.
    bool set_up_done() const { return set_up_step_ == SetUpStep::Done; }
    // Takes the next step; true once the set-up is whole.
    bool set_up_next();

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    enum class SetUpStep { Begin, Art, CapedArt, HeldArt, Strength, ExitSheets, Layers, Overlays, Controls, Done };
    bool shown_progressively() const;
    bool set_up_hero_art(SetUpStep step);
    void set_up_strength();

    SetUpStep set_up_step_ = SetUpStep::Begin;
    std::unique_ptr<champion_animations::CombatBuild> art_build_;

    RunClock clock_{*this};
    RunWorld world_{*this};
    RunFloorWipe floor_wipe_{*this};
    // ------------------------------------------------------------------ run progression: kills and the combat-progress
    // flush, run EXP and level rewards, treasure chests and run-item rolls, floor loot, damage feedback
public:
    // What the save has not yet learnt of this attempt.
    RunProgress& progress() { return progress_; }
    const RunProgress& progress() const { return progress_; }
    // Kills, sightings, run EXP and the levels it pays.
    RunLevels& levels() { return levels_; }
    const RunLevels& levels() const { return levels_; }
    // The run-item offers and the treasure chest.
    RunChest& chest() { return chest_; }
    const RunChest& chest() const { return chest_; }
    // Floor loot and the feedback of a hit.
    RunLoot& loot() { return loot_; }
    const RunLoot& loot() const { return loot_; }

    // Kills arrive from the enemy body's `died`.
    void _on_enemy_died(const EnemyRef& enemy, std::string_view enemy_kind) override;
    // The stage clear's, the boss spawner's and the HUD's; what they do is not part of progression.
    virtual void _check_stage_completion();
    virtual void _refresh_run_progress();
    virtual void _refresh_item_hud();
    virtual void _update_status_hud();

    // The treasure point of the stage props; not finite when the stage has none.
    virtual engine::Vector2 _treasure_point();

private:
    bool records_progress() const override;
    void progress_not_saved(const std::string& text, int size) override;
    void progress_saved() override;
    RunProgress progress_{*this, *this};
    RunSpawner spawner_{*this};
    RunExit exit_{*this};
    RunLevels levels_{*this};
    RunChest chest_{*this};
    RunLoot loot_{*this};
    HeroStats stats_{*this};
    HeroDamage damage_{*this};
    HeroArmor armor_{*this};
    HeroTrinkets trinkets_{*this};
    HeroIntake intake_{*this};

    RunHud::Run::Hero hud_hero() const override;
    RunHud::Run::Stage hud_stage() const override;
    std::vector<HeroStatusChip> hud_statuses() const override;
    RunHud::Run::RunLevel hud_run_level() const override;
    std::vector<RunHud::Run::Slot> hud_slots() override;
    const std::vector<EnemyRef>& hud_enemies() const override;
    FieldBuffs* hud_field_buffs() const override;
    void hud_floor_wipe() override;
    void hud_inspect(const item_rows::ItemEntry& item, int64_t tier, int64_t level) override;
    void hud_menu() override;
    void hud_reset_movement() override;
    RunHud hud_{*this, *this};
    RunInput input_{*this};
    HeroMotion motion_{*this};
    HeldGear held_gear_{*this};
    RunAnnouncer announcer_{*this};
    RunModal modal_{*this};

public:

    // ------------------------------------------------------------------ weapons
public:
    // The weapon loop: the arsenal, the bolts, the swings and the spin blades.
    HeroWeapons& weapons() override { return weapons_; }
    const HeroWeapons& weapons() const override { return weapons_; }
    engine::Vector2 aim_direction() const override { return input_.aim_direction(); }
    void _swing_held_weapon(double cooldown) override { held_gear_._swing_held_weapon(cooldown); }
    static constexpr int64_t ABILITY_SFX_GAP_MS = 250;
    std::map<std::string, int64_t, std::less<>> _ability_sfx_at;

    engine::Node* _run_scene() const override;
    engine::AudioStreamPlayer* _play_sfx(std::string_view name, double volume_db = -9.0) override;

private:
    HeroWeapons weapons_{*this};

public:
    // ------------------------------------------------------------------ enemies
    // Makes, places, registers and announces the attempt's next boss; null (nothing counted) without a free point.
    virtual Enemy* _spawn_boss();

    // Run HUD: the part that shows the run, the part that fills its modal and the floor wipe its button asks for;
    // the hero keeps what it draws
public:
    RunHud& hud() { return hud_; }
    const RunHud& hud() const { return hud_; }
    RunModal& modal() { return modal_; }
    const RunModal& modal() const { return modal_; }

    RunFloorWipe& floor_wipe() { return floor_wipe_; }
    const RunFloorWipe& floor_wipe() const { return floor_wipe_; }

protected:
    void _draw() override;

    // ------------------------------------------------------------------ start gate, run end, reward screens, leaving
public:
    RunStart& start() { return start_; }
    const RunStart& start() const { return start_; }
    RunEnd& run_end() { return end_; }
    const RunEnd& run_end() const { return end_; }
    RunRewards& rewards() { return rewards_; }
    const RunRewards& rewards() const { return rewards_; }
    RunLeave& leave() { return leave_; }
    const RunLeave& leave() const { return leave_; }

private:
    RunStart start_{*this};
    RunEnd end_{*this};
    RunRewards rewards_{*this};
    RunLeave leave_{*this};

public:
    // ------------------------------------------------------------------ stage clear and exit
    RunExit& run_exit() { return exit_; }
    const RunExit& run_exit() const { return exit_; }

    // ------------------------------------------------------------------ enemy spawner and recycling
    RunSpawner& spawner() { return spawner_; }
    const RunSpawner& spawner() const { return spawner_; }

    // ------------------------------------------------------------------ field controls, movement, held weapon, notices
    RunInput& input() { return input_; }
    const RunInput& input() const { return input_; }
    HeroMotion& motion() { return motion_; }
    const HeroMotion& motion() const { return motion_; }
    HeldGear& held_gear() { return held_gear_; }
    const HeldGear& held_gear() const { return held_gear_; }
    RunAnnouncer& announcer() { return announcer_; }
    const RunAnnouncer& announcer() const { return announcer_; }

    // ------------------------------------------------------------------ combat: stat sums, the damage pipeline,
    // armour passives, trinket abilities and skill finals, the damage intake and hero statuses
    HeroStats& stats() override { return stats_; }
    const HeroStats& stats() const override { return stats_; }
    HeroDamage& damage() override { return damage_; }
    const HeroDamage& damage() const override { return damage_; }
    HeroArmor& armor() override { return armor_; }
    const HeroArmor& armor() const override { return armor_; }
    HeroTrinkets& trinkets() override { return trinkets_; }
    const HeroTrinkets& trinkets() const override { return trinkets_; }
    HeroIntake& intake() override { return intake_; }
    const HeroIntake& intake() const override { return intake_; }
    HeldItems& held() override { return _held; }
    const HeldItems& held() const override { return _held; }
    int64_t run_level() const override { return levels()._level; }
    int64_t kill_count() const override { return levels()._kill_count; }
    engine::Vector2 walk_velocity() const override { return velocity; }
    void _count_weapon_damage(const std::string& weapon_id, int64_t amount) override {
        progress_.add_weapon_damage(weapon_id, amount);
    }

    // ------------------------------------------------------------------ development aid: scripted runs
    // Scripts cannot know where a seeded map puts its exit or drops floor equipment: with this set, once the
    // stage's targets are met the hero steps onto the floor equipment, then onto the open exit.
    static inline bool exit_aid = false;
};
