#pragma once
// One Fishing play without drawing: the pull-and-flick cast, the bite and its hook window, and the reel fight whose
// spells come from the play's seed. The arena node feeds it pointer events in its own pixels and its fixed step,
// and draws what it reads; which fish it was is the claim's to decide.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/rng.h"

namespace fishing_play {

inline constexpr int NO_POINTER = -99;
inline constexpr int SHADOWS = 6;
inline constexpr double HOOK_WINDOW_MIN = 1.0;
inline constexpr double HOOK_WINDOW_MAX = 2.0;
inline constexpr double MAX_REEL_SPEED = 1.05;
inline constexpr std::array<double, 3> REEL_SPEEDS = {1.05, 0.42, 0.12};
inline constexpr double REEL_MARKER_SPEED_MIN = 1.5;
inline constexpr double REEL_MARKER_SPEED_MAX = 2.5;
inline constexpr uint32_t REEL_PHASE_SEED_SALT = 0x5A17C0DEU;
inline constexpr uint32_t REEL_MARKER_SEED_SALT = 0x3C6EF372U;
inline constexpr double REEL_SECONDS = 30.0;
inline constexpr double PULL_BACK_MIN = 16.0;
inline constexpr double FLICK_MIN = 48.0;
inline constexpr double CAST_SECONDS = 0.55;
inline constexpr double SPLASH_SECONDS = 1.2;
inline constexpr double BITE_DELAY = 2.1;
inline constexpr double MAX_PENDING_TURNS = 0.4;

struct ReelSpell {
    double start = 0;
    double end = 0;
    int pull = 0;
    bool operator==(const ReelSpell&) const = default;
};

double reel_marker_speed_for_seed(int64_t seed);
std::vector<ReelSpell> reel_schedule_for_seed(int64_t seed);
int reel_pull_at(double fight_time, const std::vector<ReelSpell>& schedule);

// The line between the angler and the fish for one frame of the fight: the resistance follows the spell, the turns
// counted are capped by it, and tension and catch follow from both.
struct ReelLine {
    double tension = 0.25;
    double progress = 0;
    double resistance = 0;
};
// Returns the turns that counted of `pending_turns`.
double reel_step(ReelLine& line, int pull, double pending_turns, double dt);

class FishingPlay {
public:
    std::function<void(const std::string& text, const std::string& phase)> on_status;
    std::function<void(double tension, double progress)> on_meters;
    std::function<void(bool caught)> on_finished;
    std::function<void()> on_whoosh;
    std::function<void()> on_splash;

    void set_size(engine::Vector2 size) { size_ = size; }
    void start(int64_t seed, bool reduced_motion);
    void stop();
    void step(double dt);

    // Pointer input in node pixels; each answers whether the event was used. `may_start` tells whether a press in
    // "ready" lies on the screen and on none of the host's buttons.
    bool press(int pointer, engine::Vector2 point, bool may_start);
    bool move(int pointer, engine::Vector2 point);
    bool release(int pointer, engine::Vector2 point);
    void release_pointer();
    bool hook_fish();

    engine::Rect2 water_rect() const;
    engine::Vector2 rod_grip() const;
    engine::Vector2 reel_center() const;
    double reel_radius() const;
    engine::Vector2 fish_position(int index) const;
    engine::Vector2 bobber() const;
    engine::Vector2 cast_point() const;

    const std::string& phase() const { return phase_; }
    bool ended() const { return phase_ == "caught" || phase_ == "escaped"; }
    bool casting_out() const;
    double tension() const { return line_.tension; }
    double progress() const { return line_.progress; }
    double resistance() const { return line_.resistance; }
    int pull() const { return pull_; }
    double hook_remaining() const { return hook_remaining_; }
    double hook_window() const { return hook_window_; }
    double reel_remaining() const;
    double elapsed() const { return elapsed_; }
    double phase_time() const { return phase_time_; }
    double splash_time() const { return splash_; }
    double reel_angle() const { return reel_angle_; }
    double marker_speed() const { return marker_speed_; }
    int attracted() const { return attracted_; }
    bool facing_left(int index) const { return directions_[static_cast<size_t>(index)] < 0; }
    const std::vector<ReelSpell>& schedule() const { return schedule_; }
    // The pull being tracked in "ready": its start, peak and current point; none tracked when `tracking` is false.
    bool tracking() const { return pointer_ != NO_POINTER; }
    engine::Vector2 drag_start() const { return drag_start_; }
    engine::Vector2 drag_peak() const { return peak_; }
    engine::Vector2 drag_point() const { return current_; }
    double pull_back() const { return pull_back_; }
    engine::Vector2 aim_point() const;
    bool finger_on_reel() const { return finger_on_reel_; }
    engine::Vector2 finger_point() const { return finger_; }

private:
    void set_phase(std::string phase);
    void status(const std::string& text);
    void swim(double dt);
    void cast(engine::Vector2 point);
    void bite();
    void fight(double dt);
    void finish(bool caught);
    double angle_at(engine::Vector2 point) const;

    engine::Vector2 size_{1, 1};
    engine::Rng rng_;
    bool reduced_motion_ = false;
    std::string phase_ = "idle";
    ReelLine line_;
    int pull_ = 0;
    double hook_remaining_ = 0;
    double hook_window_ = 0;
    std::array<engine::Vector2, SHADOWS> shadows_{};
    std::array<int, SHADOWS> directions_{};
    double elapsed_ = 0;
    double phase_time_ = 0;
    double fight_time_ = 0;
    std::vector<ReelSpell> schedule_;
    double marker_speed_ = 0;
    double splash_ = -1;
    int pointer_ = NO_POINTER;
    engine::Vector2 drag_start_;
    engine::Vector2 current_;
    engine::Vector2 peak_;
    double pull_back_ = 0;
    bool flick_begun_ = false;
    double last_angle_ = 0;
    double pending_turns_ = 0;
    double pending_angle_ = 0;
    engine::Vector2 finger_;
    bool finger_on_reel_ = false;
    double reel_angle_ = 0;
    engine::Vector2 cast_point_;  // normalised in the water
    int attracted_ = -1;
    std::string last_status_;
};

}  // namespace fishing_play
