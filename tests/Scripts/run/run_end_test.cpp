// The end of an attempt: claims at most once, a failed save shown as such and repeated, the training restart's
// reserved start, the arrival the hub is given, and the reward screens between a won stage and the next.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Scripts/field/game_over_menu.h"
#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/pages/reward_menu.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/ui/hub_entry.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_layer.h"
#include "engine/core/log.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "progression_fixture.h"

namespace {

using campaign_rules::StagePosition;

// Ends attempts on the bare progression scene. One hero serves a whole test, so tests that loop
// over cases must reset the round, the claim and the save themselves before each one.
class RunEndTest : public progression_testing::ProgressionTest {
protected:
    // Looked up afresh on every call because a repeated end replaces the result screen, so a
    // pointer kept across a button press could dangle. Gives null when no such screen hangs
    // directly under the root.
    GameOverMenu* menu() const {
        return dynamic_cast<GameOverMenu*>(tree.get_root()->find_child("GameOverMenu", false));
    }
    // Reads the stored save and not the hero's memory, so a reward counts only once it is written.
    // A missing key reads as zero.
    int64_t crystals() const { return stored().get_value("currency", "crystals", 0).as_int(); }
    int64_t trainings_left() const { return meta_progress::training_state().remaining; }
    // Sets the position only. Mode flags such as _training, _endless and _hard_mode stay as they
    // are, and a test that needs one sets it itself.
    void play(int64_t chapter, int64_t stage) {
        hero->_chapter = chapter;
        hero->_stage = stage;
    }
};

// Two separate guards are tried. The second request meets a finished round; the third comes after
// that flag is cleared, so only _victory_claimed is left to stop a second payment.
TEST_F(RunEndTest, AWonStageIsClaimedOnceWhateverRepeatsTheEnd) {
    play(1, 1);
    hero->levels()._normal_kills = 100;
    hero->levels()._bosses_killed = 3;
    const int64_t before = crystals();
    hero->_finish_run(true, "YOU WON");
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->title_text(), "Victory!");
    EXPECT_EQ(menu()->primary_caption(), "NEXT STAGE");
    EXPECT_TRUE(hero->run_end()._victory_claimed);
    EXPECT_TRUE(tree.is_paused());
    EXPECT_EQ(crystals(), before + meta_progress::STAGE_WIN_CRYSTALS);

    hero->_finish_run(true, "YOU WON");  // a second end request while finished
    hero->_round_finished = false;
    hero->_finish_run(true, "YOU WON");  // even an attempt ended anew pays nothing more
    EXPECT_EQ(crystals(), before + meta_progress::STAGE_WIN_CRYSTALS);
    // Lets the replaced screen leave the tree before the screens under the root are counted.
    tree.iterate(0.0);
    int screens = 0;
    for (const engine::Node* child : tree.get_root()->get_children()) screens += child->get_name() == "GameOverMenu";
    EXPECT_EQ(screens, 1) << "the new result screen replaced the old one";
}

// Each case fails the first save and lets the repeat succeed. While the save fails, the screen
// must not call the attempt won or lost and the file must stay byte for byte the same; after the
// retry the true title appears and a win pays exactly once.
TEST_F(RunEndTest, AFailedSaveIsNeverShownAsTheOutcomeAndItsRepeatClaims) {
    struct Case {
        const char* what;
        bool won;
        const char* reason;
        bool kills_pending;  // the combat commit fails; else only the claim's commit does
        const char* repeated_title;
    } const cases[] = {
        {"a win whose combat commit fails", true, "YOU WON", true, "Victory!"},
        {"a win whose claim fails", true, "YOU WON", false, "Victory!"},
        {"a clock that ran out", false, "TIME UP", true, "Defeated"},
        {"a death", false, "DEFEATED", true, "Defeated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_save(save_testing::SaveBuilder().frontier(1));
        play(1, 1);
        hero->_round_finished = false;
        hero->run_end()._victory_claimed = false;
        // Puts two kills among the unsaved progress, so the end of the run has something to commit
        // before any claim. A lost attempt claims nothing, so for the losses these kills are what
        // there is to save.
        if (c.kills_pending) hero->progress().give_back({.kills = 2});
        const std::string before = save_bytes();
        {
            // The order of declaration matters: the scope is destroyed before the layer it points
            // to, so the real file layer is back before the faulty one goes. The block closes
            // before the retry, which therefore writes normally.
            engine::FaultyFileLayer faulty(engine::file_layer());
            engine::ScopedFileLayer scope(faulty);
            faulty.fail_always(engine::FileStep::Write, ".pending");
            engine::LogCapture log;
            hero->_finish_run(c.won, c.reason);
        }
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menu()->title_text(), "Reward Save Failed");
        EXPECT_FALSE(menu()->stage_won());
        EXPECT_EQ(menu()->primary_caption(), "RETRY SAVE");
        EXPECT_NE(menu()->details_text().find("Rewards could not be saved."), std::string::npos);
        EXPECT_EQ(save_bytes(), before);
        EXPECT_FALSE(hero->run_end()._victory_claimed);

        menu()->press_primary();
        tree.iterate(0.0);
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menu()->title_text(), c.repeated_title);
        EXPECT_FALSE(hero->run_end().reward_save_failed());
        EXPECT_EQ(hero->run_end()._victory_claimed, c.won);
        // An absolute amount works because every case starts from a newly put save: one stage
        // win's worth after a win, nothing after a loss.
        EXPECT_EQ(stored().get_value("currency", "crystals", 0).as_int(), c.won ? meta_progress::STAGE_WIN_CRYSTALS : 0);
        EXPECT_EQ(hero->progress().unsaved().kills, 0);
    }
}

// Four unsaved kills are waiting, so an unchanged file shows that the survival end skipped the
// commit, not that there was nothing to write.
TEST_F(RunEndTest, SurvivalDeathCommitsNothingAndShowsTheSurvivalResult) {
    hero->_endless = true;
    hero->progress().give_back({.kills = 4});
    const std::string before = save_bytes();
    hero->_finish_run(false, "DEFEATED");
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->title_text(), "Survival ended");
    EXPECT_EQ(menu()->primary_caption(), "PLAY AGAIN");
    EXPECT_EQ(save_bytes(), before);
}

TEST_F(RunEndTest, AHardWinShowsNoRewardExp) {
    // The save holds a normal position of 11-1 and a hard one of 1-1. The stage played below has
    // to match the hard one for the win to be claimed.
    put_current_save("mode=\"hard\"\nhighest_cleared=50\nchapter=11\nstage=1\n[hard_progress]\nchapter=1\nstage=1\n");
    play(1, 1);
    hero->_hard_mode = true;
    hero->_finish_run(true, "YOU WON");
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(hero->run_end()._victory_claimed);
    // A result screen without any reward row passes as well; what must not exist is an exp entry
    // inside one.
    EXPECT_EQ(menu()->reward_row() ? menu()->reward_row()->find_child("exp", true) : nullptr, nullptr);
}

// The menu button tries the save again before it leaves. The first press happens while writes
// still fail and must keep the result screen; the second comes after the block, with writes
// working, and must claim the win before it tries to leave.
TEST_F(RunEndTest, MenuAfterAFailedSaveRepeatsItFirstAndStaysWhileItFails) {
    play(1, 1);
    hero->progress().give_back({.kills = 2});
    engine::FaultyFileLayer faulty(engine::file_layer());
    {
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_always(engine::FileStep::Write, ".pending");
        engine::LogCapture log;
        hero->_finish_run(true, "YOU WON");
        menu()->press_menu();
        tree.iterate(0.0);
    }
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->primary_caption(), "RETRY SAVE");
    EXPECT_FALSE(hero->leave().menu_return_pending());
    EXPECT_EQ(tree.get_root()->find_child("LeaveUnsavedConfirmation", false), nullptr)
        << "a result still unsaved is repeated, not left behind";

    engine::LogCapture log;
    menu()->press_menu();  // saved now; with no hub to change to the player stays, told so
    EXPECT_TRUE(hero->run_end()._victory_claimed);
    EXPECT_EQ(stored().get_value("currency", "crystals", 0).as_int(), meta_progress::STAGE_WIN_CRYSTALS);
    EXPECT_TRUE(hero->announced("Could not return to menu. Please retry."));
}

// Here the save never recovers. The first press on the menu button only tries again, and the
// second offers to leave without saving, so a lasting failure can't trap the player behind the
// result screen.
TEST_F(RunEndTest, MenuWhileAResultKeepsFailingToSaveOffersToLeaveItUnsaved) {
    play(1, 1);
    const std::string before = save_bytes();
    // Every commit fails while a folder stands where it writes.
    std::filesystem::create_directory(companion_path());
    const engine::LogCapture log;
    hero->_finish_run(true, "YOU WON");
    menu()->press_menu();
    ASSERT_EQ(tree.get_root()->find_child("LeaveUnsavedConfirmation", false), nullptr) << "saved again first";
    menu()->press_menu();
    engine::Node* confirm = tree.get_root()->find_child("LeaveUnsavedConfirmation", false);
    ASSERT_NE(confirm, nullptr) << "a save that keeps failing must not hold the player";
    // The helper searches the whole dialog for a label that starts with this text, so the wording
    // after it and the place of the label are free to change.
    EXPECT_TRUE(progression_testing::names(*confirm, "Not saved: the stage win."));
    auto* leave = dynamic_cast<engine::BaseButton*>(confirm->find_child("Confirm", true));
    ASSERT_NE(leave, nullptr);
    leave->pressed.emit();

    // The win is not claimed later, and with no hub to change to the player stays, told so.
    EXPECT_FALSE(hero->run_end().reward_save_failed());
    // Leaving unsaved drops the win for good: the failure is cleared without a claim and the file
    // keeps its old bytes, even though the change to the hub then fails and the player stays in
    // the scene.
    EXPECT_FALSE(hero->run_end()._victory_claimed);
    EXPECT_EQ(save_bytes(), before);
    EXPECT_TRUE(hero->announced("Could not return to menu. Please retry."));
}

// Training unlocked: normal 2-1 reached, so 1-1 is one of its stages.
constexpr std::string_view kTrainingSave = "chapter=2\nstage=1\nhighest_cleared=5\n";

// Restarting writes twice: once to reserve a start before the scene change and once to return it
// when the change fails. The expected loss is 0 starts if the return is saved and 1 if it isn't.
TEST_F(RunEndTest, ATrainingRestartReservesAStartAndGivesItBackWhenTheChangeFails) {
    // No run scene can be changed to here, so every change fails.
    struct Case {
        const char* what;
        bool give_back_fails;
        int64_t used;
    } const cases[] = {
        {"given back", false, 0},
        {"the give-back cannot save", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_current_save(kTrainingSave);
        play(1, 1);
        hero->_training = true;
        hero->_round_finished = false;
        hero->run_end()._victory_claimed = false;
        hero->_finish_run(true, "YOU WON");
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menu()->title_text(), "Training complete!");
        EXPECT_EQ(menu()->primary_caption(), "TRAIN AGAIN");
        // Read after the finished run and before the restart, so the difference below covers only
        // the reservation and its return.
        const int64_t left = trainings_left();
        hero->announcements.clear();
        {
            engine::FaultyFileLayer faulty(engine::file_layer());
            engine::ScopedFileLayer scope(faulty);
            // Only the second matching write fails. The layer is created after _finish_run, so the
            // writes of the result are not counted: the first one is the reservation and the
            // second the give-back.
            if (c.give_back_fails) faulty.fail_on(engine::FileStep::Write, ".pending", 2);
            engine::LogCapture log;
            menu()->press_primary();
        }
        EXPECT_EQ(trainings_left(), left - c.used);
        EXPECT_EQ(hero->announced("Could not restore training start. Please retry."), c.give_back_fails);
        EXPECT_EQ(menu(), nullptr) << "the finished attempt stays without its result screen";
        EXPECT_FALSE(tree.is_paused());
    }
}

TEST_F(RunEndTest, ATrainingRestartWithNoStartLeftShowsTheRefusalAndStays) {
    std::string starts = "[training]\nstarts=[";
    // Fills the whole allowance with starts one minute apart, counting back from the fixed time:
    // kNow - 60, kNow - 120 and so on. They are all recent, so none has expired and no start is
    // left.
    for (int i = 0; i < meta_progress::TRAINING_LIMIT; ++i) starts += (i ? ", " : "") + std::to_string(progress_testing::kNow - 60.0 * (i + 1));
    put_current_save(std::string(kTrainingSave) + starts + "]\n");
    play(1, 1);
    hero->_training = true;
    hero->_finish_run(false, "TRAINING TIME UP");
    ASSERT_NE(menu(), nullptr);
    menu()->press_primary();
    ASSERT_NE(menu(), nullptr);
    const std::string details = menu()->details_text();
    EXPECT_TRUE(details.ends_with("\nReturn to menu for Training choices.")) << details;
    // The text must be longer than the closing line alone, so a reason for the refusal has to
    // stand in front of the advice to return to the menu.
    EXPECT_GT(details.size(), std::string_view("\nReturn to menu for Training choices.").size());
    EXPECT_FLOAT_EQ(menu()->details_label()->get_offset(engine::Side::Bottom), 280.0F);
    EXPECT_TRUE(tree.is_paused());
}

// Only the first case expects a position: winning 1-5 moves the save to 2-1, and that is the
// arrival. Defeat, training and survival expect the default position, which means no arrival, even
// where the stage played is the same 1-5.
TEST_F(RunEndTest, TheArrivalIsTheSavedStageAfterAClaimedCampaignWinOnly) {
    struct Case {
        const char* what;
        bool training, endless, won;
        StagePosition arrival;
    } const cases[] = {
        {"a first win of 1-5", false, false, true, {2, 1}},
        {"a lost stage", false, false, false, {}},
        {"a won training", true, false, true, {}},
        {"a survival run", false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A training on 1-5 needs that stage already cleared, so its save stands at 2-1. The other
        // cases stand on 1-5 itself, where a win is a first clear.
        put_current_save(c.training ? "chapter=2\nstage=1\nhighest_cleared=5\n" : "chapter=1\nstage=5\nhighest_cleared=4\n");
        play(1, 5);
        hero->_training = c.training;
        hero->_endless = c.endless;
        hero->_round_finished = false;
        hero->run_end()._victory_claimed = false;
        hero->_finish_run(c.won, c.won ? "YOU WON" : "DEFEATED");
        EXPECT_EQ(hero->run_end()._arrival(), c.arrival);
        ASSERT_NE(menu(), nullptr);
        const bool hint = menu()->find_child("TransitionVideosHint", true) != nullptr;
        // Survival needs no term of its own here because its only case is not won. A won survival
        // case would need one added.
        EXPECT_EQ(hint, c.won && !c.training) << "the stage videos hint follows a normal win of 1-5";
    }
}

TEST_F(RunEndTest, NoNoticeOfTheAttemptShowsWithItsResultScreen) {
    struct Case {
        const char* what;
        bool won;
        const char* notice;
    } const cases[] = {
        {"the exit line under a win", true, "...that wasn't the chair."},
        {"a failure over a defeat", false, "SAVE FAILED - RETRY MENU"},
    };
    // Built by hand because this hero sets up nothing by itself; without it there would be no
    // overlay to post to.
    hero->announcer()._build_announcer();
    tree.iterate(0.0);
    StageNoticeOverlay* notices = hero->announcer().notices();
    ASSERT_NE(notices, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(1, 1);
        hero->_round_finished = false;
        hero->run_end()._victory_claimed = false;
        // Posted straight to the overlay, since this hero's _announce only records its text. Two
        // notices are posted so that clearing the visible one but leaving the waiting one would be
        // caught.
        notices->post(c.notice, 18, engine::Color(1, 1, 1, 1), 1.2);
        notices->post("BOSS", 18, engine::Color(1, 1, 1, 1), 1.0);
        tree.set_paused(true);  // as the exit walk holds it
        hero->_finish_run(c.won, c.won ? "YOU WON" : "DEFEATED");
        ASSERT_NE(menu(), nullptr);
        // The tree is paused for this step, so the notices must already have been dropped by the
        // end of the run or go while paused; they can't count on play resuming.
        tree.iterate(engine::SceneTree::kPhysicsStep);
        EXPECT_FALSE(notices->has_notice());
        EXPECT_TRUE(notices->queue().empty()) << "nothing waits to show over the result screen either";
        EXPECT_EQ(notices->get_child_count(), 0);
    }
}

// A won 1-1 with one reveal entry, a run summary and a loot total waiting, as the chain finds them.
class StageRewardsTest : public RunEndTest {
protected:
    // The save has to be in place before the run ends, because the win is claimed against it.
    // Every test here therefore starts on a paused tree with the result screen up; tests that need
    // other rewards put their own save over this one.
    StageRewardsTest() {
        put_current_save(
            "chapter=1\nstage=1\n[rewards]\npending=[{\"kind\": \"chest_stones\", \"amount\": 5}]\n"
            "run_summary={\"levels\": 1.0}\nmenu=[{\"key\": \"rolls\", \"amount\": 1.0}]\n");
        play(1, 1);
        hero->_finish_run(true, "YOU WON");
    }
    // Searched at any depth because the holder sits inside the reward layer, not directly under
    // the root. The screens are its direct children, so shown() looks one level down and gives
    // null once the chain has closed.
    engine::Node* holder() const { return tree.get_root()->find_child("RewardHolder", true); }
    engine::Node* shown(const char* name) const { return holder() ? holder()->find_child(name, false) : nullptr; }
    // Call this only while a reward screen is up, since the holder is used without a null check.
    // The assertion leaves just this helper, not the test that called it. The three steps give the
    // chain time to close one screen and open the next.
    void press(const char* name) {
        auto* button = dynamic_cast<engine::BaseButton*>(holder()->find_child(name, true));
        ASSERT_NE(button, nullptr) << name;
        button->pressed.emit();
        for (int i = 0; i < 3; ++i) tree.iterate(engine::SceneTree::kPhysicsStep);
    }
    void wait(double seconds) {
        for (double t = 0.0; t < seconds; t += engine::SceneTree::kPhysicsStep) tree.iterate(engine::SceneTree::kPhysicsStep);
    }
    int nexts = 0;
    // Stands in for starting the next stage. Counting the calls shows both that the chain goes on
    // and that it does so only once.
    std::function<void()> next = [this] { ++nexts; };
};

// The continuation may run only after the last screen, so the count is still 0 while the totals
// are open. The second request, made during the chain, must neither add a layer nor run the
// continuation a second time.
TEST_F(StageRewardsTest, RevealThenSummaryThenTotalsThenTheNextStage) {
    hero->run_end()._victory_claimed = false;  // no skill prompt in this chain
    hero->rewards()._present_rewards_then(next);
    hero->rewards()._present_rewards_then(next);  // a second press while the chain runs
    int layers = 0;
    for (const engine::Node* child : tree.get_root()->get_children()) layers += child->get_name() == "StageRewards";
    EXPECT_EQ(layers, 1);
    ASSERT_NE(shown("RewardReveal"), nullptr);
    wait(1.4);
    press("RevealNext");
    EXPECT_EQ(shown("RewardReveal"), nullptr);
    ASSERT_NE(shown("RunSummary"), nullptr);
    wait(0.5);
    press("SummaryContinue");
    ASSERT_NE(shown("RewardMenu"), nullptr);
    EXPECT_EQ(nexts, 0);
    press("RewardContinue");
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(holder(), nullptr);
    // Going on from the totals must also empty their queue in the stored save, or the same loot
    // would be shown again later.
    EXPECT_TRUE(stored().get_value("rewards", "menu").as_array().empty());
}

TEST_F(StageRewardsTest, NothingToShowGoesOnAtOnce) {
    // Replaces the constructor's rewards with a save that has none. The tree isn't advanced before
    // the checks, so the continuation must run inside the call itself.
    put_save(save_testing::SaveBuilder().frontier(1, 2));
    hero->rewards()._present_rewards_then(next);
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(holder(), nullptr);
}

// The victory claim from the constructor is left standing on purpose, as the prompt belongs to a
// claimed win. Both halves use hero level 2 and differ in the summary: 0.0 levels gained goes
// straight on, 0.5 brings the summary and then the prompt.
TEST_F(StageRewardsTest, TheSkillPromptAsksOnlyWithFreePointsAndUseNowOpensTheSkillsTab) {
    put_save(save_testing::SaveBuilder()
                 .frontier(1, 2)
                 .set(save_keys::HERO_LEVEL, 2)
                 .set(save_keys::RUN_SUMMARY, engine::Dictionary{{"levels", 0.0}}));
    hero->rewards()._present_rewards_then(next);
    EXPECT_EQ(nexts, 1) << "no level gained, no prompt";

    put_current_save("chapter=1\nstage=2\n[hero]\nlevel=2\n[skills]\nunlocked=[]\n[rewards]\nrun_summary={\"levels\": 0.5}\n");
    hero->rewards()._present_rewards_then(next);
    ASSERT_NE(holder(), nullptr);
    ASSERT_NE(holder()->find_child("RunSummary", false), nullptr) << "the summary of the levels comes first";
    wait(0.5);
    press("SummaryContinue");
    ASSERT_NE(holder()->find_child("UnspentSkillPoints", true), nullptr);
    EXPECT_EQ(hero->leave()._hub_tab, hub_tabs::PLAY);
    // Taking up the offer closes the chain and picks the skills tab, and the continuation must not
    // run, so the count stays at the 1 left by the first half.
    hero->rewards()._use_stage_skill_points();
    EXPECT_EQ(hero->leave()._hub_tab, hub_tabs::SKILL);
    EXPECT_EQ(holder(), nullptr);
    EXPECT_EQ(nexts, 1) << "the hub instead of the next stage";
}

// Neither a layer nor the continuation may follow an unreadable save: going on would pass over
// rewards that could not be looked up, so the player is asked to try again.
TEST_F(StageRewardsTest, AnUnreadableSaveAtTheStartAnnouncesAndMakesNoLayer) {
    put_save("not a save [");
    engine::LogCapture log;
    hero->rewards()._present_rewards_then(next);
    EXPECT_TRUE(hero->announced("Could not load rewards. Please retry."));
    EXPECT_EQ(holder(), nullptr);
    EXPECT_EQ(nexts, 0);
}

TEST_F(StageRewardsTest, AScreenThatKeepsItsEntriesIsNotReopenedAndTheChainGoesOn) {
    // Written before the faulty layer is in place, so the queue is really stored and only the
    // attempts to clear it fail.
    put_save(save_testing::SaveBuilder().frontier(1, 2).set(
        save_keys::LOOT_QUEUE, engine::Array{engine::Dictionary{{"key", "rolls"}, {"amount", 1.0}}}));
    hero->run_end()._victory_claimed = false;
    engine::FaultyFileLayer faulty(engine::file_layer());
    engine::ScopedFileLayer scope(faulty);
    faulty.fail_always(engine::FileStep::Write, ".pending");
    engine::LogCapture log;
    hero->rewards()._present_rewards_then(next);
    ASSERT_NE(shown("RewardMenu"), nullptr);
    // Each press tries to clear the queue and fails. The last allowed one must close the screen
    // and go on, though the entry is still stored; reopening whatever remains in the save would
    // loop here without end.
    for (int press_count = 0; press_count < RewardMenu::RETRIES_BEFORE_EXIT; ++press_count) press("RewardContinue");
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(holder(), nullptr);
    EXPECT_EQ(stored().get_value("rewards", "menu").as_array().size(), 1U) << "kept for the hub";
}

}  // namespace
