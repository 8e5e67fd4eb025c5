/*
 * Checks an expedition from offer to payout: the reward that depends on the day, the roll for
 * success, and starting and claiming a trip. Each fixture test writes a save, passes the current
 * time in seconds to commerce_progress, and compares the returned record, and often the stored
 * keys too. A running trip lives in the save's expedition section, so a claim depends on what the
 * start wrote there. The tests for failed, legacy and damaged trips write that section by hand
 * instead of starting a trip.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/progress/commerce_progress.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/reward_rotation.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using engine::Dictionary;
using engine::Variant;
using result_record::Result;
using progress_testing::SaveTest;
using save_testing::SaveBuilder;

using ExpeditionTest = SaveTest;

Result fail(std::string_view message) { return Result::failure(message); }

constexpr double kDay = 86400.0;

TEST_F(ExpeditionTest, TheDaysOfferRotatesTierAndVariant) {
    struct Case {
        double day;
        int64_t tier;
        int64_t variant;
        Dictionary rewards;
        int64_t chance;
    };
    // The rows fit a tier of day % 5 and a variant that steps once every five days. Day 20447
    // gives 20447 % 5 = 2, and 20447 / 5 = 4089, which leaves 1 when divided by 4. Crystals are
    // 100 for tier 0 and 100 more per tier, so tier 2 offers 300.
    const Case cases[] = {
        {0, 0, 0, {{"rolls", 1}, {"crystals", 100}}, 100},
        {4, 4, 4, {{"screen_kills", 1}, {"crystals", 500}}, 60},
        {5, 0, 1, {{"fishing_tickets", 1}, {"crystals", 100}}, 100},
        {20447, 2, 1, {{"fishing_tickets", 4}, {"crystals", 300}}, 80},
    };
    put_save(SaveBuilder().set(save_keys::HERO_LEVEL, 5));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.day);
        // The extra 60 seconds put the clock inside the day, so reset_in has to count down to the
        // next day boundary: 86400 - 60 = 86340.
        const commerce_progress::ExpeditionState state = commerce_progress::expedition(test.day * kDay + 60);
        ASSERT_TRUE(state.ok);
        EXPECT_EQ(state.tier, test.tier);
        EXPECT_EQ(state.reward_variant, test.variant);
        EXPECT_EQ(state.rewards, test.rewards);
        EXPECT_EQ(state.success_chance, test.chance);
        EXPECT_EQ(state.exp, 19);
        EXPECT_EQ(state.reset_in, kDay - 60);
    }
}

// A roll wins when it is below the tier's chance. Tier 4 has a chance of 60, so 59 wins and 60
// loses; tier 0 has 100, so even the highest valid roll, 99, wins.
TEST(ExpeditionRules, SuccessRollAgainstTheTiersChance) {
    EXPECT_TRUE(commerce_progress::expedition_succeeds(4, 59));
    EXPECT_FALSE(commerce_progress::expedition_succeeds(4, 60));
    EXPECT_TRUE(commerce_progress::expedition_succeeds(0, 99));
    // Naming std::pair in the first element lets the list's type be deduced for the plain braces
    // after it. The pairs step just outside the valid ranges, tiers 0 to 4 and rolls 0 to 99.
    for (const auto& [tier, roll] : {std::pair{0, 100}, {5, 0}, {-1, 0}, {0, -1}}) {
        engine::LogCapture log;
        EXPECT_FALSE(commerce_progress::expedition_succeeds(tier, roll));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid expedition outcome request"));
    }
    // The EXP is a tenth of what the level needs: 70 at level 1 gives 7, and 190 at level 5 gives
    // 19.
    EXPECT_EQ(commerce_progress::expedition_exp(1), 7);
    EXPECT_EQ(commerce_progress::expedition_exp(5), 19);
}

TEST_F(ExpeditionTest, StartedFinishedAndClaimed) {
    put_save(SaveBuilder().set(save_keys::HERO_LEVEL, 5));
    const double start = 10 * kDay + 100;  // tier 0 (always succeeds), variant 2: one cube
    EXPECT_EQ(commerce_progress::start_expedition(start),
              Result::success("Expedition started. Return in two hours; you can keep playing."));
    // The outcome is settled and stored when the trip starts, two hours before a claim reports it.
    EXPECT_EQ(stored().get_value("expedition", "succeeded"), Variant(true));
    EXPECT_EQ(commerce_progress::start_expedition(start + 1), fail("Finish and claim your current expedition first."));
    // One second short of 7200 must still be refused; the claim at exactly start + 7200 below is
    // accepted, so the limit is inclusive.
    EXPECT_EQ(commerce_progress::claim_expedition(start + 7199), fail("Expedition rewards are not ready yet."));
    const commerce_progress::ExpeditionState running = commerce_progress::expedition(start + 7199);
    EXPECT_TRUE(running.active);
    EXPECT_FALSE(running.ready);

    const commerce_progress::ExpeditionClaim claim = commerce_progress::claim_expedition(start + 7200);
    ASSERT_TRUE(claim.ok) << claim.message;
    EXPECT_TRUE(claim.succeeded);
    EXPECT_EQ(claim.gems, 100);
    EXPECT_EQ(claim.cubes, 1);
    EXPECT_EQ(claim.exp, 19);
    EXPECT_EQ(claim.message, "Success! +19 hero EXP.\n" + reward_rotation::describe({{"rolls", 1}, {"crystals", 100}}));
    EXPECT_EQ(stored().get_value("currency", "crystals"), Variant(100));
    EXPECT_EQ(stored().get_value("dice", "rolls"), Variant(1));
    // Claiming clears the trip by setting ready_at back to 0 and erasing the tier, while the daily
    // trip count goes up.
    EXPECT_EQ(stored().get_value("expedition", "ready_at"), Variant(0.0));
    EXPECT_FALSE(stored().has_section_key("expedition", "tier"));
    EXPECT_EQ(stored().get_value("daily", "trips"), Variant(1));
}

// The trip section holds no EXP amount, so it has to come from the hero level found at the claim:
// level 8 needs 280, and a tenth is 28. A failed trip still counts towards the weekly trips, but
// the crystals key is not even created.
TEST_F(ExpeditionTest, AFailedTripPaysTheEXPOfTheLevelAtClaimTime) {
    put_current_save("\n[hero]\nlevel=8\n\n[expedition]\nready_at=100.0\ntier=4\nreward_variant=0\nsucceeded=false\n");
    const commerce_progress::ExpeditionClaim claim = commerce_progress::claim_expedition(200);
    ASSERT_TRUE(claim.ok) << claim.message;
    EXPECT_EQ(claim.message, "Expedition failed. +28 hero EXP.\nNo crystals, cubes or kill tokens.");
    EXPECT_FALSE(claim.succeeded);
    EXPECT_EQ(claim.gems, 0);
    EXPECT_EQ(claim.rewards, Dictionary{});
    EXPECT_FALSE(stored().has_section_key("currency", "crystals"));
    EXPECT_EQ(stored().get_value("weekly", "trips"), Variant(1));
}

// With neither tier nor outcome stored, the trip counts as a tier 0 success. Once a tier is
// present a missing outcome is an error, as the last row of the next test shows.
TEST_F(ExpeditionTest, ALegacyTripClaimsAsTierZeroWithThreeCubes) {
    put_current_save("\n[hero]\nlevel=5\n\n[expedition]\nready_at=100.0\n");
    const commerce_progress::ExpeditionClaim claim = commerce_progress::claim_expedition(200);
    ASSERT_TRUE(claim.ok) << claim.message;
    EXPECT_EQ(claim.rewards, (Dictionary{{"rolls", 3}, {"crystals", 100}}));
    EXPECT_EQ(claim.cubes, 3);
}

TEST_F(ExpeditionTest, DamagedTripsAreKept) {
    struct Case {
        const char* trip;
        Result answer;
        const char* log;
    };
    const Case cases[] = {
        {"tier=7\nsucceeded=true\n", fail("Expedition tier could not be loaded. Your trip was kept."),
         "Invalid saved expedition tier"},
        {"tier=\"2\"\nsucceeded=true\n", fail("Expedition tier could not be loaded. Your trip was kept."),
         "Invalid saved expedition tier type"},
        {"tier=1\nreward_variant=5\nsucceeded=true\n",
         fail("Expedition prizes could not be read. Your trip was kept."), "Invalid saved expedition reward rotation"},
        {"tier=1\nsucceeded=1\n", fail("Expedition outcome could not be loaded. Your trip was kept."),
         "Invalid saved expedition outcome"},
        {"tier=1\nreward_variant=0\n", fail("Expedition outcome could not be loaded. Your trip was kept."),
         "Invalid saved expedition outcome"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.trip);
        put_current_save(std::string("\n[hero]\nlevel=5\n\n[expedition]\nready_at=100.0\n") + test.trip);
        // The claim comes after ready_at, so only the damaged field can stop it. Comparing the raw
        // bytes proves that a refused claim writes nothing and leaves the trip in place.
        const std::string before = save_bytes();
        engine::LogCapture log;
        EXPECT_EQ(commerce_progress::claim_expedition(200), test.answer);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, test.log));
        EXPECT_EQ(save_bytes(), before);
    }
}

TEST_F(ExpeditionTest, LockedBelowLevelFive) {
    put_save(SaveBuilder().set(save_keys::HERO_LEVEL, 4));
    EXPECT_FALSE(commerce_progress::expedition(100).unlocked);
    EXPECT_EQ(commerce_progress::start_expedition(100), fail("Expedition unlocks at hero level 5."));
}

}  // namespace
