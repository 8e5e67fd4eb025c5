#pragma once
// The body of every mob and boss of a run. The run controller's spawner (mobs) and `_spawn_boss` (bosses) set
// its fields, add it to the scene and connect its signals; from then on it runs itself each fixed step: it
// fades in, chases the hero with its kind's gait (along the castle map's grid where there is one), deals contact
// damage, lets a ranged boss aim and shoot, starts the boss attacks and mob lunges, ticks the statuses hits put on
// it and dies through `take_damage`. Collision layer 2; the creator sets mask 4 on the castle and generated maps.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/combat/combat_target.h"
#include "Scripts/combat/mob_attack.h"
#include "engine/core/variant.h"
#include "engine/physics/character_body_2d.h"
#include "engine/scene/signal.h"

class CombatHero;
class BuffEffects;
class BossAttack;
class ActorShadow;
class EnemyStatusFx;
class StageQueries;

namespace engine {
class AnimatedSprite2D;
class Font;
class ShaderMaterial;
}  // namespace engine

// A running damage-over-time status.
struct EnemyDotEntry {
    double remaining = 3.0;
    double tick = 0.5;
    double damage = 0.0;
    engine::Dictionary source;
};

// The running dots by status id, in id order, in one block: a crowd walks them every step, and a tree of nodes
// spread over the heap cost a cache miss per dot.
class EnemyDots {
public:
    using value_type = std::pair<std::string, EnemyDotEntry>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void clear() {
        entries_.clear();
        ++key_changes_;
    }
    // Counts every id that came or went, so what is worked out from the ids alone is kept until it changes.
    uint64_t key_changes() const { return key_changes_; }

    iterator find(std::string_view id);
    const_iterator find(std::string_view id) const;
    bool contains(std::string_view id) const { return find(id) != end(); }
    // The entry of `id`, a fresh one put in its place when there was none.
    EnemyDotEntry& operator[](std::string_view id);
    void insert_or_assign(std::string_view id, EnemyDotEntry entry) { (*this)[id] = std::move(entry); }
    iterator erase(const_iterator at) {
        ++key_changes_;
        return entries_.erase(at);
    }

private:
    std::vector<value_type> entries_;
    uint64_t key_changes_ = 0;
};

// Everything an enemy is made as, filled by its creator and taken whole by the body.
struct EnemyDefinition {
    CombatHero* player = nullptr;
    std::string kind = "skelrat";
    bool boss = false;
    int64_t boss_index = 0;  // the place in the attempt's boss order; a boss's only
    double max_health = 18.0;
    double move_speed = 55.0;
    double contact_damage = 8.0;
    double defense = 0.0;
    double incoming_attack_rating = 100.0;
    double boss_catchup_multiplier = 1.0;
    uint32_t collision_mask = 0;  // the layers that stop the body; the scenery on a bounded map
};

class Enemy : public engine::CharacterBody2D, public CombatTarget {
public:
    static constexpr double SPAWN_DURATION = 0.4;
    static constexpr double DOT_SECONDS = 3.0;
    static constexpr double SLOW_FACTOR = 0.45;
    static constexpr double CONTACT_INTERVAL = 1.0;
    static constexpr double BOSS_ATTACK_INTERVAL = 6.0;
    static constexpr double SHOT_WINDUP = 0.65;
    static constexpr double SHOT_REST = 3.0;
    static constexpr int SHOT_LIMIT = 64;
    static constexpr uint32_t LAYER = 2;
    static constexpr uint32_t SCENERY_LAYER = 4;
    static constexpr const char* DISSOLVE_SHADER = "Shaders/enemy_pixel_dissolve";

    Enemy() : Enemy(EnemyDefinition{}) {}
    explicit Enemy(const EnemyDefinition& definition);
    ~Enemy() override;

    // ---------------------------------------------------------------- from the definition
    engine::Weak<CombatHero> player;
    double move_speed;  // next to the base's health and boss flag, which the step also reads
    double contact_damage;
    double defense;
    double incoming_attack_rating;
    double boss_catchup_multiplier;
    std::string enemy_kind;

    engine::Signal<Enemy*> died;
    engine::Signal<std::string> encountered;

    // ---------------------------------------------------------------- CombatTarget
    double take_damage(double amount, bool critical, const engine::Dictionary& source,
                       bool bypass_defense = false) override;
    void apply_weapon_effect(std::string_view effect, double damage, const engine::Dictionary& source = {}) override;
    void push(engine::Vector2 impulse) override { _knockback = impulse; }

    // Plays the 0.4 s appearance again (after the spawner moved an off-screen mob).
    void start_spawn_reveal();
    // The art id that names this enemy everywhere: the kind for a mob, its boss entry for a boss.
    std::string art_id() const;
    // The screen position lies inside the viewport shrunk by `margin` on every side.
    bool on_screen(double margin = 0.0) const;
    // The scenery layer lies between this enemy and the point (castle and generated maps block sight).
    bool sight_blocked(engine::Vector2 to) const;
    // Where a test move of the body along `offset` from its place would first collide (all of it when clear).
    engine::Vector2 clear_travel(engine::Vector2 offset) const;
    CombatHero* hero() const;

    // The speech bubble of a boss at screen x `screen_x`: its box in the enemy's coordinates (kept 12 px inside
    // the screen edges) and its one line of text, cut to the box's inner width.
    struct Bubble {
        engine::Rect2 box;
        std::string line;
    };
    static constexpr float BUBBLE_TEXT_SIZE = 12.0F;
    static Bubble bubble(const engine::Font& font, std::string_view text, float view_width, float screen_x);

    // ---------------------------------------------------------------- state (read and written by the attacks)
    std::string _inflicts;
    double _shot_cooldown = 0.0;
    engine::Vector2 _aim;
    std::string _bark_text;
    bool _bark_tested = false;
    std::vector<engine::Vector2> _route;
    double _route_clock = 0.0;
    std::vector<std::string> _status_icons;
    double _boss_attack_timer = 0.5;
    ActorShadow* _shadow = nullptr;
    EnemyStatusFx* _status_fx = nullptr;
    // What every fixed step reads, last and together with the private state below: a crowd of bodies is stepped
    // one after another, and each cache line of a body is a miss.
    bool _dead = false;
    bool _ranged = false;
    bool _encountered = false;
    // The kinds' walks that differ from the plain chase, read from the archetype once.
    enum class Gait { plain, bat, goblin, flame_slime };
    Gait _gait = Gait::plain;
    double _slow_time = 0.0;
    double _stun_time = 0.0;
    double _zap_time = 0.0;
    double _hit_time = 0.0;
    EnemyDots _dots;
    engine::Vector2 _knockback;
    double _contact_timer = 0.0;
    double _pursuit_clock = 0.0;
    double _drift_phase = 0.0;
    double _drift_rate = 0.0;
    double _drift_strength = 0.0;
    // The mob attack pattern of the kind, null for none (bosses included).
    const MobAttack::Pattern* _lunge = nullptr;
    double _windup = 0.0;
    double _bark_remaining = 0.0;
    double offscreen_seconds = 0.0;
    double _spawn_elapsed = SPAWN_DURATION;
    engine::Weak<BossAttack> _boss_attack;
    double _mob_attack_timer = 0.0;
    engine::Weak<MobAttack> _mob_attack;
    engine::AnimatedSprite2D* _sprite = nullptr;

    // The status ids drawn over the body (running dots, "chill" while slowed, "freeze" stunned, "zap" zapped).
    std::vector<std::string> status_states() const;

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw() override;

private:
    void advance_appearance(double delta);
    void test_encounter();
    // False when a tick killed the enemy.
    bool tick_dots(double delta);
    void refresh_status_visuals();
    // Calls `visit` with each id of status_states, in order, without building the list.
    template <typename Visit>
    void for_each_status(Visit visit) const;
    // One bit per running dot of ENEMY_ORDER and per timed state; a dot outside the order sets UNLISTED_DOT.
    static constexpr uint32_t SLOWED = 1U << 8, STUNNED = 1U << 9, ZAPPED = 1U << 10, UNLISTED_DOT = 1U << 11;
    uint32_t status_bits() const;
    void face(engine::Vector2 target);
    void run_bark(double delta);
    void run_mob_attack(CombatHero& hero, double delta);
    void run_boss_attack(CombatHero& hero, double delta);
    engine::Vector2 steer(CombatHero& hero, double delta);
    double shooting_factor(CombatHero& hero, engine::Vector2 direction, double distance, double delta);
    void pose_for_boss_attack();
    void touch(CombatHero& hero);
    BossAttack* running_boss_attack() const;
    MobAttack* running_mob_attack() const;

    // What the drawing shows, so that a crowd is drawn again only when a bar, aim, bubble or leap changed.
    struct DrawnState {
        double health = -1.0;
        engine::Vector2 aim;
        bool bark = false;
        float lift = 0.0F;
        bool operator==(const DrawnState&) const = default;
    };
    void redraw_when_changed();

    const BuffEffects* buffs_ = nullptr;
    DrawnState drawn_;
    uint32_t shown_status_bits_ = 0;
    // The running dots' bits as of `_dots.key_changes()` at `dot_bits_at_`: a crowd asks for them every step.
    mutable uint32_t dot_bits_ = 0;
    mutable uint64_t dot_bits_at_ = 0;
    std::shared_ptr<engine::ShaderMaterial> dissolve_;
    std::vector<std::string> overlay_states_;
};
