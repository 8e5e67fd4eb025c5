/*
 * Computes both arcade rounds as plain state advanced by small time steps. start sets the whole
 * state, step moves it on and returns true in the step that ends the round, and player calls
 * between steps drop the block or move the basket. Each step ticks the clock first, so running out
 * of time wins over a landing or catch due in that same step. After the end, further steps and
 * player calls change nothing until start is called again.
 */
#include "Scripts/minigames/arcade_round.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arcade_round {

namespace {

constexpr double SPAWN_Y = 32.0;
constexpr double BASE_MARGIN = 36.0;
constexpr double CAMERA_SPEED = 156.0;
constexpr double OFFCUT_MIN_WIDTH = 2.0;
constexpr double OFFCUT_DRIFT = 35.0;
constexpr double OFFCUT_FALL = 170.0;
constexpr double ITEM_START_Y = 44.0;
constexpr double CATCH_LINE_MARGIN = 32.0;
// Bombs are caught from farther off than rewards; 42 equals the basket's half width plus the
// bomb's radius.
constexpr double BOMB_REACH = 42.0;
constexpr double ITEM_REACH = 28.0;

// Lands exactly on the target when it is within one step, so the value can't overshoot and jitter.
double move_toward(double from, double to, double step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

bool RoundClock::tick(double dt) {
    elapsed += dt;
    remaining = std::max(0.0, remaining - dt);
    return remaining <= 0;
}

// With below spanning 100 to 300 and falling 130 to 330, the result spans 130 to 300, 170 wide. A
// complete miss gives a negative width and fails the same test. The top comes from the block
// below, so any depth the fall overshot is dropped.
std::optional<Box> landed_overlap(const Box& below, const Box& falling) {
    const double left = std::max(below.x, falling.x);
    const double right = std::min(below.right(), falling.right());
    if (right - left < STACK_MIN_OVERLAP) return std::nullopt;
    return Box{left, below.y - BLOCK_HEIGHT, right - left, BLOCK_HEIGHT};
}

StackSpeeds stack_speeds(double block_width, double full_width, int64_t drops, int64_t floors, int64_t max_floors) {
    // Runs from 1 at full width towards 2 as the block narrows. At half width after 10 drops,
    // before the final ramp, the swing is 105 * 1.5 + 40 = 197.5 and the fall 280 * 1.5 + 80 =
    // 500.
    const double size_factor = 2.0 - std::clamp(block_width / std::max(1.0, full_width), 0.0, 1.0);
    double final_factor = 1.0;
    if (max_floors > 0) {
        // For a target of 25, 19 floors give 0 and no boost, 20 give 1/5 and a factor of 1.2, and
        // 24 give 1 and the full factor of 2.
        const double into_ramp = static_cast<double>(floors - (max_floors - STACK_FINAL_RAMP_BLOCKS) + 1) /
                                 static_cast<double>(STACK_FINAL_RAMP_BLOCKS);
        final_factor += (STACK_FINAL_SPEED_MULTIPLIER - 1.0) * std::clamp(into_ramp, 0.0, 1.0);
    }
    const auto d = static_cast<double>(drops);
    return {(STACK_SWING_SPEED * size_factor + STACK_SWING_INCREMENT * d) * final_factor,
            (STACK_FALL_SPEED * size_factor + STACK_FALL_INCREMENT * d) * final_factor};
}

void StackRound::start(double width, double height, int64_t max_floors, bool progressive, bool reduced_motion) {
    w_ = width;
    h_ = height;
    max_floors_ = max_floors;
    progressive_ = progressive;
    reduced_motion_ = reduced_motion;
    running_ = true;
    clock_.reset(STACK_SECONDS);
    floors_ = 0;
    drops_ = 0;
    phase_ = 0;
    block_width_ = 0.65 * w_;
    base_line_ = h_ - BASE_MARGIN;
    // The base block isn't counted as a floor. It also keeps the stack from ever being empty,
    // which step and land rely on when they read back().
    stack_ = {Box{(w_ - block_width_) * 0.5, base_line_, block_width_, BLOCK_HEIGHT}};
    falling_.reset();
    offcuts_.clear();
    camera_ = 0;
}

StackSpeeds StackRound::speeds() const {
    // The swing is 0 because step takes this model's phase straight from the clock.
    if (!progressive_) return {0, STACK_FALL_SPEED};
    return stack_speeds(block_width_, 0.65 * w_, drops_, floors_, max_floors_);
}

Box StackRound::swinging() const {
    // Uses 0.48 of the spare width to each side, so the block stays just inside. In a 300 wide
    // arena a 195 wide block swings 50.4 either way and comes within 2.1 of the edge.
    const double center = w_ * 0.5 + std::sin(phase_) * (w_ - block_width_) * 0.48;
    return {center - block_width_ * 0.5, SPAWN_Y, block_width_, BLOCK_HEIGHT};
}

bool StackRound::drop() {
    if (!running_ || falling_) return false;
    Box box = swinging();
    // Stack blocks live in tower coordinates, drawn shifted down by the camera; the spawn point is the screen's.
    box.y -= camera_;
    falling_ = box;
    // Counted at the drop, so in the progressive model this fall is already faster.
    ++drops_;
    return true;
}

bool StackRound::step(double dt) {
    if (!running_) return false;
    if (clock_.tick(dt)) {
        running_ = false;
        return true;
    }
    if (progressive_) {
        if (!falling_) {
            // Dividing by the reach turns pixels per second into phase, so the block crosses the
            // centre at the given speed. The lower bound of 1 avoids dividing by zero when the
            // block fills the width. The phase rests during a fall.
            const double reach = std::max(1.0, (w_ - block_width_) * 0.48);
            phase_ = std::fmod(phase_ + dt * speeds().swing / reach, 2.0 * std::numbers::pi);
        }
    } else {
        phase_ = clock_.elapsed * (1.8 + 0.065 * static_cast<double>(floors_));
    }
    // Between 2 and 8 blocks count as visible. With 12 blocks and 8 visible, the camera heads for
    // (12 - 8 - 1) * 26 = 78.
    const double visible = std::clamp(std::floor((h_ - 100.0) / BLOCK_HEIGHT), 2.0, 8.0);
    const double target =
        std::max(0.0, static_cast<double>(stack_.size()) - visible - 1.0) * BLOCK_HEIGHT;
    camera_ = move_toward(camera_, target, CAMERA_SPEED * dt);
    if (falling_) {
        falling_->y += dt * speeds().fall;
        // Tests for reaching or passing the landing height, since a step rarely hits it exactly.
        if (falling_->y >= stack_.back().y - BLOCK_HEIGHT && land()) return true;
    }
    for (Offcut& offcut : offcuts_) {
        offcut.life -= dt;
        offcut.box.x += OFFCUT_DRIFT * offcut.direction * dt;
        offcut.box.y += OFFCUT_FALL * dt;
    }
    std::erase_if(offcuts_, [](const Offcut& offcut) { return offcut.life <= 0; });
    return false;
}

// Settles the falling block and returns true when the round ends, by a miss or by reaching the
// target. A miss adds no floor.
bool StackRound::land() {
    const Box below = stack_.back();
    const Box falling = *falling_;
    falling_.reset();
    const std::optional<Box> top = landed_overlap(below, falling);
    if (!top) {
        running_ = false;
        return true;
    }
    ++floors_;
    if (!reduced_motion_) {
        const double y = below.y - BLOCK_HEIGHT;
        // Slivers under 2 pixels get no offcut, but the block is still trimmed by them.
        if (top->x - falling.x >= OFFCUT_MIN_WIDTH) {
            offcuts_.push_back({Box{falling.x, y, top->x - falling.x, BLOCK_HEIGHT}, OFFCUT_SECONDS, -1});
        }
        if (falling.right() - top->right() >= OFFCUT_MIN_WIDTH) {
            offcuts_.push_back(
                {Box{top->right(), y, falling.right() - top->right(), BLOCK_HEIGHT}, OFFCUT_SECONDS, 1});
        }
    }
    stack_.push_back(*top);
    // The next swinging block takes the trimmed width, so lost width never comes back.
    block_width_ = top->w;
    if (floors_ >= max_floors_) {
        running_ = false;
        return true;
    }
    return false;
}

void StackRound::resize(double width, double height) {
    if (width <= 0 || height <= 0) return;
    // Tower, falling block and offcuts move by the same amount, so their distances stay as they
    // were. From 400 to 460 high, each moves down 60.
    const double shift = (height - BASE_MARGIN) - base_line_;
    w_ = width;
    h_ = height;
    base_line_ = height - BASE_MARGIN;
    for (Box& box : stack_) box.y += shift;
    if (falling_) falling_->y += shift;
    for (Offcut& offcut : offcuts_) offcut.box.y += shift;
}

void CatchRound::start(int64_t seed, double width, double height, bool reduced_motion) {
    rng_.set_seed(seed);
    w_ = width;
    h_ = height;
    reduced_motion_ = reduced_motion;
    running_ = true;
    clock_.reset(CATCH_SECONDS);
    basket_x_ = w_ * 0.5;
    lean_ = 0;
    squash_ = 0;
    lives_ = CATCH_LIVES;
    score_ = 0;
    gems_ = 0;
    cubes_ = 0;
    keys_ = 0;
    // Starts at 0, so the first step already spawns an item.
    spawn_countdown_ = 0;
    items_.clear();
}

engine::Dictionary CatchRound::performance() const {
    return {{"gems", gems_}, {"cubes", cubes_}, {"tickets", keys_}, {"score", score_}};
}

void CatchRound::spawn() {
    // Rolls below 38 are bombs, 38 to 47 cubes, 48 to 57 keys, and the rest crystals. The draws
    // run type, speed, x; changing that order changes the round a seed gives.
    const int64_t roll = rng_.randi_range(0, 99);
    CatchItemType type = CatchItemType::Crystal;
    if (roll < BOMB_CHANCE) {
        type = CatchItemType::Bomb;
    } else if (roll < 48) {
        type = CatchItemType::Cube;
    } else if (roll < 58) {
        type = CatchItemType::Key;
    }
    // In a 476 high arena the base speed is 340 to 480, plus 60 after 5 seconds. The 180 minimum
    // matters in low arenas.
    const double speed = std::max(180.0, (h_ - 76.0) * rng_.randf_range(0.85, 1.2)) + 12.0 * clock_.elapsed;
    const double x = rng_.randf_range(18.0, w_ - 18.0);
    items_.push_back({x, ITEM_START_Y, speed, type});
}

bool CatchRound::step(double dt) {
    if (!running_) return false;
    if (clock_.tick(dt)) {
        running_ = false;
        return true;
    }
    lean_ = move_toward(lean_, 0.0, 5.0 * dt);
    squash_ = move_toward(squash_, 0.0, 4.0 * dt);
    spawn_countdown_ -= dt;
    if (spawn_countdown_ <= 0) {
        spawn_countdown_ = CATCH_SPAWN_INTERVAL;
        spawn();
    }
    const double line = h_ - CATCH_LINE_MARGIN;
    // Runs backwards so that erasing an item doesn't make the loop skip another.
    for (size_t i = items_.size(); i-- > 0;) {
        CatchItem& item = items_[i];
        const double before = item.y;
        item.y += dt * item.speed;
        const double reach = item.type == CatchItemType::Bomb ? BOMB_REACH : ITEM_REACH;
        // An item counts only in the step where it crosses the line, so a fast one can't slip
        // through and one already past can't be caught late.
        if (before < line && item.y >= line && std::abs(item.x - basket_x_) <= reach) {
            // Copied first, because the reference to the item is no good after the erase.
            const CatchItemType type = item.type;
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            if (catch_item(type)) return true;
            continue;
        }
        if (item.y > h_) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return false;
}

bool CatchRound::catch_item(CatchItemType type) {
    if (!reduced_motion_) squash_ = 1.0;
    switch (type) {
        case CatchItemType::Bomb:
            if (--lives_ <= 0) {
                running_ = false;
                return true;
            }
            return false;
        case CatchItemType::Crystal:
            // Five crystals fill the gems; later ones still add to the score.
            gems_ = std::min(CATCH_GEMS, gems_ + 5);
            score_ += 10;
            break;
        case CatchItemType::Cube:
            cubes_ = std::min(CATCH_CUBES, cubes_ + 1);
            score_ += 15;
            break;
        case CatchItemType::Key:
            keys_ = std::min(CATCH_TICKETS, keys_ + 1);
            score_ += 15;
            break;
    }
    score_ = std::min(CATCH_SCORE_CAP, score_);
    // Ends the round early once all three rewards are full.
    if (gems_ >= CATCH_GEMS && cubes_ >= CATCH_CUBES && keys_ >= CATCH_TICKETS) {
        running_ = false;
        return true;
    }
    return false;
}

void CatchRound::move_basket(double x) {
    if (!running_) return;
    // The inner max keeps the clamp's bounds in order when the arena is narrower than the basket.
    const double moved = std::clamp(x, BASKET_HALF_WIDTH, std::max(BASKET_HALF_WIDTH, w_ - BASKET_HALF_WIDTH));
    // Must come before basket_x_ is updated, as it measures the move: 18 pixels lean it by half,
    // 36 or more fully.
    if (!reduced_motion_) lean_ = std::clamp((moved - basket_x_) / 36.0, -1.0, 1.0);
    basket_x_ = moved;
}

void CatchRound::resize(double width, double height) {
    if (width <= 0 || height <= 0) return;
    w_ = width;
    h_ = height;
    basket_x_ = std::clamp(basket_x_, BASKET_HALF_WIDTH, std::max(BASKET_HALF_WIDTH, w_ - BASKET_HALF_WIDTH));
}

}  // namespace arcade_round
