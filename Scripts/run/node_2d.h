#pragma once
// The hero node of a run: the run's central object. The field and the enemies hold it as their CombatHero; the
// weapons and the stage props read or call its members directly, the underscore ones included.
//
// The run-item tables are fixed data of Scripts/combat/run_item_tables.h, readable without a hero. The combat
// members are defined in Scripts/combat/ (stat sums, the damage pipeline, armour passives, trinket abilities, the
// damage intake);
// the run controller's own operations that combat calls are virtual, so that the run's set-up can be exercised
// without a whole run scene.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/combat_target.h"
#include "Scripts/combat/held_items.h"
#include "Scripts/combat/hero_weapons.h"
#include "Scripts/combat/run_item_tables.h"
#include "Scripts/maps/outdoor/stage_map_record.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/run/run_announcer.h"
#include "Scripts/run/run_chest.h"
#include "Scripts/run/run_end.h"
#include "Scripts/run/run_exit.h"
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
#include "engine/core/geometry.h"
#include "engine/core/rng.h"
#include "engine/core/strings.h"
#include "engine/core/variant.h"
#include "engine/physics/character_body_2d.h"
#include "engine/render/texture.h"
#include "engine/scene/task.h"

class DamageLedger;
class Enemy;
class BuffEffects;
class FieldBuffs;
class PixelStatusLabel;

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

// A line flash between two world points.
struct FlashRecord {
    engine::Vector2 a;
    engine::Vector2 b;
    engine::Color color;
    double t = 0.12;
};

struct FrostWaveRecord {
    engine::Weak<engine::Node2D> fx;
    engine::Vector2 pos;
    engine::Vector2 dir;
    double dist = 0.0;
    std::vector<EnemyRef> hit;
};

struct BlackHoleRecord {
    engine::Vector2 pos;
    double left = 2.5;
    double tick = 0.0;
};

// A running hero debuff.
struct HeroStatusEntry {
    double left = 0.0;
    double total = 0.0;
    double dps = 0.0;
    double tick = 0.0;
    std::string source;
};

struct HeroStatusChip {
    std::string id;
    double fraction;
};

struct WeaponHit {
    double damage;
    bool critical;
};

class HeroNode : public CombatHero, private RunProgress::Run, private RunHud::Run {
public:
    // ------------------------------------------------------------------ run limits
    static constexpr double ROUND_DURATION = 120.0;

    // ------------------------------------------------------------------ run controller constants
    static constexpr double WORLD_HALF = 2048.0;
    static constexpr double LONG_RUN_DURATION = 300.0;
    static constexpr int64_t TRAINING_KILL_GOAL = 300;

    // ------------------------------------------------------------------ state the run controller sets up
    // Set by the run scene: entering the tree sets up a stage attempt from the save. A hero without it (combat
    // and field tests) is a bare body with the combat state.
    bool runs_stage_attempt = false;
    engine::Vector2 velocity;

    int64_t _kill_goal = 100;
    int64_t _boss_goal = 3;
    double _run_duration = ROUND_DURATION;
    double _time_remaining = ROUND_DURATION;
    double _extra_time_added = 0.0;
    bool _extra_time_used = false;
    int64_t _last_second = -1;
    int64_t _hero_level = 1;
    engine::Dictionary _gear_pool;
    bool _castle_unlocked = false;
    bool _castle_reached = false;


    // The stage map and the world around it.
    engine::Vector2 _wrap_offset;
    std::optional<maps::StageMapRecord> _generated_stage_map;  // none: the zone's fixed map

    HeldItems _held;

    engine::Dictionary _skill_bonuses;
    engine::Dictionary _champion_bonuses;
    std::string _champion_id = "rat";
    engine::Dictionary _equipment_bonuses;
    double _hero_defense = 0.0;
    double _base_max_health = 100.0;
    double _base_move_speed = 0.0;

    // ------------------------------------------------------------------ combat state of the attempt
    double _kill_shield = 0.0;
    double _hurt_invulnerability = 0.0;
    double _phase_timer = 0.0;
    double _phase_cooldown = 0.0;
    double _block_timer = 0.0;
    double _haste_timer = 0.0;
    double _gale_timer = 0.0;
    bool _undying_used = false;
    bool _second_wind_used = false;
    double _equipment_chain_cooldown = 0.0;
    double _skill_zap_cooldown = 0.0;
    double _final_arc_cooldown = 0.0;

    double _ward_timer = 8.0;
    double _surge_timer = 8.0;
    double _aura_timer = 0.0;
    double _pulse_timer = 4.0;
    double _wave_distance = 0.0;
    double _ring_radius = 0.0;
    engine::Color _ring_color{1, 1, 1, 1};
    double _ring_timer = 0.0;
    std::vector<FlashRecord> _flashes;

    std::map<std::string, HeroStatusEntry, std::less<>> _hero_statuses;
    std::vector<FrostWaveRecord> _frost_waves;
    std::vector<BlackHoleRecord> _black_holes;
    std::shared_ptr<DamageLedger> _damage_ledger;
    std::unordered_map<std::string, engine::Dictionary, engine::TextHash, std::equal_to<>> _damage_sources;
    FieldBuffs* _field_buffs = nullptr;
    // The buffs as combat sees them; combat cannot know the field's class.
    BuffEffects* _buff_effects() const;

    HeroNode();
    ~HeroNode() override;

    // ------------------------------------------------------------------ stat sums
    // The hero's skill and champion bonuses of the key, then its held trinkets' values.
    double _trinket_sum(std::string_view key) const;
    double _missing_health_fraction() const;
    double _defense_total() const;
    void _scale_percent_bonuses(double health_pool);
    double _status_speed_scale() const;
    double _status_damage_scale() const;

    // ------------------------------------------------------------------ the damage pipeline
    double _weapon_damage(std::string_view weapon_id) const;
    double _weapon_crit_chance(std::string_view weapon_id) const;
    WeaponHit _weapon_hit(std::string_view weapon_id, bool allow_critical = true);
    void _deal_weapon_damage(EnemyRef enemy, std::string_view weapon_id, double multiplier, std::string_view effect,
                             std::string_view detail = {});
    void _deal_damage(EnemyRef enemy, double amount, std::string_view effect, bool critical = false,
                      const engine::Dictionary& attribution = {});
    std::vector<EnemyRef> _enemies_within(double radius) const;
    std::vector<EnemyRef> _enemies_within(double radius, engine::Vector2 origin) const;
    const engine::Dictionary& _damage_source(std::string_view id, std::string_view detail = {});
    // The record an effect of `source` is charged to: a kept one, or for a source of several parts their records
    // written into `mixed`, which the caller keeps while it uses the answer.
    const engine::Dictionary& _effect_source(const engine::Dictionary& source, std::string_view detail,
                                             engine::Dictionary& mixed);
    const engine::Dictionary& _ability_source(std::string_view ability);
    void record_damage_dealt(const engine::Dictionary& source, double amount) override;
    void _heal(double amount) override;

    // ------------------------------------------------------------------ armour passives
    void _update_armor(double delta);
    void _start_ring(double radius, engine::Color color);
    void _add_flash(engine::Vector2 from_position, engine::Vector2 to_position, engine::Color color);

    // ------------------------------------------------------------------ trinket abilities and skill finals
    void _update_trinket_abilities(double delta);
    bool _fire_trinket_ability(std::string_view ability);
    bool _fire_expansion_ability(std::string_view ability);
    void _update_frost_waves(double delta);
    void _update_black_holes(double delta);
    void _apply_final_hit(EnemyRef enemy, double amount, const engine::Dictionary& source);
    void _arcane_echo(EnemyRef enemy, double amount, const engine::Dictionary& source);
    double _ability_damage(double multiplier) const;
    void _grant_shield(double amount);

    // ------------------------------------------------------------------ damage intake and hero statuses
    void take_damage(double amount, std::string_view source_id = {}, std::string_view status = {}) override;
    void apply_hero_status(std::string_view status, double hit_damage, std::string_view source_id = {});
    void _update_hero_statuses(double delta);
    void _take_status_damage(double amount, std::string_view source_id);
    std::vector<HeroStatusChip> hero_status_list() const;

    // ------------------------------------------------------------------ weapon-loop helpers combat shares
    // The nearest live enemy strictly within the radius (the earlier of equals), or an empty reference.
    EnemyRef _nearest_enemy(double radius) const;
    // Runs `call` after `seconds` on a timer that stops while the game is paused; dropped when the hero goes.
    void _after(double seconds, std::function<void()> call);
    std::string _weapon_class(std::string_view weapon_id) const;

    // ------------------------------------------------------------------ run-controller operations combat calls
    void _announce(const std::string& text, int font_size, engine::Color colour, double hold) override;
    virtual void _finish_run(bool stage_won, const std::string& reason);
    bool _stage_targets_met() const override;
    virtual void _gain_experience(int64_t amount);
    engine::Vector2 _loot_position(double distance = 300.0) override;
    engine::Node2D* _spawn_pickup(std::string_view kind, engine::Vector2 point,
                                  const engine::Dictionary& reward = {}) override;
    virtual void _damage_feedback();
    virtual void _flash_player(double seconds);
    virtual void _play_ability_sfx(std::string_view ability);
    // A short area-effect picture, following the hero or placed in the world; null outside a tree. `angle` heads
    // a wave or burst; `extent` is a beam's far end, relative to `at`.
    virtual engine::Node2D* _spawn_fx(std::string_view kind, engine::Vector2 at, engine::Color colour, double radius,
                                      double duration, bool follow = false, double angle = 0.0,
                                      engine::Vector2 extent = {});

    // ------------------------------------------------------------------ set-up
    // Stage, mode and clock from the save and the process-wide training and survival choices.
    void _load_stage_progress();
    void _prepare_stage_map();
    void _create_grass_floor();
    int64_t zone_index() const;
    std::string seed_key() const;

    // ------------------------------------------------------------------ fixed-rate loop and movement
    void run_fixed_step(double delta);
    // Answers the clock's ending, or "" while the run goes on; a campaign run without bought time opens the offer.
    std::string _run_clock_ending() const;
    void _wrap_world();
    static engine::Vector2 wrap_shift(engine::Vector2 relative);

    // ------------------------------------------------------------------ the run modal's extra-time offer
    void _offer_extra_time();

    // ------------------------------------------------------------------ input
    void _reset_movement() override;

    engine::AnimatedSprite2D* hero_sprite() const;
    bool directional_art() const;

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void set_up_hero_art();

    // The floor, weather and light layers made at set-up, added under the scene at the end of that frame.
    std::vector<std::unique_ptr<engine::Node>> pending_world_layers_;

    // The first enemy of the list, other than `except`, alive and within the radius of the point.
    EnemyRef first_other_living_within(double radius, engine::Vector2 at, const EnemyRef& except) const;
    void cast_beam(engine::Vector2 origin);
    void cast_lucky();
    void cast_soulburst(engine::Vector2 origin);
    bool cast_striking_ability(std::string_view ability);
    void equipment_chain(const EnemyRef& enemy, double amount, std::string_view set_effect);
    void intake_thorns(double amount_left);
    engine::Dictionary taken_source(std::string_view source_id);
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
    HeroWeapons& weapons() { return weapons_; }
    const HeroWeapons& weapons() const { return weapons_; }
    static constexpr int64_t ABILITY_SFX_GAP_MS = 250;
    std::map<std::string, int64_t, std::less<>> _ability_sfx_at;

    // The run scene, else the tree's root; null outside a tree.
    engine::Node* _run_scene() const;
    // The weapon sounds; null when the sound is missing.
    virtual engine::AudioStreamPlayer* _play_sfx(std::string_view name, double volume_db = -9.0);

private:
    HeroWeapons weapons_{*this};

public:
    // ------------------------------------------------------------------ enemies
    // Makes, places, registers and announces the attempt's next boss; null (nothing counted) without a free point.
    virtual Enemy* _spawn_boss();

    // Run HUD: the part that shows the run, and the part that fills its modal; the hero keeps the floor wipe and
    // what it draws
public:
    RunHud& hud() { return hud_; }
    const RunHud& hud() const { return hud_; }
    RunModal& modal() { return modal_; }
    const RunModal& modal() const { return modal_; }

    bool _floor_wipe_used = false;

    void _use_screen_kill();
    double _visible_shield() const;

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

    // ------------------------------------------------------------------ damage pipeline: per-step weapon factors
    // What a weapon hit takes from the held items. Items change only between fixed steps or through a chest, so
    // within one step every hit of a weapon shares them; health, shield, speed, kills and level are read per hit.
    struct WeaponHitFactors {
        bool known = false;
        double item_damage = 0.0;  // before the berserk, tome, lightning and conditional factors
        bool berserk = false;
        bool melee_tome = false;
        bool zap = false;
        double lightning = 0.0;
        double last_stand = 0.0;
        double shield_fury = 0.0;
        double stride_damage = 0.0;
        bool tribute = false;
        double crit_chance = 0.0;
    };
    mutable std::unordered_map<std::string, WeaponHitFactors, engine::TextHash, std::equal_to<>> _weapon_hit_cache;
    bool _weapon_hit_cache_open = false;
    bool _weapon_hit_cache_closing = false;
    WeaponHitFactors weapon_hit_factors(std::string_view weapon_id) const;
    // Opens the cache for the fixed steps of this frame; it closes in the frame's deferred stage.
    void _open_weapon_hit_cache();
    void _forget_weapon_hit_factors() { _weapon_hit_cache.clear(); }

    // ------------------------------------------------------------------ development aid: scripted runs
    // Scripts cannot know where a seeded map puts its exit or drops floor equipment: with this set, once the
    // stage's targets are met the hero steps onto the floor equipment, then onto the open exit.
    static inline bool exit_aid = false;

    // ------------------------------------------------------------------ weapons: hits outside a fixed step
    // Runs `work` with the weapon factors shared for its length, unless a fixed step shares them already: a
    // weapon loop outside a step, or a delayed sweep, slash or blast that a frame's timers start.
    void _share_weapon_hit_factors(const std::function<void()>& work);
};
