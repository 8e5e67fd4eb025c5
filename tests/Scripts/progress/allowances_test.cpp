/*
 * Checks how many training and bonus hunt starts an hour allows, and which stages training and
 * survival may begin from. The table tests pass a frontier straight to the choice functions, while
 * the fixture tests write a save, call meta_progress, then compare the stored file and the stage
 * held in memory. Times are handed in as offsets from kNow, so the sliding hour can be tested to
 * the second without waiting. A start has to reach the save before it becomes the chosen stage,
 * and choosing training or survival drops the other choice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::Variant;
using meta_progress::AllowanceState;
using meta_progress::StagePosition;
using progress_testing::kNow;
using progress_testing::SaveTest;
using save_testing::SaveBuilder;

using Stages = std::vector<StagePosition>;

class AllowanceTest : public SaveTest {
protected:
    // Normal frontier 3-3: training offers 1-1, 2-3 and 3-3.
    void put_frontier_save(std::string_view more = {}) const {
        // The value 12 is the number of stage 3-2, (3 - 1) * 5 + 2, so it agrees with a frontier
        // at 3-3. The extra text follows these keys directly, so it must open its own section or
        // its keys would join them.
        put_current_save("chapter=3\nstage=3\nhighest_cleared=12\n" + std::string(more));
    }
    Variant stored_starts() const { return stored().get_value("training", "starts"); }
};

// The middle choice lies five stages behind the frontier, which is the same area one run earlier:
// 3-3 gives 2-3. At 2-1 that stage is 1-1, already the first choice, so the list has two entries
// instead of a duplicate. At 1-5 nothing is offered.
TEST(TrainingChoices, FirstStageRecentStageAndFrontier) {
    struct Case {
        StagePosition frontier;
        Stages choices;
    };
    const Case cases[] = {
        {{1, 5}, {}},
        {{2, 1}, {{1, 1}, {2, 1}}},
        {{2, 2}, {{1, 1}, {1, 2}, {2, 2}}},
        {{3, 3}, {{1, 1}, {2, 3}, {3, 3}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.frontier.run) + "-" + std::to_string(test.frontier.area));
        EXPECT_EQ(meta_progress::training_choices(test.frontier), test.choices);
    }
}

// The order matters here: areas of the frontier run come first, counted up to the frontier, and
// the run before fills the list up to five. For 3-2 that is two areas of run 3 plus areas 3 to 5
// of run 2. Run 1 has no run before it, so 1-3 gives three entries.
TEST(SurvivalChoices, ReachedAreasOfTheFrontierRunThenOfTheRunBefore) {
    struct Case {
        StagePosition frontier;
        Stages choices;
    };
    const Case cases[] = {
        {{3, 2}, {{3, 1}, {3, 2}, {2, 3}, {2, 4}, {2, 5}}},
        {{1, 3}, {{1, 1}, {1, 2}, {1, 3}}},
        {{2, 5}, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.frontier.run) + "-" + std::to_string(test.frontier.area));
        EXPECT_EQ(meta_progress::survival_choices(test.frontier), test.choices);
    }
}

// Standing at 1-5 is not enough, as that stage is still to be won; the frontier has to have moved
// on to run 2. While locked, even 1-1 is refused.
TEST_F(AllowanceTest, TrainingUnlocksOnceNormalOneFiveIsWon) {
    put_save(SaveBuilder().frontier(1, 5));
    EXPECT_FALSE(meta_progress::training_unlocked());
    EXPECT_EQ(meta_progress::start_training(1, 1, kNow),
              result_record::Result::failure("Clear stage 1-5 to unlock Training."));
    put_save(SaveBuilder().frontier(2));
    EXPECT_TRUE(meta_progress::training_unlocked());
}

TEST_F(AllowanceTest, FiveStartsAnHourInASlidingWindow) {
    put_frontier_save();
    const double t = kNow;
    for (int i = 0; i < 5; ++i) {
        const meta_progress::TrainingStart started = meta_progress::start_training(2, 3, t + 60.0 * i);
        ASSERT_TRUE(started.ok) << started.message;
        EXPECT_EQ(started.started_at, t + 60.0 * i);
    }
    // The oldest start was made at t and leaves the window at t + 3600, so at t + 600 the wait is
    // 3000 seconds, the 50 minutes in the message below.
    const AllowanceState state = meta_progress::training_state(t + 600);
    EXPECT_EQ(state.remaining, 0);
    EXPECT_EQ(state.retry_in, 3000.0);

    const std::string full = save_bytes();
    EXPECT_EQ(meta_progress::start_training(2, 3, t + 600),
              result_record::Result::failure("Five training starts per hour. Retry in 50 minutes."));
    // A refused start must leave the file byte for byte as it was, so trying again cannot lengthen
    // the wait.
    EXPECT_EQ(save_bytes(), full);

    // Half a second past the hour only the start at t has expired. That frees one place, and the
    // commit drops the expired entry while it appends the new one, so five entries remain stored.
    ASSERT_TRUE(meta_progress::start_training(1, 1, t + 3600.5).ok);
    EXPECT_EQ(stored_starts(), Variant(Array{t + 60, t + 120, t + 180, t + 240, t + 3600.5}));
    EXPECT_FALSE(stored().has_section("rewards")) << "training starts capture no rewards";
}

TEST_F(AllowanceTest, StateListsRecentStartsInOrder) {
    // The history mixes an integer with reals, is out of order, and holds one entry 4000 seconds
    // old. That one is left out and the other two come back oldest first, leaving 5 - 2 = 3
    // starts. The wait stays 0 while a start remains.
    put_frontier_save("\n[training]\nstarts=[" + std::to_string(static_cast<int64_t>(kNow) - 100) + ", " +
                      engine::format_real(kNow - 4000) + ", " + engine::format_real(kNow - 3000.5) + "]\n");
    const AllowanceState state = meta_progress::training_state(kNow);
    ASSERT_TRUE(state.ok);
    EXPECT_EQ(state.starts, (Array{kNow - 3000.5, kNow - 100}));
    EXPECT_EQ(state.remaining, 3);
    EXPECT_EQ(state.retry_in, 0.0);
    EXPECT_EQ(meta_progress::training_state(-1).starts, state.starts) << "-1 reads the wall clock";
}

// One bad entry spoils the whole history: it is not skipped, since dropping it would hand back a
// start. The entry -5 lies far outside the hour and is still refused, so being stale does not
// excuse an invalid time. A refusal also leaves the save and the chosen stage untouched.
TEST_F(AllowanceTest, DamagedHistoryOrClockRefusesEveryRead) {
    struct Case {
        const char* name;
        std::string training_section;
        double now;
        const char* failure;
        const char* logged;
    };
    const Case cases[] = {
        {"negative start", "starts=[1.0, -5]", kNow, "Play history could not be read. Please retry.",
         "Invalid training start time"},
        {"text start", "starts=[\"noon\"]", kNow, "Play history could not be read. Please retry.",
         "Invalid training start time"},
        {"history is no list", "starts=12", kNow, "Play history could not be read. Please retry.",
         "Invalid training start history"},
        {"clock is not a number", "", std::nan(""), "Play allowance time could not be read. Please retry.",
         "Invalid hourly allowance time"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        put_frontier_save("\n[training]\n" + test.training_section + "\n");
        const std::string before = save_bytes();
        // Opened anew for each case, so a line logged by an earlier case cannot satisfy the check.
        engine::LogCapture log;
        const AllowanceState failure = result_record::Result::failure(test.failure);
        EXPECT_EQ(meta_progress::training_state(test.now), failure);
        EXPECT_EQ(meta_progress::start_training(3, 3, test.now), result_record::Result::failure(test.failure));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, test.logged));
        EXPECT_EQ(save_bytes(), before);
        EXPECT_EQ(meta_progress::training_stage(), StagePosition{});
    }
}

TEST_F(AllowanceTest, BonusHuntsAreThreePerRollingHour) {
    struct Case {
        const char* name;
        std::string starts;  // seconds before kNow
        double now;
        int64_t remaining;
        double retry_in;
    };
    // Turns ages in seconds into a complete section of save text, so ago({60}) stores the single
    // time kNow - 60.
    const auto ago = [](std::initializer_list<double> seconds) {
        std::string list;
        for (const double s : seconds) list += (list.empty() ? "" : ", ") + engine::format("%.1f", kNow - s);
        return "[bonus_hunt]\nstarts=[" + list + "]\n";
    };
    const std::vector<Case> cases = {
        {"none yet", "", kNow, 3, 0.0},
        {"two in the hour", ago({1800, 60}), kNow, 1, 0.0},
        {"three: wait for the oldest", ago({3599, 1800, 60}), kNow, 0, 1.0},
        {"the oldest has just left the hour", ago({3599, 1800, 60}), kNow + 1, 1, 0.0},
        {"a start exactly an hour old no longer counts", ago({3600, 1800, 60}), kNow, 1, 0.0},
        {"unordered history", ago({60, 3000, 1800}), kNow, 0, 600.0},
    };
    // The window is open at its far end: an age of 3599 still counts and frees a place in 1
    // second, while 3600 no longer counts. The unordered row shows that the wait follows the
    // oldest time, 3600 - 3000 = 600, and not the first entry. The tolerance absorbs rounding in
    // the subtraction.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_frontier_save(c.starts);
        const AllowanceState state = meta_progress::bonus_hunt_state(c.now);
        ASSERT_TRUE(state.ok);
        EXPECT_EQ(state.remaining, c.remaining);
        EXPECT_NEAR(state.retry_in, c.retry_in, 1e-6);
    }
}

TEST_F(AllowanceTest, BonusHuntStateFailsOnADamagedHistoryOrSave) {
    put_frontier_save("[bonus_hunt]\nstarts=[\"noon\"]\n");
    EXPECT_FALSE(meta_progress::bonus_hunt_state(kNow).ok);
    put_save("[progress]\nversion=0\n");
    const AllowanceState unreadable = meta_progress::bonus_hunt_state(kNow);
    EXPECT_FALSE(unreadable.ok);
    EXPECT_FALSE(unreadable.message.empty());
    EXPECT_FALSE(meta_progress::bonus_hunt_state(std::nan("")).ok);
}

TEST_F(AllowanceTest, StartChoosesTheStageOnlyAfterItsCommit) {
    put_frontier_save("\n[hero]\nlevel=10\n");
    ASSERT_TRUE(meta_progress::start_endless({3, 1}).ok);
    // Stage 2-2 lies behind the frontier but is not among 1-1, 2-3 and 3-3, so having been reached
    // is not sufficient.
    EXPECT_EQ(meta_progress::start_training(2, 2, kNow),
              result_record::Result::failure("Choose one of the three available training stages."));
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        // Failing the write of the pending file stops the commit before the save is replaced. The
        // earlier survival choice must survive this, because the memory state changes only after a
        // successful commit.
        faulty.fail_on(engine::FileStep::Write, ".pending");
        EXPECT_EQ(meta_progress::start_training(2, 3, kNow),
                  result_record::Result::failure("Could not save training start. Nothing was used. Please retry."));
        EXPECT_EQ(meta_progress::training_stage(), StagePosition{});
        EXPECT_EQ(meta_progress::endless_range(), (StagePosition{3, 1}));
    }
    ASSERT_TRUE(meta_progress::start_training(2, 3, kNow).ok);
    EXPECT_EQ(meta_progress::training_stage(), (StagePosition{2, 3}));
    EXPECT_EQ(meta_progress::endless_range(), StagePosition{});
    EXPECT_EQ(meta_progress::endless_stage(), StagePosition{});
}

// Cancelling removes one entry equal to the given time, searching from the end. With 10.0, 20,
// 10.0, 30.0 and the time 10, the second 10.0 goes and the first stays.
TEST_F(AllowanceTest, CancelGivesTheLastMatchingStartBack) {
    put_frontier_save("\n[training]\nstarts=[10.0, 20, 10.0, 30.0]\n");
    ASSERT_TRUE(meta_progress::start_training(1, 1, kNow).ok);
    EXPECT_TRUE(meta_progress::cancel_training_start(kNow).ok);
    EXPECT_EQ(meta_progress::training_stage(), StagePosition{});
    EXPECT_EQ(stored_starts(), Variant(Array{})) << "the start and the stale entries are gone";

    put_frontier_save("\n[training]\nstarts=[10.0, 20, 10.0, 30.0]\n");
    EXPECT_TRUE(meta_progress::cancel_training_start(10).ok);
    // The strict comparison also checks types, so 20 must still be an integer after the rewrite.
    // The old entries remain, which shows that cancelling does not prune; pruning belongs to a
    // start.
    EXPECT_TRUE(engine::strict_equals(stored_starts(), Array{10.0, 20, 30.0}));

    ASSERT_TRUE(meta_progress::start_training(3, 3, kNow).ok);
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_on(engine::FileStep::Rename, "stage_progress.cfg");
    EXPECT_EQ(meta_progress::cancel_training_start(kNow),
              result_record::Result::failure("Could not restore training start. Please retry."));
    EXPECT_EQ(meta_progress::training_stage(), StagePosition{}) << "cleared even when the commit fails";
}

TEST_F(AllowanceTest, SurvivalNeedsLevelTenAndAReachedArea) {
    put_frontier_save("\n[hero]\nlevel=9\n");
    EXPECT_EQ(meta_progress::start_endless({3, 1}), result_record::Result::failure("Survival unlocks at hero level 10."));

    put_frontier_save("\n[hero]\nlevel=10\n");
    // Area 3-4 is one past the frontier at 3-3, so the level requirement is met and only the area
    // can be the reason.
    EXPECT_EQ(meta_progress::start_endless({3, 4}), result_record::Result::failure("Choose an unlocked area."));
    // A training choice is made first so that the survival start has something to clear. The bytes
    // are taken after it, since this start does write to the save.
    ASSERT_TRUE(meta_progress::start_training(1, 1, kNow).ok);
    const std::string before = save_bytes();
    ASSERT_TRUE(meta_progress::start_endless({2, 4}).ok);
    EXPECT_EQ(meta_progress::endless_range(), (StagePosition{2, 4}));
    EXPECT_EQ(meta_progress::endless_stage(), (StagePosition{2, 4}));
    EXPECT_EQ(meta_progress::training_stage(), StagePosition{});
    EXPECT_EQ(save_bytes(), before) << "survival saves nothing and uses no allowance";
}

}  // namespace
