/*
 * Pins what each arcade game pays for a reported play, by game, rule version and performance.
 * Older versions keep their own rates and limits, so a change to one version must leave the rows
 * of the others intact. A valid report yields a full loot value, while a report out of bounds
 * yields a failure for the player and an error line in the log. Versions that draw pickups from a
 * seed are checked by their totals, and the draw itself by its frequencies over many seeds.
 */
#include "Scripts/progress/arcade_rewards.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/rng.h"

namespace {

using engine::Dictionary;
using minigame_progress::ArcadeLoot;
using minigame_progress::arcade_rewards;
using result_record::Result;

// The arguments are six integers in a row, so swapping two of them still compiles. The order is
// gems, cubes, wayfarer keys, warden keys, EXP pickups, score.
ArcadeLoot loot(int64_t gems, int64_t cubes, int64_t wayfarer, int64_t warden, int64_t exp, int64_t score) {
    ArcadeLoot answer = Result::success();
    answer.gems = gems;
    answer.cubes = cubes;
    answer.wayfarer_keys = wayfarer;
    answer.warden_keys = warden;
    answer.exp_pickups = exp;
    answer.score = score;
    return answer;
}

// The rows sit on the edges of each rule. Version 1 of stack pays 5 gems a floor, so 7 floors give
// 35, but 30 floors stop at 50; the warden key appears between 7 and 8 floors. Version 6 of dig
// pays 0.8 gems a second, so 30 seconds give 24. Version 5 of catch splits 52 eaten into 40 gems,
// 10 EXP and one key of each kind.
TEST(ArcadeRewards, FixedPayoutsByGameAndVersion) {
    struct Row {
        const char* kind;
        int64_t version;
        Dictionary performance;
        ArcadeLoot answer;
    };
    const Row rows[] = {
        {"stack", 1, {{"floors", 30}}, loot(50, 2, 0, 1, 0, 30)},
        {"stack", 1, {{"floors", 7}}, loot(35, 1, 0, 0, 0, 7)},
        {"stack", 1, {{"floors", 8}}, loot(40, 1, 0, 1, 0, 8)},
        {"stack", 2, {{"floors", 13}}, loot(26, 0, 0, 0, 0, 13)},
        {"stack", 4, {{"floors", 12}}, loot(24, 0, 0, 0, 0, 12)},
        {"stack", 4, {{"floors", 25}}, loot(75, 1, 0, 1, 0, 25)},
        {"stack", 8, {{"floors", 0}, {"seed", 99}}, loot(0, 0, 0, 0, 0, 0)},
        {"dig", 6, {{"seconds", 30}}, loot(24, 0, 0, 0, 0, 30)},
        {"dig", 6, {{"seconds", 1}}, loot(1, 0, 0, 0, 0, 1)},  // 0.8 rounds up
        {"dig", 6, {{"seconds", 60}, {"won", true}}, loot(75, 1, 0, 1, 0, 60)},
        {"dig", 7, {{"seconds", 41}, {"crystals", 25}, {"exp_pickups", 100}, {"warden_keys", 2}},
         loot(25, 0, 0, 2, 100, 41)},
        {"dig", 7, {{"seconds", 60}, {"won", true}, {"crystals", 3}, {"exp_pickups", 0}, {"wayfarer_keys", 1}},
         loot(3, 1, 1, 0, 0, 60)},
        {"tower", 1, {{"towers", 10}}, loot(24, 0, 0, 0, 0, 10)},
        {"tower", 2, {{"towers", 20}, {"won", true}}, loot(75, 1, 0, 1, 0, 20)},
        {"catch", 1, {{"gems", 40}, {"cubes", 2}, {"tickets", 2}, {"score", 1000}}, loot(25, 1, 0, 1, 0, 1000)},
        {"catch", 2, {{"gems", 3}, {"cubes", 0}, {"tickets", 0}, {"score", 12}}, loot(3, 0, 0, 0, 0, 12)},
        {"catch", 3, {{"gems", 49}}, loot(49, 0, 0, 0, 0, 49)},
        {"catch", 3, {{"gems", 50}}, loot(50, 0, 0, 1, 0, 50)},
        {"catch", 5, {{"eaten", 26}}, loot(20, 0, 1, 0, 5, 26)},
        {"catch", 5, {{"eaten", 52}}, loot(40, 0, 1, 1, 10, 52)},
    };
    for (const Row& row : rows) {
        // The trace carries the performance too, because game and version alone are shared by
        // several rows.
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.version) + " " +
                     engine::Variant(row.performance).to_string());
        EXPECT_EQ(arcade_rewards(row.kind, row.performance, row.version), row.answer);
    }
}

// Limits belong to a version: 30 floors are accepted for stack version 1 and 31 refused, while
// version 8 already refuses 26. Types are strict as well, so 3.0 and "3" are refused where the
// integer 3 is expected, and a missing count is not read as zero. In tower version 8 the EXP
// pickups may not exceed the towers, so 3 for 2 towers fails.
TEST(ArcadeRewards, ReportsOutOfBoundsKeepThePlay) {
    struct Row {
        const char* kind;
        int64_t version;
        Dictionary performance;
        const char* log_line;
        const char* message;
    };
    const char* stack = "Tower score could not be read. Your play was kept.";
    const char* dungeon = "Dungeon progress could not be read. Your play was kept.";
    const char* dungeon_loot = "Dungeon rewards could not be read. Your play was kept.";
    const char* tower = "Tower progress could not be read. Your play was kept.";
    const char* snake = "Snake score could not be read. Your play was kept.";
    const char* basket = "Basket rewards could not be read. Your play was kept.";
    // The log line names the game and the field at fault, while the message is the text for the
    // player. Dig version 7 has two failures of its own, one for the time and one for the pickup
    // counts, and the row without seconds gets the first.
    const Row rows[] = {
        {"stack", 8, {{"floors", 26}}, "Invalid Block Stack score", stack},
        {"stack", 1, {{"floors", 31}}, "Invalid Block Stack score", stack},
        {"stack", 2, {{"floors", 26}}, "Invalid Block Stack score", stack},
        {"stack", 8, {{"floors", -1}}, "Invalid Block Stack score", stack},
        {"stack", 8, {{"floors", 3.0}}, "Invalid Block Stack score", stack},
        {"stack", 8, {{"floors", "3"}}, "Invalid Block Stack score", stack},
        {"stack", 8, {}, "Invalid Block Stack score", stack},
        {"dig", 6, {{"seconds", 61}}, "Invalid Dungeon Run progress", dungeon},
        {"dig", 7, {{"crystals", 1}, {"exp_pickups", 0}}, "Invalid Dungeon Run progress", dungeon},
        {"dig", 7, {{"seconds", 10}, {"crystals", 26}, {"exp_pickups", 0}}, "Invalid Dungeon Run pickup count",
         dungeon_loot},
        {"dig", 7, {{"seconds", 10}, {"crystals", 2}}, "Invalid Dungeon Run pickup count", dungeon_loot},
        {"dig", 7, {{"seconds", 10}, {"crystals", 2}, {"exp_pickups", 101}}, "Invalid Dungeon Run pickup count",
         dungeon_loot},
        {"dig", 7, {{"seconds", 10}, {"crystals", 2}, {"exp_pickups", 0}, {"warden_keys", 101}},
         "Invalid Dungeon Run pickup count", dungeon_loot},
        {"tower", 8, {{"towers", 26}}, "Invalid Tower Swing progress", tower},
        {"tower", 2, {{"towers", 21}}, "Invalid Tower Swing progress", tower},
        {"tower", 8, {{"towers", 2}, {"exp_pickups", 3}}, "Invalid Tower Swing EXP pickup count",
         "Tower EXP rewards could not be read. Your play was kept."},
        {"catch", 9, {{"eaten", 26}}, "Invalid Snake dinner count", snake},
        {"catch", 5, {{"eaten", 53}}, "Invalid Snake dinner count", snake},
        {"catch", 3, {{"gems", 51}}, "Invalid Snake gem count", snake},
        {"catch", 1, {{"gems", 1}, {"cubes", 3}, {"tickets", 0}, {"score", 0}}, "Invalid Catch & Dodge result: cubes",
         basket},
        {"catch", 2, {{"gems", 1}, {"cubes", 0}, {"tickets", 0}}, "Invalid Catch & Dodge result: score", basket},
        {"darts", 10, {}, "Unknown arcade result", "Unknown arcade game."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(row.version) + " " +
                     engine::Variant(row.performance).to_string());
        engine::LogCapture log;
        // The expected loot is built from a failure alone, without setting a count, so a refused
        // report must not carry a partial payout.
        EXPECT_EQ(arcade_rewards(row.kind, row.performance, row.version), ArcadeLoot(Result::failure(row.message)));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, row.log_line));
    }
}

// The seed decides which pickup each step gives, not how many there are, so the sums hold for each
// seed tried. The seeds include 0 and 4294967295, the largest 32-bit unsigned value.
TEST(ArcadeRewards, SeededRoundsCountTheirDrawnPickups) {
    for (const int64_t seed : {0LL, 7LL, 4294967295LL}) {
        SCOPED_TRACE(seed);
        const ArcadeLoot stack = arcade_rewards("stack", {{"floors", 25}, {"seed", seed}}, 8);
        EXPECT_EQ(stack.gems + stack.wayfarer_keys + stack.warden_keys, 25) << "one pickup per floor";
        EXPECT_EQ(stack.cubes, 1);
        // With 24 towers the run stops one short of the 25 that version 8 allows, and no cube is
        // paid. The EXP pickups are counted beside the 24 drawn ones and do not replace them.
        const ArcadeLoot tower = arcade_rewards("tower", {{"towers", 24}, {"exp_pickups", 24}, {"seed", seed}}, 8);
        EXPECT_EQ(tower.gems + tower.wayfarer_keys + tower.warden_keys, 24);
        EXPECT_EQ(tower.cubes, 0);
        EXPECT_EQ(tower.exp_pickups, 24);
        // Each fifth dinner is EXP, so 25 eaten give 5, and the other 20 are drawn as gems or
        // keys.
        const ArcadeLoot snake = arcade_rewards("catch", {{"eaten", 25}, {"seed", seed}}, 9);
        EXPECT_EQ(snake.exp_pickups, 5);
        EXPECT_EQ(snake.gems + snake.wayfarer_keys + snake.warden_keys, 20);
        EXPECT_EQ(snake.cubes, 0);
    }
}

TEST(ArcadeRewards, PickupRollsNearTheirChances) {
    int64_t wayfarer = 0;
    int64_t warden = 0;
    constexpr int64_t draws = 200000;
    for (int64_t index = 0; index < draws; ++index) {
        // The index is split into 2000 seeds with 100 positions each, so the draw is tested across
        // positions within a round as well as across seeds.
        const std::string_view kind = minigame_progress::arcade_pickup_for_seed(index / 100, index % 100);
        wayfarer += kind == "wayfarer_keys" ? 1 : 0;
        warden += kind == "warden_keys" ? 1 : 0;
    }
    // About 2000 wayfarer and 1000 warden keys are expected. For independent draws the standard
    // deviations would be near 0.00022 and 0.00016, so the tolerances are about nine times as wide
    // and a failure points to a changed chance rather than bad luck.
    EXPECT_NEAR(static_cast<double>(wayfarer) / draws, 0.01, 0.002);
    EXPECT_NEAR(static_cast<double>(warden) / draws, 0.005, 0.0015);
}

// Indices count from 0. A seeded round has 25 dinners, so 25 is already outside, and the fixed
// list has 52, so 52 is outside there. Both answer with an empty name and log an error. Index 4 is
// the fifth dinner and gives EXP; index 25 is the 26th, which is why 26 eaten pay a wayfarer key
// in the payout table.
TEST(ArcadeRewards, DinnerIndicesOutsideTheirDinner) {
    engine::LogCapture log;
    EXPECT_EQ(minigame_progress::snake_reward_food(25, 1), "");
    EXPECT_EQ(minigame_progress::snake_reward_food(-1, 1), "");
    EXPECT_EQ(minigame_progress::snake_food(52), "");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid Snake reward pickup index"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid Snake dinner index"));
    EXPECT_EQ(minigame_progress::snake_reward_food(4, 1), "exp");
    EXPECT_EQ(minigame_progress::snake_food(25), "wayfarer_keys");
    EXPECT_EQ(minigame_progress::snake_food(30), "exp");
    EXPECT_EQ(minigame_progress::snake_food(51), "warden_keys");
}

}  // namespace
