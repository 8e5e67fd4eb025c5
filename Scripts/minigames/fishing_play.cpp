/*
 * Runs the play as a chain of phases: idle, ready, casting, waiting, biting, reeling, then caught
 * or escaped. Pointer calls make the cast and gather reel turns between steps; step advances the
 * clocks and shadows and makes the timed changes, while hook_fish starts the fight. There the
 * gathered turns pass through reel_step once per step. Random numbers come from the seed alone, so
 * equal seeds, input and steps give equal plays. Water positions are kept as fractions and become
 * pixels when read, so a resize keeps them in place.
 */
#include "Scripts/minigames/fishing_play.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace fishing_play {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TAU = 2.0 * std::numbers::pi;
// Shortest and longest spell in seconds, one row per pull. PULL_STATUS and REEL_SPEEDS share this
// index and must keep the same order.
constexpr std::array<std::array<double, 2>, 3> SPELL_SECONDS = {{{1.2, 2.8}, {1.0, 2.2}, {0.9, 2.0}}};
constexpr double SHADOW_APPROACH = 0.34;
constexpr double BITE_REACH = 0.015;
constexpr double FLICK_RETURN = 4.0;
constexpr std::array<const char*, 3> PULL_STATUS = {"RELAXED: circle to reel. Either direction!",
                                                    "TUGGING: slow turns, watch tension.",
                                                    "PULLING! Lift your finger. Let it tire."};

double lerp(double a, double b, double f) { return a + (b - a) * f; }

double move_toward(double from, double to, double step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

// Brings a difference into -PI up to PI, so crossing the seam of atan2 reads as a small turn: from
// 3.0 to -3.0 the raw change is -6.0, which becomes about +0.28.
double wrap_angle(double angle) {
    angle = std::fmod(angle + PI, TAU);
    if (angle < 0) angle += TAU;
    return angle - PI;
}

double length(engine::Vector2 v) { return std::hypot(static_cast<double>(v.x), static_cast<double>(v.y)); }
double dot(engine::Vector2 a, engine::Vector2 b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y;
}

}  // namespace

double reel_marker_speed_for_seed(int64_t seed) {
    engine::Rng rng(seed ^ static_cast<int64_t>(REEL_MARKER_SEED_SALT));
    return rng.randf_range(REEL_MARKER_SPEED_MIN, REEL_MARKER_SPEED_MAX);
}

// Fills 0 to REEL_SECONDS without gaps, and neighbouring spells have different pulls. The order of
// the draws is part of the result: changing it would give other fights for the same seed.
std::vector<ReelSpell> reel_schedule_for_seed(int64_t seed) {
    engine::Rng rng(seed ^ static_cast<int64_t>(REEL_PHASE_SEED_SALT));
    std::vector<ReelSpell> schedule;
    int pull = static_cast<int>(rng.randi_range(0, 2));
    double covered = 0;
    while (covered < REEL_SECONDS) {
        const auto& range = SPELL_SECONDS[static_cast<size_t>(pull)];
        const double end = std::min(REEL_SECONDS, covered + rng.randf_range(range[0], range[1]));
        schedule.push_back({covered, end, pull});
        covered = end;
        std::array<int, 2> others{};
        size_t n = 0;
        for (int other = 0; other < 3; ++other) {
            if (other != pull) others[n++] = other;
        }
        pull = others[static_cast<size_t>(rng.randi_range(0, 1))];
    }
    return schedule;
}

// An end belongs to the next spell: if one ends at 2.0, time 2.0 gives the following pull. Past
// the last end the last pull holds.
int reel_pull_at(double fight_time, const std::vector<ReelSpell>& schedule) {
    for (const ReelSpell& spell : schedule) {
        if (spell.end > fight_time) return spell.pull;
    }
    return schedule.empty() ? 0 : schedule.back().pull;
}

double reel_step(ReelLine& line, int pull, double pending_turns, double dt) {
    line.resistance = move_toward(line.resistance, static_cast<double>(pull), 2.5 * dt);
    const double r = line.resistance;
    // Blends neighbouring speeds: r = 1.5 gives halfway from 0.42 to 0.12, or 0.27 turns per
    // second. The limit of 1 keeps lower + 1 inside the table at r = 2.
    const int lower = std::min(1, static_cast<int>(std::floor(r)));
    const double cap = lerp(REEL_SPEEDS[static_cast<size_t>(lower)], REEL_SPEEDS[static_cast<size_t>(lower + 1)],
                            r - lower);
    const double turns = std::min(pending_turns, cap * dt);
    // Tension change per second before turns add strain. Without turning it falls; with turning at
    // r = 2 it rises by 0.065, and reeling at the cap adds 0.12 * 0.72, about 0.15 in all.
    const double passive = turns <= 0 ? lerp(-0.17, -0.08, std::min(1.0, r)) : lerp(-0.17, 0.065, r / 2.0);
    const double strain = lerp(0.055, 0.72, r / 2.0);
    line.tension = std::clamp(line.tension + passive * dt + turns * strain, 0.08, 1.0);
    const double gain = lerp(0.22, 0.025, r / 2.0);
    // At r = 2 and full speed, 0.12 * 0.025 = 0.003 is won and 0.024 lost per second, so the catch
    // slips; at r = 0 the gain is 0.231.
    line.progress = std::clamp(line.progress + turns * gain - r * 0.012 * dt, 0.0, 1.0);
    return turns;
}

// The minimum size of 1 keeps cast from dividing by zero in a tiny node.
engine::Rect2 FishingPlay::water_rect() const {
    return {12.0F, 12.0F, std::max(1.0F, size_.x - 24.0F), std::max(1.0F, 0.48F * size_.y - 12.0F)};
}
engine::Vector2 FishingPlay::rod_grip() const { return {0.17F * size_.x, 0.78F * size_.y}; }
engine::Vector2 FishingPlay::reel_center() const { return {0.72F * size_.x, 0.77F * size_.y}; }
double FishingPlay::reel_radius() const {
    return std::min({56.0, 0.17 * size_.x, 0.2 * size_.y});
}

engine::Vector2 FishingPlay::fish_position(int index) const {
    const engine::Rect2 water = water_rect();
    const engine::Vector2 p = shadows_[static_cast<size_t>(index)];
    return {water.position.x + p.x * water.size.x, water.position.y + p.y * water.size.y};
}

engine::Vector2 FishingPlay::cast_point() const {
    const engine::Rect2 water = water_rect();
    return {water.position.x + cast_point_.x * water.size.x, water.position.y + cast_point_.y * water.size.y};
}

bool FishingPlay::casting_out() const {
    return phase_ == "casting" || phase_ == "waiting" || phase_ == "biting" || phase_ == "reeling";
}

engine::Vector2 FishingPlay::bobber() const {
    if (phase_ != "casting") return cast_point();
    const double f = std::clamp(phase_time_ / CAST_SECONDS, 0.0, 1.0);
    const engine::Vector2 from = rod_grip();
    const engine::Vector2 to = cast_point();
    const double lift = std::sin(PI * f) * std::min(64.0, 0.2 * size_.y);
    return {static_cast<float>(lerp(from.x, to.x, f)), static_cast<float>(lerp(from.y, to.y, f) - lift)};
}

// Keeps the aim a pixel inside the water. The inner max stops the upper bound from falling below
// the lower one, which std::clamp doesn't allow.
engine::Vector2 FishingPlay::aim_point() const {
    const engine::Rect2 water = water_rect();
    return {std::clamp(current_.x, water.position.x + 1.0F, std::max(water.position.x + 1.0F, water.end().x - 1.0F)),
            std::clamp(current_.y, water.position.y + 1.0F, std::max(water.position.y + 1.0F, water.end().y - 1.0F))};
}

double FishingPlay::reel_remaining() const {
    return phase_ == "reeling" ? std::max(0.0, REEL_SECONDS - fight_time_) : 0.0;
}

void FishingPlay::set_phase(std::string phase) {
    phase_ = std::move(phase);
    phase_time_ = 0;
}

// Drops repeats, as fight calls it each step. The phase goes out with the text, so a message for a
// new phase must follow set_phase.
void FishingPlay::status(const std::string& text) {
    if (text == last_status_) return;
    last_status_ = text;
    if (on_status) on_status(text, phase_);
}

void FishingPlay::start(int64_t seed, bool reduced_motion) {
    reduced_motion_ = reduced_motion;
    rng_.set_seed(seed);
    marker_speed_ = reduced_motion ? 0.0 : reel_marker_speed_for_seed(seed);
    schedule_ = reel_schedule_for_seed(seed);
    set_phase("ready");
    line_ = ReelLine{};
    elapsed_ = 0;
    fight_time_ = 0;
    splash_ = -1;
    reel_angle_ = 0;
    pull_ = 0;
    hook_remaining_ = 0;
    hook_window_ = 0;
    attracted_ = -1;
    release_pointer();
    // A new play always announces itself, whatever the last one ended on.
    last_status_.clear();
    // Heights are fixed from 0.16 to 0.76; the seed chooses only x. bite draws from the same
    // generator later, so an extra draw here would change the hook window.
    for (size_t i = 0; i < SHADOWS; ++i) {
        shadows_[i] = {static_cast<float>(rng_.randf_range(0.12, 0.88)), static_cast<float>(0.16 + 0.12 * i)};
        directions_[i] = i % 2 == 0 ? 1 : -1;
    }
    status("Start anywhere. Pull back, then flick toward a shadow.");
    if (on_meters) on_meters(line_.tension, line_.progress);
}

void FishingPlay::stop() {
    set_phase("idle");
    hook_remaining_ = 0;
    release_pointer();
}

// Forgets the finger and its uncounted turns. hook_fish and finish call it too, so a finger still
// down must press again to be tracked.
void FishingPlay::release_pointer() {
    pointer_ = NO_POINTER;
    pending_turns_ = 0;
    pending_angle_ = 0;
    finger_on_reel_ = false;
    flick_begun_ = false;
}

double FishingPlay::angle_at(engine::Vector2 point) const {
    const engine::Vector2 c = reel_center();
    return std::atan2(static_cast<double>(point.y - c.y), static_cast<double>(point.x - c.x));
}

// The first finger is tracked until it is released, and others are refused. While reeling, a press
// counts only from 0.22 of the radius to 24 pixels outside it: for r = 56, about 12 to 80 pixels
// from the centre.
bool FishingPlay::press(int pointer, engine::Vector2 point, bool may_start) {
    if (pointer_ != NO_POINTER) return pointer == pointer_;
    if (phase_ == "ready") {
        if (!may_start) return false;
        pointer_ = pointer;
        drag_start_ = current_ = peak_ = point;
        pull_back_ = 0;
        flick_begun_ = false;
        return true;
    }
    if (phase_ == "reeling") {
        const double r = reel_radius();
        const double from_center = length(point - reel_center());
        if (from_center < 0.22 * r || from_center > r + 24.0) return false;
        pointer_ = pointer;
        last_angle_ = angle_at(point);
        finger_ = point;
        finger_on_reel_ = true;
        return true;
    }
    return false;
}

bool FishingPlay::move(int pointer, engine::Vector2 point) {
    if (pointer_ == NO_POINTER || pointer != pointer_) return false;
    if (phase_ == "ready") {
        current_ = point;
        if (!flick_begun_) {
            // Measures the way back from the peak toward the start. After 4 pixels the peak is
            // frozen, or a long flick past the start would become the new farthest point. With the
            // start at y = 100 and the peak at 130, 125 begins the flick, and y = 20 leaves the
            // peak alone.
            const engine::Vector2 back = drag_start_ - peak_;
            const double back_length = length(back);
            const double returned = back_length > 0 ? dot(point - peak_, back) / back_length : 0.0;
            if (pull_back_ >= PULL_BACK_MIN && returned >= FLICK_RETURN) {
                flick_begun_ = true;
            } else if (const double from_start = length(point - drag_start_); from_start > pull_back_) {
                peak_ = point;
                pull_back_ = from_start;
            }
        }
        return true;
    }
    if (phase_ == "reeling") {
        finger_ = point;
        if (length(point - reel_center()) < 0.22 * reel_radius()) {
            last_angle_ = angle_at(point);
            return true;
        }
        const double angle = angle_at(point);
        const double change = wrap_angle(angle - last_angle_);
        const double size = std::abs(change);
        // A jump above 117 degrees tells no clear direction and counts nothing. Below 0.005
        // radians last_angle_ stays, so slow movement adds up until it counts.
        if (size > 0.65 * PI) {
            last_angle_ = angle;
        } else if (size >= 0.005) {
            // Both directions add turns; only pending_angle_ keeps the sign, to spin the drawn
            // reel. With 0.3 pending, a quarter turn adds just 0.1, as the limit is 0.4.
            const double turns = std::min(size / TAU, std::max(0.0, MAX_PENDING_TURNS - pending_turns_));
            pending_turns_ += turns;
            pending_angle_ += (change < 0 ? -turns : turns) * TAU;
            last_angle_ = angle;
        }
        return true;
    }
    return false;
}

bool FishingPlay::release(int pointer, engine::Vector2 point) {
    if (pointer_ == NO_POINTER || pointer != pointer_) return false;
    if (phase_ == "ready") {
        // The positive dot product means the flick goes from the peak toward the start's side. A
        // failed try leaves the phase at ready, so the player can pull again.
        const engine::Vector2 flick = point - peak_;
        const bool casts = pull_back_ >= PULL_BACK_MIN && length(flick) >= FLICK_MIN &&
                           dot(flick, drag_start_ - peak_) > 0;
        current_ = point;
        const engine::Vector2 aim = aim_point();
        release_pointer();
        if (casts) {
            cast(aim);
        } else {
            status("Pull back first. Flick the other way toward water.");
        }
        return true;
    }
    release_pointer();
    return true;
}

void FishingPlay::cast(engine::Vector2 point) {
    const engine::Rect2 water = water_rect();
    cast_point_ = {(point.x - water.position.x) / water.size.x, (point.y - water.position.y) / water.size.y};
    set_phase("casting");
    attracted_ = 0;
    double nearest = length(fish_position(0) - point);
    for (int i = 1; i < SHADOWS; ++i) {
        if (const double d = length(fish_position(i) - point); d < nearest) {
            nearest = d;
            attracted_ = i;
        }
    }
    if (on_whoosh) on_whoosh();
    status("Line away! Watch the shadows...");
}

void FishingPlay::swim(double dt) {
    for (size_t i = 0; i < SHADOWS; ++i) {
        engine::Vector2& p = shadows_[i];
        // Only while waiting does the chosen shadow leave its lane. Landing on the point when it
        // is within reach avoids both overshoot and a division by zero distance.
        if (phase_ == "waiting" && static_cast<int>(i) == attracted_) {
            const engine::Vector2 to = cast_point_ - p;
            const double d = length(to);
            const double reach = SHADOW_APPROACH * dt;
            p = d <= reach ? cast_point_ : p + to * static_cast<float>(reach / d);
            continue;
        }
        p.x += static_cast<float>(directions_[i] * (0.025 + 0.006 * static_cast<double>(i)) * dt);
        if (p.x >= 0.92F) {
            p.x = 0.92F;
            directions_[i] = -1;
        } else if (p.x <= 0.08F) {
            p.x = 0.08F;
            directions_[i] = 1;
        }
    }
}

void FishingPlay::bite() {
    set_phase("biting");
    hook_window_ = rng_.randf_range(HOOK_WINDOW_MIN, HOOK_WINDOW_MAX);
    hook_remaining_ = hook_window_;
    release_pointer();
    char line[80];
    std::snprintf(line, sizeof line, "Bite! Tap HOOK within %.1f seconds!", hook_window_);
    status(line);
}

// Resets resistance and the fight clock but keeps the tension and progress that start set, so the
// fight opens at 0.25 and 0.
bool FishingPlay::hook_fish() {
    if (phase_ != "biting" || hook_remaining_ <= 0) return false;
    set_phase("reeling");
    fight_time_ = 0;
    line_.resistance = 0;
    pull_ = 0;
    release_pointer();
    status("Hooked! Circle the reel in either direction.");
    return true;
}

void FishingPlay::fight(double dt) {
    fight_time_ += dt;
    pull_ = reel_pull_at(fight_time_, schedule_);
    const double pending = pending_turns_;
    const double turns = reel_step(line_, pull_, pending, dt);
    // The reel turns by the share that counted: with 0.4 turns pending and 0.1 counted, a quarter
    // of the angle. The rest is dropped, so spinning above the cap stores nothing.
    if (pending > 0) reel_angle_ += pending_angle_ * turns / pending;
    pending_turns_ = 0;
    pending_angle_ = 0;
    if (!reduced_motion_) reel_angle_ -= line_.resistance * 0.5 * dt;
    status(PULL_STATUS[static_cast<size_t>(pull_)]);
    if (on_meters) on_meters(line_.tension, line_.progress);
    // Loss is tested first: a full catch in the same step as full tension or the end of time still
    // escapes.
    if (line_.tension >= 1.0 || fight_time_ >= REEL_SECONDS) {
        finish(false);
    } else if (line_.progress >= 1.0) {
        finish(true);
    }
}

// on_finished comes last, so a handler that calls start at once isn't undone by the lines before
// it.
void FishingPlay::finish(bool caught) {
    set_phase(caught ? "caught" : "escaped");
    hook_remaining_ = 0;
    if (caught && on_splash) on_splash();
    release_pointer();
    if (on_finished) on_finished(caught);
}

// elapsed_ runs on in idle and after the end, while the other clocks stand still. Shadows move
// before the phase checks, so a bite is judged on the new position.
void FishingPlay::step(double dt) {
    if (dt <= 0) return;
    elapsed_ += dt;
    if (phase_ == "idle" || ended()) return;
    phase_time_ += dt;
    if (splash_ >= 0) {
        splash_ += dt;
        if (splash_ >= SPLASH_SECONDS) splash_ = -1;
    }
    swim(dt);
    if (phase_ == "casting") {
        if (phase_time_ >= CAST_SECONDS) {
            set_phase("waiting");
            splash_ = 0;
            if (on_splash) on_splash();
            status("Splash! A fish is investigating...");
        }
    } else if (phase_ == "waiting") {
        const engine::Vector2 to = cast_point_ - shadows_[static_cast<size_t>(attracted_)];
        // Both conditions must hold. At 0.34 per second a shadow covers about 0.71 in the 2.1
        // seconds, so one from farther away bites later.
        if (phase_time_ >= BITE_DELAY && length(to) <= BITE_REACH) bite();
    } else if (phase_ == "biting") {
        hook_remaining_ = std::max(0.0, hook_window_ - phase_time_);
        if (hook_remaining_ <= 0) {
            status("Missed the hook! The fish escaped.");
            finish(false);
        }
    } else if (phase_ == "reeling") {
        fight(dt);
    }
}

}  // namespace fishing_play
