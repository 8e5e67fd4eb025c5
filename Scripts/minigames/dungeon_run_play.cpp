/*
 * Advances a three-lane run one step at a time, from input to hit tests to a final report. Swipes
 * and taps change only the target lane and the jump speed; step then glides the hero, runs the
 * clock, moves the jump, spawns rows and tests each obstacle against the hero. The clock picks the
 * stage, which sets speed, row spacing and hazard kinds. start must come before the first running
 * step, since it supplies the lane generator that spawn_row dereferences. After a crash or the
 * treasure pause, end stops the play and reports through the listener.
 */
#include "Scripts/minigames/dungeon_run_play.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "Scripts/progress/arcade_rewards.h"
#include "engine/core/math.h"

namespace dungeon_run {

namespace {

constexpr double SPAWN_Y = -54;
// Pickups start 28 pixels above the hazards of their row, so they reach the hero slightly later:
// about 0.15 s at 190 pixels a second.
constexpr double PICKUP_Y = -82;
constexpr double REMOVE_BELOW = 70;
// Measured in lanes. Below 0.5, so a hero gliding from lane 1 to 2 touches neither lane while
// between 1.38 and 1.62.
constexpr double LANE_HIT = 0.38;
constexpr double Y_HIT = 27;
constexpr double PICKUP_CHANCE = 0.74;
constexpr double SECOND_HAZARD_CHANCE = 0.55;
constexpr double FIREBALL_DRIFT = 0.65;
constexpr double ESCAPE_STEP_RATE = 2.2;
constexpr double DOOR_START = -180;
constexpr double DOOR_END_FRACTION = 0.19;

constexpr std::array<Kind, 2> EARLY_HAZARDS = {Kind::Rock, Kind::Gap};
constexpr std::array<Kind, 5> MIDDLE_HAZARDS = {Kind::Rock, Kind::Boulder, Kind::Gap, Kind::Spikes, Kind::Fireball};
constexpr std::array<Kind, 5> LATE_HAZARDS = {Kind::Gap, Kind::Boulder, Kind::Spikes, Kind::Fireball, Kind::Wall};

// The spans view constants that live as long as the program, so returning them is sound. Walls
// come in from stage 3, where two hazards a row still leave one lane open at the spawn line.
std::span<const Kind> hazards_of(int stage) {
    if (stage == 0) return EARLY_HAZARDS;
    if (stage <= 2) return MIDDLE_HAZARDS;
    return LATE_HAZARDS;
}

Kind pickup_kind(std::string_view name) {
    if (name == "wayfarer_keys") return Kind::WayfarerKeys;
    if (name == "warden_keys") return Kind::WardenKeys;
    // Any name other than the two keys becomes a crystal.
    return Kind::Crystal;
}

}  // namespace

double clearance(Kind kind) {
    switch (kind) {
        case Kind::Rock: return 28;
        case Kind::Boulder: return 44;
        case Kind::Gap: return 38;
        case Kind::Spikes: return 34;
        case Kind::Fireball: return 45;
        // Out of reach: a jump peaks near 590 * 590 / (2 * 1450), about 120 pixels.
        case Kind::Wall: return 999;
        case Kind::Crystal:
        case Kind::Exp:
        case Kind::WayfarerKeys:
        case Kind::WardenKeys: break;
    }
    return 0;
}

bool is_pickup(Kind kind) {
    return kind == Kind::Crystal || kind == Kind::Exp || kind == Kind::WayfarerKeys || kind == Kind::WardenKeys;
}

std::string_view kind_name(Kind kind) {
    // Indexed by the enum's value, so the order must match Kind and a new kind needs an entry
    // here.
    constexpr std::array<std::string_view, 10> NAMES = {"rock", "boulder", "gap", "spikes", "fireball",
                                                        "wall", "crystal", "exp", "wayfarer_keys", "warden_keys"};
    return NAMES[static_cast<size_t>(kind)];
}

int stage_at(double elapsed) {
    if (elapsed < 15) return 0;
    if (elapsed < 30) return 1;
    if (elapsed < 45) return 2;
    // 55 must stay equal to START_TIME minus ESCAPE_SECONDS; otherwise the door's descent in
    // door_top and the escape stage begin at different moments.
    if (elapsed < 55) return 3;
    return 4;
}

std::string_view phase_name(Phase phase) {
    constexpr std::array<std::string_view, 6> NAMES = {"idle", "preview", "running", "escape", "treasure",
                                                       "finished"};
    return NAMES[static_cast<size_t>(phase)];
}

}  // namespace dungeon_run

namespace DR = dungeon_run;

void DungeonRunPlay::say(const std::string& text) const {
    if (listener_.status) listener_.status(text);
}

// Leaves the spawn timer, scroll speed, pickup counter and map alone; start sets those itself.
void DungeonRunPlay::reset(DR::Phase phase) {
    running_ = phase == DR::Phase::Running;
    won_ = false;
    phase_ = phase;
    time_left_ = DR::START_TIME;
    lane_ = 1;
    target_lane_ = 1;
    jump_velocity_ = 0;
    jump_height_ = 0;
    airborne_ = false;
    obstacles_.clear();
    crystals_ = exp_pickups_ = wayfarer_keys_ = warden_keys_ = 0;
    elapsed_ = 0;
    floor_scroll_ = 0;
    tracking_.reset();
}

void DungeonRunPlay::show_preview() {
    reset(DR::Phase::Preview);
    map_index_ = 0;
    struct Placed {
        DR::Kind kind;
        double lane;
        double y_fraction;
    };
    constexpr std::array<Placed, 7> PREVIEW = {{{DR::Kind::Rock, 0, 0.12},
                                                {DR::Kind::Crystal, 2, 0.12},
                                                {DR::Kind::Spikes, 2, 0.34},
                                                {DR::Kind::Exp, 0, 0.44},
                                                {DR::Kind::Gap, 0, 0.62},
                                                {DR::Kind::Crystal, 2, 0.62},
                                                {DR::Kind::Boulder, 2, 0.9}}};
    // Heights are fractions of the node, so the size has to be set first; with a zero height every
    // entry would land at y 0.
    for (const Placed& placed : PREVIEW) obstacles_.push_back({placed.kind, placed.lane, placed.y_fraction * size_.y, 0});
}

void DungeonRunPlay::start(int64_t seed, engine::Rng& lanes, double treasure_pause) {
    rng_.set_seed(seed);
    seed_ = seed;
    lanes_ = &lanes;
    // posmod keeps the index in 0..2 for negative seeds too: -1 gives 2.
    map_index_ = static_cast<int>(engine::posmod(seed, 3));
    reset(DR::Phase::Running);
    crystal_opportunities_ = 0;
    spawn_timer_ = 0.9;
    treasure_delay_ = 0;
    treasure_pause_ = treasure_pause;
    scroll_speed_ = DR::STAGE_SPEEDS[0];
    constexpr std::array<std::string_view, 3> MAP_NAMES = {"Castle Keep", "Flooded Passage", "Bone Crypt"};
    say(std::string(MAP_NAMES[static_cast<size_t>(map_index_)]) + ": swipe lanes, tap to jump.");
}

void DungeonRunPlay::tap_jump() {
    // The one-pixel allowance lets a tap just before touchdown start the next jump, while a tap
    // higher up is dropped.
    if (!running_ || (phase_ != DR::Phase::Running && phase_ != DR::Phase::Escape) || jump_height_ > 1) return;
    jump_velocity_ = DR::JUMP_POWER;
    say("Jump!");
}

void DungeonRunPlay::shift_lane(int direction) {
    if (!running_ || direction == 0) return;
    // Steps from the target, not the gliding position, so two quick swipes from lane 0 reach lane
    // 2. At an edge the target stays put but the status is still sent.
    target_lane_ = std::clamp(target_lane_ + (direction > 0 ? 1 : -1), 0, DR::LANE_COUNT - 1);
    say("Lane " + std::to_string(target_lane_ + 1));
}

void DungeonRunPlay::swipe_to(engine::Vector2 at) {
    const double distance = at.x - tracking_->start.x;
    if (std::fabs(distance) < DR::SWIPE_STEP) return;
    // Re-anchoring lets one drag cross several lanes: from x 100, reaching 140 shifts once and 174
    // shifts again. One event shifts at most one lane, however far it moved.
    tracking_->start = at;
    tracking_->swiped = true;
    shift_lane(distance > 0 ? 1 : -1);
}

void DungeonRunPlay::touch_pressed(int index, engine::Vector2 at) {
    // The first finger owns the gesture until it lifts; others are ignored meanwhile.
    if (!running_ || tracking_) return;
    tracking_ = Tracked{index, at, false};
}

void DungeonRunPlay::touch_dragged(int index, engine::Vector2 at) {
    if (!running_ || !tracking_ || tracking_->pointer != index) return;
    swipe_to(at);
}

void DungeonRunPlay::touch_released(int index) {
    if (!running_ || !tracking_ || tracking_->pointer != index) return;
    const bool tap = !tracking_->swiped;
    tracking_.reset();
    if (tap) tap_jump();
}

void DungeonRunPlay::mouse_pressed(engine::Vector2 at) {
    if (!running_) return;
    // The mouse uses pointer 0, and a press replaces whatever gesture was being tracked.
    tracking_ = Tracked{0, at, false};
}

void DungeonRunPlay::mouse_moved(engine::Vector2 at, bool left_held) {
    if (!running_ || !left_held || !tracking_ || tracking_->pointer != 0) return;
    swipe_to(at);
}

void DungeonRunPlay::mouse_released() {
    if (!running_) return;
    const bool tap = tracking_ && tracking_->pointer == 0 && !tracking_->swiped;
    tracking_.reset();
    if (tap) tap_jump();
}

double DungeonRunPlay::door_top() const {
    // With 5 s left progress is 0 and the top sits at -180; at 0 s it is 0.19 of the height. For a
    // height of 800, 2.5 s left gives -14. The clamp holds it at the start before the escape.
    const double progress = std::clamp(1.0 - time_left_ / DR::ESCAPE_SECONDS, 0.0, 1.0);
    return engine::lerp(DR::DOOR_START, DR::DOOR_END_FRACTION * size_.y, progress);
}

engine::Dictionary DungeonRunPlay::performance() const {
    const auto seconds = static_cast<int64_t>(std::clamp(std::round(DR::START_TIME - time_left_), 0.0, DR::START_TIME));
    return engine::Dictionary{{"seconds", seconds},
                              {"time_left", time_left_},
                              {"won", won_},
                              {"crystals", crystals_},
                              {"exp_pickups", exp_pickups_},
                              {"wayfarer_keys", wayfarer_keys_},
                              {"warden_keys", warden_keys_},
                              {"stage", static_cast<int64_t>(difficulty_stage())},
                              {"map", static_cast<int64_t>(map_index_)}};
}

void DungeonRunPlay::step_preview(double delta) {
    elapsed_ += delta;
    floor_scroll_ += DR::PREVIEW_SPEED * delta;
    for (DR::Obstacle& entry : obstacles_) {
        entry.y += DR::PREVIEW_SPEED * delta;
        // Wraps by the full travel, from 70 below the node to 70 above it, which keeps the spacing
        // between entries.
        if (entry.y > size_.y + DR::REMOVE_BELOW) entry.y -= size_.y + 2 * DR::REMOVE_BELOW;
    }
}

void DungeonRunPlay::step_jump(double delta) {
    if (jump_height_ > 0 || jump_velocity_ > 0) {
        // Speed changes before height. At a 1/60 s step the first update gives about 565.8 pixels
        // a second and 9.4 pixels of height.
        jump_velocity_ -= DR::GRAVITY * delta;
        jump_height_ = std::max(0.0, jump_height_ + jump_velocity_ * delta);
        if (jump_height_ <= 0) jump_velocity_ = 0;
    }
    const bool airborne = jump_height_ > 0;
    // Fires once, on the step that goes from air to ground, which is why the previous state is
    // kept.
    if (airborne_ && !airborne && listener_.landed) listener_.landed();
    airborne_ = airborne;
}

void DungeonRunPlay::spawn_row(int stage) {
    int safe = static_cast<int>(rng_.randi_range(0, DR::LANE_COUNT - 1));
    int hazards = 2;
    if (stage == 0) {
        hazards = 1;
    } else if (stage == 1) {
        hazards = rng_.randf() < DR::SECOND_HAZARD_CHANCE ? 2 : 1;
    }
    // During the escape the open lane walks 0, 1, 2 and round again, moving on every 1/2.2 s. At
    // 55.5 s, floor(122.1) is 122, so lane 2 is open. The random lane drawn above is overwritten,
    // but its draw still advances the generator.
    if (stage == 4) safe = static_cast<int>(engine::posmod(static_cast<int64_t>(std::floor(elapsed_ * DR::ESCAPE_STEP_RATE)), 3));
    std::array<int, 2> others{};
    size_t filled = 0;
    for (int lane = 0; lane < DR::LANE_COUNT; ++lane) {
        if (lane != safe) others[filled++] = lane;
    }
    // Uses the separate generator, so this swap leaves the seeded sequence of kinds and pickups
    // untouched. It decides which lane a single hazard takes, or which of two gets which kind.
    if (lanes_->randi_range(0, 1) == 1) std::swap(others[0], others[1]);
    const std::span<const DR::Kind> kinds = DR::hazards_of(stage);
    for (int i = 0; i < hazards; ++i) {
        const DR::Kind kind = kinds[static_cast<size_t>(rng_.randi_range(0, static_cast<int64_t>(kinds.size()) - 1))];
        const double drift = kind == DR::Kind::Fireball ? rng_.randf_range(-DR::FIREBALL_DRIFT, DR::FIREBALL_DRIFT) : 0.0;
        obstacles_.push_back({kind, static_cast<double>(others[static_cast<size_t>(i)]), DR::SPAWN_Y, drift});
    }
    if (rng_.randf() >= DR::PICKUP_CHANCE) return;
    DR::Kind pickup = DR::Kind::Exp;
    // Below the crystal cap a pickup is half the time EXP and half the time the seed's next prize;
    // at the cap it is EXP, and keys stop too.
    if (crystals_ < DR::MAX_CRYSTALS && rng_.randf() >= 0.5) {
        pickup = DR::pickup_kind(minigame_progress::arcade_pickup_for_seed(seed_, crystal_opportunities_));
        // Counts prizes placed, not taken, so missing one does not change what the next will be.
        ++crystal_opportunities_;
    }
    obstacles_.push_back({pickup, static_cast<double>(safe), DR::PICKUP_Y, 0});
}

void DungeonRunPlay::collect(const DR::Obstacle& entry) {
    switch (entry.kind) {
        case DR::Kind::Crystal:
            // Capped again here, because several crystals can already be on the track when the
            // count nears the limit.
            crystals_ = std::min(DR::MAX_CRYSTALS, crystals_ + 1);
            say("+1 crystal");
            return;
        case DR::Kind::Exp:
            ++exp_pickups_;
            say("Hero EXP found!");
            return;
        case DR::Kind::WayfarerKeys:
            ++wayfarer_keys_;
            say("Key found!");
            return;
        case DR::Kind::WardenKeys:
            ++warden_keys_;
            say("Key found!");
            return;
        default: return;
    }
}

bool DungeonRunPlay::step_obstacles(double delta) {
    const double ground = ground_y();
    // Walks backward so that erasing an entry shifts only those already handled.
    for (size_t i = obstacles_.size(); i-- > 0;) {
        DR::Obstacle& entry = obstacles_[i];
        entry.y += scroll_speed_ * delta;
        if (entry.kind == DR::Kind::Fireball) {
            entry.lane = std::clamp(entry.lane + entry.velocity * delta, 0.0, static_cast<double>(DR::LANE_COUNT - 1));
            // Turns the drift round at the outer lanes. A fireball can therefore wander into the
            // lane its row left open.
            if (entry.lane == 0.0 || entry.lane == DR::LANE_COUNT - 1) entry.velocity = -entry.velocity;
        }
        if (std::fabs(entry.lane - lane_) < DR::LANE_HIT && std::fabs(entry.y - ground) < DR::Y_HIT) {
            // A copy, because the erase below invalidates the reference before the listener and
            // collect use it.
            const DR::Obstacle hit = entry;
            if (DR::is_pickup(hit.kind)) {
                obstacles_.erase(obstacles_.begin() + static_cast<std::ptrdiff_t>(i));
                if (listener_.hit) listener_.hit(hit, false);
                collect(hit);
                continue;
            }
            // Tested on every step inside the hit band, so the hero must stay high enough
            // throughout; a height equal to the clearance passes.
            if (DR::clearance(hit.kind) > jump_height_) {
                if (listener_.hit) listener_.hit(hit, true);
                end(false);
                return false;
            }
        }
        if (entry.y > size_.y + DR::REMOVE_BELOW) obstacles_.erase(obstacles_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
}

void DungeonRunPlay::end(bool won) {
    // Makes the end happen once; the result and phase are set before the listener is called, since
    // the report reads them.
    if (!running_) return;
    running_ = false;
    won_ = won;
    phase_ = DR::Phase::Finished;
    tracking_.reset();
    if (listener_.finished) listener_.finished(performance());
    say(won ? "Escaped with the treasure!" : "The dungeon claimed this run.");
}

void DungeonRunPlay::step(double delta) {
    if (phase_ == DR::Phase::Preview) {
        step_preview(delta);
        return;
    }
    if (!running_) return;
    elapsed_ += delta;
    const double target = target_lane_;
    // Exponential easing, so the glide takes the same time at any step length. At 1/60 s it covers
    // about 53% of the remaining gap, and the snap below finishes it.
    lane_ += (target - lane_) * (1.0 - std::exp(-DR::LANE_GLIDE_RESPONSE * delta));
    if (std::fabs(target - lane_) < 0.001) lane_ = target;
    if (phase_ == DR::Phase::Treasure) {
        treasure_delay_ -= delta;
        if (treasure_delay_ <= 0) end(true);
        return;
    }
    time_left_ = std::max(0.0, time_left_ - delta);
    const int stage = difficulty_stage();
    scroll_speed_ += (DR::STAGE_SPEEDS[static_cast<size_t>(stage)] - scroll_speed_) * (1.0 - std::exp(-DR::SPEED_RAMP * delta));
    floor_scroll_ += scroll_speed_ * delta;
    if (stage == 4 && phase_ != DR::Phase::Escape) {
        phase_ = DR::Phase::Escape;
        // Clears the old rows so the escape's walking open lane starts on an empty track, with a
        // first row 0.2 s later.
        obstacles_.clear();
        spawn_timer_ = 0.2;
        say("ESCAPE! The keep is collapsing!");
    }
    step_jump(delta);
    spawn_timer_ -= delta;
    if (spawn_timer_ <= 0) {
        spawn_row(stage);
        spawn_timer_ = DR::ROW_INTERVALS[static_cast<size_t>(stage)] + rng_.randf_range(-0.08, 0.12);
    }
    // Comes before the clock test, so a crash on the last step loses the run even when time has
    // reached zero.
    if (!step_obstacles(delta)) return;
    if (time_left_ <= 0) {
        phase_ = DR::Phase::Treasure;
        obstacles_.clear();
        treasure_delay_ = treasure_pause_;
        say("Treasure room reached!");
    }
}
