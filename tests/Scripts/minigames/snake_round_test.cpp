/*
 * Plays whole snake rounds in small time steps and checks turning, speed, food order, collisions
 * and the report handed to the reward code. A round is started with a seed and rules version,
 * waits for an accepted turn, and then moves one cell whenever enough time has gathered in step().
 * Longer tests steer with tour_next(), a closed path over the whole board, so the snake can eat or
 * grow without hitting itself until the test makes its own turns. The rules version decides how
 * many items a dinner has, what they are and how fast the snake gets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Scripts/minigames/snake_round.h"
#include "Scripts/progress/arcade_rewards.h"
#include "Scripts/progress/minigame_plays.h"

namespace {

using engine::Vector2i;
using snake_round::Phase;
using snake_round::SnakeRound;

constexpr double DT = 1.0 / 60.0;
constexpr Vector2i UP{0, -1};
constexpr Vector2i DOWN{0, 1};
constexpr Vector2i LEFT{-1, 0};
constexpr Vector2i RIGHT{1, 0};

// No time passes between the turns, so nothing leaves the queue. The snake starts heading right.
// DOWN after UP and LEFT is a legal direction and is refused because two turns already wait; DOWN
// after UP alone is refused because a turn is compared with the last queued one, not with the
// current heading. Repeating the heading returns true without using a place, so UP and LEFT still
// fit after three RIGHTs.
TEST(SnakeTurns, TheQueueHoldsTwoTurnsAndRefusesStraightBack) {
    struct Case {
        const char* what;
        std::vector<Vector2i> turns;
        std::vector<bool> accepted;
    };
    const Case cases[] = {
        {"straight back at the start", {LEFT}, {false}},
        {"two quick turns, then a third", {UP, LEFT, DOWN}, {true, true, false}},
        {"back against the last queued turn", {UP, DOWN}, {true, false}},
        {"not a unit step", {Vector2i{1, 1}, Vector2i{0, 0}, Vector2i{2, 0}}, {false, false, false}},
        {"the same way queues nothing", {RIGHT, RIGHT, RIGHT, UP, LEFT}, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SnakeRound round;
        round.start(5, true, true, minigame_progress::SNAKE_CRYSTAL_RULES_VERSION);
        for (size_t i = 0; i < c.turns.size(); ++i) {
            EXPECT_EQ(round.turn(c.turns[i]), c.accepted[i]) << c.what << " #" << i;
        }
    }
}

// A refused turn must not start the clock: after a full second the head is still on its starting
// cell. RIGHT is already the heading, yet as an accepted turn it starts the round.
TEST(SnakeTurns, ARefusedFirstSwipeKeepsTheSnakeWaiting) {
    SnakeRound round;
    round.start(5, true, true, minigame_progress::SNAKE_CRYSTAL_RULES_VERSION);
    EXPECT_FALSE(round.turn(LEFT));
    for (int i = 0; i < 60; ++i) round.step(DT);
    EXPECT_EQ(round.phase(), Phase::Waiting);
    EXPECT_EQ(round.body().front(), (Vector2i{5, 8}));
    EXPECT_EQ(round.status(), "Snake dinner: 0/25\nSwipe to start");
    EXPECT_TRUE(round.turn(RIGHT));
    EXPECT_EQ(round.phase(), Phase::Moving);
    // A cell takes 1 / 4.5 = 0.2222 s. Thirteen frames give 0.2167 s and fall short, fourteen give
    // 0.2333 s, so exactly one step is made.
    for (int i = 0; i < 14; ++i) round.step(DT);  // one step at 4.5 a second
    EXPECT_EQ(round.body().front(), (Vector2i{6, 8}));
}

// LEFT would be straight back from the starting heading and is legal only behind UP. Taking both
// in one step would turn the snake into its own neck, so the head must pass (5, 7) before it
// reaches (4, 7). Rows count downward, which is why UP lowers y.
TEST(SnakeTurns, TwoQueuedTurnsAreTakenOnePerStep) {
    SnakeRound round;
    round.start(5, true, true, minigame_progress::SNAKE_CRYSTAL_RULES_VERSION);
    ASSERT_TRUE(round.turn(UP));
    ASSERT_TRUE(round.turn(LEFT));
    const double step = round.step_seconds();
    round.step(step);
    EXPECT_EQ(round.body().front(), (Vector2i{5, 7}));
    round.step(step);
    EXPECT_EQ(round.body().front(), (Vector2i{4, 7}));
}

// Pausing keeps the heading, so DOWN is still straight back after UP and must not resume the
// round. Repeating UP changes no direction but counts as accepted, and that is enough to resume.
TEST(SnakeTurns, LosingFocusStopsTheSnakeUntilTheNextAcceptedTurn) {
    SnakeRound round;
    round.start(5, true, false, minigame_progress::SNAKE_CRYSTAL_RULES_VERSION);
    ASSERT_TRUE(round.turn(UP));
    round.step(round.step_seconds());
    const Vector2i head = round.body().front();
    round.pause();
    EXPECT_EQ(round.status(), "Snake dinner: 0/25\nSwipe the board to start.");
    for (int i = 0; i < 120; ++i) round.step(DT);
    EXPECT_EQ(round.body().front(), head);
    EXPECT_FALSE(round.turn(DOWN)) << "straight back is refused and the snake stays";
    EXPECT_TRUE(round.effects_paused());
    EXPECT_TRUE(round.turn(UP));
    EXPECT_EQ(round.status(), "Snake dinner: 0/25\nOne hungry snake. Keep dinner coming!");
}

TEST(SnakeSpeed, EachItemSpeedsTheSnakeByTheIncrementOfItsVersion) {
    struct Case {
        int64_t version;
        int64_t eaten;
        double steps_per_second;
    };
    // Speed is 4.5 steps a second plus a fixed amount per item: 0.62 in version 9, so 24 items
    // give 4.5 + 14.88 = 19.38, and 0.3 in versions 3 and 5, so 51 items give 19.8. 24 and 51 are
    // the counts while the last item of a dinner of 25 or 52 is still out.
    const Case cases[] = {
        {9, 0, 4.5}, {9, 1, 5.12}, {9, 24, 19.38}, {5, 0, 4.5}, {5, 51, 19.8}, {3, 10, 7.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(1.0 / snake_round::step_seconds(c.version, c.eaten), c.steps_per_second, 1e-9)
            << c.version << "/" << c.eaten;
    }
    EXPECT_EQ(snake_round::dinner_size(9), 25);
    EXPECT_EQ(snake_round::dinner_size(5), 52);
    EXPECT_EQ(snake_round::dinner_size(3), 50);
}

// The next cell of a closed tour of the board: rows serpentine over columns 1..11, column 0 leads back up. The
// start (5, 8), (4, 8), (3, 8) heading right lies on it, so a snake that follows it never hits anything.
Vector2i tour_next(Vector2i cell) {
    // The board is 12 columns by 16 rows. From (11, 8) the path drops to (11, 9), runs left to (1,
    // 9) and drops to (1, 10); from (1, 15) it steps to (0, 15) and climbs to (0, 0). Each cell is
    // visited once in 192 steps, so a shorter snake never meets itself.
    if (cell.x == 0) return cell.y == 0 ? Vector2i{1, 0} : Vector2i{0, cell.y - 1};
    const bool rightward = cell.y % 2 == 0;
    if (rightward) return cell.x < 11 ? Vector2i{cell.x + 1, cell.y} : Vector2i{cell.x, cell.y + 1};
    if (cell.x > 1) return {cell.x - 1, cell.y};
    return cell.y < 15 ? Vector2i{cell.x, cell.y + 1} : Vector2i{0, cell.y};
}

struct Dinner {
    std::vector<std::string> served;
    std::string status;
    engine::Dictionary performance;
};

Dinner eat_everything(int64_t seed, bool dinner_rules, int64_t version) {
    SnakeRound round;
    round.start(seed, dinner_rules, true, version);
    Dinner dinner;
    // Starting at -1 makes the first frame record the food shown before anything is eaten. The
    // loop ends with the round, so the count reached by the last item adds no entry and served
    // holds one kind per item.
    int64_t seen = -1;
    // The limit is 20 minutes of play at 60 frames a second, so a round that never ends cannot
    // hang the test.
    for (int frame = 0; frame < 60 * 60 * 20 && round.running(); ++frame) {
        if (round.collected() != seen) {
            seen = round.collected();
            dinner.served.emplace_back(round.food_kind());
            EXPECT_EQ(std::count(round.body().begin(), round.body().end(), round.gem()), 0) << "food under the snake";
        }
        const Vector2i head = round.body().front();
        // The difference between the next cell and the head is a unit step: (11, 9) minus (11, 8)
        // is (0, 1), which is DOWN. A waiting round needs this turn even when it equals the
        // heading, because only an accepted turn starts it.
        const Vector2i want = tour_next(head) + Vector2i{-head.x, -head.y};
        if (want != round.direction() || round.phase() == Phase::Waiting) round.turn(want);
        round.step(DT);
    }
    dinner.status = round.status();
    dinner.performance = round.performance();
    return dinner;
}

TEST(SnakeDinner, TheSeededDinnerIsWhatTheClaimCounts) {
    for (const int64_t seed : {1LL, 424242LL, 90017LL}) {
        const Dinner dinner = eat_everything(seed, true, minigame_progress::SNAKE_CRYSTAL_RULES_VERSION);
        ASSERT_EQ(dinner.served.size(), 25U);
        for (size_t i = 0; i < dinner.served.size(); ++i) {
            EXPECT_EQ(dinner.served[i], minigame_progress::snake_reward_food(static_cast<int64_t>(i), seed)) << i;
        }
        EXPECT_EQ(dinner.status, "Complete! - Snake dinner: 25/25");
        EXPECT_EQ(dinner.performance, (engine::Dictionary{{"eaten", 25}, {"seed", seed}}));
        // The report carries the seed along with the count, and the reward code must accept it
        // unchanged.
        EXPECT_TRUE(minigame_progress::arcade_rewards("catch", dinner.performance, 9).ok);
    }
}

TEST(SnakeDinner, OlderVersionsServeTheFixedDinnerOrCrystalsOnly) {
    const Dinner fixed = eat_everything(3, true, minigame_progress::SNAKE_DINNER_RULES_VERSION);
    ASSERT_EQ(fixed.served.size(), 52U);
    EXPECT_EQ(fixed.served[25], "wayfarer_keys");
    EXPECT_EQ(fixed.served[51], "warden_keys");
    for (size_t i = 0; i < fixed.served.size(); ++i) {
        EXPECT_EQ(fixed.served[i], minigame_progress::snake_food(static_cast<int64_t>(i))) << i;
    }
    // Without dinner rules the report has another shape: a single gems count and no seed.
    const Dinner crystals = eat_everything(3, false, 3);
    EXPECT_EQ(crystals.served.size(), 50U);
    EXPECT_TRUE(std::all_of(crystals.served.begin(), crystals.served.end(),
                            [](const std::string& kind) { return kind == "crystal"; }));
    EXPECT_EQ(crystals.performance, (engine::Dictionary{{"gems", 50}}));
}

TEST(SnakeSteps, AWallOrTheBodyEndsTheRoundButTheLeavingTailDoesNot) {
    SnakeRound wall;
    wall.start(8, true, true, minigame_progress::SNAKE_CRYSTAL_RULES_VERSION);
    wall.turn(UP);
    // The head starts in row 8, so the ninth step up leaves the board after about 2 s. It may eat
    // on the way, so the expected text takes its count from the round.
    for (int i = 0; i < 60 * 10 && wall.running(); ++i) wall.step(DT);
    EXPECT_EQ(wall.end_reason(), "Wall hit");
    EXPECT_EQ(wall.status(), "Wall hit - Snake dinner: " + std::to_string(wall.collected()) + "/25");

    // A snake of seven or eight cells along one row heading right, turning up, left and down, meets its own body.
    SnakeRound loop;
    loop.start(8, true, true, minigame_progress::SNAKE_DINNER_RULES_VERSION);
    // Moves exactly one cell: frames run until the head changes, with one second as the limit.
    // Each turn is therefore taken before the next is asked for.
    auto advance = [&loop] {
        const Vector2i head = loop.body().front();
        for (int i = 0; i < 60 && loop.running() && loop.body().front() == head; ++i) loop.step(DT);
    };
    for (int steps = 0; steps < 5000 && loop.running(); ++steps) {
        const Vector2i head = loop.body().front();
        const bool in_one_row = loop.body().size() <= 8 && head.x >= 8;
        if (loop.collected() >= 4 && in_one_row && loop.direction() == RIGHT && head.y >= 1) break;
        const Vector2i want = tour_next(head) + Vector2i{-head.x, -head.y};
        if (want != loop.direction() || loop.phase() == Phase::Waiting) loop.turn(want);
        advance();
    }
    ASSERT_TRUE(loop.running());
    // The third move enters the cell just behind the old head. After two moves that cell is the
    // fourth of the body, and with seven or more cells it is not the tail, so it is still
    // occupied.
    ASSERT_TRUE(loop.turn(UP));
    advance();
    ASSERT_TRUE(loop.turn(LEFT));
    advance();
    ASSERT_TRUE(loop.turn(DOWN));
    advance();
    EXPECT_FALSE(loop.running());
    EXPECT_EQ(loop.end_reason(), "Tail caught");
}

TEST(SnakeSteps, TheHeadMayTakeTheCellTheTailLeaves) {
    // Four cells in a square ring: each step the head enters the cell the tail leaves.
    SnakeRound ring;
    ring.start(8, true, true, minigame_progress::SNAKE_DINNER_RULES_VERSION);
    auto advance = [&ring] {
        const Vector2i head = ring.body().front();
        for (int i = 0; i < 60 && ring.running() && ring.body().front() == head; ++i) ring.step(DT);
    };
    // Grow to four cells along the tour first.
    for (int steps = 0; steps < 5000 && ring.running() && ring.body().size() < 4; ++steps) {
        const Vector2i head = ring.body().front();
        const Vector2i want = tour_next(head) + Vector2i{-head.x, -head.y};
        if (want != ring.direction() || ring.phase() == Phase::Waiting) ring.turn(want);
        advance();
    }
    ASSERT_EQ(ring.body().size(), 4U);
    // Let it straighten out heading right or left on a row, away from the walls.
    for (int steps = 0; steps < 5000 && ring.running(); ++steps) {
        const Vector2i head = ring.body().front();
        const auto& body = ring.body();
        const bool straight = body[1].y == head.y && body[2].y == head.y && body[3].y == head.y;
        // The bounds leave room for the square: a row above for UP, and a body of four that ends
        // at column 1 or further right.
        if (straight && ring.direction() == RIGHT && head.x >= 4 && head.x <= 9 && head.y >= 2) break;
        const Vector2i want = tour_next(head) + Vector2i{-head.x, -head.y};
        if (want != ring.direction()) ring.turn(want);
        advance();
    }
    ASSERT_TRUE(ring.running());
    const Vector2i gem = ring.gem();
    const Vector2i head = ring.body().front();
    // Up, left, down: the head comes down onto the cell the tail is leaving.
    const std::vector<Vector2i> square = {head + UP, head + UP + LEFT, head + LEFT};
    // Food on the way would make the snake longer, so the tail would not yet have left the cell
    // the head comes down on.
    if (std::find(square.begin(), square.end(), gem) != square.end()) GTEST_SKIP() << "food on the square";
    // With the head on (6, 4) the body reaches back to (3, 4). After UP and LEFT it covers (5, 3),
    // (6, 3), (6, 4) and (5, 4), so DOWN enters (5, 4), the tail's cell, just as the tail moves
    // off.
    for (const Vector2i turn : {UP, LEFT, DOWN}) {
        ASSERT_TRUE(ring.turn(turn));
        advance();
    }
    EXPECT_TRUE(ring.running());
    EXPECT_EQ(ring.body().front(), head + LEFT);
}

}  // namespace
