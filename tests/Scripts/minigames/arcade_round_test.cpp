/*
 * Plays whole rounds of the stacking and catch games in fixed steps of 1/60 s, after checking the
 * landing and speed rules on their own. A stack round is started, then driven by drops and
 * `step(DT)`, either through the `play` helper or by a loop that aims badly on purpose. The loops
 * carry a frame limit, so a round that fails to end shows up as a failed check and not as a hang.
 * The catch round's report is handed on to `arcade_rewards`, which ties the game to the code that
 * pays for it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Scripts/minigames/arcade_round.h"
#include "Scripts/progress/arcade_rewards.h"

namespace {

using arcade_round::Box;
using arcade_round::StackRound;

constexpr double DT = 1.0 / 60.0;
constexpr double W = 390.0;
constexpr double H = 560.0;

TEST(BlockStackLanding, AnOverlapUnderFourPixelsIsAMiss) {
    // The lower block spans x 100 to 180. A block at 177 shares 3 px with it and misses; one at
    // 176 shares 4 px and lands, so the limit itself still counts.
    const Box below{100, 400, 80, 26};
    struct Case {
        double falling_x;
        std::optional<double> width;
    };
    const Case cases[] = {
        {177, std::nullopt},  // 3 px on the right
        {23, std::nullopt},   // 3 px on the left
        {176, 4.0},
        {24, 4.0},
        {100, 80.0},
        {130, 50.0},
    };
    for (const Case& c : cases) {
        const std::optional<Box> top = arcade_round::landed_overlap(below, Box{c.falling_x, 370, 80, 26});
        ASSERT_EQ(top.has_value(), c.width.has_value()) << c.falling_x;
        if (!top) continue;
        EXPECT_DOUBLE_EQ(top->w, *c.width) << c.falling_x;
        EXPECT_DOUBLE_EQ(top->y, 374.0) << "the new block sits on the one below";
        // The overlap starts at whichever left edge is further right: a block at 24 leaves x 100,
        // one at 130 leaves x 130.
        EXPECT_DOUBLE_EQ(top->x, std::max(100.0, c.falling_x));
    }
}

TEST(BlockStackSpeeds, TheLastFiveFloorsRampFromOnePointTwoToTwice) {
    const double full = 0.65 * W;
    const arcade_round::StackSpeeds base = arcade_round::stack_speeds(full, full, 0, 0, 25);
    EXPECT_DOUBLE_EQ(base.swing, 105.0);
    EXPECT_DOUBLE_EQ(base.fall, 280.0);
    struct Case {
        int64_t floors;
        double factor;
    };
    const Case cases[] = {{0, 1.0}, {19, 1.0}, {20, 1.2}, {21, 1.4}, {22, 1.6}, {23, 1.8}, {24, 2.0}, {25, 2.0}};
    // With a target of 25 the ramp starts at floor 20 and adds 0.2 a floor up to 2.0 at floor 24,
    // where it stays. Before the factor, swing is 105 * 1.5 + 40 = 197.5 and fall is 420 + 80 =
    // 500, so floor 20 swings at 237.
    for (const Case& c : cases) {
        // Half as wide as the first block, after 10 drops: the size and drop terms alone give these.
        const double swing = (105.0 * 1.5 + 4.0 * 10) * c.factor;
        const double fall = (280.0 * 1.5 + 8.0 * 10) * c.factor;
        const arcade_round::StackSpeeds speeds = arcade_round::stack_speeds(full / 2, full, 10, c.floors, 25);
        EXPECT_NEAR(speeds.swing, swing, 1e-9) << c.floors;
        EXPECT_NEAR(speeds.fall, fall, 1e-9) << c.floors;
    }
    EXPECT_DOUBLE_EQ(arcade_round::stack_speeds(full, full, 0, 3, 0).swing, 105.0) << "no target, no ramp";
    EXPECT_NEAR(arcade_round::stack_speeds(full, full, 0, 25, 30).swing, 105.0 * 1.2, 1e-9)
        << "a 30-floor play ramps over floors 25 to 29";
}

// Drops whenever the swinging block stands within `slack` px of the tower's top, as a steady player would.
int64_t play(StackRound& round, double slack, int64_t frames = 60 * 70) {
    for (int64_t i = 0; i < frames && round.running(); ++i) {
        // Comparing centres keeps the aim right whatever the two widths are.
        if (!round.falling() && std::abs(round.swinging().center_x() - round.stack().back().center_x()) <= slack) {
            round.drop();
        }
        round.step(DT);
    }
    return round.floors();
}

TEST(BlockStackRound, ATowerOfTheTargetHeightEndsTheRoundAtOnce) {
    struct Case {
        int64_t max_floors;
        bool progressive;
    };
    for (const Case c : {Case{25, true}, Case{30, false}}) {
        StackRound round;
        round.start(W, H, c.max_floors, c.progressive, false);
        EXPECT_EQ(play(round, 3.0), c.max_floors);
        EXPECT_FALSE(round.running());
        // Time left on the clock shows that the target ended the round, not the sixty seconds
        // running out.
        EXPECT_GT(round.time_left(), 0.0);
        EXPECT_EQ(round.performance(), (engine::Dictionary{{"floors", c.max_floors}}));
    }
}

TEST(BlockStackRound, AMissEndsTheRoundWithTheFloorsLanded) {
    StackRound round;
    round.start(W, H, 25, true, false);
    // Sloppy drops, about 30 px off, narrow the tower until the swing reaches beyond it.
    for (int i = 0; i < 60 * 40 && round.running() && round.stack().back().w > 110; ++i) {
        if (!round.falling() && std::abs(round.swinging().center_x() - round.stack().back().center_x()) >= 30) {
            round.drop();
        }
        round.step(DT);
    }
    ASSERT_TRUE(round.running());
    const int64_t landed = round.floors();
    ASSERT_GT(landed, 0);
    // Two blocks of equal width share nothing once their centres are a full width apart, so this
    // waits for that offset before the drop.
    for (int i = 0; i < 60 * 10 && std::abs(round.swinging().center_x() - round.stack().back().center_x()) <
                                       round.stack().back().w;
         ++i) {
        round.step(DT);
    }
    ASSERT_TRUE(round.drop());
    for (int i = 0; i < 600 && round.running(); ++i) round.step(DT);
    EXPECT_FALSE(round.running());
    EXPECT_EQ(round.floors(), landed);
    EXPECT_GT(round.time_left(), 0.0);
}

TEST(BlockStackRound, WithoutATapTheClockEndsItAfterSixtySeconds) {
    StackRound round;
    round.start(W, H, 25, true, false);
    int frames = 0;
    while (round.running() && frames < 60 * 61) {
        round.step(DT);
        ++frames;
    }
    // Adding 1/60 over and over is not exact, so the end may fall a frame or two away from frame
    // 3600.
    EXPECT_NEAR(frames * DT, 60.0, 2 * DT);
    EXPECT_EQ(round.floors(), 0);
    EXPECT_EQ(round.time_left(), 0.0);
}

TEST(BlockStackRound, ReducedMotionDropsTheOffcutsAndNothingElse) {
    StackRound moving;
    StackRound still;
    moving.start(W, H, 25, true, false);
    still.start(W, H, 25, true, true);
    bool offcuts_seen = false;
    for (int i = 0; i < 60 * 30 && moving.running(); ++i) {
        // Both rounds get the same drops on the same frames, at frame 0 and then about every 1.6
        // s, so a difference between the stacks can only come from the motion flag.
        if (i % 97 == 0) {
            moving.drop();
            still.drop();
        }
        moving.step(DT);
        still.step(DT);
        offcuts_seen = offcuts_seen || !moving.offcuts().empty();
        ASSERT_TRUE(still.offcuts().empty());
        ASSERT_EQ(moving.stack(), still.stack());
    }
    EXPECT_TRUE(offcuts_seen);
    EXPECT_EQ(moving.performance(), still.performance());
}

TEST(BlockStackRound, AResizeKeepsTheTowerOnTheNewBaseLine) {
    StackRound round;
    round.start(W, H, 25, true, false);
    play(round, 3.0, 60 * 8);
    ASSERT_GE(round.stack().size(), 3U);
    const double width_before = round.stack().back().w;
    round.resize(W, H + 100);
    // The base block's top is 36 px above the bottom edge, at 660 - 36 = 624, and each floor sits
    // 26 px higher.
    EXPECT_DOUBLE_EQ(round.stack().front().y, H + 100 - 36);
    for (size_t i = 1; i < round.stack().size(); ++i) {
        EXPECT_DOUBLE_EQ(round.stack()[i].y, round.stack()[i - 1].y - 26);
    }
    EXPECT_DOUBLE_EQ(round.stack().back().w, width_before);
}

TEST(CatchRound, TheSameSeedPlaysTheSameRoundAndTheClockEndsIt) {
    auto run = [](int64_t seed, bool reduced_motion = false) {
        arcade_round::CatchRound round;
        round.start(seed, W, H, reduced_motion);
        int frames = 0;
        while (round.running() && frames < 60 * 11) {
            // The basket follows a sine of the frame number, between x 75 and 315, so each run
            // gets the same input and only the seed or the flag can change the result.
            round.move_basket(W / 2 + 120 * std::sin(frames * 0.05));
            round.step(DT);
            ++frames;
        }
        EXPECT_FALSE(round.running());
        return round.performance();
    };
    const engine::Dictionary first = run(77);
    EXPECT_EQ(first, run(77));
    EXPECT_EQ(first, run(77, true)) << "reduced motion stills the basket's lean, not the round";
    const minigame_progress::ArcadeLoot loot = minigame_progress::arcade_rewards("catch", first, 2);
    EXPECT_TRUE(loot.ok) << loot.message << " " << engine::Variant(first).to_string();
}

}  // namespace
