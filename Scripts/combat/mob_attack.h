#pragma once
// A mob's telegraphed lunge: a lane (or a landing circle for the hop) painted for WARNING seconds while the mob
// crouches, then the mob travels along it and hits the hero once, for twice its contact damage, when its path (or
// the hop's landing splash) touches the hero; then it recovers. At most CROWD_LIMIT lunges run at once and two
// start at least START_GAP apart (scene metadata "mob_attack_start_gap", counted down by the run controller).
// Started and stepped by its mob; drawn in world coordinates under the actors.

#include <string>
#include <string_view>

#include "engine/canvas/node_2d.h"

class Enemy;
class CombatHero;

class MobAttack : public engine::Node2D {
public:
    static constexpr double WARNING = 0.7;
    static constexpr double RECOVERY = 0.55;
    static constexpr double START_GAP = 0.4;
    static constexpr int CROWD_LIMIT = 2;
    static constexpr double DAMAGE_MULTIPLIER = 2.0;
    static constexpr double MIN_DISTANCE = 35.0;
    static constexpr double SPLASH_RADIUS = 38.0;
    static constexpr double SPLASH_SECONDS = 0.18;
    static constexpr const char* GROUP = "mob_attacks";
    static constexpr const char* START_GAP_META = "mob_attack_start_gap";

    struct Pattern {
        std::string_view name;
        double cooldown_low;
        double cooldown_high;
        double travel;
        double reach;
        double lift;
        double hit_width;  // path half-width, or the splash radius of the hop
        double shadow_shrink;
    };
    // Null for a pattern name outside the table.
    static const Pattern* pattern(std::string_view name);
    // The pattern of the kind's archetype; "" for a kind outside the catalogue, and "" with "No existing mob attack
    // assigned to archetype: <archetype>" logged for an archetype without one.
    static std::string attack_kind(std::string_view kind);
    static bool enabled(const Enemy& mob);
    static double cooldown(std::string_view kind);
    // A first-stage normal campaign run lets its mobs lunge early (0.2 of a cooldown).
    static double initial_cooldown(const Enemy& mob);
    static bool can_start(const Enemy& mob);

    engine::Weak<Enemy> actor;
    engine::Weak<CombatHero> hero;

    std::string kind;
    double elapsed = 0.0;
    engine::Vector2 origin;
    engine::Vector2 destination;
    engine::Vector2 aim{1, 0};
    bool released = false;
    bool landed = false;
    bool cancelled = false;
    bool hit = false;

    void advance(double step);
    double travel_seconds() const;
    bool travelling() const { return released && !landed && !cancelled; }
    engine::Vector2 velocity_for(double step) const;
    void resolve_hit();
    void animate();
    void finish(bool interrupted);

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw() override;

private:
    const Pattern* pattern_ = nullptr;
    bool landing_frame_ = false;
    engine::Vector2 previous_position_;
};
