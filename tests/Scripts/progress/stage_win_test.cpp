/*
 * Checks what a won or trained stage pays and what it leaves in the save. A test sets the
 * frontier, that is the next stage to win, makes a claim, compares the returned claim and then
 * reads the stored file. Rewards to be shown later wait in one pending list, so the tests filter
 * it by kind. Claims that are refused or cannot be saved must pay nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using progress_testing::SaveTest;
using save_testing::SaveBuilder;

using StageWinTest = SaveTest;
using meta_progress::StageClaim;

// A claim as a stage win makes it: paid, without a message.
StageClaim paid(int64_t exp, int64_t wayfarer_keys, int64_t warden_keys, int64_t level, int64_t overlay) {
    // Crystals and rolls are fixed because the claim compared here pays 50 and 1. As whole claims
    // are compared, a field not set here must have kept its default. An overlay of -1 means that
    // no border was revealed.
    StageClaim claim = result_record::Result::success();
    claim.exp = exp;
    claim.crystals = 50;
    claim.rolls = 1;
    claim.wayfarer_keys = wayfarer_keys;
    claim.warden_keys = warden_keys;
    claim.level = level;
    claim.overlay = overlay;
    return claim;
}

Array pending_of_kind(const engine::ConfigFile& save, const char* kind) {
    const Array pending = save.get_value("rewards", "pending").as_array();
    Array matching;
    for (const Variant& entry : pending) {
        // Keeps the matching entries whole and in their order, so a test compares every field of
        // an entry and also notices a second one of the same kind.
        if (entry.as_dictionary().get("kind") == Variant(kind)) matching.push_back(entry);
    }
    return matching;
}

TEST_F(StageWinTest, AFirstWinOfOneOnePaysKeysOnce) {
    const StageClaim reward = meta_progress::claim_stage_win(1, 1, 42.0);
    EXPECT_EQ(reward, paid(45, 1, 0, 1, -1));
    const engine::ConfigFile save = stored();
    EXPECT_EQ(save.get_value("progress", "chapter"), Variant(1));
    EXPECT_EQ(save.get_value("progress", "stage"), Variant(2));
    EXPECT_EQ(save.get_value("progress", "highest_cleared"), Variant(1));
    // The stage is noted by name beside the key count, in a list kept for the normal campaign.
    EXPECT_EQ(save.get_value("chests", "campaign_key_stages"), Variant(Array{"1-1"}));
    EXPECT_EQ(save.get_value("chests", "wayfarer_keys"), Variant(1));
    EXPECT_EQ(save.get_value("currency", "crystals"), Variant(50));
    EXPECT_EQ(save.get_value("daily", "stages"), Variant(1));
    EXPECT_TRUE(pending_of_kind(save, "overlay").empty());

    // The frontier has moved on to 1-2, so the same claim now lies behind it. Neither the frontier
    // nor the key count may move again.
    const StageClaim replay = meta_progress::claim_stage_win(1, 1, 42.0);
    EXPECT_EQ(replay.wayfarer_keys, 0) << "a stage behind the frontier pays no keys";
    EXPECT_EQ(stored().get_value("progress", "stage"), Variant(2));
    EXPECT_EQ(stored().get_value("chests", "wayfarer_keys"), Variant(1));
}

TEST_F(StageWinTest, WinningOneFiveRevealsAndPinsTheBorderAndTheFirstRelease) {
    put_save(SaveBuilder().frontier(1, 5));
    const StageClaim reward = meta_progress::claim_stage_win(1, 5, 10.0);
    EXPECT_EQ(reward.wayfarer_keys, 3);
    EXPECT_EQ(reward.warden_keys, 1);
    EXPECT_EQ(reward.overlay, 1);
    const engine::ConfigFile save = stored();
    // 1-5 ends its chapter, so the frontier goes to 2-1 and not to a sixth stage.
    EXPECT_EQ(save.get_value("progress", "chapter"), Variant(2));
    EXPECT_EQ(save.get_value("progress", "stage"), Variant(1));
    // The border is queued with auto_equip set, but the claim itself does not put it on: the
    // equipped value is still 0.
    EXPECT_EQ(save.get_value("overlays", "equipped"), Variant(0));
    EXPECT_EQ(pending_of_kind(save, "overlay"),
              (Array{Dictionary{{"kind", "overlay"}, {"tier", 1}, {"auto_equip", true}}}));
    const Array pending = save.get_value("rewards", "pending").as_array();
    EXPECT_GT(pending.size(), 1u) << "the first run-gear release is queued beside the border";
}

TEST_F(StageWinTest, ABoughtBorderIsNotRevealedAgain) {
    // Tier 1, the border that 1-5 would reveal, is already owned and worn. The claim must neither
    // queue it a second time nor change what is worn.
    put_save(SaveBuilder().frontier(1, 5).set(save_keys::OWNED_BORDERS, Array{1}).set(save_keys::BORDER_IN_USE, 1));
    EXPECT_EQ(meta_progress::claim_stage_win(1, 5, 10.0).overlay, -1);
    EXPECT_TRUE(pending_of_kind(stored(), "overlay").empty());
    EXPECT_EQ(stored().get_value("overlays", "equipped"), Variant(1));
}

TEST_F(StageWinTest, EveryTenthNormalStageGrantsTheNextSetItem) {
    struct Case {
        int64_t run;
        const char* id;
        int64_t tier;
    };
    // With five stages to a chapter, stage 5 of run r has index 5r: runs 2, 8, 14 and 32 give 10,
    // 40, 70 and 160, hence the 1st, 4th, 7th and 16th item. The tier goes 0, 1, 2 over the first
    // three rows and is still 2 at the last.
    const Case cases[] = {{2, "storm_blade", 0}, {8, "ember_blade", 1}, {14, "frost_blade", 2}, {32, "storm_blade", 2}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.run);
        put_save(SaveBuilder().frontier(test.run, 5));
        ASSERT_TRUE(meta_progress::claim_stage_win(test.run, 5, 1.0).ok);
        EXPECT_EQ(pending_of_kind(stored(), "equipment"),
                  (Array{Dictionary{{"kind", "equipment"}, {"id", test.id}, {"tier", test.tier}}}));
    }
}

TEST_F(StageWinTest, AHardWinPaysNoEXPBorderReleaseOrItem) {
    // Stage 2-5 has index 10, which in the normal campaign grants a set item. The empty pending
    // list at the end therefore shows that Hard grants none. The normal frontier is already at 3-1
    // and must stay there while the Hard one moves from 2-5 to 3-1.
    put_current_save("chapter=3\nstage=1\nhighest_cleared=10\nmode=\"hard\"\n\n[hard_progress]\nchapter=2\nstage=5\n");
    const StageClaim reward = meta_progress::claim_stage_win(2, 5, 5.0);
    EXPECT_EQ(reward.exp, 0);
    EXPECT_EQ(reward.wayfarer_keys, 3);
    EXPECT_EQ(reward.overlay, -1);
    const engine::ConfigFile save = stored();
    EXPECT_EQ(save.get_value("hard_progress", "chapter"), Variant(3));
    EXPECT_EQ(save.get_value("progress", "chapter"), Variant(3));
    EXPECT_EQ(save.get_value("chests", "hard_key_stages"), Variant(Array{"2-5"}));
    // Hard wins are noted in a list of their own, so they do not use up the keys of the same
    // normal stage.
    EXPECT_FALSE(save.has_section_key("chests", "campaign_key_stages"));
    EXPECT_EQ(save.get_value("rewards", "pending").as_array().size(), 0u);
}

TEST_F(StageWinTest, ANormalWinAtAMilestonePaysItsChampionOnce) {
    put_save(SaveBuilder().frontier(8, 5));  // stage index 40
    ASSERT_TRUE(meta_progress::claim_stage_win(8, 5, 1.0).ok);
    // Index 40 also grants a set item, so the list is filtered by kind before it is compared.
    EXPECT_EQ(pending_of_kind(stored(), "champion"), (Array{Dictionary{{"kind", "champion"}, {"id", "brog"}}}));
    // The champion is owned as soon as the claim is saved; the pending entry does not hold the
    // ownership back.
    EXPECT_TRUE(stored().get_value("champions", "owned").as_array().has("brog"));

    ASSERT_TRUE(meta_progress::claim_stage_win(8, 5, 1.0).ok);
    EXPECT_EQ(pending_of_kind(stored(), "champion").size(), 1u) << "a milestone is paid once";

    // A fresh save with the same stage at the Hard frontier and no champion stored, so the missing
    // reward comes from the mode and not from an earlier payment.
    put_current_save("chapter=9\nstage=1\nhighest_cleared=40\nmode=\"hard\"\n\n[hard_progress]\nchapter=8\nstage=5\n");
    ASSERT_TRUE(meta_progress::claim_stage_win(8, 5, 1.0).ok);
    EXPECT_TRUE(pending_of_kind(stored(), "champion").empty()) << "Hard pays no champion milestone";
}

TEST_F(StageWinTest, InvalidOrFailedClaimsSaveNothing) {
    put_save(SaveBuilder().frontier(1, 3));
    const std::string before = save_bytes();
    // A negative time, an infinite one, a chapter below 1 and a stage past the fifth. The first
    // two name the frontier stage itself, so the time alone makes them fail.
    for (const auto& [run, area, elapsed] :
         {std::tuple{1, 3, -1.0}, {1, 3, INFINITY}, {0, 1, 1.0}, {1, 6, 1.0}}) {
        engine::LogCapture log;
        EXPECT_EQ(meta_progress::claim_stage_win(run, area, elapsed), StageClaim{});
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid stage-win reward request"));
    }
    // With the normal frontier at 1-3, Hard is still locked, so even its first stage pays nothing.
    put_save(SaveBuilder().frontier(1, 3).set(save_keys::CAMPAIGN_MODE, "hard"));
    engine::LogCapture log;
    EXPECT_EQ(meta_progress::claim_stage_win(1, 1, 1.0), StageClaim{});
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Cannot claim a locked Hard stage."));

    // Builds the same save as at the start, so its bytes can be compared with the ones kept there.
    // It must be written before the failing layer is in place.
    put_save(SaveBuilder().frontier(1, 3));
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    // The new content cannot be flushed in its pending file, so the commit fails and the save
    // keeps its old bytes.
    faulty.fail_always(engine::FileStep::Fsync, ".pending");
    EXPECT_EQ(meta_progress::claim_stage_win(1, 3, 1.0), StageClaim{});
    EXPECT_EQ(save_bytes(), before);
}

TEST(TrainingReward, ScalesWithTheStageAgainstTheFrontier) {
    // Index 12 is 2 full chapters of 5 plus 2. The rows fit 30 x index / 12: 1-1 gives 2.5 and
    // pays 3, 2-2 has index 7, gives 17.5 and pays 18, and the frontier itself pays the full 30.
    // Against a frontier at 200-1 the share of 1-1 is far below 1 and still pays 1.
    const meta_progress::StagePosition frontier{3, 2};  // index 12
    EXPECT_EQ(meta_progress::training_reward(1, 1, frontier), 3);
    EXPECT_EQ(meta_progress::training_reward(2, 2, frontier), 18);
    EXPECT_EQ(meta_progress::training_reward(3, 2, frontier), 30);
    EXPECT_EQ(meta_progress::training_reward(1, 1, {200, 1}), 1);
}

TEST_F(StageWinTest, TrainingClaimsPayCrystalsUpToTheFrontier) {
    // A stored negative balance counts as 0: the claim of 18 leaves 18, not 13.
    put_save(SaveBuilder().frontier(3, 2).set(save_keys::CRYSTALS, -5));
    StageClaim training = result_record::Result::success();
    training.crystals = 18;
    EXPECT_EQ(meta_progress::claim_training(2, 2), training);
    EXPECT_EQ(stored().get_value("currency", "crystals"), Variant(18));
    engine::LogCapture log;
    const StageClaim refused = result_record::Result::failure("This training stage is not unlocked.");
    // One stage past the frontier. Unlike a refused stage win, which returns an empty claim, this
    // refusal carries a message.
    EXPECT_EQ(meta_progress::claim_training(3, 3), refused);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid training stage"));
}

}  // namespace
