#pragma once
// One Snake round without drawing: the 12 × 16 board, the turn queue, the steps and the seeded dinner. The node
// steps it by its fixed step and reads it to draw; what the board serves is what the claim counts for the seed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/rng.h"
#include "engine/core/variant.h"

namespace snake_round {

inline constexpr int COLUMNS = 12;
inline constexpr int ROWS = 16;
inline constexpr int64_t MAX_GEMS = 50;
inline constexpr double BASE_SPEED = 4.5;
inline constexpr double SPEED_PER_GEM = 0.3;
inline constexpr double SNAKE_CRYSTAL_DINNER_SPEED_INCREMENT = 0.62;
inline constexpr double GEM_SPAWN_SECONDS = 0.36;
inline constexpr double TONGUE_SECONDS = 0.14;
inline constexpr size_t MAX_QUEUED_TURNS = 2;

// Items of the dinner of a rules version: 52 for the fixed dinner, 25 for the seeded one, else 50 crystals.
int64_t dinner_size(int64_t version);
// Seconds per step after `eaten` items under a rules version.
double step_seconds(int64_t version, int64_t eaten);

enum class Phase { Idle, Waiting, Moving, Paused, Finished };

class SnakeRound {
public:
    void start(int64_t seed, bool dinner_rules, bool wait_for_tap, int64_t version);
    // Queues a turn; false when refused (no round, not a unit step, two waiting, or straight back).
    bool turn(engine::Vector2i next);
    // The first swipe: the snake starts.
    void begin_movement();
    // Focus lost: the snake and its effects stand still until the next accepted turn.
    void pause();
    // One frame; true when the round ended in it.
    bool step(double dt);

    Phase phase() const { return phase_; }
    bool running() const { return running_; }
    bool effects_paused() const { return effects_paused_; }
    const std::vector<engine::Vector2i>& body() const { return body_; }
    const std::vector<engine::Vector2i>& previous_body() const { return previous_body_; }
    engine::Vector2i gem() const { return gem_; }
    engine::Vector2i direction() const { return direction_; }
    int64_t collected() const { return eaten_; }
    int64_t dinner_size() const { return snake_round::dinner_size(version_); }
    int64_t version() const { return version_; }
    double step_seconds() const { return snake_round::step_seconds(version_, eaten_); }
    // The step clock as a share of the step length in effect at the last step, 0..1.
    double glide() const;
    double gem_age() const { return gem_age_; }
    double tongue_left() const { return tongue_; }
    // "crystal", "exp", "wayfarer_keys" or "warden_keys".
    std::string_view food_kind() const;
    // "Wall hit", "Tail caught", "Complete!" or "Board full" once finished.
    const std::string& end_reason() const { return end_reason_; }
    std::string status() const;
    engine::Dictionary performance() const;

private:
    void make_step();
    void place_food();
    void finish(std::string reason);

    engine::Rng rng_;
    int64_t seed_ = 0;
    bool dinner_rules_ = true;
    int64_t version_ = 5;
    std::vector<engine::Vector2i> body_;
    std::vector<engine::Vector2i> previous_body_;
    engine::Vector2i gem_;
    engine::Vector2i direction_{1, 0};
    std::vector<engine::Vector2i> queue_;
    int64_t eaten_ = 0;
    Phase phase_ = Phase::Idle;
    bool running_ = false;
    bool effects_paused_ = false;
    double step_clock_ = 0;
    double last_step_length_ = 0;
    double tongue_ = 0;
    double gem_age_ = 0;
    std::string end_reason_;
};

}  // namespace snake_round
