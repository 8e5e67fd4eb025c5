/*
 * Pins the fish catalogue: its order and sell prices, the split of rarity rolls into tiers, and
 * the link between a seed and the fish it yields. A seed feeds a random generator, the first draw
 * from 0 to 9999 selects a tier, and the picked fish must belong to that tier. Unknown ids and
 * rolls out of range are expected to log an error and return a neutral value.
 */
#include "Scripts/progress/fish_catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/core/rng.h"

namespace {

using fish_catalog::FISH;

TEST(FishCatalog, EverySellPrice) {
    struct Row {
        const char* id;
        int64_t price;
    };
    const Row rows[] = {
        {"moss_minnow", 123},     {"dock_perch", 137},       {"ember_clown", 269},    {"sunscale_carp", 650},
        {"river_trout", 177},     {"reef_jester", 250},      {"striped_clown", 307},  {"royal_puffer", 5000},
        {"mudskipper", 163},      {"amber_bass", 800},       {"abyss_sturgeon", 6650}, {"brook_darter", 137},
        {"giant_whisker", 6100},  {"jade_pike", 1600},       {"lantern_angler", 7200}, {"pebble_loach", 123},
        {"copperfin", 913},       {"midnight_snapper", 2000}, {"flameback_carp", 2400}, {"reed_roach", 110},
        {"chestnut_bream", 163},  {"dusk_trout", 344},       {"comet_goldfish", 2667}, {"tidefin", 725},
        {"sandmouth", 190},       {"deep_bluefin", 420},     {"coral_dapple", 1100},  {"crownstripe", 3200},
        {"swamp_gill", 150},
    };
    // This must stop the test on a mismatch, because the loop runs to FISH.size() and would
    // otherwise read past the end of rows.
    ASSERT_EQ(std::size(rows), FISH.size());
    for (size_t index = 0; index < FISH.size(); ++index) {
        SCOPED_TRACE(rows[index].id);
        EXPECT_EQ(FISH[index].id, rows[index].id) << "catalogue order";
        EXPECT_EQ(fish_catalog::sell_coins(fish_catalog::by_id(rows[index].id)), rows[index].price);
    }
}

TEST(FishCatalog, RarityRollsMapToTiers) {
    struct Row {
        int64_t roll;
        int64_t tier;
    };
    // Both edges of each band are listed. The bands hold 6500, 2300, 800, 360 and 40 of the 10000
    // rolls, so tier 4 comes up in 0.4% of casts.
    const Row rows[] = {{0, 0}, {6499, 0}, {6500, 1}, {8799, 1}, {8800, 2}, {9599, 2},
                        {9600, 3}, {9959, 3}, {9960, 4}, {9999, 4}, {-1, -1}, {10000, -1}};
    engine::LogCapture log;
    for (const Row& row : rows) EXPECT_EQ(fish_catalog::tier_from_roll(row.roll), row.tier) << row.roll;
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid fish rarity roll"));
}

TEST(FishCatalog, APickStaysInTheTierItsRollChose) {
    std::set<std::string> seen;
    for (int64_t seed = 0; seed < 3000; ++seed) {
        // A fresh generator with the same seed repeats the roll made inside pick. This holds only
        // while the rarity roll is pick's first draw, so drawing something else before it would
        // break the match.
        engine::Rng rng(seed);
        const int64_t tier = fish_catalog::tier_from_roll(rng.randi_range(0, 9999));
        const fish_catalog::Fish fish = fish_catalog::pick(seed);
        ASSERT_EQ(fish.tier, tier) << seed;
        seen.insert(std::string(fish.id));
    }
    EXPECT_GT(seen.size(), 20U) << "every tier 0 to 3 fish turns up in a few thousand casts";
}

TEST(FishCatalog, UnknownIdsAndPictures) {
    engine::LogCapture log;
    // An unknown id yields a default Fish, which then sells for 0 coins.
    EXPECT_EQ(fish_catalog::by_id("goldfish"), fish_catalog::Fish{});
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown fish: goldfish"));
    EXPECT_EQ(fish_catalog::sell_coins(fish_catalog::Fish{}), 0);
    EXPECT_EQ(fish_catalog::texture_path("tidefin"), "Icons/Fish/tidefin.png");
}

}  // namespace
