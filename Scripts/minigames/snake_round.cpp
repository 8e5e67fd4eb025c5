/*
 * Runs the rules of one Snake round on a grid. start() lays out the snake and its first food,
 * turn() fills a short queue of directions, and step() turns elapsed time into whole cell moves
 * through make_step(). A move takes at most one queued turn, tests wall and body, then grows the
 * snake or drops its tail. finish() ends the round, and turn(), pause() and step() then do nothing
 * until start() runs again. The generator is seeded in start() and drawn from in place_food(), so
 * one seed with the same moves gives the same food cells.
 */
#include "Scripts/minigames/snake_round.h"

#include <algorithm>
#include <cstdio>

#include "Scripts/progress/arcade_rewards.h"
#include "Scripts/progress/minigame_plays.h"
#include "engine/core/log.h"

namespace snake_round {

namespace {

namespace MINIGAME = minigame_progress;

// {1, 0} and {0, -1} pass; {0, 0}, {1, 1} and {2, 0} fail.
bool is_unit_step(engine::Vector2i step) {
    return (std::abs(step.x) + std::abs(step.y)) == 1;
}

bool on_board(engine::Vector2i cell) { return cell.x >= 0 && cell.y >= 0 && cell.x < COLUMNS && cell.y < ROWS; }

}  // namespace

int64_t dinner_size(int64_t version) {
    if (version == MINIGAME::SNAKE_DINNER_RULES_VERSION) return MINIGAME::SNAKE_DINNER_SIZE;
    if (version == MINIGAME::SNAKE_CRYSTAL_RULES_VERSION) return MINIGAME::SNAKE_CRYSTAL_DINNER_SIZE;
    return MAX_GEMS;
}

// Speed in cells per second grows linearly and the step is its inverse: 4.5 gives 0.222 s at the
// start, and ten items at 0.3 each give 7.5, or 0.133 s.
double step_seconds(int64_t version, int64_t eaten) {
    const double increment =
        version == MINIGAME::SNAKE_CRYSTAL_RULES_VERSION ? SNAKE_CRYSTAL_DINNER_SPEED_INCREMENT : SPEED_PER_GEM;
    return 1.0 / (BASE_SPEED + static_cast<double>(eaten) * increment);
}

void SnakeRound::start(int64_t seed, bool dinner_rules, bool wait_for_tap, int64_t version) {
    seed_ = seed;
    dinner_rules_ = dinner_rules;
    version_ = version;
    rng_.set_seed(seed);
    body_ = {{5, 8}, {4, 8}, {3, 8}};
    previous_body_.clear();
    direction_ = {1, 0};
    eaten_ = 0;
    tongue_ = 0;
    effects_paused_ = false;
    queue_.clear();
    running_ = true;
    // Both phases hold the snake until a turn is accepted, but effects_paused_ is false here, so
    // the food still ages in step().
    phase_ = wait_for_tap ? Phase::Waiting : Phase::Paused;
    step_clock_ = 0;
    last_step_length_ = step_seconds();
    end_reason_.clear();
    // Comes last because it needs the seeded generator and the new body_.
    place_food();
}

bool SnakeRound::turn(engine::Vector2i next) {
    if (!running_ || !is_unit_step(next) || queue_.size() >= MAX_QUEUED_TURNS) return false;
    // Compared with the last queued turn, so a snake going right can queue up and then left.
    const engine::Vector2i previous = queue_.empty() ? direction_ : queue_.back();
    if (next.x == -previous.x && next.y == -previous.y) return false;
    if (phase_ == Phase::Waiting) begin_movement();
    // Repeating the current direction starts or resumes the snake without using a queue slot.
    if (next != previous) queue_.push_back(next);
    phase_ = Phase::Moving;
    effects_paused_ = false;
    return true;
}

void SnakeRound::begin_movement() {
    if (!running_) return;
    phase_ = Phase::Moving;
    effects_paused_ = false;
}

void SnakeRound::pause() {
    if (!running_) return;
    phase_ = Phase::Paused;
    effects_paused_ = true;
}

double SnakeRound::glide() const {
    if (last_step_length_ <= 0) return 1.0;
    return std::clamp(step_clock_ / last_step_length_, 0.0, 1.0);
}

bool SnakeRound::step(double dt) {
    if (!running_ || effects_paused_) return false;
    gem_age_ = std::min(GEM_SPAWN_SECONDS, gem_age_ + dt);
    tongue_ = std::max(0.0, tongue_ - dt);
    if (phase_ != Phase::Moving) return false;
    step_clock_ += dt;
    // Leftover time carries over, and the length is read again because eating shortens it. A first
    // dt of 0.5 makes two steps of 0.222 s and leaves 0.056 if nothing is eaten.
    while (running_ && step_clock_ >= step_seconds()) {
        step_clock_ -= step_seconds();
        make_step();
    }
    return !running_;
}

void SnakeRound::make_step() {
    if (!queue_.empty()) {
        direction_ = queue_.front();
        queue_.erase(queue_.begin());
    }
    const engine::Vector2i next = body_.front() + direction_;
    const bool eating = next == gem_;
    // Both losing cases return before body_ changes, so it keeps the last legal position.
    if (!on_board(next)) {
        finish("Wall hit");
        return;
    }
    // The tail leaves its cell in this step unless the snake eats, so only then is it in the way.
    const auto end = eating ? body_.end() : body_.end() - 1;
    if (std::find(body_.begin(), end, next) != end) {
        finish("Tail caught");
        return;
    }
    previous_body_ = body_;
    last_step_length_ = step_seconds();
    body_.insert(body_.begin(), next);
    if (eating) {
        ++eaten_;
        tongue_ = TONGUE_SECONDS;
        if (eaten_ >= dinner_size()) {
            finish("Complete!");
            return;
        }
        place_food();
    } else {
        body_.pop_back();
    }
}

void SnakeRound::place_food() {
    std::vector<engine::Vector2i> free;
    // The row-by-row order maps the drawn index to a cell; another order would move the food for
    // the same seed.
    for (int y = 0; y < ROWS; ++y) {
        for (int x = 0; x < COLUMNS; ++x) {
            const engine::Vector2i cell{x, y};
            if (std::find(body_.begin(), body_.end(), cell) == body_.end()) free.push_back(cell);
        }
    }
    if (free.empty()) {
        engine::log_error("Snake board has no space for dinner.");
        finish("Board full");
        return;
    }
    gem_ = free[static_cast<size_t>(rng_.randi_range(0, static_cast<int64_t>(free.size()) - 1))];
    gem_age_ = 0;
}

void SnakeRound::finish(std::string reason) {
    running_ = false;
    phase_ = Phase::Finished;
    queue_.clear();
    end_reason_ = std::move(reason);
}

std::string_view SnakeRound::food_kind() const {
    if (!dinner_rules_) return "crystal";
    // After the last item eaten_ equals the dinner size, so the index is held at the final item.
    const int64_t index = std::min(eaten_, dinner_size() - 1);
    if (version_ == MINIGAME::SNAKE_CRYSTAL_RULES_VERSION) return MINIGAME::snake_reward_food(index, seed_);
    return MINIGAME::snake_food(index);
}

std::string SnakeRound::status() const {
    char line[160];
    if (phase_ == Phase::Finished) {
        std::snprintf(line, sizeof line, "%s - Snake dinner: %lld/%lld", end_reason_.c_str(),
                      static_cast<long long>(eaten_), static_cast<long long>(dinner_size()));
        return line;
    }
    const char* second = phase_ == Phase::Waiting  ? "Swipe to start"
                         : phase_ == Phase::Moving ? "One hungry snake. Keep dinner coming!"
                                                   : "Swipe the board to start.";
    std::snprintf(line, sizeof line, "Snake dinner: %lld/%lld\n%s", static_cast<long long>(eaten_),
                  static_cast<long long>(dinner_size()), second);
    return line;
}

engine::Dictionary SnakeRound::performance() const {
    if (dinner_rules_) return {{"eaten", eaten_}, {"seed", seed_}};
    return {{"gems", eaten_}};
}

}  // namespace snake_round
