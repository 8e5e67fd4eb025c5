/*
 * Covers campaign progress: the Normal and Hard frontiers, the switch between them, and the
 * numbering rules built on runs of five areas. Tests write a save as text, call meta_progress,
 * then compare its answers with the stored file. The selected mode lives in the save, whereas
 * training and survival choices are held in memory and override Hard while they are set. A mode
 * change therefore has to commit before it clears those choices.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using meta_progress::StagePosition;
using progress_testing::SaveTest;

using CampaignTest = SaveTest;

// Each number is repaired by itself: chapter -2 with stage 3 becomes 1-3, and stage 9 becomes 5. A
// value of the wrong type counts as 1, so stage 2.5 is not rounded to 2.
TEST_F(CampaignTest, FrontierReadsAreClampedToAStage) {
    struct Case {
        const char* stored;
        StagePosition normal;
        StagePosition hard;
    };
    const Case cases[] = {
        {"", {1, 1}, {1, 1}},
        {"[progress]\nversion=3\nchapter=2\nstage=9\n", {2, 5}, {1, 1}},
        {"[progress]\nversion=3\nchapter=0\nstage=0\n", {1, 1}, {1, 1}},
        {"[progress]\nversion=3\nchapter=-2\nstage=3\n\n[hard_progress]\nchapter=4\nstage=-1\n", {1, 3}, {4, 1}},
        {"[progress]\nversion=3\nchapter=\"two\"\nstage=2.5\n", {1, 1}, {1, 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stored);
        // The empty row stands for having no save at all. It must stay first, because a later row
        // would still find the file written by the row before it.
        if (*test.stored != '\0') put_save(test.stored);
        EXPECT_EQ(meta_progress::get_stage("regular"), test.normal);
        EXPECT_EQ(meta_progress::get_stage("hard"), test.hard);
        EXPECT_EQ(meta_progress::get_stage(), test.normal) << "Normal is selected";
    }
}

TEST_F(CampaignTest, HardUnlocksAfterNormalOneFiveAndKeepsItsOwnFrontier) {
    EXPECT_FALSE(meta_progress::hard_unlocked());
    EXPECT_EQ(meta_progress::select_mode("hard"), result_record::Result::failure("Clear Normal 1-5 to unlock Hard."));
    EXPECT_EQ(meta_progress::selected_mode(), "regular");

    // The number 5 belongs to stage 1-5, so Normal is cleared that far and its frontier stands at
    // 2-1. No Hard section is stored, so Hard begins at 1-1, and the read without an argument
    // follows the newly selected mode.
    put_current_save("chapter=2\nstage=1\nhighest_cleared=5\nmode=\"regular\"\n");
    EXPECT_TRUE(meta_progress::hard_unlocked());
    EXPECT_TRUE(meta_progress::select_mode("hard").ok);
    EXPECT_EQ(meta_progress::selected_mode(), "hard");
    EXPECT_TRUE(meta_progress::is_hard());
    EXPECT_EQ(meta_progress::get_stage(), (StagePosition{1, 1}));
    EXPECT_EQ(meta_progress::get_stage("regular"), (StagePosition{2, 1}));
    EXPECT_FALSE(stored().has_section("rewards")) << "mode selection captures no rewards";
}

// Names are matched exactly, including case, so "Hard" is refused just like an empty name. The
// refusal comes before the unlock check, as the message shows although Hard is still locked here.
TEST_F(CampaignTest, SelectModeRefusesUnknownModes) {
    for (const char* mode : {"Hard", "", "endless"}) {
        SCOPED_TRACE(mode);
        engine::LogCapture log;
        EXPECT_EQ(meta_progress::select_mode(mode), result_record::Result::failure("Choose Normal or Hard."));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, std::string("Invalid campaign mode: ") + mode));
    }
}

TEST_F(CampaignTest, SelectModeClearsTheRunChoicesOnlyAfterItsCommit) {
    put_current_save("chapter=3\nstage=3\nhighest_cleared=12\n\n[hero]\nlevel=10\n");
    ASSERT_TRUE(meta_progress::start_endless({3, 2}).ok);
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        // Failing the final rename means the new save never takes the place of the old one. The
        // survival choice has to remain, or a failed switch would have lost the player's
        // selection.
        faulty.fail_on(engine::FileStep::Rename, "stage_progress.cfg");
        EXPECT_EQ(meta_progress::select_mode("regular"),
                  result_record::Result::failure("Campaign mode could not save. Please retry."));
        EXPECT_EQ(meta_progress::endless_range(), (StagePosition{3, 2}));
    }
    EXPECT_TRUE(meta_progress::select_mode("regular").ok);
    EXPECT_EQ(meta_progress::endless_range(), StagePosition{});
    EXPECT_EQ(meta_progress::endless_stage(), StagePosition{});
}

// The save keeps Hard selected throughout, yet a run choice makes the run count as Normal. Area
// 2-5 is accepted with no Hard progress stored, so survival goes by the Normal frontier. Clearing
// in between makes sure the second check rests on training alone.
TEST_F(CampaignTest, TrainingOrSurvivalIsNeverHard) {
    put_current_save("chapter=3\nstage=3\nhighest_cleared=12\nmode=\"hard\"\n\n[hero]\nlevel=10\n");
    EXPECT_TRUE(meta_progress::is_hard());
    ASSERT_TRUE(meta_progress::start_endless({2, 5}).ok);
    EXPECT_FALSE(meta_progress::is_hard());
    meta_progress::clear_run_choices();
    ASSERT_TRUE(meta_progress::start_training(1, 1, progress_testing::kNow).ok);
    EXPECT_FALSE(meta_progress::is_hard());
}

#if MK_DEV_TOOLS
// Skipping from 2-5 rolls over to 3-1. The stored stage 9 is first clamped to 5, so 1-9 also moves
// to the next run, 2-1. In the Hard row only the Hard section advances, and highest_cleared keeps
// its value because a skipped stage was not won.
TEST_F(CampaignTest, AdminSkipMovesTheSelectedFrontierOnly) {
    struct Case {
        const char* stored;
        const char* section;
        StagePosition after;
    };
    const Case cases[] = {
        {"chapter=2\nstage=5\nhighest_cleared=9\n", "progress", {3, 1}},
        {"chapter=1\nstage=9\n", "progress", {2, 1}},
        {"mode=\"hard\"\nhighest_cleared=6\n\n[hard_progress]\nchapter=1\nstage=3\n", "hard_progress", {1, 4}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stored);
        put_current_save(test.stored);
        const engine::Variant cleared_before = stored().get_value("progress", "highest_cleared");
        EXPECT_EQ(meta_progress::admin_skip_stages(),
                  result_record::Result::success("Skipped 1 stage. No stage rewards granted."));
        const engine::ConfigFile after = stored();
        EXPECT_EQ(after.get_value(test.section, "chapter"), engine::Variant(test.after.run));
        EXPECT_EQ(after.get_value(test.section, "stage"), engine::Variant(test.after.area));
        EXPECT_EQ(after.get_value("progress", "highest_cleared"), cleared_before);
        EXPECT_FALSE(after.has_section("rewards"));
    }
}
#else
// Without the development tools the functions still exist and can be called, but they refuse and
// leave the save unchanged.
TEST_F(CampaignTest, AdminToolsRefuseOutsideDevelopmentBuilds) {
    put_current_save("chapter=2\nstage=5\n\n[hero]\nlevel=3\n");
    const std::string before = save_bytes();
    const result_record::Result refused = result_record::Result::failure("Admin tools are not part of this build.");
    EXPECT_EQ(meta_progress::admin_skip_stages(), refused);
    EXPECT_EQ(meta_progress::admin_level_up(), refused);
    EXPECT_EQ(save_bytes(), before);
}
#endif

// The tier is the run minus one and stops at 4, so run 9 gets the same as run 5. Stage numbers
// count five areas a run: 3-2 is 2 * 5 + 2 = 12. An unknown mode name such as "HARD" falls back to
// the Normal section.
TEST(CampaignRules, BorderTierAndStageNumbering) {
    const std::pair<int64_t, int64_t> tiers[] = {{1, 0}, {2, 1}, {3, 2}, {5, 4}, {9, 4}};
    for (const auto& [run, tier] : tiers) EXPECT_EQ(meta_progress::overlay_tier(run, 3), tier) << run;
    EXPECT_EQ(meta_progress::stage_index(3, 2), 12);
    EXPECT_FALSE(meta_progress::is_final(1000, 5));
    EXPECT_EQ(meta_progress::progress_section("hard"), "hard_progress");
    EXPECT_EQ(meta_progress::progress_section("HARD"), "progress");
}

}  // namespace
