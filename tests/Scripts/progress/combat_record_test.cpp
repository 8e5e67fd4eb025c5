/*
 * Sends the results of a run to equipment_progress::record_combat and checks that one call stores
 * hero EXP, quest counts, gear, tickets and monster discoveries together or changes nothing. Tests
 * write a save, send a record with just the fields they need and read the stored sections back.
 * Bad amounts, a part that cannot be applied and a failed commit are checked by the save's bytes.
 * The last two tests cover the rolls that decide whether a boss or a chest drops gear; they take
 * the roll as an argument and need no save.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;
using equipment_progress::GearDrop;
using progress_testing::kNow;
using progress_testing::SaveTest;
using save_testing::SaveBuilder;

Result fail(std::string_view message) { return Result::failure(message); }

const Result kSaved = Result::success("Combat progress saved.");
const Result kInvalid = fail("Invalid combat progress. Rewards were not changed.");

class CombatRecordTest : public SaveTest {
protected:
    Variant value(std::string_view section, std::string_view key) const { return stored().get_value(section, key); }
    // Hero EXP is stored as a whole part in exp and hundredths in exp_units, so 2 and 19 read as
    // 2.19.
    double hero_exp() const {
        return static_cast<double>(value("hero", "exp").as_int()) +
               static_cast<double>(value("hero", "exp_units").as_int()) / 100.0;
    }
};

TEST_F(CombatRecordTest, KillsBossesAndPickupsPayHeroExpAndCountForQuests) {
    put_save(SaveBuilder());
    EXPECT_EQ(equipment_progress::record_combat({.kills = 10,
                                                 .bosses = 1,
                                                 .pickup_exp = 2.0,
                                                 .kills_by_enemy = {{"croc", 7}, {"bat", 3}},
                                                 .weapon_damage = {{"wep_01", 1250}}}),
              kSaved);
    // Of this, 2.0 is the pickup and 0.19 comes from the kills and the boss.
    EXPECT_DOUBLE_EQ(hero_exp(), 2.19);
    for (const std::string_view section : {"daily", "weekly"}) {
        EXPECT_EQ(value(section, "kills"), Variant(10));
        EXPECT_EQ(value(section, "bosses"), Variant(1));
        EXPECT_EQ(value(section, "kill_croc"), Variant(7));
        EXPECT_EQ(value(section, "kill_bat"), Variant(3));
        EXPECT_EQ(value(section, "damage_wep_01"), Variant(1250));
    }
    EXPECT_EQ(value("rewards", "run_summary").as_dictionary().get("exp"), Variant(2.19));
}

TEST_F(CombatRecordTest, HardRunsCountForQuestsButPayNoHeroExp) {
    put_save(SaveBuilder().set(save_keys::CAMPAIGN_MODE, "hard").set(save_keys::HIGHEST_CLEARED, 5));
    EXPECT_EQ(equipment_progress::record_combat({.kills = 10, .bosses = 1, .pickup_exp = 2.0}), kSaved);
    // Null, not 0: hero EXP is not written at all, though the same call still adds its 10 kills to
    // the daily count.
    EXPECT_EQ(value("hero", "exp"), Variant());
    EXPECT_EQ(value("daily", "kills"), Variant(10));
}

TEST_F(CombatRecordTest, AnEncounterAloneDiscoversAndStartsTheDay) {
    // The stored day is an old one, so the record moves period to the day of kNow and clears the
    // 99 kills. It does so even though the report holds no kills.
    put_current_save("\n[daily]\nperiod=3\nkills=99\n");
    EXPECT_EQ(equipment_progress::record_combat({.encounters = {"croc", "croc_boss"}}), kSaved);
    EXPECT_EQ(value("monsters", "seen"), Variant(Array{"croc", "croc_boss"}));
    EXPECT_EQ(value("daily", "period"), Variant(engine::utc_day(kNow)));
    EXPECT_EQ(value("daily", "kills"), Variant(0));
    EXPECT_EQ(value("hero", "exp"), Variant());
}

TEST_F(CombatRecordTest, APickedUpDropIsGrantedAndCountedForTheRun) {
    // The key is written as id:tier. frost_mail:1 is already marked unseen, so it must not be
    // listed twice when another copy arrives, and just dawn_blade:0 is added.
    put_save(SaveBuilder().set(save_keys::UNSEEN, Array{"frost_mail:1"}));
    EXPECT_EQ(
        equipment_progress::record_combat({.kills = 1, .bosses = 1, .drops = {{"frost_mail", 1}, {"dawn_blade", 0}}}),
        kSaved);
    EXPECT_EQ(value("equipment", "inventory"), Variant(Dictionary{{"frost_mail:1", 1}, {"dawn_blade:0", 1}}));
    EXPECT_EQ(value("equipment", "unseen"), Variant(Array{"frost_mail:1", "dawn_blade:0"}));
    EXPECT_EQ(value("rewards", "pending").as_array().size(), 2U);
    EXPECT_EQ(value("rewards", "run_summary").as_dictionary().get("equipment"), Variant(2.0));
    const Array menu = value("rewards", "menu").as_array();
    for (const Variant& entry : menu) {
        EXPECT_FALSE(engine::starts_with(entry.as_dictionary().get("key").as_string(), "gear_"))
            << "gear of a run is left to the run summary";
    }
}

TEST_F(CombatRecordTest, ChestTicketsGoToTheRunSummary) {
    put_save(SaveBuilder());
    EXPECT_EQ(equipment_progress::record_combat({.bonus_rewards = Dictionary{{"dig_tickets", 1}}}), kSaved);
    EXPECT_EQ(value("play_tickets", "dig"), Variant(1));
    EXPECT_EQ(value("rewards", "run_summary").as_dictionary().get("dig_tickets"), Variant(1.0));
}

TEST_F(CombatRecordTest, InvalidAmountsAreRefusedBeforeTheSaveIsRead) {
    put_save(SaveBuilder());
    // Building the table below already makes the calls, so the bytes must be taken first.
    const std::string before = save_bytes();
    // NaN is not less than 0, so a check for negative amounts alone would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Result answer;
    };
    const Case cases[] = {
        {"more bosses than kills", equipment_progress::record_combat({.kills = 3, .bosses = 4})},
        {"negative kills", equipment_progress::record_combat({.kills = -1})},
        {"pickup EXP not a number", equipment_progress::record_combat({.kills = 1, .pickup_exp = nan})},
        {"negative pickup EXP", equipment_progress::record_combat({.kills = 1, .pickup_exp = -1})},
        {"negative kills of a kind", equipment_progress::record_combat({.kills = 1, .kills_by_enemy = {{"croc", -1}}})},
        {"negative weapon damage", equipment_progress::record_combat({.kills = 1, .weapon_damage = {{"wep_01", -5}}})},
        {"a drop of no set item",
         equipment_progress::record_combat({.kills = 1, .bosses = 1, .drops = {{"wep_01", 0}}})},
        {"a drop of no tier",
         equipment_progress::record_combat({.kills = 1, .bosses = 1, .drops = {{"storm_blade", 5}}})},
    };
    for (const Case& test : cases) EXPECT_EQ(test.answer, kInvalid) << test.name;
    EXPECT_EQ(save_bytes(), before);
}

TEST_F(CombatRecordTest, AnyFailingStepLeavesTheSaveAsItWas) {
    struct Case {
        const char* name;
        std::string save;
        std::vector<std::string> encounters;
        Dictionary bonus;
        Result failure;
    };
    // Each report also holds five kills and a valid drop, which must not be kept when another part
    // fails. In the first case croc is a known monster and comes before the unknown one, yet it is
    // not stored as seen either. A bonus of 0 crystals is refused, not ignored.
    const Case cases[] = {
        {"unknown monster", "", {"croc", "dragon_king"}, {}, fail("Monster encounter could not save. Please retry.")},
        {"damaged collection",
         "\n[monsters]\nseen=5\n",
         {},
         {},
         fail("Monster discoveries could not be read. Your collection was kept.")},
        {"bad chest bundle",
         "",
         {},
         Dictionary{{"crystals", 0}},
         fail("Rewards could not be read. Nothing was claimed.")},
        {"damaged tickets",
         "\n[play_tickets]\ndig=-1\n",
         {},
         Dictionary{{"dig_tickets", 1}},
         fail("Play tickets could not be read. Your tickets were kept.")},
    };
    for (const Case& test : cases) {
        put_current_save(test.save);
        const std::string before = save_bytes();
        engine::LogCapture log;
        // Designated initializers must follow the order in which the struct declares its fields,
        // so these cannot be rearranged freely.
        EXPECT_EQ(equipment_progress::record_combat({.kills = 5,
                                                     .drops = {{"storm_blade", 0}},
                                                     .pickup_exp = 1,
                                                     .bonus_rewards = test.bonus,
                                                     .encounters = test.encounters}),
                  test.failure)
            << test.name;
        EXPECT_EQ(save_bytes(), before) << test.name;
    }
}

TEST_F(CombatRecordTest, AFailedCommitKeepsNothingSoTheRunSendsItAgain) {
    put_save(SaveBuilder());
    const std::string before = save_bytes();
    {
        // The faulty layer lives in this block only, so the second attempt below can write.
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_on(engine::FileStep::Write, ".pending");
        engine::LogCapture log;
        EXPECT_EQ(equipment_progress::record_combat({.kills = 4}),
                  fail("Could not save. Nothing changed. Please retry."));
    }
    EXPECT_EQ(save_bytes(), before);
    // The run still holds its 4 unsaved kills and sends them with 6 new ones. A total of 10
    // instead of 14 shows that the failed call counted nothing.
    EXPECT_EQ(equipment_progress::record_combat({.kills = 4 + 6}), kSaved);
    EXPECT_EQ(value("daily", "kills"), Variant(10));
}

TEST(GearDrops, RollsChapterAndItemIndex) {
    struct Case {
        bool boss;
        int64_t chapter;
        double roll;
        int64_t item_index;
        std::optional<GearDrop> drop;
    };
    // A boss roll of exactly 0.0025 drops nothing, while 0.0024 does; for a chest at chapter 1,
    // 0.001 is already too high. The tier depends on chapter and roll: 0.0024 gives tier 2 at
    // chapter 7 but tier 0 at chapter 3, and 0.0004 gives tier 0 at chapter 7. The item index
    // wraps round 15 items, so 15 is storm_blade again and -1 is dawn_charm, the same as 14.
    const Case cases[] = {
        {true, 7, 0.0025, 0, std::nullopt},
        {true, 7, 0.0024, 0, GearDrop{"storm_blade", 2}},
        {true, 7, 0.0004, 1, GearDrop{"storm_mail", 0}},
        {true, 3, 0.0024, 2, GearDrop{"storm_charm", 0}},
        {true, 4, 0.001, 14, GearDrop{"dawn_charm", 1}},
        {true, 25, 0.0, 15, GearDrop{"storm_blade", 0}},
        {true, 25, 0.002, -1, GearDrop{"dawn_charm", 2}},
        {false, 1, 0.001, 0, std::nullopt},
        {false, 9, 0.0009, 3, GearDrop{"ember_blade", 2}},
        {false, 0, 0.0, 0, GearDrop{"storm_blade", 0}},
    };
    for (const Case& test : cases) {
        const auto drop = test.boss ? equipment_progress::boss_drop(test.chapter, test.roll, test.item_index)
                                    : equipment_progress::chest_drop(test.chapter, test.roll, test.item_index);
        EXPECT_EQ(drop, test.drop) << test.chapter << " " << test.roll << " " << test.item_index;
    }
}

TEST(GearDrops, ARollOutsideZeroToOneIsAnError) {
    for (const double roll :
         {1.5, -0.1, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        engine::LogCapture log;
        EXPECT_EQ(equipment_progress::chest_drop(1, roll, 0), std::nullopt) << roll;
        // An empty answer is also what an unlucky roll gives, so the logged error is what tells a
        // bad roll apart.
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid equipment drop roll"));
    }
}

}  // namespace
