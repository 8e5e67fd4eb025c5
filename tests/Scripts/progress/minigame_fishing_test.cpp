/*
 * Exercises the fishing part of the save: reading an unsold catch and the fish coins, selling the
 * catch, and spending the coins in the shop. The reading tests hand fishing_state a ConfigFile
 * built in memory, while the sale and shop tests put a whole save in place, call sell_fish or
 * buy_fishing and look at the result through stored(). Where a refusal must leave the save alone,
 * save_bytes() from before and after is compared, so even a rewrite with equal values would show
 * if its text differed. Messages are matched word for word, so rewording one in the game code
 * means changing it here.
 */
#include "Scripts/progress/minigame_fishing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/fish_catalog.h"
#include "Scripts/progress/minigame_plays.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "fish_fixture.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using fish_testing::seed_of;
using minigame_progress::FishingState;
using progress_testing::kNow;
using progress_testing::SaveTest;
using result_record::Result;
using save_testing::SaveBuilder;

using FishSaleTest = SaveTest;

// A nil plays or sell_version leaves the key out instead of storing a nil, which gives the record
// without a batch count or price version. Such a record reads as one play at the first version's
// prices: dock_perch with neither key is accepted at 20 coins. The seed comes from seed_of(id)
// because a catch whose seed belongs to another fish is refused.
Dictionary fish_catch(std::string_view id, int64_t overlay, int64_t coins, Variant plays, Variant sell_version) {
    Dictionary record{{"id", id}, {"seed", seed_of(id)}, {"overlay", overlay}, {"coins", coins}};
    if (!plays.is_nil()) record.set("plays", plays);
    if (!sell_version.is_nil()) record.set("sell_version", sell_version);
    return record;
}

// The saved coins must equal the fish's value times the tier multiplier times the plays, with the
// value picked by sell version. In the first version dock_perch is worth 20, so tier 2 (multiplier
// 1.5) with 5 plays gives 20 * 1.5 * 5 = 150.
TEST(FishingState, CatchValuesByTierBatchAndSellVersion) {
    struct Row {
        const char* what;
        Dictionary record;
    };
    // Coins are whole numbers, so a sum that is not whole must be rounded the same way when it is
    // saved and when it is checked. The reed roach lands on a half: rounding down would give 137
    // and refuse the saved 138.
    const Row rows[] = {
        {"Royal puffer, tier 4, 10x", fish_catch("royal_puffer", 4, 100000, 10, 2)},
        {"Moss minnow at tier 1", fish_catch("moss_minnow", 1, 154, Variant(), 2)},
        {"Reed roach at tier 1, a half rounds up", fish_catch("reed_roach", 1, 138, 1, 2)},
        {"first sell version: the catalogue value", fish_catch("dock_perch", 0, 20, Variant(), Variant())},
        {"first sell version at tier 2, 5x", fish_catch("dock_perch", 2, 150, 5, 1)},
    };
    for (const Row& row : rows) {
        // The copy holds nothing but the catch, so a passing row also shows that absent coins,
        // collection and purchases do not make the state fail.
        ConfigFile copy;
        copy.set_value("fishing", "catch", row.record);
        const FishingState state = minigame_progress::fishing_state(copy);
        EXPECT_TRUE(state.ok) << row.what << ": " << state.message;
        EXPECT_EQ(state.unsold_catch, row.record) << row.what;
    }
}

// A refusal has two texts, an error line for the log and a message for the player, and both are
// checked. catch_unreadable is true when the catch is a map whose contents fail a check. A catch
// that is not even a map counts as general fishing data, with the flag left false.
TEST(FishingState, UnreadableFishingData) {
    struct Row {
        const char* what;
        const char* key;
        Variant value;
        const char* log_line;
        const char* message;
        bool catch_unreadable;
    };
    const char* data = "Fishing save could not be read. Your fish and coins were kept.";
    const char* record = "Caught fish could not be read. Your catch was kept.";
    const char* batch = "Caught fish batch could not be read. Your catch was kept.";
    const char* price = "Fish sell price could not be read. Your catch was kept.";
    // Rows keep the other fields right so that the intended check is the one that refuses. The
    // catch of 3 plays carries 3 * 137 = 411 coins, the correct sum for three, so only the count
    // is wrong. The last row has the right id, coins and version, and just the seed is foreign.
    // The values 2.0 and 137.0 are whole but stored as reals, which the reader does not take for
    // integers.
    const Row rows[] = {
        {"negative coins", "currency/fish_coins", -1, "Invalid saved fishing data", data, false},
        {"real coins", "currency/fish_coins", 2.0, "Invalid saved fishing data", data, false},
        {"catch a list", "fishing/catch", engine::Array{}, "Invalid saved fishing data", data, false},
        {"collection a text", "fishing/collection", "x", "Invalid saved fishing data", data, false},
        {"negative purchases", "fishing/purchases", -2, "Invalid saved fishing data", data, false},
        {"unknown fish collected", "fishing/collection", Dictionary{{"goldfish", 1}}, "Invalid saved fish collection",
         "Fish collection could not be read. Your collection was kept.", false},
        {"negative times caught", "fishing/collection", Dictionary{{"tidefin", -1}}, "Invalid saved fish collection",
         "Fish collection could not be read. Your collection was kept.", false},
        {"unknown fish caught", "fishing/catch",
         Dictionary{{"id", "goldfish"}, {"seed", 1}, {"overlay", 0}, {"coins", 1}},
         "Invalid saved fish catch", record, true},
        {"catch at tier 5", "fishing/catch", fish_catch("dock_perch", 5, 137, 1, 2), "Invalid saved fish catch", record,
         true},
        {"catch with real coins", "fishing/catch",
         Dictionary{{"id", "dock_perch"}, {"seed", seed_of("dock_perch")}, {"overlay", 0}, {"coins", 137.0}},
         "Invalid saved fish catch", record, true},
        {"catch of 3 plays", "fishing/catch", fish_catch("dock_perch", 0, 411, 3, 2), "Invalid saved fish batch count",
         batch, true},
        {"sell version 3", "fishing/catch", fish_catch("dock_perch", 0, 137, 1, 3), "Invalid saved fish batch count",
         batch, true},
        {"first sell version at the new price", "fishing/catch", fish_catch("dock_perch", 0, 137, 1, Variant()),
         "Invalid saved fish sell value", price, true},
        {"a seed of another fish", "fishing/catch",
         Dictionary{{"id", "dock_perch"}, {"seed", seed_of("tidefin")}, {"overlay", 0}, {"coins", 137},
                    {"sell_version", 2}},
         "Invalid saved fish sell value", price, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ConfigFile copy;
        // Splits at the first slash: "currency/fish_coins" becomes section "currency" and key
        // "fish_coins".
        const std::string key = row.key;
        copy.set_value(key.substr(0, key.find('/')), key.substr(key.find('/') + 1), row.value);
        // The capture has to exist before fishing_state runs, because the error line is written
        // during that call.
        engine::LogCapture log;
        const FishingState state = minigame_progress::fishing_state(copy);
        EXPECT_FALSE(state.ok);
        EXPECT_EQ(state.message, row.message);
        EXPECT_EQ(state.catch_unreadable, row.catch_unreadable);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, row.log_line));
    }
}

// The sale adds to the coins already held, 5 + 100000 = 100005, and leaves an empty map as the
// catch. An empty map means nothing is caught, so the second sell_fish is refused and the same
// fish cannot be paid out twice.
TEST_F(FishSaleTest, SellingTurnsTheCatchIntoCoins) {
    const Dictionary record = fish_catch("royal_puffer", 4, 100000, 10, 2);
    put_save(SaveBuilder().set(save_keys::FISH_COINS, 5).set(save_keys::FISH_CATCH, record));
    const minigame_progress::FishSale sale = minigame_progress::sell_fish();
    ASSERT_TRUE(sale.ok) << sale.message;
    EXPECT_EQ(sale.message, "Fish sold!");
    EXPECT_EQ(sale.coins, 100000);
    EXPECT_EQ(stored().get_value("currency", "fish_coins"), Variant(100005));
    EXPECT_EQ(stored().get_value("fishing", "catch"), Variant(Dictionary{}));
    EXPECT_EQ(minigame_progress::sell_fish(), minigame_progress::FishSale(Result::failure("There is no unsold fish.")));
}

// A refused sale writes nothing at all, which the byte comparison proves more strictly than
// reading single values back.
TEST_F(FishSaleTest, RefusedSalesKeepTheFish) {
    struct Row {
        const char* what;
        Dictionary record;
        const char* message;
    };
    // At tier 0 under sell version 2 a dock_perch is worth 137. One coin more is refused outright;
    // the sale neither pays the saved 138 nor corrects it to 137.
    const Row rows[] = {
        {"wrong price", fish_catch("dock_perch", 0, 138, 1, 2),
         "Fish sell price could not be read. Your catch was kept."},
        {"nothing caught", Dictionary{}, "There is no unsold fish."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_save(SaveBuilder().set(save_keys::FISH_CATCH, row.record));
        const std::string before = save_bytes();
        engine::LogCapture log;
        EXPECT_EQ(minigame_progress::sell_fish(), minigame_progress::FishSale(Result::failure(row.message)));
        EXPECT_EQ(save_bytes(), before);
    }
    // The text stops right after "version=", so this save cannot be loaded. The answer then
    // differs from the one for a bad catch, since no catch was ever reached.
    put_save("[progress]\nversion=");
    engine::LogCapture log;
    EXPECT_EQ(minigame_progress::sell_fish(),
              minigame_progress::FishSale(Result::failure("Fish sale could not load. Please retry.")));
}

// Coins and catch must change together or not at all. Failing the commit at opening, writing,
// syncing, closing or renaming has to leave the old save byte for byte, and the player gets the
// same retry message for all five.
TEST_F(FishSaleTest, AFailedCommitAtAnyStepKeepsTheFish) {
    const engine::FileStep steps[] = {engine::FileStep::Open, engine::FileStep::Write, engine::FileStep::Fsync,
                                      engine::FileStep::Close, engine::FileStep::Rename};
    for (const engine::FileStep step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        put_save(SaveBuilder().set(save_keys::FISH_CATCH, fish_catch("tidefin", 0, 725, 1, 2)));
        const std::string before = save_bytes();
        {
            // The faulty layer wraps the one in use, so it must be built before the scope installs
            // it. The block ends both before save_bytes() runs, which lets the comparison read
            // through the normal layer again.
            engine::FaultyFileLayer faulty(engine::file_layer());
            engine::ScopedFileLayer scope(faulty);
            // Only file work on paths containing ".pending" fails, so loading the save still
            // succeeds and the failure hits the commit.
            faulty.fail_always(step, ".pending");
            engine::LogCapture log;
            EXPECT_EQ(minigame_progress::sell_fish(),
                      minigame_progress::FishSale(
                          Result::failure("Could not save sale. Your fish was kept. Please retry.")));
        }
        EXPECT_EQ(save_bytes(), before);
    }
}

using FishShopTest = SaveTest;

// Each row holds exactly the price, so a balance equal to the price must be enough and must end at
// 0. A price change in the shop shows up here as a refusal or as coins left over.
TEST_F(FishShopTest, EachItemForItsPrice) {
    struct Row {
        const char* item;
        int64_t coins;
        const char* message;
        std::function<void(const ConfigFile&)> check;
    };
    const Row rows[] = {
        {"gems", 500, "100 crystals purchased!",
         [](const ConfigFile& save) { EXPECT_EQ(save.get_value("currency", "crystals"), Variant(100)); }},
        {"cube", 300, "Reroll cube purchased!",
         [](const ConfigFile& save) { EXPECT_EQ(save.get_value("dice", "rolls"), Variant(1)); }},
        {"wayfarer_key", 1000, "Wayfarer's Key purchased!",
         [](const ConfigFile& save) { EXPECT_EQ(save.get_value("chests", "wayfarer_keys"), Variant(1)); }},
        {"warden_key", 15000, "Warden's Key purchased!",
         [](const ConfigFile& save) { EXPECT_EQ(save.get_value("chests", "warden_keys"), Variant(1)); }},
        {"common", 2500, "Common equipment purchased!",
         [](const ConfigFile& save) {
             // An inventory key is the item id, a colon and a number for the grade: a common
             // purchase stores ":0", a rare one ":2" in the next test. The first purchase gives
             // the first entry of IDS.
             EXPECT_TRUE(save.get_value("equipment", "inventory").as_dictionary().has(
                 std::string(equipment_catalog::IDS[0]) + ":0"));
             EXPECT_EQ(save.get_value("fishing", "purchases"), Variant(1));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        put_save(SaveBuilder().set(save_keys::FISH_COINS, row.coins));
        EXPECT_EQ(minigame_progress::buy_fishing(row.item), Result::success(row.message));
        EXPECT_EQ(stored().get_value("currency", "fish_coins"), Variant(0)) << "exactly the price";
        row.check(stored());
    }
}

// The second purchase gives IDS[1] although the grade changed, so the walk through the items goes
// on across grades. The coins cover both exactly: 2500 for the common item leaves 12500 for the
// rare one. An unsold catch neither blocks the shop nor is altered by its save.
TEST_F(FishShopTest, EquipmentWalksTheSetItemsAndLeavesTheCatchAlone) {
    const Dictionary record = fish_catch("tidefin", 0, 725, 1, 2);
    put_save(SaveBuilder().set(save_keys::FISH_COINS, 15000).set(save_keys::FISH_CATCH, record));
    ASSERT_TRUE(minigame_progress::buy_fishing("common").ok);
    ASSERT_TRUE(minigame_progress::buy_fishing("rare").ok);
    const Dictionary inventory = stored().get_value("equipment", "inventory").as_dictionary();
    EXPECT_TRUE(inventory.has(std::string(equipment_catalog::IDS[0]) + ":0"));
    EXPECT_TRUE(inventory.has(std::string(equipment_catalog::IDS[1]) + ":2"));
    EXPECT_EQ(stored().get_value("fishing", "catch"), Variant(record));
    EXPECT_EQ(stored().get_value("currency", "fish_coins"), Variant(0));
}

// The purchase names the hero and week the player was shown, so an offer that has moved on is
// refused instead of selling something else. Using kNow for both the offer and the purchase keeps
// the two in the same week.
TEST_F(FishShopTest, TheWeeklyHeroAsShown) {
    const minigame_progress::HeroOffer offer = minigame_progress::hero_offer(kNow);
    ASSERT_TRUE(offer.ok);
    struct Row {
        const char* what;
        SaveBuilder save;
        std::string hero;
        int64_t week;
        Result answer;
    };
    // The pointer from find() is dereferenced without a check, which relies on the assertion above
    // having stopped a failed offer.
    const std::string name(champion_catalog::find(offer.id)->name);
    // The stale row has the right hero and enough coins, so the week alone refuses it. The price
    // is 25000: 24999 is short by one and 25000 buys. The successful row has to stay last, because
    // the check after the loop reads the save it leaves behind.
    const Row rows[] = {
        {"last week's offer", SaveBuilder().set(save_keys::FISH_COINS, 30000), offer.id, offer.week - 1,
         Result::failure("The weekly hero offer changed. Review the new offer before buying.")},
        {"owned", SaveBuilder().set(save_keys::FISH_COINS, 30000).set("champions", "owned", Array{"rat", offer.id}),
         offer.id, offer.week, Result::failure("You already own this hero. No fish coins spent.")},
        {"short of coins", SaveBuilder().set(save_keys::FISH_COINS, 24999), offer.id, offer.week,
         Result::failure("Not enough fish coins.")},
        {"bought", SaveBuilder().set(save_keys::FISH_COINS, 25000), offer.id, offer.week,
         Result::success(name + " purchased!")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_save(row.save);
        const std::string before = save_bytes();
        EXPECT_EQ(minigame_progress::buy_fishing("hero", row.hero, row.week, kNow), row.answer);
        if (!row.answer.ok) {
            EXPECT_EQ(save_bytes(), before);
        }
    }
    const Array owned = stored().get_value("champions", "owned").as_array();
    EXPECT_NE(std::find(owned.begin(), owned.end(), Variant(offer.id)), owned.end());
}

TEST_F(FishShopTest, RefusedPurchasesSpendNothing) {
    struct Row {
        const char* item;
        SaveBuilder save;
        const char* message;
    };
    // A balance of 299 is one short of the cube's 300. A balance of -5 is answered as unreadable
    // data, not as too few coins. In the last row 9000 coins would pay for the key, but its count
    // is a text that cannot be added to, so the purchase stops before any coins are taken.
    const Row rows[] = {
        {"boots", SaveBuilder().set(save_keys::FISH_COINS, 9000), "Unknown fish shop item."},
        {"cube", SaveBuilder().set(save_keys::FISH_COINS, 299), "Not enough fish coins."},
        {"cube", SaveBuilder().set(save_keys::FISH_COINS, -5),
         "Fishing save could not be read. Your fish and coins were kept."},
        {"wayfarer_key", SaveBuilder().set(save_keys::FISH_COINS, 9000).set("chests", "wayfarer_keys", "x"),
         "Chest inventory could not be read. Nothing was changed."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        put_save(row.save);
        const std::string before = save_bytes();
        engine::LogCapture log;
        EXPECT_EQ(minigame_progress::buy_fishing(row.item), Result::failure(row.message));
        EXPECT_EQ(save_bytes(), before);
    }
    // With 900 coins the cube is affordable, so the failing rename is the only thing that can
    // refuse this purchase.
    put_save(SaveBuilder().set(save_keys::FISH_COINS, 900));
    const std::string before = save_bytes();
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_always(engine::FileStep::Rename, ".pending");
        engine::LogCapture log;
        EXPECT_EQ(minigame_progress::buy_fishing("cube"),
                  Result::failure("Could not save purchase. No coins spent. Please retry."));
    }
    EXPECT_EQ(save_bytes(), before);
}

}  // namespace
