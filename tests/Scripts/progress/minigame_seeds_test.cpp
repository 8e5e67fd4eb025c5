// Saved plays travel between builds (cloud copies), so what a seed draws is pinned here by digests of many draws:
// a change of generator, salt, draw order, compiler or build type moves a digest.

#include <gtest/gtest.h>

#include <string>

#include "Scripts/progress/arcade_rewards.h"
#include "Scripts/progress/fish_catalog.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/progress/minigame_prizes.h"
#include "engine/core/rng.h"

namespace {

using namespace minigame_progress;

// The last two seeds are 2^31 and 2^32 - 1, which no signed 32-bit integer holds, so a seed
// narrowed to 32 signed bits on its way to a draw would change value here.
constexpr int64_t kSeeds[] = {0, 1, 12345, 2147483648LL, 4294967295LL};

TEST(MinigameSeeds, DrawsMatchTheirStoredDigests) {
    std::string fish;
    for (int64_t seed = 0; seed < 1000; ++seed) fish += std::string(fish_catalog::pick(seed).id) + ",";
    std::string pools;
    // The range starts below zero because C++ remainders of negative numbers are negative or zero;
    // a pool choice that mishandles that shows up in these 16 days.
    for (int64_t day = -16; day < 40; ++day) {
        for (const std::string_view prize : dart_daily_pool(day)) pools += std::string(prize) + ",";
    }
    std::string pickups;
    std::string dinners;
    for (const int64_t seed : kSeeds) {
        // Three letters are enough to tell the rewards apart: "wayfarer_keys" gives "way" and
        // "warden_keys" gives "war". The cut is part of the digested text, so another length moves
        // the digest.
        for (int64_t index = 0; index < 300; ++index) pickups += arcade_pickup_for_seed(seed, index).substr(0, 3);
        for (int64_t index = 0; index < SNAKE_CRYSTAL_DINNER_SIZE; ++index) {
            dinners += snake_reward_food(index, seed).substr(0, 3);
        }
    }
    const engine::Array pool{"exp", "forge_stones", "hero", "random_ticket", "warden_keys", "cubes"};
    std::string wheels;
    for (int64_t seed = 0; seed < 1000; ++seed) {
        // Everything for one seed goes into a single string: sectors for versions 1, 2 and 4, then
        // version 10 with the pool and the ticket kind, then both mining versions. Reordering
        // these appends moves the digest even when no draw has changed.
        for (const int64_t version : {1, 2, 4}) wheels += std::to_string(dart_prize(seed, version)) + ",";
        wheels += std::to_string(dart_prize(seed, 10, pool)) + std::string(dart_ticket_reward(seed)) + ",";
        for (const int64_t version : {1, 2}) {
            const MiningResult mined = mining_result(seed, version);
            wheels += std::to_string(mined.prize);
            for (const int64_t symbol : mined.symbols) wheels += std::to_string(symbol);
        }
    }
    struct Row {
        const char* what;
        // A reference, so the strings must be complete before the loop below hashes them and must
        // outlive the rows.
        const std::string& draws;
        int64_t digest;
    };
    const Row rows[] = {
        {"fish of seeds 0..999", fish, 5045069014759931661LL},
        {"Darts pools of days -16..39", pools, 299992933234669732LL},
        {"key pickups", pickups, 6849410074257171627LL},
        {"seeded dinners", dinners, 5345418265571534796LL},
        {"Darts sectors, ticket kinds and reels", wheels, 147608820560289351LL},
    };
    for (const Row& row : rows) EXPECT_EQ(engine::value_hash(row.draws), row.digest) << row.what;
}

// Recounts 25 draws one by one through the functions that give single pickups and foods, then
// expects arcade_rewards to reach the same totals from the seed and the count alone.
TEST(MinigameSeeds, TheClaimCountsWhatTheViewsShow) {
    for (const int64_t seed : kSeeds) {
        ArcadeLoot shown = result_record::Result::success();
        ArcadeLoot dinner = result_record::Result::success();
        for (int64_t index = 0; index < 25; ++index) {
            const std::string_view pickup = arcade_pickup_for_seed(seed, index);
            shown.gems += pickup == "crystal" ? 1 : 0;
            shown.wayfarer_keys += pickup == "wayfarer_keys" ? 1 : 0;
            shown.warden_keys += pickup == "warden_keys" ? 1 : 0;
            // The arguments are index first here but seed first in arcade_pickup_for_seed. Both
            // are int64_t, so a swap compiles silently.
            const std::string_view food = snake_reward_food(index, seed);
            dinner.gems += food == "crystal" ? 1 : 0;
            dinner.wayfarer_keys += food == "wayfarer_keys" ? 1 : 0;
            dinner.warden_keys += food == "warden_keys" ? 1 : 0;
            dinner.exp_pickups += food == "exp" ? 1 : 0;
        }
        shown.cubes = 1;
        shown.score = 25;
        dinner.score = 25;
        EXPECT_EQ(arcade_rewards("stack", {{"floors", 25}, {"seed", seed}}, 8), shown) << seed;
        // Set only after the stack check, which passes no exp_pickups. The tower takes its 3 from
        // the reported run, while the catch game's exp is counted from the seeded foods above.
        shown.exp_pickups = 3;
        EXPECT_EQ(arcade_rewards("tower", {{"towers", 25}, {"exp_pickups", 3}, {"seed", seed}}, 8), shown) << seed;
        EXPECT_EQ(arcade_rewards("catch", {{"eaten", 25}, {"seed", seed}}, 9), dinner) << seed;
    }
}

}  // namespace
