/*
 * Tests daily and weekly quests from the period numbers through listing and progress to claiming
 * rewards. Time is passed in as seconds since 1970, so each test picks its own day and the
 * rotation of quests is repeatable. The save keeps counters and claimed ids in a daily and a
 * weekly section, each stamped with its period; a section with an older stamp counts as empty.
 * Claims must name the period the player saw, and refused claims are checked against the unchanged
 * bytes of the save.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "save_fixture.h"

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;
using result_record::Result;
using progress_testing::SaveTest;
using save_testing::SaveBuilder;

Result fail(std::string_view message) { return Result::failure(message); }

constexpr double kDay = 86400.0;
// Day 19670 is a Thursday (≡ 0 mod 7) in the even week 2810, which began on Monday, day 19667.
constexpr int64_t kThursday = 19670;
// Day 0 was a Thursday, three days after a Monday, so the week of a day is (day + 3) / 7: (19670 +
// 3) / 7 = 2810.
constexpr int64_t kEvenWeek = 2810;
// The first day of the next week: (19674 + 3) / 7 is exactly 2811, while the Sunday before still
// gives 2810.
constexpr int64_t kNextMonday = 19674;

// Noon keeps a test half a day from either midnight, so small shifts in time stay within the same
// day.
double noon(int64_t day) { return static_cast<double>(day) * kDay + 43200.0; }

class QuestTest : public SaveTest {
protected:
    // Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failed listing the test goes on with whatever quests came
    // back.
    Array quests(double now) const {
        const equipment_progress::Objectives listed = equipment_progress::objectives(now);
        EXPECT_TRUE(listed.ok) << listed.message;
        return listed.quests;
    }
    std::vector<std::string> names(const Array& listed) const {
        std::vector<std::string> shown;
        for (const Variant& quest : listed) shown.push_back(quest.as_dictionary().get("name").as_string());
        return shown;
    }
    // A missing id is reported as a failure and gives an empty dictionary, so the checks that
    // follow fail by value and the test carries on.
    Dictionary quest(const Array& listed, std::string_view id) const {
        for (const Variant& entry : listed) {
            if (entry.as_dictionary().get("id") == Variant(id)) return entry.as_dictionary();
        }
        ADD_FAILURE() << "not listed: " << id;
        return {};
    }
    // Counters of the daily and weekly sections for the periods of `day`.
    void put_counters(int64_t day, std::string_view daily, std::string_view weekly = {}, std::string_view more = {}) {
        // The weekly stamp is worked out from the same day, so both sections are current on that
        // day. The last argument lands after the weekly keys and must open with its own section
        // header, or its keys would be read as weekly ones.
        put_current_save(engine::format("\n[daily]\nperiod=%lld\n", static_cast<long long>(day)) + std::string(daily) +
                         engine::format("\n\n[weekly]\nperiod=%lld\n", static_cast<long long>((day + 3) / 7)) +
                         std::string(weekly) + "\n" + std::string(more));
    }

    engine::LogCapture log;  // the quest portraits and icons are not packaged in tests
};

TEST(QuestPeriods, DaysAndWeeksFromMondayMidnight) {
    const double monday = static_cast<double>(kNextMonday) * kDay;
    // One second before Monday midnight is still Sunday, day 19673, in week 2810. At midnight
    // itself the week becomes 2811, so the boundary belongs to the new period.
    EXPECT_EQ(equipment_progress::period(false, monday - 1), kNextMonday - 1);
    EXPECT_EQ(equipment_progress::period(true, monday - 1), kEvenWeek);
    EXPECT_EQ(equipment_progress::period(true, monday), kEvenWeek + 1);
    EXPECT_EQ(equipment_progress::period(true, 0.0), 0) << "Thursday 1970-01-01";
}

TEST(QuestEvents, ANewPeriodStartsItsSectionAfresh) {
    ConfigFile copy;
    ASSERT_EQ(copy.parse("[daily]\nperiod=19669\nkills=40\nclaimed=[\"daily_kills\"]\nkill_croc=3\n\n"
                         "[weekly]\nperiod=2810\nkills=40\n"),
              engine::Error::Ok);
    // One event feeds both sections. The daily stamp 19669 is a day old, so that section is
    // emptied, claimed list and croc count included, before the 5 is written; the weekly stamp
    // still matches, so 40 becomes 45.
    equipment_progress::event(copy, "kills", 5, noon(kThursday));
    EXPECT_EQ(copy.get_section_keys("daily"), (std::vector<std::string>{"period", "kills"}));
    EXPECT_EQ(copy.get_value("daily", "period"), Variant(kThursday));
    EXPECT_EQ(copy.get_value("daily", "kills"), Variant(5));
    EXPECT_EQ(copy.get_value("weekly", "kills"), Variant(45)) << "the same week goes on";
    // An event of amount 0 still creates its key, with the value 0.
    equipment_progress::event(copy, "kill_croc", 0, noon(kThursday));
    EXPECT_EQ(copy.get_value("daily", "kill_croc"), Variant(0));
}

// Four daily quests come first, then three weekly ones, and none of them rotates on this day.
// Names are compared in order because the list order is what players see.
TEST_F(QuestTest, ThursdayOfAnEvenWeekListsTheBaseQuests) {
    put_save(SaveBuilder());
    const Array listed = quests(noon(kThursday));
    ASSERT_EQ(listed.size(), 7U);
    EXPECT_EQ(names(listed),
              (std::vector<std::string>{"Daily hunt", "Daily boss challenge", "Daily expedition", "Grand hunt",
                                        "Weekly hunter", "Weekly victories", "Weekly explorer"}));
    const Dictionary grand = quest(listed, "hardcore_daily_kills");
    // The grand hunt counts the same kills as the daily hunt but needs 1000 of them, so one
    // counter moves both quests.
    EXPECT_EQ(grand.get("target"), Variant(1000));
    EXPECT_EQ(grand.get("hardcore"), Variant(true));
    EXPECT_EQ(grand.get("reward_slot"), Variant(0));
    EXPECT_FALSE(grand.has("description"));
}

TEST_F(QuestTest, RotatingQuestsFollowTheCampaignAndTheEnabledWeapons) {
    put_save(SaveBuilder());
    // Day 19668: the enemy hunt leads the daily list; frontier 1-1 spawns croc, bat, flame_slime and skelrat.
    const Dictionary hunt = quest(quests(noon(19668)), "rotating_enemy_croc");
    EXPECT_EQ(hunt.get("name"), Variant("Chomps hunt"));
    EXPECT_EQ(hunt.get("description"), Variant("Defeat Chomps while playing stages."));
    EXPECT_EQ(hunt.get("event"), Variant("kill_croc"));
    EXPECT_EQ(hunt.get("target"), Variant(25));

    // Day 19675 in the odd week 2811: the weapon mastery among the five starter quest weapons, and the patrol.
    const Array odd_week = quests(noon(19675));
    const std::vector<std::string> shown = names(odd_week);
    EXPECT_EQ(shown[0], "Hexbound Grimoire mastery");
    EXPECT_EQ(quest(odd_week, "rotating_weapon_wep_05").get("event"), Variant("damage_wep_05"));
    EXPECT_EQ(shown.back(), "Nibblebones patrol");
    const Dictionary patrol = quest(odd_week, "rotating_weekly_skelrat");
    EXPECT_EQ(patrol.get("target"), Variant(120));
    EXPECT_EQ(patrol.get("fraction"), Variant(0.2));
    // Skips the four daily quests and the patrol checked above. Exactly two names may remain,
    // which also fixes the length of the list at seven.
    EXPECT_EQ(std::vector<std::string>(shown.begin() + 4, shown.end() - 1),
              (std::vector<std::string>{"Grand hunter", "Grand victories"}));
}

TEST_F(QuestTest, OneKeyQuestPerKindStableThroughThePeriod) {
    put_save(SaveBuilder());
    std::vector<std::string> key_quests;
    // Noon and 23:00 of the same day: 43200 + 11 * 3600 = 82800 seconds after midnight. Both lie
    // in the same daily and weekly period.
    for (const double now : {noon(kThursday), noon(kThursday) + 3600 * 11}) {
        std::vector<std::string> keys;
        int daily_keys = 0;
        int weekly_keys = 0;
        for (const Variant& entry : quests(now)) {
            const Dictionary& listed = entry.as_dictionary();
            if (!listed.has("key_reward")) continue;
            keys.push_back(listed.get("id").as_string());
            const bool weekly = listed.get("weekly").as_bool();
            (weekly ? weekly_keys : daily_keys) += 1;
            EXPECT_EQ(listed.get("key_reward"), Variant(weekly ? "warden_keys" : "wayfarer_keys"));
            // The key is named in key_reward and must also be in the rewards with an amount of 1,
            // since the rewards are what a claim pays.
            EXPECT_EQ(listed.get("rewards").as_dictionary().get(listed.get("key_reward")), Variant(1));
        }
        EXPECT_EQ(daily_keys, 1);
        EXPECT_EQ(weekly_keys, 1);
        // The first pass stores its ids and the second is compared with them, so the key may not
        // move to another quest during the period.
        if (key_quests.empty()) key_quests = keys;
        EXPECT_EQ(keys, key_quests);
    }
}

TEST_F(QuestTest, ProgressCountsOnlyTheCurrentPeriodAndStopsAtTheTarget) {
    put_counters(kThursday, "kills=250\nbosses=1\nclaimed=[\"daily_bosses\"]", "kills=10");
    const Array today = quests(noon(kThursday));
    // The 250 kills are cut to the target of 100 here, while the grand hunt with its target of
    // 1000 shows all 250.
    EXPECT_EQ(quest(today, "daily_kills").get("progress"), Variant(100));
    EXPECT_EQ(quest(today, "hardcore_daily_kills").get("progress"), Variant(250));
    // One boss is not enough to complete this quest, so the flag can only come from the stored
    // claimed list and not from progress.
    EXPECT_EQ(quest(today, "daily_bosses").get("claimed"), Variant(true));
    EXPECT_EQ(quest(today, "weekly_kills").get("progress"), Variant(10));

    // Seven days on, both stamps are out of date: the day is 19677 and the week 2811. The save is
    // not rewritten in between, so the listing itself must ignore old counters and claims.
    const Array next_week = quests(noon(kThursday + 7));
    for (const Variant& entry : next_week) {
        EXPECT_EQ(entry.as_dictionary().get("progress"), Variant(0)) << entry.as_dictionary().get("id").as_string();
        EXPECT_EQ(entry.as_dictionary().get("claimed"), Variant(false));
    }
}

TEST_F(QuestTest, RewardsExpAndResetTimes) {
    put_save(SaveBuilder().set(save_keys::HERO_LEVEL, 3));
    const double monday = static_cast<double>(kNextMonday) * kDay;
    // The last second of a Sunday ends the day and the week together, so both kinds of quest have
    // one second left.
    const Array listed = quests(monday - 1);
    const Dictionary daily = quest(listed, "daily_kills");
    EXPECT_EQ(daily.get("exp"), Variant(13)) << "a tenth of level 3's 130, rounded up";
    EXPECT_EQ(daily.get("reset_in"), Variant(1.0));
    EXPECT_EQ(quest(listed, "weekly_trips").get("reset_in"), Variant(1.0)) << "Sunday 23:59:59";
    // Twice the daily amount: 2 * 13 = 26.
    EXPECT_EQ(quest(listed, "weekly_trips").get("exp"), Variant(26));
}

TEST_F(QuestTest, ClaimPaysOnceAndRecordsTheClaim) {
    put_counters(kThursday, "kills=100");
    const Dictionary listed = quest(quests(noon(kThursday)), "daily_kills");
    Dictionary rewards{{"rolls", 1}, {"crystals", 25}, {"exp", 7}};
    std::string message = "+1 cubes, +25 crystals, +7 hero EXP";
    // Which quest carries the period's key is chosen elsewhere, so the expected rewards and
    // message follow the listing. The key comes last in the message, and the claim below must pay
    // just what was listed.
    if (listed.has("key_reward")) {
        rewards.set("wayfarer_keys", 1);
        message += ", +1 Wayfarer's Keys";
    }
    EXPECT_EQ(listed.get("rewards"), Variant(rewards));
    EXPECT_EQ(listed.get("cubes"), Variant(1));

    EXPECT_EQ(equipment_progress::claim_objective("daily_kills", kThursday, noon(kThursday)),
              Result::success(message));
    const ConfigFile saved = stored();
    EXPECT_EQ(saved.get_value("daily", "claimed"), Variant(Array{"daily_kills"}));
    EXPECT_EQ(saved.get_value("currency", "crystals"), Variant(25));
    // Cubes are shown under that name but are stored as rolls in the dice section.
    EXPECT_EQ(saved.get_value("dice", "rolls"), Variant(1));
    EXPECT_EQ(saved.get_value("hero", "exp"), Variant(7));
    const Array menu = saved.get_value("rewards", "menu").as_array();
    ASSERT_FALSE(menu.empty());
    // Finds the exp entry without relying on its place in the menu. The flag fails the test if
    // there is none, since the loop alone would then check nothing.
    bool exp_shown = false;
    for (const Variant& entry : menu) {
        if (entry.as_dictionary().get("key") != Variant("exp")) continue;
        exp_shown = true;
        EXPECT_EQ(entry.as_dictionary().get("exp_percent"), Variant(10.0));
    }
    EXPECT_TRUE(exp_shown);

    const std::string after = save_bytes();
    // The same call with the same period a second time: the claimed list written by the first must
    // block it, and the save must not be rewritten.
    EXPECT_EQ(equipment_progress::claim_objective("daily_kills", kThursday, noon(kThursday)),
              fail("Objective already claimed or not yet complete."));
    EXPECT_EQ(save_bytes(), after);
}

TEST_F(QuestTest, RefusedClaimsWriteNothing) {
    put_counters(kThursday, "kills=100\nbosses=1");
    const std::string before = save_bytes();
    struct Case {
        const char* id;
        int64_t expected_period;
        const char* failure;
    };
    // The first quest is complete, so only the outdated period can stop it. The second has 1 boss,
    // too few to finish. The last two ids are not in the day's list and get the same answer.
    const Case cases[] = {
        {"daily_kills", kThursday - 1, "Objectives reset. Refresh before claiming."},
        {"daily_bosses", kThursday, "Objective already claimed or not yet complete."},
        {"weekly_trips_typo", kThursday, "Unknown objective."},
        {"rotating_crystals", kThursday, "Unknown objective."},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(equipment_progress::claim_objective(test.id, test.expected_period, noon(kThursday)),
                  fail(test.failure))
            << test.id;
    }
    EXPECT_EQ(save_bytes(), before);
}

TEST_F(QuestTest, ClaimAllSumsTheReadyQuestsOfBothKinds) {
    // Completes four quests: daily kills and bosses, weekly kills and stages. The 100 daily kills
    // are far from the grand hunt's 1000, and the weekly trips have no counter at all.
    put_counters(kThursday, "kills=100\nbosses=3", "stages=10\nkills=1000");
    const Dictionary periods{{"daily", kThursday}, {"weekly", kEvenWeek}};
    const auto claimed = equipment_progress::claim_all_objectives(periods, noon(kThursday));
    ASSERT_TRUE(claimed.ok) << claimed.message;
    EXPECT_EQ(claimed.count, 4);
    const Dictionary& rewards = claimed.rewards;
    // Two daily quests at 25 and two weekly ones at 75 make 200 crystals; the exp adds up to 42
    // the same way.
    EXPECT_EQ(rewards.get("crystals"), Variant(25 + 25 + 75 + 75));
    EXPECT_EQ(rewards.get("exp"), Variant(7 + 7 + 14 + 14));
    // Only the start is compared, because the rest of the message also depends on which quests
    // carry keys.
    EXPECT_TRUE(engine::starts_with(claimed.message, "Claimed 4 quests! +"));
    EXPECT_EQ(stored().get_value("daily", "claimed"), Variant(Array{"daily_kills", "daily_bosses"}));
    // Claims are recorded in list order, kills before stages, although the counters above were
    // saved the other way round.
    EXPECT_EQ(stored().get_value("weekly", "claimed"), Variant(Array{"weekly_kills", "weekly_stages"}));

    EXPECT_EQ(equipment_progress::claim_all_objectives(periods, noon(kThursday)),
              fail("No completed quests to claim."));
}

TEST_F(QuestTest, ClaimAllWithOneStalePeriodClaimsNothing) {
    put_counters(kThursday, "kills=100", "kills=1000");
    const std::string before = save_bytes();
    // The daily period is right and a daily quest is ready, but the week is one behind. Nothing is
    // paid for either kind, so a stale view never leads to half a claim.
    EXPECT_EQ(equipment_progress::claim_all_objectives(Dictionary{{"daily", kThursday}, {"weekly", kEvenWeek - 1}},
                                                       noon(kThursday)),
              fail("Objectives reset. Refresh before claiming all."));
    EXPECT_EQ(equipment_progress::claim_all_objectives(Dictionary{{"weekly", kEvenWeek}}, noon(kThursday)),
              fail("Objectives reset. Refresh before claiming all."))
        << "a missing period counts as -1";
    EXPECT_EQ(save_bytes(), before);
}

}  // namespace
