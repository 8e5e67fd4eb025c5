/*
 * Checks the shop by writing a save, calling the commerce functions and reading the save back from
 * storage, so both the answer and the stored effect are pinned. Time is passed in as seconds,
 * which lets a test stand at a chosen point of a chosen day without a clock. A purchase takes
 * crystals and queues a reveal under rewards/pending, and several tests run a second call on the
 * save left by the first, so their statements depend on order. Refusals are compared by their
 * exact message, which also shows which check comes first when more than one would fail.
 */
#include "Scripts/progress/commerce_progress.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using commerce_progress::DailyOffer;
using commerce_progress::DailyShop;
using result_record::Result;
using progress_testing::SaveTest;
using save_testing::SaveBuilder;

using CommerceTest = SaveTest;

// Seconds in one day. Day numbers count from zero, so kDay + 10 is ten seconds into day 1.
constexpr double kDay = 86400.0;
// Exactly 64 characters, the accepted length of a grant id; the malformed cases below use 63 and
// 65.
const std::string kGrant(64, 'g');

// Pulls one member out of every offer through a pointer to member, so a single comparison covers
// the number of offers, their order and their values.
template <typename Field>
std::vector<Field> offer_field(const DailyShop& shop, Field DailyOffer::*field) {
    std::vector<Field> values;
    for (const DailyOffer& offer : shop.offers) values.push_back(offer.*field);
    return values;
}

TEST_F(CommerceTest, DailyOffersOnConsecutiveDaysUnderBothRotations) {
    struct Case {
        const char* shop;
        double now;
        int64_t rotation;
        const char* first;
        const char* second;
    };
    // The first field is appended to the save text. A save with no shop section gets rotation 2. A
    // save that already holds day 1 without a version stays on rotation 1 for that day (third
    // row), and moves to rotation 2 once the day is over (fourth row).
    const Case cases[] = {
        {"", 10, 2, "storm_blade", "ember_mail"},
        {"", kDay + 10, 2, "frost_mail", "briar_charm"},
        {"\n[shop]\nday=1\n", kDay + 10, 1, "ember_charm", "storm_blade"},
        {"\n[shop]\nday=1\nrotation_version=1\n", 2 * kDay + 10, 2, "dawn_charm", "ember_blade"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.now);
        put_current_save(test.shop);
        const DailyShop shop = commerce_progress::daily_shop(test.now);
        ASSERT_TRUE(shop.ok);
        EXPECT_EQ(shop.rotation_version, test.rotation);
        EXPECT_EQ(offer_field(shop, &DailyOffer::id), (std::vector<std::string>{test.first, test.second}));
        // Every case stands ten seconds after a midnight, so 86400 - 10 = 86390 seconds remain
        // whichever day it is.
        EXPECT_EQ(shop.reset_in, kDay - 10);
        // The rotation changes the items alone: the first place is tier 2 for 1500 and the second
        // tier 3 for 3750 in all four cases.
        EXPECT_EQ(offer_field(shop, &DailyOffer::tier), (std::vector<int64_t>{2, 3}));
        EXPECT_EQ(offer_field(shop, &DailyOffer::price), (std::vector<int64_t>{1500, 3750}));
    }
}

TEST_F(CommerceTest, ABoughtOfferIsSoldUntilMidnightAndTheRotationStays) {
    // Day 1 is stored without a rotation version, so this save still shows the rotation 1 offers,
    // ember_charm and storm_blade.
    put_save(SaveBuilder().set("shop", "day", 1).set(save_keys::CRYSTALS, 2000));
    const double now = kDay + 100;
    // The arguments are the offer index, the day whose offers the player was looking at, and the
    // current time.
    EXPECT_EQ(commerce_progress::buy_daily(0, 1, now), Result::success("Rare Flameheart acquired. Equip in Stats."));
    // 2000 - 1500 = 500.
    EXPECT_EQ(stored().get_value("currency", "crystals"), Variant(500));
    // The purchase writes down the rotation it was made under, which keeps the same offers on show
    // for the rest of the day.
    EXPECT_EQ(stored().get_value("shop", "rotation_version"), Variant(1));
    EXPECT_EQ(stored().get_value("rewards", "pending"),
              Variant(Array{Dictionary{{"kind", "equipment"}, {"id", "ember_charm"}, {"tier", 2}}}));

    EXPECT_EQ(offer_field(commerce_progress::daily_shop(now + 60), &DailyOffer::sold),
              (std::vector<bool>{true, false}));
    // The 500 crystals left would not pay for the offer either, so this message shows that the
    // sold check comes before the price check.
    EXPECT_EQ(commerce_progress::buy_daily(0, 1, now + 60), Result::failure("This offer was already purchased today."));

    // Exactly two days is the first second of day 2, so the sold flags are gone at midnight itself
    // and not a moment later.
    EXPECT_EQ(offer_field(commerce_progress::daily_shop(2 * kDay), &DailyOffer::sold),
              (std::vector<bool>{false, false}));
    // The caller still names day 1 while the clock says day 2. Without this check the player could
    // pay for an item other than the one on screen.
    EXPECT_EQ(commerce_progress::buy_daily(1, 1, 2 * kDay), Result::failure("Daily offers changed. Refresh the Shop before buying."));
}

TEST_F(CommerceTest, DailyPurchaseRefusals) {
    // One crystal short of the 3750 asked for the second offer.
    put_save(SaveBuilder().set(save_keys::CRYSTALS, 3749));
    engine::LogCapture log;
    // There are two offers, so index 2 is the first one out of range.
    EXPECT_EQ(commerce_progress::buy_daily(2, 0, 10), Result::failure("Invalid offer."));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid daily offer index"));
    EXPECT_EQ(commerce_progress::buy_daily(1, 0, 10), Result::failure("Not enough crystals. Need 3750."));
    EXPECT_EQ(stored().get_value("currency", "crystals"), Variant(3749));
}

TEST_F(CommerceTest, BorderOwnershipFollowsTheFrontierAndPurchases) {
    // Run 3 gives border tiers 0 to 2. No choice is stored, so the highest of them counts as
    // selected.
    put_save(SaveBuilder().set(save_keys::NORMAL_RUN, 3).set(save_keys::CRYSTALS, 50000));
    const DailyShop shop = commerce_progress::daily_shop(10);
    EXPECT_EQ(shop.owned, (std::array<bool, 5>{true, true, true, false, false}));
    EXPECT_EQ(shop.selected, 2);
    engine::LogCapture log;
    // Tier 2 is owned through the run and was never bought, yet it is refused as a purchase all
    // the same.
    EXPECT_EQ(commerce_progress::buy_border(2), Result::failure("You already own this border."));
    // Tier 0 is answered as invalid and not as already owned, although the owned list above has it
    // set.
    EXPECT_EQ(commerce_progress::buy_border(0), Result::failure("Invalid border."));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid border purchase tier"));

    EXPECT_EQ(commerce_progress::buy_border(4),
              Result::success("Border unlocked, not equipped. Choose it in Hero > Borders or Shop > Borders."));
    // Tier 4 costs 12000: 50000 - 12000 = 38000.
    EXPECT_EQ(stored().get_value("currency", "crystals"), Variant(38000));
    EXPECT_EQ(stored().get_value("overlays", "equipped"), Variant(2)) << "the chosen border is pinned, not replaced";
    EXPECT_EQ(stored().get_value("rewards", "pending"), Variant(Array{Dictionary{{"kind", "overlay"}, {"tier", 4}}}));
    EXPECT_EQ(commerce_progress::equipped_border(), 2);
}

TEST_F(CommerceTest, BuyingAllBordersCostsTheFixedPriceForWhatIsMissing) {
    // Run 2 gives tiers 0 and 1 and tier 4 was bought, so two borders are missing. In the next
    // save run 4 leaves one missing, and the price is 20000 in both.
    put_save(SaveBuilder()
                 .set(save_keys::NORMAL_RUN, 2)
                 .set(save_keys::CRYSTALS, 19999)
                 .set(save_keys::OWNED_BORDERS, Array{4}));
    EXPECT_EQ(commerce_progress::buy_all_borders(), Result::failure("Not enough crystals. Need 20000."));
    put_save(SaveBuilder().set(save_keys::NORMAL_RUN, 4).set(save_keys::CRYSTALS, 20000));
    EXPECT_EQ(commerce_progress::buy_all_borders(), Result::success("All borders unlocked. Choose one in Hero > Borders."));
    EXPECT_EQ(stored().get_value("currency", "crystals"), Variant(0));
    EXPECT_EQ(stored().get_value("rewards", "pending"), Variant(Array{Dictionary{{"kind", "overlay"}, {"tier", 4}}}));
    // Only the bought tier is listed. Tiers 0 to 3 follow from the run and are not copied into the
    // owned list.
    EXPECT_EQ(stored().get_value("overlays", "owned"), Variant(Array{4}));
    EXPECT_EQ(stored().get_value("overlays", "equipped"), Variant(3));
    // The balance is 0 by now, so ownership is checked before the price.
    EXPECT_EQ(commerce_progress::buy_all_borders(), Result::failure("You already own every border."));
}

TEST_F(CommerceTest, EquippingABorder) {
    put_save(SaveBuilder().set(save_keys::NORMAL_RUN, 2).set(save_keys::OWNED_BORDERS, Array{3}));
    struct Case {
        int64_t tier;
        bool ok;
        Variant stored;
    };
    // The cases share one save and run in order: the three refusals expect the 3 stored by the
    // first row. Run 2 gives tiers 0 and 1, and 3 was bought, so 2 is the gap. Tier -1 is accepted
    // and stores 1, the highest tier the run gives, not the bought 3, while -2 is refused.
    const Case cases[] = {{3, true, 3}, {2, false, 3}, {5, false, 3}, {-2, false, 3}, {-1, true, 1}, {0, true, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.tier);
        const Result answer = commerce_progress::equip_border(test.tier);
        EXPECT_EQ(answer, test.ok ? Result::success("Border selection saved.")
                                  : Result::failure("Unlock this border before equipping it."));
        EXPECT_EQ(stored().get_value("overlays", "equipped"), test.stored);
    }
    put_save(SaveBuilder().set(save_keys::NORMAL_RUN, 5).set(save_keys::BORDER_IN_USE, 1));
    EXPECT_EQ(commerce_progress::equipped_border(), 1) << "campaign progress leaves a stored choice alone";
    put_save(SaveBuilder().set(save_keys::NORMAL_RUN, 2).set(save_keys::BORDER_IN_USE, 3));
    EXPECT_EQ(commerce_progress::equipped_border(), 1) << "a border no longer owned is never shown";
}

TEST_F(CommerceTest, CubesAndFloorWipes) {
    // 350 pays for exactly one cube and one wipe: 350 - 100 = 250, then 250 - 250 = 0. The
    // negative roll count reads as zero, so one cube gives 1 and not -3.
    put_save(SaveBuilder().set(save_keys::CRYSTALS, 350).set(save_keys::ROLLS, -4));
    EXPECT_EQ(commerce_progress::buy_cube(), Result::success("One reroll cube purchased for 100 crystals."));
    EXPECT_EQ(stored().get_value("dice", "rolls"), Variant(1));
    EXPECT_EQ(commerce_progress::buy_floor_wipe(),
              Result::success("One floor wipe purchased for 250 crystals. One use per stage attempt."));
    EXPECT_EQ(stored().get_value("consumables", "screen_kills"), Variant(1));
    EXPECT_EQ(commerce_progress::buy_cube(), Result::failure("Not enough crystals. Need 100 for one reroll cube."));
    EXPECT_EQ(commerce_progress::buy_floor_wipe(), Result::failure("Not enough crystals. Need 250 for one floor wipe."));
    EXPECT_EQ(commerce_progress::crystals(), 0);
}

TEST_F(CommerceTest, ADeliveryIsCreditedOncePerGrant) {
    // A negative balance also counts as zero: the delivery of 100 ends at 100, not 70.
    put_save(SaveBuilder().set(save_keys::CRYSTALS, -30));
    const commerce_progress::Delivery first = commerce_progress::deliver_purchase(kGrant, 100);
    EXPECT_EQ(first.added, 100);
    EXPECT_EQ(first.message, "+100 crystals. Thank you for your support!");
    const std::string after_first = save_bytes();
    const commerce_progress::Delivery again = commerce_progress::deliver_purchase(kGrant, 100);
    // A repeated grant succeeds with an empty message, so a caller can tell it from a new credit
    // by the added amount of 0.
    EXPECT_EQ(again, Result::success());
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(save_bytes(), after_first);
    EXPECT_EQ(commerce_progress::crystals(), 100);
}

TEST_F(CommerceTest, AFailedDeliveryCommitCreditsNothing) {
    put_save(SaveBuilder().set(save_keys::CRYSTALS, 5));
    const std::string before = save_bytes();
    {
        // Wraps the real file layer and is declared before the scope that installs it, so it is
        // destroyed after that scope has ended. The inner block ends both before the retry, which
        // then runs on the real layer.
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_always(engine::FileStep::Fsync, ".pending");
        engine::LogCapture log;
        const commerce_progress::Delivery answer = commerce_progress::deliver_purchase(kGrant, 100);
        EXPECT_EQ(answer.added, 0);
        EXPECT_EQ(answer, Result::failure("Could not save. Nothing was charged or claimed. Please retry."));
        EXPECT_EQ(save_bytes(), before);
    }
    // The same grant id is accepted now, so the failed attempt did not record it as delivered.
    EXPECT_EQ(commerce_progress::deliver_purchase(kGrant, 100).added, 100) << "the retry credits it";
}

TEST_F(CommerceTest, MalformedGrantsAreRefusedWithoutLoading) {
    // This text cannot be parsed, so any attempt to load the save would log an error. The absence
    // of that error below shows that the arguments are checked first.
    put_save("[broken");
    // The first two ids are one character short and one too long; the third has the right length
    // and fails on its amount. The first pair spells out the element type and the braces after it
    // take that type.
    for (const auto& [id, amount] : {std::pair{std::string(63, 'a'), int64_t{5}}, {std::string(65, 'a'), 5},
                                      {kGrant, 0}}) {
        engine::LogCapture log;
        EXPECT_EQ(commerce_progress::deliver_purchase(id, amount), Result::failure("Invalid purchase. Nothing changed."));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid purchase grant"));
        EXPECT_FALSE(log.contains(engine::LogLevel::Error, "Cannot load"));
    }
}

TEST_F(CommerceTest, TestGrantsOnlyInDevelopmentBuilds) {
    put_save(SaveBuilder());
#if MK_DEV_TOOLS
    EXPECT_EQ(commerce_progress::buy_crystals(1000),
              Result::success("+1000 crystals. Test grant only; no real payment."));
    EXPECT_EQ(commerce_progress::crystals(), 1000);
    engine::LogCapture log;
    // The amount must be one the function offers: 1000 is accepted and 50 is not.
    EXPECT_EQ(commerce_progress::buy_crystals(50), Result::failure("Invalid test grant. Nothing changed."));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid test crystal grant"));
#else
    EXPECT_FALSE(commerce_progress::buy_crystals(1000).ok);
    EXPECT_EQ(commerce_progress::crystals(), 0);
#endif
}

}  // namespace
