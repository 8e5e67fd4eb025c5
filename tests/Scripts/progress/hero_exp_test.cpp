/*
 * Tests hero EXP from the amount earned to the level reward, along with the save operations that
 * read or spend what was earned. The plain HeroExp tests call meta_progress::apply_hero_exp on a
 * ConfigFile in memory and inspect the keys it changes. The HeroExpTest fixture works on a stored
 * save instead, writing it first where a test needs one and reading it back after the call.
 * Failure cases check that a refused or failed operation leaves the stored amounts alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "save_fixture.h"
#include "tests/Scripts/support/config_text.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using progress_testing::SaveTest;
using save_testing::SaveBuilder;

using HeroExpTest = SaveTest;

// EXP is kept as two integers: exp holds whole points and exp_units the hundredths from 0 to 99.
// So 69.99 is stored as 69 and 99.
struct Hero {
    int64_t level;
    int64_t exp;
    int64_t exp_units;
};

Hero hero_of(const ConfigFile& copy) {
    return {copy.get_value("hero", "level").as_int(), copy.get_value("hero", "exp").as_int(),
            copy.get_value("hero", "exp_units").as_int()};
}

TEST(HeroExp, HundredthsAddUpExactly) {
    ConfigFile copy;
    // A running sum of 0.01 in doubles drifts away from 1. Counting in hundredths lands on exactly
    // one point with no units left over.
    for (int i = 0; i < 100; ++i) meta_progress::apply_hero_exp(copy, 0.01);
    EXPECT_EQ(hero_of(copy).exp, 1);
    EXPECT_EQ(hero_of(copy).exp_units, 0);

    ConfigFile almost;
    meta_progress::apply_hero_exp(almost, 69.99);
    EXPECT_EQ(hero_of(almost).level, 1);
    EXPECT_EQ(hero_of(almost).exp, 69);
    EXPECT_EQ(hero_of(almost).exp_units, 99);
    // Level 1 needs 70 EXP, so this last hundredth completes the level and both counters return to
    // 0.
    meta_progress::apply_hero_exp(almost, 0.01);
    EXPECT_EQ(hero_of(almost).level, 2);
    EXPECT_EQ(hero_of(almost).exp, 0);
    EXPECT_EQ(hero_of(almost).exp_units, 0);
}

TEST(HeroExp, SeveralLevelsPayEachLevelReward) {
    ConfigFile copy = parsed("[currency]\ncrystals=8\n");
    // Levels 1 to 4 need 70 + 100 + 130 + 160 = 460, which leaves 40 at level 5. The four rewards
    // pay 56 + 59 + 62 + 65 = 242 crystals on top of the 8 already there, and the only cube comes
    // from level 3.
    meta_progress::apply_hero_exp(copy, 500);
    EXPECT_EQ(hero_of(copy).level, 5);
    EXPECT_EQ(hero_of(copy).exp, 40);
    EXPECT_EQ(copy.get_value("currency", "crystals"), Variant(8 + 242));
    EXPECT_EQ(copy.get_value("dice", "rolls"), Variant(1));
    const Array pending = copy.get_value("rewards", "pending").as_array();
    ASSERT_EQ(pending.size(), 4U);
    for (size_t i = 0; i < pending.size(); ++i) {
        // Rewards queue in the order they were earned, so index 0 belongs to level 2, the first
        // level reached.
        EXPECT_EQ(pending[i], Variant(meta_progress::level_rewards(static_cast<int64_t>(i) + 2)));
    }
    EXPECT_EQ(pending.back().as_dictionary().get("unlocks"), Variant(Array{"Expedition"}));
    EXPECT_FALSE(copy.has_section_key("rewards", "run_summary")) << "not from a run";
}

TEST(HeroExp, RunEXPGoesToTheRunSummaryAndHardRunsPayNothing) {
    ConfigFile normal;
    // The third argument marks EXP as coming from a run. Only then is a run_summary kept, with the
    // totals of crystals, cubes, levels and EXP gained.
    meta_progress::apply_hero_exp(normal, 500, true);
    EXPECT_TRUE(
        engine::strict_equals(normal.get_value("rewards", "run_summary"),
                              Dictionary{{"crystals", 242.0}, {"rolls", 1.0}, {"levels", 4.0}, {"exp", 500.0}}));

    const std::string hard_save = "[progress]\nmode=\"hard\"\n";
    ConfigFile hard = parsed(hard_save);
    meta_progress::apply_hero_exp(hard, 500, true);
    // Comparing the whole encoded text shows that no section is added, not even an empty reward
    // list.
    EXPECT_EQ(hard.encode_to_text(), hard_save);
    meta_progress::apply_hero_exp(hard, 500);
    EXPECT_EQ(hero_of(hard).level, 5) << "only run EXP is withheld in Hard";
}

TEST(HeroExp, InvalidAmountsChangeNothing) {
    // Infinity and NaN are not amounts at all, and 1e300 is finite but far too large to hold as a
    // 64-bit count of hundredths. Each has to be refused before any key is touched, which the text
    // comparison confirms.
    for (const double amount : {-1.0, -0.01, std::numeric_limits<double>::infinity(), std::nan(""), 1e300}) {
        SCOPED_TRACE(amount);
        ConfigFile copy = parsed("[hero]\nlevel=2\nexp=5\n");
        engine::LogCapture log;
        meta_progress::apply_hero_exp(copy, amount, true);
        EXPECT_EQ(copy.encode_to_text(), "[hero]\nlevel=2\nexp=5\n");
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid hero EXP reward"));
    }
}

TEST(HeroExp, StoredEXPBeyondTheLevelsNeedPaysOneLevelAtMost) {
    struct Case {
        const char* hero;
        int64_t level;
    };
    // Level 40 needs 1240 EXP, so the stored 99999999999 would pay for a long chain of levels if
    // it were taken at face value. The excess is cut back with a warning, and the hero gains a
    // single level.
    const Case cases[] = {
        {"level=1\nexp=1000000000000\n", 2},
        {"level=1\nexp=1000000000000\nexp_units=99\n", 2},
        {"level=40\nexp=99999999999\n", 41},
        {"level=3\nexp=1000000000000\n", 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.hero);
        ConfigFile copy = parsed(std::string("[hero]\n") + test.hero);
        engine::LogCapture log;
        meta_progress::apply_hero_exp(copy, 1);
        EXPECT_EQ(hero_of(copy).level, test.level);
        EXPECT_EQ(copy.get_value("rewards", "pending").as_array().size(), 1U);
        // A limit on the text size catches a reward list that grew with the bad number, as well as
        // the single pending entry checked above.
        EXPECT_LT(copy.encode_to_text().size(), 400U);
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "hero/exp is out of range"));
    }
}

TEST(HeroExp, EachLevelPaysItsCrystalsCubesAndUnlocks) {
    struct Reward {
        int64_t level;
        int64_t exp_from_level_before;
        int64_t crystals;
        int64_t rolls;
        Array unlocks;
    };
    // Crystals are 50 + 3 per level, with 50 more at each tenth level: level 10 gives 80 + 50 =
    // 130. In these rows a level divisible by 3 gives one cube and a tenth level gives three, so
    // level 30 gets both and pays 4.
    const Reward rewards[] = {
        {2, 70, 56, 0, {}},
        {3, 100, 59, 1, {}},
        {4, 130, 62, 0, {}},
        {5, 160, 65, 0, {"Expedition"}},
        {6, 190, 68, 1, {}},
        {9, 280, 77, 1, {}},
        {10, 310, 130, 3, {"Survival"}},
        {11, 340, 83, 0, {}},
        {12, 370, 86, 1, {}},
        {20, 610, 160, 3, {}},
        {30, 910, 190, 4, {}},
    };
    for (const Reward& reward : rewards) {
        SCOPED_TRACE(reward.level);
        EXPECT_EQ(meta_progress::exp_to_next(reward.level - 1), reward.exp_from_level_before);
        const Dictionary expected{{"kind", "hero_level"},  {"level", reward.level}, {"crystals", reward.crystals},
                                  {"rolls", reward.rolls}, {"screen_kills", 0},     {"unlocks", reward.unlocks}};
        EXPECT_TRUE(engine::strict_equals(meta_progress::level_rewards(reward.level), expected));
    }
    int64_t to_eleven = 0;
    // Each level needs 30 EXP more than the one before, so the ten steps from 70 to 340 add up to
    // 2050.
    for (int64_t level = 1; level < 11; ++level) to_eleven += meta_progress::exp_to_next(level);
    EXPECT_EQ(to_eleven, 2050);
}

TEST(HeroExp, ShareOfALevelRoundsUpFromItsExactValue) {
    struct Share {
        int64_t level;
        double fraction;
        int64_t exp;
    };
    // The share is rounded up, but only from its exact value: 7% of 100 comes out slightly above 7
    // in doubles, and a plain ceiling would give 8. A third of level 3 shows real rounding, 130 *
    // 0.33 = 42.9 to 43. Level 0 counts as level 1, so 0.2 of 70 gives 14.
    const Share shares[] = {{1, 0.1, 7}, {5, 0.1, 19}, {2, 0.15, 15}, {2, 0.07, 7}, {0, 0.2, 14}, {3, 0.33, 43}};
    for (const Share& share : shares) {
        SCOPED_TRACE(std::to_string(share.level) + " x " + std::to_string(share.fraction));
        EXPECT_EQ(meta_progress::percentage_exp(share.level, share.fraction), share.exp);
    }
}

TEST(HeroExp, FormatExpShowsThousandsWithOneDecimal) {
    struct Shown {
        double amount;
        const char* text;
    };
    // Amounts are rounded up, never down, so 999.2 becomes 1000 and shows as 1k, and 1001 already
    // shows as 1.1k. A zero decimal is dropped, and negative amounts show as 0.
    const Shown cases[] = {{0.2, "1"},     {0.0, "0"},       {-0.5, "0"},  {999.2, "1k"},    {1000, "1k"},
                           {1001, "1.1k"}, {1234.5, "1.3k"}, {2000, "2k"}, {12345, "12.4k"}, {999, "999"}};
    for (const Shown& shown : cases) {
        SCOPED_TRACE(shown.amount);
        EXPECT_EQ(meta_progress::format_exp(shown.amount), shown.text);
    }
}

TEST_F(HeroExpTest, PlainReadersClampOrFallBack) {
    put_save(SaveBuilder()
                 .set(save_keys::HERO_LEVEL, 0)
                 .set(save_keys::HERO_EXP, 12)
                 .set(save_keys::HERO_EXP_UNITS, 250)
                 .set(save_keys::ROLLS, -4)
                 .set(save_keys::CRYSTALS, 31));
    EXPECT_EQ(meta_progress::get_hero().level, 1);
    EXPECT_EQ(meta_progress::get_hero().exp, 12);
    // The stored 250 hundredths are limited to 99 instead of being carried over as two extra
    // points, giving 12 + 0.99.
    EXPECT_DOUBLE_EQ(meta_progress::get_hero_exp_total(), 12.99);
    EXPECT_EQ(meta_progress::get_rolls(), 0);
    EXPECT_EQ(meta_progress::get_crystals(), 31);
    EXPECT_EQ(meta_progress::get_screen_kills(), 0);

    // The section header is not closed, so the save cannot be parsed. The readers then answer as
    // for a new hero and do not fail.
    put_save("[hero\n");
    EXPECT_EQ(meta_progress::get_hero().level, 1);
    EXPECT_EQ(meta_progress::get_hero().exp, 0);
    EXPECT_EQ(meta_progress::get_hero_exp_total(), 0.0);
    EXPECT_EQ(meta_progress::get_crystals(), 0);
}

TEST_F(HeroExpTest, HeroBonusesGrowWithEachLevel) {
    // No save has been written at this point, so the bonuses are those of level 1, all zero. Level
    // 11 is ten levels up, and each level adds 0.12 health, 0.05 damage and 1 defense.
    EXPECT_TRUE(engine::strict_equals(meta_progress::hero_bonuses(),
                                      Dictionary{{"hp", 0.0}, {"damage", 0.0}, {"defense", 0.0}}));
    put_save(SaveBuilder().set(save_keys::HERO_LEVEL, 11));
    const Dictionary bonuses = meta_progress::hero_bonuses();
    EXPECT_NEAR(bonuses.get("hp").as_real(), 1.2, 1e-12);
    EXPECT_NEAR(bonuses.get("damage").as_real(), 0.5, 1e-12);
    EXPECT_EQ(bonuses.get("defense").as_real(), 10.0);
}

TEST_F(HeroExpTest, SpendingAConsumableNeedsOneLeft) {
    struct Consumable {
        const char* name;
        // Both consumables share this signature, so a plain function pointer lets one loop apply
        // the same checks to each.
        bool (*use)();
        const char* section;
        const char* key;
    };
    const Consumable consumables[] = {{"cube", meta_progress::use_roll, "dice", "rolls"},
                                      {"Soul Burst", meta_progress::use_screen_kill, "consumables", "screen_kills"}};
    for (const Consumable& consumable : consumables) {
        SCOPED_TRACE(consumable.name);
        put_save(SaveBuilder());
        const std::string empty = save_bytes();
        EXPECT_FALSE(consumable.use());
        EXPECT_EQ(save_bytes(), empty) << "nothing to spend writes nothing";

        put_save(SaveBuilder().set(consumable.section, consumable.key, 2));
        EXPECT_TRUE(consumable.use());
        EXPECT_EQ(stored().get_value(consumable.section, consumable.key), Variant(1));
        EXPECT_FALSE(stored().has_section_key("rewards", "menu")) << "a spent count is no gain";
    }
}

TEST_F(HeroExpTest, ExtraTimeCostsOneHundredCrystals) {
    put_save(SaveBuilder().set(save_keys::CRYSTALS, 99));
    EXPECT_EQ(meta_progress::buy_extra_time(), result_record::Result::failure("Need 100 crystals for 10 more seconds."));

    put_save(SaveBuilder().set(save_keys::CRYSTALS, 150));
    {
        // The wrapper passes file calls on to the real layer, apart from the sync of the .pending
        // file, which fails. The block limits the fault to one purchase, so the next attempt can
        // succeed.
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_on(engine::FileStep::Fsync, ".pending");
        EXPECT_EQ(meta_progress::buy_extra_time(),
                  result_record::Result::failure("Could not save. No crystals spent. Please retry."));
        // The failed sync happens while the new save is still pending, so the stored file must
        // keep its 150 crystals. The retry below then takes the price once and leaves 50.
        EXPECT_EQ(stored().get_value("currency", "crystals"), Variant(150));
    }
    EXPECT_TRUE(meta_progress::buy_extra_time().ok);
    EXPECT_EQ(stored().get_value("currency", "crystals"), Variant(50));

    put_save("[currency\n");
    // An unreadable save gets its own message, so it is not mistaken for having too few crystals.
    EXPECT_EQ(meta_progress::buy_extra_time(), result_record::Result::failure("Could not load your crystals. Please retry."));
}

#if MK_DEV_TOOLS
// Built only when MK_DEV_TOOLS is set. The level goes up by one and the progress of 40.05 EXP is
// discarded, not carried over; the missing rewards section shows that no level reward was queued.
TEST_F(HeroExpTest, AdminLevelUpGrantsALevelWithoutReward) {
    put_save(
        SaveBuilder().set(save_keys::HERO_LEVEL, 3).set(save_keys::HERO_EXP, 40).set(save_keys::HERO_EXP_UNITS, 5));
    EXPECT_EQ(meta_progress::admin_level_up(),
              result_record::Result::success("Hero level 4. One new Skill point; no reward loot."));
    const ConfigFile after = stored();
    EXPECT_EQ(after.get_value("hero", "level"), Variant(4));
    EXPECT_EQ(after.get_value("hero", "exp"), Variant(0));
    EXPECT_EQ(after.get_value("hero", "exp_units"), Variant(0));
    EXPECT_FALSE(after.has_section("rewards"));
}
#endif

TEST_F(HeroExpTest, ResetAllLeavesOnlyALevelOneHero) {
    put_save(SaveBuilder()
                 .frontier(4, 2)
                 .set(save_keys::HIGHEST_CLEARED, 17)
                 .set(save_keys::HERO_LEVEL, 12)
                 .set(save_keys::CRYSTALS, 900));
    // An endless run is started first so that the reset has a range to clear; without it the
    // endless_range check below would prove nothing.
    ASSERT_TRUE(meta_progress::start_endless({4, 1}).ok);
    ASSERT_TRUE(meta_progress::reset_all());
    // The exact text matters: crystals, frontier and highest cleared stage must be gone from the
    // file, not just set to zero.
    EXPECT_EQ(save_bytes(), "[hero]\nlevel=1\n");
    EXPECT_EQ(meta_progress::endless_range(), meta_progress::StagePosition{});

    // The reset file carries no version, so reading it goes through conversion, which fills in
    // version 3 and puts the hero at stage 1-1.
    const std::optional<ConfigFile> fresh = equipment_progress::read();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->get_value("progress", "version"), Variant(3)) << "converted like a new install";
    EXPECT_EQ(meta_progress::get_stage(), (meta_progress::StagePosition{1, 1}));
}

}  // namespace
