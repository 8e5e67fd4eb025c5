#pragma once
// A boss's telegraphed special attack: a red warning shape on the ground for WARNING_SECONDS while the boss winds
// up, then one of six moves chosen by the boss's art id. It may drive the boss's body (a dash, a leap) and hits the
// hero at most once, for the boss's contact damage and without a status. Added by the boss to its parent at the
// boss's position; stepped after the boss, so the boss moves with the attack's state of the previous step.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/canvas/node_2d.h"

class Enemy;
class CombatHero;

namespace engine {
class Texture;
}

class BossAttack : public engine::Node2D {
public:
    static constexpr double WARNING_SECONDS = 1.0;
    static constexpr double RECOVERY_SECONDS = 0.35;
    static constexpr double LEAP_SECONDS = 0.55;
    static constexpr double CHARGE_SECONDS = 0.4;
    static constexpr double CHARGE_HALF_WIDTH = 38.0;
    static constexpr double SLAM_RADIUS = 112.0;
    static constexpr double SLAM_MAX_LEAP = 280.0;
    static constexpr double WAVE_RADIUS = 240.0;
    static constexpr double WAVE_SECONDS = 0.9;
    static constexpr double WAVE_BAND = 12.0;
    static constexpr int FAN_BOLTS = 5;
    static constexpr double FAN_SPREAD = 0.22;
    static constexpr double FAN_SPEED = 180.0;
    static constexpr double FAN_START = 24.0;
    static constexpr double FAN_HIT = 14.0;
    static constexpr double FALL_RADIUS = 42.0;
    static constexpr double FALL_GAP = 0.22;
    static constexpr double FALL_SPACING = 84.0;
    static constexpr double SWEEP_RADIUS = 190.0;
    static constexpr double SWEEP_HALF_ANGLE = 0.85;
    static constexpr double SWEEP_SECONDS = 0.65;
    static constexpr const char* GROUP = "boss_attacks";
    // Horizontal strips of square frames, flying right.
    static constexpr const char* FIREBALL = "Icons/WeaponFX/fireball.png";
    static constexpr const char* BOLT = "Icons/WeaponFX/bolt.png";
    static constexpr const char* WISP = "Icons/WeaponFX/wisp.png";
    static constexpr const char* BOULDER = "Icons/WeaponFX/magma_chunk.png";

    struct Profile {
        std::string_view art_id;
        std::string_view move;
        std::string_view theme;
    };
    static const std::vector<Profile>& BOSS_PROFILES();

    // The profile's move and theme; "" with "Missing boss attack profile: <id>" logged for an id without one.
    static std::string move_for(std::string_view art_id);
    static std::string theme_for(std::string_view art_id);
    // The theme's colour; white for an unknown theme.
    static engine::Color palette(std::string_view theme);
    // No boss attacks in training, survival or the bonus hunt.
    static bool enabled(const CombatHero& hero);

    engine::Weak<Enemy> boss;
    engine::Weak<CombatHero> player;
    double damage = 16.0;
    std::string move;

    double remaining = WARNING_SECONDS;
    bool released = false;
    bool cancelled = false;
    bool landed = false;
    engine::Vector2 origin;
    engine::Vector2 target;
    engine::Vector2 aim{1, 0};
    double reach = 0.0;
    engine::Vector2 landing;
    std::string theme;
    engine::Color effect_color{1, 1, 1, 1};

    double age() const { return -remaining; }
    double active_seconds() const;
    bool controls_boss() const;
    bool airborne() const;
    engine::Vector2 movement_velocity(double step) const;
    engine::Vector2 falling_point(int rock) const;
    void cancel();
    std::shared_ptr<engine::Texture> projectile_texture() const;
    // The falling rocks' strip: as baked for the "fire" theme, else its greyscale copy.
    std::shared_ptr<engine::Texture> boulder_texture() const;

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw() override;

private:
    double travel_seconds() const;
    bool should_cancel(const CombatHero* hero, const Enemy* body) const;
    bool strikes(const CombatHero& hero, const Enemy* body, double step);
    bool move_bolts(engine::Vector2 hero_at, double step);
    void draw_warning();
    void draw_strike();

    std::string source_;
    bool hit_ = false;
    std::vector<int> falling_hits_;
    engine::Vector2 previous_boss_position_;
    struct Bolt {
        engine::Vector2 at;
        engine::Vector2 heading;
        bool live = true;
    };
    std::vector<Bolt> bolts_;
    double previous_age_ = 0.0;
};
