// Kills, sightings and the commit of combat progress: what reaches the save, when, and what a failed commit keeps.

#include <gtest/gtest.h>

#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_layer.h"
#include "engine/core/log.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "progression_fixture.h"

namespace {

using progression_testing::names;
using progression_testing::ProgressionTest;

TEST_F(ProgressionTest, ABossKillCommitsOneKillAndOneBossThenPaysFiveRunExp) {
    // Starting at level 2 with no experience leaves room for the five points, so they can be read
    // back as experience and not as a new level.
    hero->levels()._level = 2;
    hero->levels()._experience = 0;
    // No flush is called, so the commit comes from the kill itself. In the save a boss adds to
    // both kills and bosses, while the attempt counts it apart and leaves _normal_kills at 0.
    kill(true, "orc");
    EXPECT_EQ(saved("daily", "kills"), 1);
    EXPECT_EQ(saved("daily", "bosses"), 1);
    EXPECT_EQ(saved("daily", "kill_orc"), 1);
    EXPECT_EQ(hero->levels()._bosses_killed, 1);
    EXPECT_EQ(hero->levels()._normal_kills, 0);
    EXPECT_EQ(hero->levels()._experience, 5);
    EXPECT_FALSE(hero->progress()._combat_progress_pending());
    EXPECT_EQ(hero->stage_checks, 1);
}

TEST_F(ProgressionTest, AFailedCommitKeepsItsKillForTheNextCommit) {
    const std::string before = save_bytes();
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        // The scope is declared after the layer it installs, so it is destroyed first. From the
        // closing brace on, the second kill writes through the ordinary layer again.
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_on(engine::FileStep::Write, ".pending");
        engine::LogCapture log;
        kill();
        meta_progress::wait_for_commits();  // the write fails off the frame and hands its kill back
        // Without a fault that really struck, the checks below would pass for the wrong reason or
        // not at all, so the test stops here.
        ASSERT_EQ(faulty.injected(), 1);
    }
    EXPECT_TRUE(hero->announced("PROGRESS SAVE FAILED - RETRYING"));
    EXPECT_EQ(save_bytes(), before);
    EXPECT_EQ(hero->progress().unsaved().kills, 1);
    EXPECT_EQ(hero->levels()._normal_kills, 1);  // the attempt counts it either way

    kill();
    // The failed kill was handed back and joins this one, which gives 2. A lost kill would give 1,
    // and one counted again on its return would give 3.
    EXPECT_EQ(saved("daily", "kills"), 2);
    EXPECT_EQ(saved("daily", "kill_slime"), 2);
    EXPECT_EQ(hero->progress().unsaved().kills, 0);
    EXPECT_TRUE(hero->progress().unsaved().kills_by_enemy.empty());
}

TEST_F(ProgressionTest, AFloorWipeCommitsItsKillsOnceAfterTheBatch) {
    const std::string before = save_bytes();
    // While the flag is set, kills only gather: neither the save nor the level moves. Clearing it
    // is not enough, as the gathered kills still need the flush and the levels still need a call
    // that works them out.
    hero->levels()._batch_killing = true;
    for (int i = 0; i < 12; ++i) kill();
    EXPECT_EQ(save_bytes(), before);
    EXPECT_EQ(hero->levels()._level, 1);  // levels wait for the batch to end
    hero->levels()._batch_killing = false;
    ASSERT_TRUE(hero->progress()._flush_combat_rewards());
    EXPECT_EQ(saved("daily", "kills"), 12);
    // Adds no experience of its own. The call is there to turn what the twelve kills have already
    // earned into levels.
    hero->_gain_experience(0);
    EXPECT_GT(hero->levels()._level, 1);
}

TEST_F(ProgressionTest, SurvivalSavesNothingYetKillsStillPayRunExp) {
    hero->_endless = true;
    const std::string before = save_bytes();
    kill(true);
    kill();
    // A sighting is progress too, so survival must leave it out of the pending record in the same
    // way as the two kills before it.
    hero->levels()._on_monster_encountered("croc");
    EXPECT_EQ(save_bytes(), before);
    EXPECT_FALSE(hero->progress()._combat_progress_pending());
    EXPECT_TRUE(pickups().empty());
    // One boss and one mob died, and just the mob counts here.
    EXPECT_EQ(hero->levels()._normal_kills, 1);
    EXPECT_GT(hero->levels()._level, 1);
}

TEST_F(ProgressionTest, AnArtIdIsReportedOncePerAttemptEvenAfterAFailedCommit) {
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_on(engine::FileStep::Write, ".pending");
        engine::LogCapture log;
        // The commit of this first sighting fails. The id goes back to the unsaved record but
        // stays known to the attempt.
        hero->levels()._on_monster_encountered("croc");
        meta_progress::wait_for_commits();
    }
    EXPECT_TRUE(hero->announced("Collection save failed - retry Menu"));
    hero->levels()._on_monster_encountered("croc");
    // Still one entry: the handed-back croc is kept, and the repeated report does not add another.
    EXPECT_EQ(hero->progress().unsaved().encounters, std::vector<std::string>{"croc"});
    ASSERT_TRUE(hero->progress()._flush_combat_rewards());
    // The unsaved list is empty after the flush, so it cannot be what stops this third report. The
    // attempt remembers the id separately from what is waiting to be saved.
    hero->levels()._on_monster_encountered("croc");
    EXPECT_FALSE(hero->progress()._combat_progress_pending());
}

TEST_F(ProgressionTest, TheThirtiethMobKillAsksForTheFirstBoss) {
    hero->levels()._batch_killing = true;  // keeps the test off the disk
    // 29 is the last count that asks for nothing. The 30th kill asks for the first boss, and
    // thirty more bring the second at 60.
    for (int i = 0; i < 29; ++i) kill();
    EXPECT_EQ(hero->bosses_asked, 0);
    kill();
    EXPECT_EQ(hero->bosses_asked, 1);
    for (int i = 0; i < 30; ++i) kill();
    EXPECT_EQ(hero->bosses_asked, 2);
}

TEST_F(ProgressionTest, TrainingBossesComeEveryHundredKillsAndSurvivalNever) {
    struct Case {
        bool training;
        bool endless;
        int kills;
        int bosses;
    };
    // 99 and 100 stand on either side of the training step. 120 is past both that step and the
    // campaign's 30, so a survival run that still used kill counts would ask for a boss.
    for (const Case test : {Case{true, false, 99, 0}, Case{true, false, 100, 1}, Case{false, true, 120, 0}}) {
        hero->_training = test.training;
        hero->_endless = test.endless;
        // The cases share one hero, so the kill count, the spawned bosses and the tally of
        // requests all go back to zero before each.
        hero->levels()._normal_kills = 0;
        hero->levels()._bosses_spawned = 0;
        hero->bosses_asked = 0;
        hero->levels()._batch_killing = true;
        for (int i = 0; i < test.kills; ++i) kill();
        EXPECT_EQ(hero->bosses_asked, test.bosses) << test.kills;
    }
}

TEST_F(ProgressionTest, EveryTenthKillGivesTheKillShieldUpToHalfTheHealth) {
    hero->_held.hold(HeldItems::Slot::Armor, "armor_06", 1);
    const double share = hero->_held._armor_stat("kill_shield");
    // Pins the share that the later sums use: one grant is 5 percent of health, a tenth of the 50
    // percent cap, so the first grant is seen uncapped.
    ASSERT_DOUBLE_EQ(share, 0.05);
    hero->levels()._batch_killing = true;
    for (int i = 0; i < 9; ++i) kill();
    EXPECT_DOUBLE_EQ(hero->intake()._kill_shield, 0.0);
    kill();
    EXPECT_DOUBLE_EQ(hero->intake()._kill_shield, std::min(hero->max_health * share, hero->max_health * 0.5));
    // Twenty more grants of 5 percent would add up to the hero's full health, twice what the cap
    // allows.
    for (int i = 0; i < 200; ++i) kill();
    EXPECT_LE(hero->intake()._kill_shield, hero->max_health * 0.5);
}

TEST_F(ProgressionTest, ACommitThatRaisesTheHeroLevelSaysSo) {
    // 159 puts the save just short of level 5, so the 1.0 added below is enough to cross over.
    put_save(save_testing::SaveBuilder().frontier(1).set(save_keys::HERO_LEVEL, 4).set(save_keys::HERO_EXP, 159));
    // The run holds a hero level of its own beside the saved one. Both start at 4, so the rise to
    // 5 can only come from the commit.
    hero->_hero_level = 4;
    hero->progress().add_pickup_exp(1.0);
    ASSERT_TRUE(hero->progress()._flush_combat_rewards());
    EXPECT_EQ(hero->_hero_level, 5);
    EXPECT_TRUE(hero->announced("Hero level 5!\nLevel rewards waiting in menu"));
    // The second commit also adds experience but stays at level 5. The list is cleared first to
    // show that the message belongs to the rise and not to every commit.
    hero->announcements.clear();
    hero->progress().add_pickup_exp(1.0);
    ASSERT_TRUE(hero->progress()._flush_combat_rewards());
    EXPECT_TRUE(hero->announcements.empty());
}

TEST_F(ProgressionTest, NothingPendingNeverTouchesTheSave) {
    const std::string before = save_bytes();
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_always(engine::FileStep::Read, "");
    EXPECT_TRUE(hero->progress()._flush_combat_rewards());
    // A read attempt would be counted here, so zero means that the flush answered true without
    // opening the file.
    EXPECT_EQ(faulty.injected(), 0);
    EXPECT_EQ(save_bytes(), before);
}

TEST_F(ProgressionTest, UnsavedProgressIsNamedInWords) {
    struct Case {
        int64_t kills;
        int64_t bosses;
        size_t gear;
        double pickup_exp;
        int64_t tickets;
        std::string words;
    };
    // Bosses are a part of the kills, not an addition: 3 kills with 1 boss reads "3 kills (1
    // boss)". A part that is zero is left out together with its comma, and each part picks its own
    // singular or plural.
    const Case cases[] = {
        {1, 0, 0, 0, 0, "1 kill"},
        {3, 1, 0, 0, 0, "3 kills (1 boss)"},
        {12, 2, 1, 2, 1, "12 kills (2 bosses), 1 equipment item, 2 EXP pickups, 1 play ticket"},
        {0, 0, 2, 0, 0, "2 equipment items"},
    };
    for (const Case& test : cases) {
        RunProgress& progress = hero->progress();
        // give_back adds to what is already there and the rows share one progress. Without the
        // discard, the second row would read 4 kills instead of 3.
        progress._discard_combat_progress();
        equipment_progress::CombatRecord record{.kills = test.kills, .bosses = test.bosses};
        // The same item is repeated, so the text has to count pieces and not different ids.
        record.drops.assign(test.gear, {"storm_blade", 0});
        record.pickup_exp = test.pickup_exp;
        if (test.tickets > 0) record.bonus_rewards.set("darts_tickets", test.tickets);
        progress.give_back(record);
        EXPECT_EQ(progress._unsaved_progress_text(), test.words);
    }
}

TEST_F(ProgressionTest, AGivenBackRecordGoesAheadOfWhatWasGatheredSince) {
    RunProgress& progress = hero->progress();
    progress.add_gear({"storm_blade", 1});
    progress.add_kill("slime", false);
    progress.add_rewards({{"darts_tickets", 1}});
    ASSERT_TRUE(progress.add_encounter("croc"));
    progress.add_weapon_damage("wep_01", 5);
    // The returned record is older than what was gathered since. Counts and maps are added
    // together, while in the lists its entries go in front: iron_helm before storm_blade, orc
    // before croc.
    progress.give_back({.kills = 2,
                        .bosses = 1,
                        .drops = {{"iron_helm", 0}},
                        .bonus_rewards = {{"darts_tickets", 2}},
                        .encounters = {"orc"},
                        .kills_by_enemy = {{"orc", 1}, {"slime", 1}},
                        .weapon_damage = {{"wep_01", 7}}});
    const equipment_progress::CombatRecord& unsaved = progress.unsaved();
    EXPECT_EQ(unsaved.kills, 3);
    EXPECT_EQ(unsaved.bosses, 1);
    ASSERT_EQ(unsaved.drops.size(), 2U);
    EXPECT_EQ(unsaved.drops[0].id, "iron_helm");
    EXPECT_EQ(unsaved.drops[1].id, "storm_blade");
    EXPECT_EQ(unsaved.bonus_rewards.get("darts_tickets").as_int(), 3);
    EXPECT_EQ(unsaved.encounters, (std::vector<std::string>{"orc", "croc"}));
    // Merged key by key: slime was on both sides and becomes 2, while orc came only with the
    // returned record and keeps its 1.
    EXPECT_EQ(unsaved.kills_by_enemy, (std::map<std::string, int64_t>{{"orc", 1}, {"slime", 2}}));
    EXPECT_EQ(unsaved.weapon_damage.at("wep_01"), 12);
    // The merge must not forget what this attempt has met, so croc is refused a second time.
    EXPECT_FALSE(progress.add_encounter("croc"));
}

TEST_F(ProgressionTest, LeavingWithAnUnwritableSaveOffersToLeaveWithoutIt) {
    put_save(
        save_testing::SaveBuilder().frontier(3, 3).set(save_keys::HIGHEST_CLEARED, 12).set(save_keys::HERO_LEVEL, 10));
    // The survival start has to go through while writes still work, because the last check expects
    // its choice to be kept.
    ASSERT_TRUE(meta_progress::start_endless({3, 1}).ok);
    hero->progress().give_back({.kills = 3, .kills_by_enemy = {{"slime", 3}}});
    // Taken after the survival start, so any difference found later comes from leaving.
    const std::string before = save_bytes();
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    // Fails every matching write instead of a single one, so no retry can succeed and the return
    // has to end in the question.
    faulty.fail_always(engine::FileStep::Write, ".pending");
    engine::LogCapture log;

    hero->leave()._return_to_menu();
    EXPECT_TRUE(hero->announced("SAVE FAILED - RETRY MENU"));
    engine::Node* confirm = tree.get_root()->find_child("LeaveUnsavedConfirmation", false);
    ASSERT_NE(confirm, nullptr);
    auto* dialog = confirm->find_child("LeaveUnsavedConfirmationDialog", true);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(names(*dialog, "Not saved: 3 kills."));
    auto* leave = dynamic_cast<engine::BaseButton*>(dialog->find_child("Confirm", true));
    ASSERT_NE(leave, nullptr);
    // Confirming gives up the three kills: they are dropped from the pending record and not
    // written.
    leave->pressed.emit();

    // Nothing claims the lost kills, and with no hub to change to the player stays with the choice still made.
    EXPECT_FALSE(hero->progress()._combat_progress_pending());
    EXPECT_EQ(save_bytes(), before);
    EXPECT_TRUE(hero->announced("Could not return to menu. Please retry."));
    EXPECT_FALSE(hero->leave().menu_return_pending());
    EXPECT_EQ(meta_progress::endless_range(), (meta_progress::StagePosition{3, 1}));
}

}  // namespace
