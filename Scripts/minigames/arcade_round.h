#pragma once
// The two rounds the arcade arena plays, without drawing: Block Stack (a swinging block dropped onto a tower, only
// the overlap staying) and the older basket game kept for early Snake plays. The node steps them by its fixed step
// and reads them to draw, so a scripted round gives the same report every time.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/rng.h"
#include "engine/core/variant.h"

namespace arcade_round {

inline constexpr double BLOCK_HEIGHT = 26.0;
inline constexpr double STACK_SWING_SPEED = 105.0;
inline constexpr double STACK_SWING_INCREMENT = 4.0;
inline constexpr double STACK_FALL_SPEED = 280.0;
inline constexpr double STACK_FALL_INCREMENT = 8.0;
inline constexpr int64_t STACK_FINAL_RAMP_BLOCKS = 5;
inline constexpr double STACK_FINAL_SPEED_MULTIPLIER = 2.0;
inline constexpr double STACK_SECONDS = 60.0;
inline constexpr double STACK_MIN_OVERLAP = 4.0;
inline constexpr double OFFCUT_SECONDS = 0.45;
inline constexpr double CATCH_SECONDS = 10.0;
inline constexpr double CATCH_SPAWN_INTERVAL = 0.18;
inline constexpr int64_t BOMB_CHANCE = 38;
inline constexpr double BOMB_RADIUS = 16.0;
inline constexpr double BASKET_HALF_WIDTH = 26.0;
inline constexpr int64_t CATCH_GEMS = 25;
inline constexpr int64_t CATCH_CUBES = 1;
inline constexpr int64_t CATCH_TICKETS = 1;
inline constexpr int64_t CATCH_LIVES = 3;
inline constexpr int64_t CATCH_SCORE_CAP = 1000;

struct Box {
    double x = 0;  // left
    double y = 0;  // top
    double w = 0;
    double h = 0;
    double right() const { return x + w; }
    double center_x() const { return x + w * 0.5; }
    bool operator==(const Box&) const = default;
};

// The part of `falling` that rests on `below`, as the new top block; none when it overlaps less than 4 px.
std::optional<Box> landed_overlap(const Box& below, const Box& falling);

struct StackSpeeds {
    double swing = 0;
    double fall = 0;
};
// The progressive model's speeds: narrower blocks and more drops are faster, and the last five floors below the
// target speed up to twice that.
StackSpeeds stack_speeds(double block_width, double full_width, int64_t drops, int64_t floors, int64_t max_floors);

// The round's clock: it counts down to 0 and holds there.
struct RoundClock {
    double elapsed = 0;
    double remaining = 0;
    void reset(double seconds) {
        elapsed = 0;
        remaining = seconds;
    }
    // True once the time is up.
    bool tick(double dt);
};

struct Offcut {
    Box box;
    double life = 0;
    int direction = 1;
};

class StackRound {
public:
    void start(double width, double height, int64_t max_floors, bool progressive, bool reduced_motion);
    // One frame; true when the round ended in it.
    bool step(double dt);
    // Drops the swinging block; false while a block falls or no round runs.
    bool drop();
    // Keeps the tower on the new base line; widths stay.
    void resize(double width, double height);

    bool running() const { return running_; }
    double time_left() const { return clock_.remaining; }
    int64_t floors() const { return floors_; }
    int64_t max_floors() const { return max_floors_; }
    StackSpeeds speeds() const;
    // The swinging block, at y 32 of the screen.
    Box swinging() const;
    const std::vector<Box>& stack() const { return stack_; }
    const std::optional<Box>& falling() const { return falling_; }
    const std::vector<Offcut>& offcuts() const { return offcuts_; }
    double camera_offset() const { return camera_; }
    engine::Dictionary performance() const { return {{"floors", floors_}}; }

private:
    bool land();

    double w_ = 0;
    double h_ = 0;
    int64_t max_floors_ = 25;
    bool progressive_ = true;
    bool reduced_motion_ = false;
    bool running_ = false;
    RoundClock clock_;
    int64_t floors_ = 0;
    int64_t drops_ = 0;
    double phase_ = 0;
    double block_width_ = 0;
    std::vector<Box> stack_;
    std::optional<Box> falling_;
    std::vector<Offcut> offcuts_;
    double camera_ = 0;
    double base_line_ = 0;
};

enum class CatchItemType { Bomb, Cube, Key, Crystal };

struct CatchItem {
    double x = 0;
    double y = 0;
    double speed = 0;
    CatchItemType type = CatchItemType::Crystal;
};

class CatchRound {
public:
    void start(int64_t seed, double width, double height, bool reduced_motion);
    bool step(double dt);
    // The basket to the pointer's x; lean follows the move unless motion is reduced.
    void move_basket(double x);
    void resize(double width, double height);

    bool running() const { return running_; }
    double time_left() const { return clock_.remaining; }
    double basket_x() const { return basket_x_; }
    double lean() const { return lean_; }
    double squash() const { return squash_; }
    int64_t lives() const { return lives_; }
    int64_t score() const { return score_; }
    const std::vector<CatchItem>& items() const { return items_; }
    engine::Dictionary performance() const;

private:
    void spawn();
    // True when the catch ended the round.
    bool catch_item(CatchItemType type);

    engine::Rng rng_;
    double w_ = 0;
    double h_ = 0;
    bool reduced_motion_ = false;
    bool running_ = false;
    RoundClock clock_;
    double basket_x_ = 0;
    double lean_ = 0;
    double squash_ = 0;
    int64_t lives_ = CATCH_LIVES;
    int64_t score_ = 0;
    int64_t gems_ = 0;
    int64_t cubes_ = 0;
    int64_t keys_ = 0;
    double spawn_countdown_ = 0;
    std::vector<CatchItem> items_;
};

}  // namespace arcade_round
