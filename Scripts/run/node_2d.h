#pragma once
// The hero node of a run: the run's central object. The field and the enemies hold it as their CombatHero; the
// weapons and the stage props read or call its members directly, the underscore ones included.
//
// The run-item tables are class-level data, readable without a hero, defined in Scripts/combat/. The combat parts
// of Scripts/combat/ (stat sums, the damage pipeline, armour passives, trinket abilities, the damage intake) are
// members the hero owns; they reach it as their CombatHero. The run controller's own operations that combat calls
// are virtual, so that the run's set-up can be exercised without a whole run scene.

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
#include "Scripts/combat/hero_armor.h"
#include "Scripts/combat/hero_damage.h"
#include "Scripts/combat/hero_intake.h"
#include "Scripts/combat/hero_stats.h"
#include "Scripts/combat/hero_trinkets.h"
#include "Scripts/maps/outdoor/stage_map_record.h"
#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/run/run_exit.h"
#include "Scripts/run/run_hud.h"
#include "Scripts/run/run_progress.h"
#include "Scripts/run/run_spawner.h"
#include "Scripts/ui/hub_entry.h"
#include "engine/core/geometry.h"
#include "engine/core/rng.h"
#include "engine/core/strings.h"
#include "engine/core/variant.h"
#include "engine/physics/character_body_2d.h"
#include "engine/render/texture.h"
#include "engine/scene/task.h"

class CombatNavigation;
class LevelRewardOverlay;
class LevelUpChestPopup;
class WorldPickup;
class WeaponArsenal;
class Enemy;
class FieldBuffs;
class GameOverMenu;
class MovementHint;
class PixelStatusLabel;
class StageNoticeOverlay;
class StartingWeaponPopup;
class TouchStick;

namespace engine {
class AnimatedSprite2D;
class AudioStreamPlayer;
class Button;
class CanvasLayer;
class Label;
class ProgressBar;
class Sprite2D;
class VBoxContainer;
class ColorRect;
class Control;
class Tween;
class ConfigFile;
class InputEvent;
}  // namespace engine

class HeroNode : public CombatHero, private RunProgress::Run, private RunHud::Run {
public:
    using Table = engine::Dictionary;

    // ------------------------------------------------------------------ run-item tables and limits
    static constexpr int64_t MAX_ITEM_LEVEL = 5;
    static constexpr size_t MAX_ITEMS_PER_SLOT = 2;
    static constexpr double ROUND_DURATION = 120.0;
    static constexpr std::array<std::string_view, 5> TIER_NAMES = {"Common", "Uncommon", "Rare", "Epic", "Legendary"};
    static constexpr std::array<std::string_view, 5> TIER_COLORS = {"#a7a7a7", "#55c96b", "#4d91ff", "#b76bdf",
                                                                    "#f29a38"};
    static constexpr std::array<std::string_view, 21> ARMOR_FLAGS = {
        "phase",       "pulse",      "wave",        "desperate",   "gilded",       "second_wind", "dodge_burst",
        "dodge_haste", "aura_burn",  "thorn_bleed", "thorns_stun", "pulse_freeze", "wave_strike", "boss_chill",
        "overgrowth",  "ward_burst", "tribute",     "gilded_rate", "block",        "feast",       "surge"};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> TRINKET_STAT_LABELS = {{
        {"area", "Weapon area"},
        {"ammo", "Extra projectiles"},
        {"exp", "EXP gain"},
        {"reach", "Weapon reach"},
        {"cooldown", "Cooldown reduction"},
        {"speed", "Move speed"},
        {"crit", "Critical chance"},
        {"luck", "Luck"},
        {"lifesteal", "Lifesteal"},
        {"fire_damage", "Burn weapon damage"},
        {"ice_damage", "Ice weapon damage"},
        {"regen", "Health regen"},
        {"magic_damage", "Magic weapon damage"},
        {"melee_damage", "Melee weapon damage"},
        {"ranged_damage", "Projectile damage"},
        {"dodge", "Dodge chance"},
        {"boss_damage", "Damage to bosses"},
        {"execute", "Damage vs foes below 35% HP"},
    }};

    // The first ten rows of each table; the joined tables add the expansion's ten. The item rows are fixed
    // structs, the joined item tables their records; the other tables are built on first use, never written
    // afterwards. Each iterates base rows in id order, then expansion rows in id order.
    static std::span<const item_rows::WeaponRow> BASE_WEAPONS();
    static std::span<const item_rows::ArmorRow> BASE_ARMORS();
    static std::span<const item_rows::TrinketRow> BASE_TRINKETS();
    static std::span<const item_rows::WeaponUpgrades> BASE_WEAPON_UPGRADES();
    static std::span<const item_rows::ArmorUpgrades> BASE_ARMOR_UPGRADES();
    static std::span<const item_rows::TrinketUpgrades> BASE_TRINKET_UPGRADES();
    static const Table& BASE_WEAPON_SFX();
    static const Table& WEAPONS();
    static const Table& ARMORS();
    static const Table& TRINKETS();
    static const Table& WEAPON_SFX();
    // The joined rows of the slot's kind.
    static const Table& item_table(HeldItems::Slot slot);

    // The step's text, or "" when the item has no step of that number.
    static std::string _upgrade_text(std::string_view item_id, int64_t level);
    static double trinket_bonus_at_level(std::string_view trinket_id, std::string_view key, int64_t level);
    static std::string trinket_stat_value_text(std::string_view stat, double value);

    // ------------------------------------------------------------------ run controller constants
    static constexpr double ICE_ACCELERATION = 850.0;
    static constexpr double ICE_BRAKING = 600.0;
    static constexpr double STICK_DEAD_ZONE = 0.12;
    static constexpr double STOP_SETTLE_DURATION = 0.2;
    static constexpr double IDLE_HOP_PERIOD = 1.4;
    static constexpr double IDLE_HOP_DURATION = 0.4;
    static constexpr double IDLE_HOP_HEIGHT = 7.0;
    static constexpr std::array<int64_t, 5> STARTING_TIER_WEIGHTS = {25, 30, 20, 15, 10};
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

    // The start gate: story, then the starting-weapon offer.
    bool _stage_start_pending = true;
    engine::Weak<StartingWeaponPopup> _starting_weapon_popup;
    std::vector<std::string> _starting_weapon_choices;
    std::map<std::string, int64_t, std::less<>> _starting_weapon_tiers;

    // Movement input and the hero's animation.
    engine::Vector2 _stick_input;
    int _active_touch_index = -1;
    int _aim_touch_index = -1;
    engine::Vector2 _aim_screen;
    bool _keyboard_needs_release = false;
    bool _resume_drag_after_chest = false;
    bool _movement_tutorial_done = false;
    double _tutorial_save_retry = 0.0;
    double _idle_hop_time = 0.0;
    double _stop_settle_remaining = 0.0;
    bool _was_running = false;

    // The stage map and the world around it.
    engine::Vector2 _wrap_offset;
    std::optional<maps::StageMapRecord> _generated_stage_map;  // none: the zone's fixed map

    engine::Weak<StageNoticeOverlay> _announce_layer;

    HeldItems _held;

    int64_t _level = 1;
    int64_t _kill_count = 0;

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
    void _prepare_stage_map();
    void _create_grass_floor();
    int64_t zone_index() const;
    std::string seed_key() const;

    // ------------------------------------------------------------------ fixed-rate loop and movement
    void run_fixed_step(double delta);
    // Keys: x = D − A, y = S − W; zero while a held key waits for its release.
    engine::Vector2 _keyboard_direction();
    engine::Vector2 _desired_velocity(engine::Vector2 keys) const;
    engine::Vector2 _surface_velocity(engine::Vector2 current, engine::Vector2 desired, double delta) const;
    void _update_hero_animation(double delta = 0.0);
    // Answers the clock's ending, or "" while the run goes on; a campaign run without bought time opens the offer.
    std::string _run_clock_ending() const;
    void _wrap_world();
    static engine::Vector2 wrap_shift(engine::Vector2 relative);

    // ------------------------------------------------------------------ start gate
    void _show_stage_story();
    void _show_starting_weapon();
    void _refresh_starting_weapons();
    void _reroll_starting_weapons();
    void _choose_starting_weapon(const std::string& weapon_id);
    static std::vector<std::string> _starting_weapon_pool(const engine::ConfigFile& save);
    static int64_t _starting_weapon_tier(int64_t roll);
    // Draws three ids of the pool; never the previous set again when the pool holds another id.
    static std::vector<std::string> draw_starting_choices(std::vector<std::string> pool,
                                                          const std::vector<std::string>& previous, engine::Rng& rng);
    void _offer_extra_time();
    void _request_leave_run();

    // ------------------------------------------------------------------ input
    engine::Vector2 aim_direction() const;
    void _reset_movement() override;
    void _stick_begin(engine::Vector2 at);
    void _stick_drag(engine::Vector2 at);
    void _stick_end();
    void _complete_movement_hint();

    // ------------------------------------------------------------------ announcements
    void _build_announcer();
    void _check_time_announce();

    engine::AnimatedSprite2D* hero_sprite() const;

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void pause_tree(bool paused);
    void set_up_hero_art();
    bool directional_art() const;
    void apply_starting_pick(const std::string& weapon_id, int64_t tier);

    // The floor, weather and light layers made at set-up, added under the scene at the end of that frame.
    std::vector<std::unique_ptr<engine::Node>> pending_world_layers_;
    std::unique_ptr<StageNoticeOverlay> pending_announcer_;
    // ------------------------------------------------------------------ run progression: kills and the combat-progress
    // flush, run EXP and level rewards, treasure chests and run-item rolls, floor loot, damage feedback
public:
    static constexpr double LOOT_COLLECT_RADIUS = 36.0;
    static constexpr double LOOT_TAP_RADIUS = 30.0;
    static constexpr int64_t MAX_EXP_PICKUPS = 6;
    static constexpr const char* EXP_ICON = "Icons/exp.png";

    int64_t _normal_kills = 0;
    int64_t _bosses_killed = 0;
    int64_t _bosses_spawned = 0;
    bool _batch_killing = false;

    int64_t _experience = 0;
    double _exp_carry = 0.0;
    engine::Weak<LevelRewardOverlay> _level_reward_overlay;

    // The run-item offer: {option, kind, key, tier, level}, empty when nothing can be offered.
    engine::Dictionary _pending_chest;
    std::string _last_loot;
    std::string _last_loot_icon;
    int64_t _last_loot_tier = 0;
    engine::Dictionary _chest_ticket_bonus;
    bool _stage_ticket_dropped = false;
    engine::Weak<LevelUpChestPopup> _level_up_popup;
    engine::Weak<engine::AudioStreamPlayer> _drumroll_player;

    double _pickup_spawn_timer = 12.0;
    int64_t _exp_pickups_spawned = 0;

    double _last_damage_feedback = -1.0;
    std::shared_ptr<engine::Tween> _damage_flash_tween;

    // What the save has not yet learnt of this attempt.
    RunProgress& progress() { return progress_; }
    const RunProgress& progress() const { return progress_; }

    // Kills and sightings arrive from the enemy body's `died` and `encountered`.
    void _on_enemy_died(const EnemyRef& enemy, std::string_view enemy_kind) override;
    void _on_monster_encountered(const std::string& id);
    // The stage clear's, the boss spawner's and the HUD's; what they do is not part of progression.
    virtual void _check_stage_completion();
    virtual void _refresh_run_progress();
    virtual void _refresh_item_hud();
    virtual void _update_status_hud();

    int64_t _experience_to_next_level() const;
    static int64_t experience_needed(int64_t level);
    void _grant_level_reward();

    std::vector<std::string> _chest_options();
    void _roll_chest(std::string_view exclude = {}, bool map_chest = true);
    void _apply_chest();
    void _roll_stage_ticket();
    void _show_level_up_chest();
    void _on_level_up_chest_opened();
    void _on_chest_reroll();
    void _on_level_up_chest_dismissed();
    void _show_loot_notice(const std::string& words, const std::string& icon, engine::Color colour);
    LevelRewardOverlay& level_reward_overlay();

    void _seed_world_rewards();
    bool _tap_pickup(engine::Vector2 screen_position);
    void _collect_pickup(WorldPickup& pickup);
    void _update_world_rewards(double delta);
    // Set equipment still lies on the floor; the stage clear waits for it.
    bool _floor_equipment_waiting() const;
    // The chapter argument of the gear drop rolls: (stage index − 1) div 10 + 1.
    int64_t drop_chapter() const;
    void _apply_kill_effects();
    // The treasure point of the stage props; not finite when the stage has none.
    virtual engine::Vector2 _treasure_point();

private:
    bool records_progress() const override;
    void progress_not_saved(const std::string& text, int size) override;
    void progress_saved() override;
    RunProgress progress_{*this, *this};
    RunSpawner spawner_{*this};
    RunExit exit_{*this};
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
    void hud_inspect(const engine::Dictionary& item, int64_t tier, int64_t level) override;
    void hud_menu() override;
    void hud_reset_movement() override;
    RunHud hud_{*this, *this};

public:
    struct LootMarker {
        bool visible = false;
        engine::Vector2 position;
        std::string text;
        bool exp_icon = false;
    };
    // Where the edge marker of the nearest loot sits: hidden while the loot is inside the safe rectangle.
    static LootMarker loot_marker(engine::Vector2 loot_screen, engine::Vector2 viewport_size, bool exp_kind);

    // The way back to the hub. Combat progress that cannot be committed never traps the player: a confirm names
    // what would be lost and lets them leave anyway; the run choices are forgotten only once the hub is shown.
    bool _menu_return_pending = false;
    int _hub_tab = hub_tabs::PLAY;  // the tab the hub opens on
    void _return_to_menu();
    void _confirm_leave_unsaved();

    // Field controls: the touch stick with the movement hint on the stick layer, and the camera navigation.
public:
    static constexpr int STICK_LAYER = 5;
    engine::Weak<TouchStick> _touch_stick;
    engine::Weak<MovementHint> _movement_hint;
    engine::Weak<CombatNavigation> _navigation;
    void _build_field_controls();
    // A recognised pinch owns the fingers until every one of them is lifted.
    bool _gameplay_blocked() const;

    // ------------------------------------------------------------------ weapons
public:
    std::shared_ptr<WeaponArsenal> _arsenal;
    std::map<std::string, std::vector<std::string>, std::less<>> _projectile_paths_by_weapon;
    std::map<std::string, engine::Weak<engine::Node2D>, std::less<>> _spin_pivots;
    std::map<std::string, double, std::less<>> _spin_timers;
    static constexpr int64_t ABILITY_SFX_GAP_MS = 250;
    std::map<std::string, int64_t, std::less<>> _ability_sfx_at;

    void _update_weapons(double delta);
    double _weapon_cooldown(std::string_view weapon_id) const;
    int64_t _weapon_ammo(std::string_view weapon_id) const;
    double _weapon_size(std::string_view weapon_id) const;
    double _weapon_reach(std::string_view weapon_id) const;
    void _attack_with_weapon(const std::string& weapon_id, const EnemyRef& target, double reach);
    void _fire_projectile(const std::string& weapon_id, const EnemyRef& target, std::optional<engine::Vector2> origin = {},
                          double multiplier = 1.0, bool split_child = false);
    const std::vector<std::string>& _projectile_animation_paths(std::string_view weapon_id);
    void _on_projectile_impact(const std::string& weapon_id, const EnemyRef& target, double damage, bool critical,
                               bool split_child);
    void _swing_weapon(std::string_view weapon_id, std::string_view mode, double angle, double reach,
                       double half_arc = 1.05);
    void _ring_at(engine::Vector2 point, double radius, engine::Color colour);
    void _update_spin_blades(double delta);
    // The run scene, else the tree's root; null outside a tree.
    engine::Node* _run_scene() const;
    // The weapon sounds; null when the sound is missing.
    virtual engine::AudioStreamPlayer* _play_sfx(std::string_view name, double volume_db = -9.0);

public:
    // ------------------------------------------------------------------ enemies
    // Makes, places, registers and announces the attempt's next boss; null (nothing counted) without a free point.
    virtual Enemy* _spawn_boss();

    // Run HUD: the part that shows the run; the hero keeps the floor wipe, the run modal's content, the held
    // weapon visuals and what it draws
public:
    static constexpr double EXTRA_TIME_SECONDS = 10.0;
    RunHud& hud() { return hud_; }
    const RunHud& hud() const { return hud_; }

    bool _floor_wipe_used = false;

    void _use_screen_kill();
    double _visible_shield() const;
    void _inspect_run_item(const engine::Dictionary& item, int64_t tier, int64_t level);
    // The stat lines of an inspected run item, one per numeric key of its table row.
    std::string _run_item_stat_lines(const engine::Dictionary& item, int64_t level) const;
    void _buy_extra_time(engine::Label& notice);

    engine::Weak<engine::Sprite2D> _held_weapon;
    double _held_swing = 0.0;
    std::shared_ptr<engine::Tween> _held_swing_tween;
    void _setup_held_weapon(engine::AnimatedSprite2D& sprite);
    void _update_held_trinket();
    void _update_held_weapon();
    // A run weapon attacked; its new cooldown sets the swing's length. Attacks during a swing do not restart it.
    void _swing_held_weapon(double cooldown);
    void _set_held_swing(double value);

protected:
    void _draw() override;

    // ------------------------------------------------------------------ run end: result, claims, retry, reward screens
public:
    bool _victory_claimed = false;
    bool _reward_save_failed = false;
    bool _reward_retry_win = false;
    engine::Weak<GameOverMenu> _game_over_menu;
    engine::Weak<engine::CanvasLayer> _reward_layer;
    bool _stage_skill_prompt_pending = false;
    // Screens of the current chain that left their entries in the save; the hub shows those later.
    std::vector<std::string> _rewards_set_aside;

    void _retry_stage();
    void _restart_scene();
    void _remove_overlay(engine::Node* overlay);
    // Where the hub's journey starts after this attempt: the saved campaign stage after a claimed campaign win.
    campaign_rules::StagePosition _arrival() const;
    void _present_rewards_then(std::function<void()> next);
    void _show_next_reward(engine::Control& holder, std::function<void()> next);
    void _complete_stage_rewards(const std::function<void()>& next);
    void _close_stage_rewards();
    void _use_stage_skill_points();

public:
    // ------------------------------------------------------------------ stage clear and exit
    RunExit& run_exit() { return exit_; }
    const RunExit& run_exit() const { return exit_; }

    // ------------------------------------------------------------------ enemy spawner and recycling
    RunSpawner& spawner() { return spawner_; }
    const RunSpawner& spawner() const { return spawner_; }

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
    int64_t run_level() const override { return _level; }
    int64_t kill_count() const override { return _kill_count; }
    engine::Vector2 walk_velocity() const override { return velocity; }
    void _count_weapon_damage(const std::string& weapon_id, int64_t amount) override {
        progress_.add_weapon_damage(weapon_id, amount);
    }

    void update_weapon_loop(double delta);

    // ------------------------------------------------------------------ development aid: scripted runs
    // Scripts cannot know where a seeded map puts its exit or drops floor equipment: with this set, once the
    // stage's targets are met the hero steps onto the floor equipment, then onto the open exit.
    static inline bool exit_aid = false;
};
