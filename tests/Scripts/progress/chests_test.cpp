/*
 * Opens the wayfarer and warden chests by free pull, key or crystals and checks what a pull costs,
 * pays and leaves in the save. A test writes a save, calls chest_progress with a chosen seed, then
 * reads the answer, state() or the stored sections. The seed fixes the reward on a given save, but
 * a pull changes the save, so tests that compare pulls write it anew first. Refused and failed
 * pulls must leave the bytes unchanged.
 */
#include "Scripts/progress/chest_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "save_fixture.h"
#include "tests/Scripts/support/config_text.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using chest_progress::ChestPull;
using progress_testing::kNow;
using progress_testing::SaveTest;
using save_testing::SaveBuilder;

using ChestTest = SaveTest;

ChestPull fail(std::string_view message) { return result_record::Result::failure(message); }

// Pity counts the vault pulls left until an Epic is certain, so a new save starts at the full 10.
// A wait of 0.0 means that the free pull is ready.
TEST_F(ChestTest, ANewSaveHasNoKeysFullPityAndBothFreePulls) {
    const chest_progress::ChestState chests = chest_progress::state(kNow);
    ASSERT_TRUE(chests.ok);
    for (const int64_t count : {chests.wayfarer_keys, chests.warden_keys, chests.enhancement_stones}) {
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(chests.warden_pity, 10);
    EXPECT_EQ(chests.wayfarer_free_in, 0.0);
    EXPECT_EQ(chests.warden_free_in, 0.0);
}

TEST_F(ChestTest, AFreeVaultPullCoolsDownForThreeDays) {
    ASSERT_TRUE(chest_progress::pull("warden", "free", kNow, 1).ok);
    EXPECT_EQ(chest_progress::state(kNow).warden_free_in, 259200.0);
    // Three days are 3 * 24 * 60 * 60 = 259200 seconds. One second short is refused, and the
    // refusal does not restart the wait: at exactly 259200 the pull is ready.
    EXPECT_EQ(chest_progress::pull("warden", "free", kNow + 259199, 1),
              fail("Warden's Vault free pull is still cooling down."));
    EXPECT_EQ(chest_progress::state(kNow + 259200).warden_free_in, 0.0);
    EXPECT_TRUE(chest_progress::pull("warden", "free", kNow + 259200, 1).ok);
}

TEST_F(ChestTest, PaymentRefusalsSpendNothing) {
    struct Case {
        const char* save;
        const char* kind;
        const char* payment;
        ChestPull answer;
    };
    // Pity must lie from 1 to 10, so 0 and 11 are both refused. The key counts are checked
    // together: a negative warden_keys stops even a free wayfarer pull. The vault takes no
    // crystals, even with 900 in the balance, and three wayfarer keys do not open it.
    const Case cases[] = {
        {"[currency]\ncrystals=79\n", "wayfarer", "crystals", fail("Need 80 crystals for a Wayfarer's Cache.")},
        {"[currency]\ncrystals=900\n", "warden", "crystals",
         fail("Warden's Vault requires a Warden's Key or a free pull.")},
        {"[chests]\nwayfarer_keys=3\n", "warden", "key", fail("You need a Warden's Key.")},
        {"", "warden", "rewarded_ad", fail("Rewarded ads are not configured in this build.")},
        {"", "chest", "key", fail("Invalid chest pull.")},
        {"[chests]\nwarden_pity=0\n", "warden", "free",
         fail("Warden's Vault pity could not be read. Nothing was changed.")},
        {"[chests]\nwarden_pity=11\n", "warden", "free",
         fail("Warden's Vault pity could not be read. Nothing was changed.")},
        {"[chests]\nwarden_keys=-1\n", "wayfarer", "free",
         fail("Chest inventory could not be read. Nothing was changed.")},
        {"[chests]\nwayfarer_free_ready=-5.0\n", "wayfarer", "free",
         fail("Chest cooldown could not be read. Nothing was changed.")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.save);
        put_current_save(std::string("\n") + test.save);
        const std::string before = save_bytes();
        engine::LogCapture log;
        EXPECT_EQ(chest_progress::pull(test.kind, test.payment, kNow, 3), test.answer);
        EXPECT_EQ(save_bytes(), before);
    }
}

TEST_F(ChestTest, ACrystalPullSpendsEightyAndQueuesItsReward) {
    put_save(SaveBuilder().set(save_keys::CRYSTALS, 80));
    const ChestPull result = chest_progress::pull("wayfarer", "crystals", kNow, 5);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.payment, "crystals");
    EXPECT_EQ(stored().get_value("currency", "crystals"), Variant(0));
    const Array pending = stored().get_value("rewards", "pending").as_array();
    ASSERT_EQ(pending.size(), 1u);
    const std::string queued = pending[0].as_dictionary().get("kind").as_string();
    EXPECT_TRUE(queued == "equipment" || queued == "chest_stones") << queued;
}

TEST_F(ChestTest, TheSameSeedGivesTheSameRewardOnIdenticalSaves) {
    for (const int64_t seed : {0, 1, 42, 123456789}) {
        for (const char* kind : {"wayfarer", "warden"}) {
            SCOPED_TRACE(seed);
            put_save(SaveBuilder().set(save_keys::WAYFARER_KEYS, 1).set(save_keys::WARDEN_KEYS, 1));
            const ChestPull first = chest_progress::pull(kind, "key", kNow, seed);
            const std::string first_save = save_bytes();
            // The first pull spent its key and queued a reward, so the starting save has to be
            // written again before the results can be compared.
            put_save(SaveBuilder().set(save_keys::WAYFARER_KEYS, 1).set(save_keys::WARDEN_KEYS, 1));
            EXPECT_EQ(chest_progress::pull(kind, "key", kNow, seed), first);
            EXPECT_EQ(save_bytes(), first_save);
        }
    }
}

// Seeds travel in saves, so a seed must keep its reward on every build.
TEST_F(ChestTest, PinnedSeedsKeepTheirRewards) {
    struct Case {
        const char* kind;
        int64_t seed;
        const char* id;
        int64_t tier;
    };
    // The same seed serves both chests but the tier can differ: seed 0 gives ember_charm at tier 0
    // from the cache and at tier 2 from the vault. Changing the number or order of random draws
    // can break these rows.
    const Case cases[] = {
        {"wayfarer", 0, "ember_charm", 0},
        {"warden", 0, "ember_charm", 2},
        {"wayfarer", 42, "briar_mail", 1},
        {"warden", 42, "briar_mail", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.seed));
        put_save(SaveBuilder().set(save_keys::WAYFARER_KEYS, 1).set(save_keys::WARDEN_KEYS, 1));
        const Dictionary reward = chest_progress::pull(c.kind, "key", kNow, c.seed).reward;
        EXPECT_EQ(reward.get("kind"), Variant("equipment"));
        EXPECT_EQ(reward.get("id"), Variant(c.id));
        EXPECT_EQ(reward.get("tier"), Variant(c.tier));
    }
}

// A vault pull without an Epic lowers pity by one, and a pull made at 1 must give tier 3, the
// Epic. From 10, nine misses lead to 1 and the tenth pull is forced. A lucky Epic also sets pity
// back to 10.
TEST_F(ChestTest, TheVaultForcesAnEpicByTheTenthPull) {
    put_save(SaveBuilder().set(save_keys::WARDEN_KEYS, 40));
    int64_t since_epic = 0;
    int64_t forced = 0;
    for (int64_t seed = 0; seed < 40; ++seed) {
        // Read before the pull, since the pull itself changes it.
        const int64_t pity = chest_progress::state(kNow).warden_pity;
        const Dictionary reward = chest_progress::pull("warden", "key", kNow, seed).reward;
        ++since_epic;
        const bool epic = reward.get("tier") == Variant(3);
        if (pity == 1) {
            EXPECT_TRUE(epic) << "pull " << seed;
            ++forced;
        }
        EXPECT_LE(since_epic, 10);
        EXPECT_EQ(chest_progress::state(kNow).warden_pity, epic ? 10 : pity - 1);
        if (epic) since_epic = 0;
    }
    // Without a forced pull among the 40 the check at pity 1 would not run, and the test would
    // pass without proving it.
    EXPECT_GT(forced, 0) << "the seeds reach the forced Epic";
}

TEST_F(ChestTest, ACacheUncommonIsAnnouncedAsGreat) {
    put_save(SaveBuilder().set(save_keys::WAYFARER_KEYS, 60));
    bool seen = false;
    // There is one key for each seed tried, so the search for an Uncommon, tier 1, cannot run out
    // of keys.
    for (int64_t seed = 0; seed < 60 && !seen; ++seed) {
        const ChestPull result = chest_progress::pull("wayfarer", "key", kNow, seed);
        const Dictionary& reward = result.reward;
        if (reward.get("tier") != Variant(1)) continue;
        seen = true;
        EXPECT_EQ(result.message, "Wayfarer's Cache: Great " + reward.get("name").as_string() + "!");
    }
    EXPECT_TRUE(seen);
}

TEST_F(ChestTest, OpeningAllKeysQueuesOneBatch) {
    put_save(SaveBuilder()
                 .set(save_keys::WAYFARER_KEYS, 3)
                 .set(save_keys::PENDING_REWARDS, Array{Dictionary{{"kind", "overlay"}, {"tier", 1}}}));
    // The reward already waiting stays first. The three pulls are added behind it as one
    // chest_batch entry, with the rewards in the order of the results.
    const chest_progress::ChestBatch answer = chest_progress::pull_all_keys("wayfarer", 9);
    ASSERT_TRUE(answer.ok) << answer.message;
    EXPECT_EQ(answer.message, "Opened all 3 Wayfarer's Cache keys.");
    const std::vector<ChestPull>& results = answer.results;
    ASSERT_EQ(results.size(), 3u);
    Array rewards;
    for (const ChestPull& result : results) rewards.push_back(result.reward);
    EXPECT_EQ(stored().get_value("chests", "wayfarer_keys"), Variant(0));
    EXPECT_EQ(stored().get_value("rewards", "pending"),
              Variant(Array{Dictionary{{"kind", "overlay"}, {"tier", 1}},
                            Dictionary{{"kind", "chest_batch"}, {"chest", "wayfarer"}, {"count", 3}, {"rewards", rewards}}}));
    EXPECT_EQ(chest_progress::pull_all_keys("wayfarer", 9), result_record::Result::failure("You need a Wayfarer's Key."));
}

TEST_F(ChestTest, AFailedCommitKeepsKeysAndCrystals) {
    put_save(SaveBuilder().set(save_keys::WAYFARER_KEYS, 2).set(save_keys::CRYSTALS, 100));
    const std::string before = save_bytes();
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    // The fault has to last because two commits are tried below. The 2 keys and 100 crystals would
    // pay for both calls, which leaves the failed flush as the cause.
    faulty.fail_always(engine::FileStep::Fsync, ".pending");
    engine::LogCapture log;
    EXPECT_EQ(chest_progress::pull("wayfarer", "crystals", kNow, 1),
              fail("Chest reward could not be saved. Nothing was spent."));
    EXPECT_EQ(chest_progress::pull_all_keys("wayfarer", 1), result_record::Result::failure("Chest rewards could not be saved. All keys were kept."));
    EXPECT_EQ(save_bytes(), before);
}

TEST(ChestKeys, GrantingKeys) {
    engine::ConfigFile copy = parsed("[chests]\nwayfarer_keys=-4\nwarden_keys=1\n");
    engine::LogCapture log;
    // The first number is for wayfarer keys, the second for warden keys. One negative amount
    // refuses the whole grant, so the valid 2 is not added either.
    EXPECT_FALSE(chest_progress::grant_keys(copy, 2, -1));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid chest key reward"));
    EXPECT_EQ(copy.get_value("chests", "wayfarer_keys"), Variant(-4));
    // A stored negative count is taken as 0 before adding: -4 becomes 0 + 2 = 2, while the valid 1
    // becomes 1 + 1 = 2.
    EXPECT_TRUE(chest_progress::grant_keys(copy, 2, 1));
    EXPECT_EQ(copy.get_value("chests", "wayfarer_keys"), Variant(2));
    EXPECT_EQ(copy.get_value("chests", "warden_keys"), Variant(2));
}

}  // namespace
