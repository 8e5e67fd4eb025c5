/*
 * Runs one play as a state machine: step() takes the time off the clock, then moves the hero by
 * the rule of the current phase and eases the camera after him. A tap turns Swinging into Flying
 * or Falling; a roof crossing or a fall out of view leads to Landing, a short pause that returns
 * to Swinging until end() sets Finished. World y grows downward, so a larger `top` is a lower
 * roof. The view size and roof aspect should be set before start() or show_preview(), since both
 * place the hero and camera from them at once.
 */
#include "Scripts/minigames/tower_swing_play.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "Scripts/progress/arcade_rewards.h"
#include "engine/core/math.h"

namespace tower_swing {

namespace {

constexpr double FIRST_X = 85;
constexpr double FIRST_ROOF = 120;
// Radians from straight down, about 73 degrees to either side.
constexpr double ANGLE_LIMIT = 1.28;
constexpr double DAMPING = 0.9985;
constexpr double BOUNCE = 0.97;
// Used after a landing as well as after a lost life: the hero hangs left of the pivot and already
// drifts right.
constexpr double RETRY_ANGLE = -1.02;
constexpr double RETRY_SPEED = 0.15;
constexpr double BACKWARD_SPEED = 5;  // px/s: at most this forward is a release backwards
constexpr double LANDING_SLACK = 2;
constexpr double PAST_ROOF = 24;
constexpr double BELOW_ROOF = 130;
constexpr double BELOW_VIEW = 90;

}  // namespace

// The order of the generator's draws is part of the layout: adding, dropping or moving one changes
// the towers that follow for the same seed.
std::vector<Tower> generate_towers(int64_t seed, int64_t count) {
    engine::Rng rng(seed);
    std::vector<Tower> towers;
    towers.reserve(static_cast<size_t>(count));
    double x = FIRST_X;
    double top = FIRST_ROOF;
    for (int64_t i = 0; i < count; ++i) {
        // Runs from 0 at the first tower to 1 at the last, narrowing the widest roofs and
        // stretching the gaps: widths reach 116 at the start but 96 at the end. A single tower
        // takes 0, which avoids dividing by zero.
        const double d = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        Tower tower;
        tower.x = x;
        tower.top = top;
        tower.width = rng.randf_range(62, 116 - 20 * d);
        tower.rope = rng.randf_range(78, 112);
        tower.body = static_cast<int>(rng.randi_range(0, 4));
        tower.base = static_cast<int>(rng.randi_range(0, 4));
        tower.segments = rng.randf() < 0.62 ? 1 : 2;
        // Rolled from the seed and the index, not from `rng`, so it takes no draw from the layout.
        tower.crystal_kind = std::string(minigame_progress::arcade_pickup_for_seed(seed, i));
        if (i + 1 < count) {
            x += rng.randf_range(145 + 12 * d, 218 + 18 * d);
            top += rng.randf_range(112, 178);
        }
        towers.push_back(std::move(tower));
    }
    return towers;
}

// For a width of 100, an offset up to 17 is Perfect, up to 52 is Good and beyond that is a Miss.
Landing landing_at(double offset, double width) {
    const double distance = std::fabs(offset);
    if (distance > width / 2 + LANDING_SLACK) return Landing::Miss;
    return distance <= PERFECT_FRACTION * width ? Landing::Perfect : Landing::Good;
}

std::string_view phase_name(Phase phase) {
    // Indexed by the enum's value, so the names must keep the order of Phase.
    constexpr std::array<std::string_view, 7> NAMES = {"idle",    "preview", "swinging", "flying",
                                                       "landing", "falling", "finished"};
    return NAMES[static_cast<size_t>(phase)];
}

}  // namespace tower_swing

namespace TS = tower_swing;

void TowerSwingPlay::say(const std::string& text) const {
    if (listener_.status) listener_.status(text);
}

engine::Rect2 TowerSwingPlay::roof_rect(const TS::Tower& tower) const {
    const double width = TS::TOP_WIDTH_SCALE * tower.width;
    const double height = roof_aspect_ * width;
    return {{static_cast<float>(tower.x - width / 2), static_cast<float>(tower.top - TS::ROOF_FRACTION * height)},
            {static_cast<float>(width), static_cast<float>(height)}};
}

// With a width of 100 and an aspect of 0.65 the roof art is 120 by 78, which puts the pivot 51 px
// right of the centre and about 22 px above the roof line.
engine::Vector2 TowerSwingPlay::anchor(const TS::Tower& tower) const {
    const double width = TS::TOP_WIDTH_SCALE * tower.width;
    const double height = roof_aspect_ * width;
    return {static_cast<float>(tower.x - width / 2 + TS::ANCHOR_FRACTION_X * width),
            static_cast<float>(tower.top - TS::ROOF_FRACTION * height + TS::ANCHOR_FRACTION_Y * height)};
}

// On the last tower this is the current tower itself, so callers need no bounds check as long as
// the list is not empty.
const TS::Tower& TowerSwingPlay::next() const {
    return towers_[static_cast<size_t>(std::min(tower_index_ + 1, tower_count() - 1))];
}

// Angle 0 is straight below the pivot and positive is to the right. The flight velocity is cleared
// here so that nothing of the last release carries over.
void TowerSwingPlay::hang(double angle, double speed) {
    swing_angle_ = angle;
    angular_velocity_ = speed;
    velocity_x_ = velocity_y_ = 0;
    const TS::Tower& tower = current();
    const engine::Vector2 pivot = anchor(tower);
    player_x_ = pivot.x + std::sin(angle) * tower.rope;
    player_y_ = pivot.y + std::cos(angle) * tower.rope;
}

void TowerSwingPlay::show_preview() {
    running_ = false;
    phase_ = TS::Phase::Preview;
    towers_ = TS::generate_towers(TS::PREVIEW_SEED, TS::TOWER_COUNT);
    tower_index_ = 1;
    time_left_ = TS::START_TIME;
    lives_left_ = TS::LIVES;
    elapsed_ = 0;
    hang(0.55, 0);
    camera_x_ = current().x - 0.3 * view_.x;
    camera_y_ = current().top - 0.3 * view_.y;
}

void TowerSwingPlay::start(int64_t seed, int64_t tower_count) {
    // At least two towers, so that there is a roof to aim for from the first one.
    towers_ = TS::generate_towers(seed, std::max<int64_t>(2, tower_count));
    running_ = true;
    won_ = false;
    phase_ = TS::Phase::Swinging;
    time_left_ = TS::START_TIME;
    lives_left_ = TS::LIVES;
    perfect_taps_ = good_taps_ = exp_pickups_ = 0;
    tower_index_ = 0;
    elapsed_ = 0;
    pause_ = 0;
    // The starting tower's pickup counts at once, which is why the counters are reset before this
    // call.
    collect(0);
    hang(TS::START_SWING_ANGLE, TS::START_SWING_VELOCITY);
    camera_x_ = current().x - 0.28 * view_.x;
    camera_y_ = current().top - 0.22 * view_.y;
    say("Tap to release. Aim for the lower tower.");
}

void TowerSwingPlay::collect(size_t index) {
    TS::Tower& tower = towers_[index];
    if (tower.rewards_collected) return;
    tower.rewards_collected = true;
    ++exp_pickups_;
    if (listener_.collected) listener_.collected(tower.crystal_kind);
}

// The tangent of the swing: with a rope of 100, an angle of 0.5 and 2 rad/s the speed is 200,
// giving about 176 to the right and 96 upward (negative y).
std::pair<double, double> TowerSwingPlay::aim_velocity() const {
    if (phase_ != TS::Phase::Swinging) return {velocity_x_, velocity_y_};
    const double speed = current().rope * angular_velocity_;
    return {std::cos(swing_angle_) * speed, -std::sin(swing_angle_) * speed};
}

double TowerSwingPlay::projected_landing_x() const {
    if (on_last_tower()) return player_x_;
    const auto [vx, vy] = aim_velocity();
    // Infinity marks a release without a usable landing: negative when there is hardly any
    // sideways speed, positive when the arc never comes down to the roof line. release_will_land()
    // rejects both through isfinite.
    if (std::fabs(vx) <= 1) return -std::numeric_limits<double>::infinity();
    // 345 t² + vy t + (y − roof) = 0, the larger root.
    const double a = TS::FLIGHT_GRAVITY / 2;
    const double c = player_y_ - next().top;
    const double discriminant = vy * vy - 4 * a * c;
    if (discriminant < 0) return std::numeric_limits<double>::infinity();
    // From 86.25 px above the roof with vx 200 and vy 0, t is 0.5 s and the landing lies 100 px
    // ahead.
    const double t = (-vy + std::sqrt(discriminant)) / (2 * a);
    if (t <= 0) return std::numeric_limits<double>::infinity();
    return player_x_ + vx * t;
}

bool TowerSwingPlay::release_will_land() const {
    if (on_last_tower()) return true;
    const double landing = projected_landing_x();
    // Stricter than landing_at(): on a width of 100 it promises a landing within 44 px, while up
    // to 52 px still lands. A release called risky can therefore succeed.
    return std::isfinite(landing) && std::fabs(landing - next().x) <= std::max(4.0, next().width / 2 - 6);
}

bool TowerSwingPlay::aim_indicator_over_platform(double landing_x) const {
    if (on_last_tower()) return false;
    return std::fabs(landing_x - next().x) <= next().width / 2;
}

void TowerSwingPlay::tap_timing() {
    if (!running_ || phase_ != TS::Phase::Swinging) return;
    // The forecast and the velocity are read while the phase is still Swinging; once it changes,
    // aim_velocity() returns the stored flight velocity instead of the swing's.
    const bool will_land = release_will_land();
    const auto [vx, vy] = aim_velocity();
    velocity_x_ = vx;
    velocity_y_ = vy;
    phase_ = TS::Phase::Flying;
    if (vx <= TS::BACKWARD_SPEED) {
        phase_ = TS::Phase::Falling;
        say("Released backwards!");
    } else {
        say(will_land ? "Good line... hold on!" : "Risky release!");
    }
}

void TowerSwingPlay::step_swing(double delta) {
    const double rope = current().rope;
    // The speed is updated before the angle, and the angle then uses the new speed; this order
    // keeps the swing's energy from growing step by step.
    angular_velocity_ += -(TS::PENDULUM_GRAVITY / rope) * std::sin(swing_angle_) * delta;
    // Scaling the exponent by the step makes the loss per second the same at any rate, about 9
    // percent.
    angular_velocity_ *= std::pow(TS::DAMPING, 60 * delta);
    swing_angle_ += angular_velocity_ * delta;
    if (swing_angle_ > TS::ANGLE_LIMIT) {
        swing_angle_ = TS::ANGLE_LIMIT;
        // The sign is forced inward rather than flipped, so the hero cannot stick to the limit.
        angular_velocity_ = -std::fabs(angular_velocity_) * TS::BOUNCE;
    } else if (swing_angle_ < -TS::ANGLE_LIMIT) {
        swing_angle_ = -TS::ANGLE_LIMIT;
        angular_velocity_ = std::fabs(angular_velocity_) * TS::BOUNCE;
    }
    const engine::Vector2 pivot = anchor(current());
    player_x_ = pivot.x + std::sin(swing_angle_) * rope;
    player_y_ = pivot.y + std::cos(swing_angle_) * rope;
}

void TowerSwingPlay::fall(const std::string& message) {
    phase_ = TS::Phase::Falling;
    if (!message.empty()) say(message);
}

void TowerSwingPlay::step_flight(double delta) {
    velocity_y_ += TS::FLIGHT_GRAVITY * delta;
    const double old_x = player_x_;
    const double old_y = player_y_;
    player_x_ += velocity_x_ * delta;
    player_y_ += velocity_y_ * delta;
    const TS::Tower& target = next();
    // Only a downward crossing counts, so rising past the roof line from below does not land.
    // Comparing the heights before and after the step catches the crossing even when the hero
    // jumps over the line.
    if (velocity_y_ > 0 && old_y < target.top && player_y_ >= target.top) {
        // Moving from y 95 to 105 over a roof at 100 gives a share of 0.5, so x is taken halfway
        // along the step. The divisor is positive because the line lies between the two heights.
        const double share = (target.top - old_y) / (player_y_ - old_y);
        const double crossing = engine::lerp(old_x, player_x_, share);
        if (TS::landing_at(crossing - target.x, target.width) != TS::Landing::Miss) {
            land(crossing);
            return;
        }
        fall("Missed the rooftop!");
        return;
    }
    // Catches flights that have not crossed the roof line, such as one that stays below it. No
    // message is given here; lose_life() speaks once the hero is out of view.
    if (player_x_ > target.x + target.width / 2 + TS::PAST_ROOF || player_y_ > target.top + TS::BELOW_ROOF) fall("");
}

void TowerSwingPlay::land(double x) {
    // Advanced first, so that current(), the pickup and the count in the message all refer to the
    // tower landed on.
    ++tower_index_;
    collect(static_cast<size_t>(tower_index_));
    const TS::Tower& tower = current();
    player_x_ = x;
    player_y_ = tower.top;
    velocity_x_ = velocity_y_ = 0;
    const std::string count = std::to_string(tower_index_ + 1) + "/" + std::to_string(tower_count());
    if (TS::landing_at(x - tower.x, tower.width) == TS::Landing::Perfect) {
        ++perfect_taps_;
        say("Perfect landing! Tower " + count);
    } else {
        ++good_taps_;
        say("Landed! Tower " + count);
    }
    phase_ = TS::Phase::Landing;
    pause_ = TS::LANDING_PAUSE;
    // Comes last because end() reports the counters updated above and replaces the Landing phase
    // with Finished.
    if (on_last_tower()) end(true, "Tower " + std::to_string(tower_count()) + " reached!");
}

void TowerSwingPlay::step_fall(double delta) {
    velocity_y_ += TS::FLIGHT_GRAVITY * delta;
    player_x_ += velocity_x_ * delta;
    player_y_ += velocity_y_ * delta;
    // The camera's height follows the roofs and not the hero, so a fall does leave the view.
    if (player_y_ > camera_y_ + view_.y + TS::BELOW_VIEW) lose_life();
}

void TowerSwingPlay::lose_life() {
    const std::string message = "Missed the tower!";
    --lives_left_;
    if (lives_left_ <= 0) {
        lives_left_ = 0;
        end(false, "Out of lives!");
        return;
    }
    phase_ = TS::Phase::Landing;
    pause_ = TS::RETRY_PAUSE;
    // The tower index is untouched, so the retry starts from the tower the hero let go of.
    hang(TS::RETRY_ANGLE, TS::RETRY_SPEED);
    say(message + " " + std::to_string(lives_left_) + " lives left. Retry this tower.");
}

void TowerSwingPlay::step_camera(double delta) {
    const TS::Tower& ahead = next();
    const bool airborne = phase_ == TS::Phase::Flying || phase_ == TS::Phase::Falling;
    const double focus_x = airborne ? player_x_ : engine::lerp(player_x_, ahead.x, 0.35);
    const double focus_y = engine::lerp(current().top, ahead.top, 0.42);
    // Exponential easing, independent of the step: at 1/60 s the camera covers about 9 percent of
    // the remaining way, aiming to hold the focus 38 percent from the left edge.
    camera_x_ += (focus_x - 0.38 * view_.x - camera_x_) * (1 - std::exp(-5.8 * delta));
    camera_y_ += (focus_y - 0.34 * view_.y - camera_y_) * (1 - std::exp(-4.6 * delta));
}

void TowerSwingPlay::end(bool won, const std::string& message) {
    // Keeps `finished` to one call per play. The state is final before the listener runs, so it
    // can read the result from the play as well.
    if (!running_) return;
    running_ = false;
    won_ = won;
    phase_ = TS::Phase::Finished;
    if (listener_.finished) listener_.finished(performance());
    say(message);
}

engine::Dictionary TowerSwingPlay::performance() const {
    return engine::Dictionary{{"time_left", time_left_},
                              {"won", won_},
                              {"perfect", perfect_taps_},
                              {"good", good_taps_},
                              {"towers", tower_index_ + 1},
                              {"exp_pickups", exp_pickups_},
                              {"lives_left", static_cast<int64_t>(lives_left_)}};
}

void TowerSwingPlay::step(double delta) {
    elapsed_ += delta;
    if (phase_ == TS::Phase::Preview) {
        swing_angle_ = std::sin(1.7 * elapsed_) * 0.75;
        hang(swing_angle_, 0);
        return;
    }
    if (!running_) return;
    // The clock is settled before any movement, so a landing due in the step where time runs out
    // does not count.
    time_left_ = std::max(0.0, time_left_ - delta);
    if (time_left_ <= 0) {
        end(false, "Time up!");
        return;
    }
    switch (phase_) {
        case TS::Phase::Swinging: step_swing(delta); break;
        case TS::Phase::Flying: step_flight(delta); break;
        case TS::Phase::Falling: step_fall(delta); break;
        case TS::Phase::Landing:
            pause_ -= delta;
            if (pause_ <= 0) {
                phase_ = TS::Phase::Swinging;
                hang(TS::RETRY_ANGLE, TS::RETRY_SPEED);
                say("Tap to release toward the lower tower.");
            }
            break;
        default: break;
    }
    // The phase step above may have ended the play, and the camera then stays where it was.
    if (running_) step_camera(delta);
}
