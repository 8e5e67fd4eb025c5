/*
 * A bundle maps reward keys to amounts, and the tests follow it through its stages: bonus, quest
 * and chest choose it, apply adds it to a save and describe turns it into text. Choosing depends
 * on the arguments alone. Apply checks the whole bundle and the stored tickets before it writes,
 * so a refusal leaves the save untouched. All of this runs on ConfigFiles in memory.
 */
#include "Scripts/progress/reward_rotation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "engine/core/config_file.h"
#include "engine/core/log.h"
#include "tests/Scripts/support/config_text.h"

namespace {

using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;

// Screen kills are handed out one at a time, whatever amount is asked for: variants 4 and 9 ask
// for 3 and get 1. Negative variants are valid too, and -1 gives the same kind as 9.
TEST(RewardRotation, BonusByVariant) {
    struct Case {
        int64_t variant;
        int64_t amount;
        Dictionary bonus;
    };
    const Case cases[] = {
        {0, 3, {{"rolls", 3}}},          {1, 3, {{"fishing_tickets", 3}}},  {2, 1, {{"rolls", 1}}},
        {3, 1, {{"stack_tickets", 1}}},  {4, 3, {{"screen_kills", 1}}},     {9, 3, {{"screen_kills", 1}}},
        {11, 1, {{"tower_tickets", 1}}}, {13, 2, {{"fishing_tickets", 2}}}, {17, 1, {{"tower_tickets", 1}}},
        {-1, 1, {{"screen_kills", 1}}},  {-3, 1, {{"stack_tickets", 1}}},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(reward_rotation::bonus(test.variant, test.amount), test.bonus) << test.variant;
    }
    // These three kinds are left to the chest roll, so no variant in a long unbroken range may
    // yield them.
    for (int64_t variant = 0; variant < 60; ++variant) {
        const Dictionary bonus = reward_rotation::bonus(variant, 1);
        for (const char* never : {"darts_tickets", "dig_tickets", "catch_tickets"}) {
            EXPECT_FALSE(bonus.has(never)) << variant;
        }
    }
}

// The third argument raises the amounts from 1 and 25 to 3 and 75. The fourth keeps the amounts
// and shifts the variant: 2810 + 1 + 2 = 2813 gives tower tickets where the plain quest gives
// stack tickets.
TEST(RewardRotation, QuestBonusThenCrystals) {
    EXPECT_EQ(reward_rotation::quest(19670, 0, false, false), (Dictionary{{"rolls", 1}, {"crystals", 25}}));
    EXPECT_EQ(reward_rotation::quest(2810, 1, true, false), (Dictionary{{"stack_tickets", 3}, {"crystals", 75}}));
    EXPECT_EQ(reward_rotation::quest(2810, 1, true, true), (Dictionary{{"tower_tickets", 3}, {"crystals", 75}}))
        << "the Grand twin takes period + slot + 2";
    // The order of keys matters because describe names the rewards in bundle order.
    EXPECT_EQ(reward_rotation::quest(19670, 1, false, false).keys().front(), Variant("stack_tickets"))
        << "the bonus comes first";
}

// Each ticket kind owns a band of the roll that includes its lower end but not its upper one:
// 0.0249 still gives darts, 0.025 gives fishing. The bands end at 0.125, and from there up to and
// including 1.0 the roll is valid but wins nothing.
TEST(RewardRotation, ChestTicketRoll) {
    struct Case {
        double roll;
        Dictionary bundle;
        // Tells the two kinds of empty bundle apart: a valid roll that wins nothing stays silent,
        // while one outside 0 to 1, or NaN, logs an error.
        bool logged;
    };
    const Case cases[] = {
        {0.0, {{"darts_tickets", 1}}, false},
        {0.0249, {{"darts_tickets", 1}}, false},
        {0.025, {{"fishing_tickets", 1}}, false},
        {0.07, {{"dig_tickets", 1}}, false},
        {0.1, {{"catch_tickets", 1}}, false},
        {0.1249, {{"catch_tickets", 1}}, false},
        {0.125, {}, false},
        {1.0, {}, false},
        {-0.1, {}, true},
        {1.01, {}, true},
        {std::numeric_limits<double>::quiet_NaN(), {}, true},
    };
    for (const Case& test : cases) {
        // Created anew for each roll, so an error logged by one case cannot satisfy the next.
        engine::LogCapture log;
        EXPECT_EQ(reward_rotation::chest(19000, test.roll), test.bundle) << test.roll;
        EXPECT_EQ(log.contains(engine::LogLevel::Error, "Invalid chest ticket roll"), test.logged) << test.roll;
    }
    EXPECT_EQ(reward_rotation::chest(1, 0.06), reward_rotation::chest(99999, 0.06)) << "the day plays no part";
}

// Each key has its own place in the save, not always under the same name: tower_tickets is stored
// as tower in [play_tickets].
TEST(RewardRotation, ApplyGrantsEveryKey) {
    ConfigFile config = parsed("[currency]\ncrystals=-5\n\n[dice]\nrolls=2\n\n[chests]\nwarden_keys=1\n");
    const Dictionary bundle{{"crystals", 25},   {"rolls", 3},         {"screen_kills", 1}, {"wayfarer_keys", 2},
                            {"warden_keys", 1}, {"tower_tickets", 2}, {"exp", 80}};
    EXPECT_EQ(reward_rotation::apply(config, bundle), Result::success());
    // The stored -5 is raised to 0 first, then come 25 from the bundle and 56 from the level-up
    // caused by the EXP, 81 in all.
    EXPECT_EQ(config.get_value("currency", "crystals"), Variant(25 + 56)) << "a negative balance counts as 0";
    EXPECT_EQ(config.get_value("dice", "rolls"), Variant(5));
    EXPECT_EQ(config.get_value("consumables", "screen_kills"), Variant(1));
    EXPECT_EQ(config.get_value("chests", "wayfarer_keys"), Variant(2));
    EXPECT_EQ(config.get_value("chests", "warden_keys"), Variant(2));
    EXPECT_EQ(config.get_value("play_tickets", "tower"), Variant(2));
    EXPECT_EQ(config.get_value("hero", "level"), Variant(2)) << "80 EXP passes level 1 and pays its reward";
    // Called without the third argument, apply keeps no record in the run summary.
    EXPECT_FALSE(config.has_section_key("rewards", "run_summary"));
}

// With the third argument set, the amounts are also added to rewards/run_summary as doubles, the 5
// EXP among them.
TEST(RewardRotation, FromARunEveryGainButExpGoesToTheRunSummary) {
    ConfigFile config;
    EXPECT_EQ(reward_rotation::apply(config, Dictionary{{"tower_tickets", 2}, {"warden_keys", 1}, {"exp", 5}}, true),
              Result::success());
    EXPECT_TRUE(engine::strict_equals(config.get_value("rewards", "run_summary"),
                                      Dictionary{{"tower_tickets", 2.0}, {"warden_keys", 1.0}, {"exp", 5.0}}));
}

// One bad key spoils the whole bundle: in the third case the 2 rolls are fine but must not be
// added, as the key after them is refused. Amounts have to be whole and above zero. A key that is
// not text, as in the last case, is reported with the amount message even though its amount is 1.
TEST(RewardRotation, ABadBundleChangesNothing) {
    struct Case {
        Dictionary bundle;
        const char* logged;
    };
    const Case cases[] = {
        {{{"crystals", 0}}, "Invalid rotating reward amount"},
        {{{"crystals", 1.5}}, "Invalid rotating reward amount"},
        {{{"rolls", 2}, {"storm_blade:0", 1}}, "Invalid rotating reward kind: storm_blade:0"},
        {{{"crystals", 5}, {"overlay_2", 1}}, "Invalid rotating reward kind: overlay_2"},
        {{{1, 1}}, "Invalid rotating reward amount"},
    };
    for (const Case& test : cases) {
        ConfigFile config = parsed("[currency]\ncrystals=10\n");
        const std::string before = config.encode_to_text();
        engine::LogCapture log;
        EXPECT_EQ(reward_rotation::apply(config, test.bundle), Result::failure("Rewards could not be read. Nothing was claimed."));
        EXPECT_EQ(config.encode_to_text(), before);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, test.logged)) << test.logged;
    }
}

// The bundle holds no tickets, yet the damaged fishing count refuses it. The absent [currency]
// section shows that tickets are read before crystals are written.
TEST(RewardRotation, UnreadableTicketsRefuseEveryBundle) {
    ConfigFile config = parsed("[play_tickets]\nfishing=\"many\"\n");
    engine::LogCapture log;
    EXPECT_EQ(reward_rotation::apply(config, Dictionary{{"crystals", 5}}),
              Result::failure("Play tickets could not be read. Your tickets were kept."));
    EXPECT_FALSE(config.has_section("currency"));
}

// An empty bundle is a success, not an error, and even with the run flag set it leaves no summary
// behind.
TEST(RewardRotation, AnEmptyBundleChangesNothing) {
    ConfigFile config = parsed("[currency]\ncrystals=10\n");
    const std::string before = config.encode_to_text();
    EXPECT_EQ(reward_rotation::apply(config, Dictionary{}, true), Result::success());
    EXPECT_EQ(config.encode_to_text(), before);
    EXPECT_EQ(reward_rotation::describe(Dictionary{}), "");
}

// Keys are shown under display names, such as cubes for rolls, that stay in the plural for an
// amount of 1. Large amounts are shortened: 1250 becomes 1.3k.
TEST(RewardRotation, DescribeInBundleOrder) {
    EXPECT_EQ(reward_rotation::describe(Dictionary{{"rolls", 1}, {"crystals", 25}, {"exp", 7}}),
              "+1 cubes, +25 crystals, +7 hero EXP");
    EXPECT_EQ(reward_rotation::describe(Dictionary{{"tower_tickets", 3},
                                                   {"screen_kills", 1},
                                                   {"exp", 1250},
                                                   {"wayfarer_keys", 1},
                                                   {"warden_keys", 2},
                                                   {"dig_tickets", 1}}),
              "+3 Tower Swing tickets, +1 Soul Bursts, +1.3k hero EXP, +1 Wayfarer's Keys, +2 Warden's Keys, "
              "+1 Dungeon Run tickets");
}

}  // namespace
