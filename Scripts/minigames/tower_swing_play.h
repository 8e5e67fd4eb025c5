#pragma once
// The rules of a Tower Swing play, apart from its node: the hero swings on a rope from a tower's roof, lets go on
// a tap and flies toward the next, lower tower to the right; a missed roof costs one of three lives. The towers and
// their pickups come from the seed alone, so a seed, a step and scripted taps give the same play every time;
// nothing here draws or reads the save.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/rng.h"
#include "engine/core/variant.h"

namespace tower_swing {

inline constexpr double START_TIME = 60.0;
inline constexpr int64_t TOWER_COUNT = 25;
inline constexpr double START_SWING_ANGLE = -0.68;
inline constexpr double START_SWING_VELOCITY = 0.0;
inline constexpr double FLIGHT_GRAVITY = 690.0;
inline constexpr double PENDULUM_GRAVITY = 980.0;
inline constexpr double TOP_WIDTH_SCALE = 1.2;
inline constexpr double ROOF_FRACTION = 0.52;
inline constexpr double ANCHOR_FRACTION_X = 0.925;
inline constexpr double ANCHOR_FRACTION_Y = 0.235;
// The roof art's height over its width when the roof picture is missing.
inline constexpr double DEFAULT_ROOF_ASPECT = 0.65;
inline constexpr int64_t PREVIEW_SEED = 7315;
inline constexpr double PERFECT_FRACTION = 0.17;
inline constexpr int LIVES = 3;
// The pauses after a landing and after a lost life. The clock runs through them, so they stay this long under
// reduced motion too: a shorter pause would hand that player more time.
inline constexpr double LANDING_PAUSE = 0.32;
inline constexpr double RETRY_PAUSE = 0.45;

struct Tower {
    double x = 0;
    double top = 0;  // the roof line landed on
    double width = 0;
    double rope = 0;
    int body = 0;
    int base = 0;
    int segments = 1;
    std::string crystal_kind;
    bool rewards_collected = false;
};

// The towers of a seed: the layout from the seed's generator, the pickups from the seeded key pickup roll.
std::vector<Tower> generate_towers(int64_t seed, int64_t count);

enum class Landing { Perfect, Good, Miss };
// How a roof crossing `offset` px from the tower's centre lands on a platform `width` wide.
Landing landing_at(double offset, double width);

enum class Phase { Idle, Preview, Swinging, Flying, Landing, Falling, Finished };
std::string_view phase_name(Phase phase);

}  // namespace tower_swing

class TowerSwingPlay {
public:
    struct Listener {
        std::function<void(const std::string&)> status;
        std::function<void(const engine::Dictionary&)> finished;
        // A tower's pickups taken, with its crystal-or-key kind.
        std::function<void(const std::string&)> collected;
    };

    explicit TowerSwingPlay(Listener listener = {}) : listener_(std::move(listener)) {}

    // The view's size (the camera and the fall below it follow it) and the roof art's height over its width (the
    // pivot and the roof line follow it).
    void set_view(engine::Vector2 size) { view_ = size; }
    void set_roof_aspect(double aspect) { roof_aspect_ = aspect; }

    void show_preview();
    void start(int64_t seed, int64_t tower_count = tower_swing::TOWER_COUNT);
    void step(double delta);
    void tap_timing();

    // The aim preview.
    double projected_landing_x() const;
    bool release_will_land() const;
    bool aim_indicator_over_platform(double landing_x) const;

    bool running() const { return running_; }
    tower_swing::Phase phase() const { return phase_; }
    double time_remaining() const { return time_left_; }
    double elapsed() const { return elapsed_; }
    int lives_left() const { return lives_left_; }
    int64_t perfect_taps() const { return perfect_taps_; }
    int64_t good_taps() const { return good_taps_; }
    int64_t exp_pickups() const { return exp_pickups_; }
    int64_t tower_index() const { return tower_index_; }
    int64_t tower_count() const { return static_cast<int64_t>(towers_.size()); }
    const std::vector<tower_swing::Tower>& towers() const { return towers_; }
    double swing_angle() const { return swing_angle_; }
    double angular_velocity() const { return angular_velocity_; }
    engine::Vector2 player_pos() const { return {static_cast<float>(player_x_), static_cast<float>(player_y_)}; }
    double player_x() const { return player_x_; }
    double player_y() const { return player_y_; }
    double velocity_x() const { return velocity_x_; }
    double velocity_y() const { return velocity_y_; }
    double camera_x() const { return camera_x_; }
    double camera_y() const { return camera_y_; }
    // The roof art of a tower in world coordinates, and the rope's pivot on it.
    engine::Rect2 roof_rect(const tower_swing::Tower& tower) const;
    engine::Vector2 anchor(const tower_swing::Tower& tower) const;
    engine::Dictionary performance() const;

private:
    void say(const std::string& text) const;
    void hang(double angle, double speed);
    void collect(size_t index);
    void step_swing(double delta);
    void step_flight(double delta);
    void step_fall(double delta);
    void land(double x);
    void fall(const std::string& message);
    void lose_life();
    void step_camera(double delta);
    void end(bool won, const std::string& message);
    // The release velocity while swinging, else the flight's.
    std::pair<double, double> aim_velocity() const;
    bool on_last_tower() const { return tower_index_ + 1 >= tower_count(); }
    const tower_swing::Tower& current() const { return towers_[static_cast<size_t>(tower_index_)]; }
    const tower_swing::Tower& next() const;

    Listener listener_;
    engine::Vector2 view_;
    double roof_aspect_ = tower_swing::DEFAULT_ROOF_ASPECT;
    bool running_ = false;
    bool won_ = false;
    tower_swing::Phase phase_ = tower_swing::Phase::Idle;
    double time_left_ = tower_swing::START_TIME;
    int lives_left_ = tower_swing::LIVES;
    int64_t perfect_taps_ = 0;
    int64_t good_taps_ = 0;
    int64_t exp_pickups_ = 0;
    int64_t tower_index_ = 0;
    std::vector<tower_swing::Tower> towers_;
    double swing_angle_ = 0;
    double angular_velocity_ = 0;
    double player_x_ = 0;
    double player_y_ = 0;
    double velocity_x_ = 0;
    double velocity_y_ = 0;
    double camera_x_ = 0;
    double camera_y_ = 0;
    double elapsed_ = 0;
    double pause_ = 0;
};
