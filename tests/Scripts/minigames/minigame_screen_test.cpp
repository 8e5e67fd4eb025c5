/*
 * Plays whole sessions on the minigame screen and checks that what it shows agrees with what it
 * has saved. Each test writes a save, opens a kind, and acts through button presses, taps and
 * frames. The main thread through the tests is the held play: it is stored when a play starts,
 * survives leaving and failed saves, and is cleared by the claim. Save failures are staged by
 * swapping in a faulty file layer for one block, after which saving works again. Tests that loop
 * over cases free the host before the next case opens a new one.
 */
#include "Scripts/minigames/minigame_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Scripts/minigames/slot_machine.h"
#include "Scripts/progress/fish_catalog.h"
#include "Scripts/progress/minigame_fishing.h"
#include "Scripts/progress/minigame_plays.h"
#include "Scripts/progress/minigame_prizes.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "host_fixture.h"

namespace {

using engine::Array;
using engine::Dictionary;
using host_testing::HostFixture;
using save_testing::SaveBuilder;

using MinigameScreenTest = HostFixture;

constexpr double TAU = 2.0 * std::numbers::pi;

// Brings an angle into the range from 0 up to one full turn, so that two angles can be compared
// however often the wheel went round. fmod keeps the sign of its input, so a negative rest needs
// one turn added: minus a quarter turn becomes three quarters.
double turn_of(double angle) {
    const double r = std::fmod(angle, TAU);
    return r < 0 ? r + TAU : r;
}

// A saved slots play as the screen would find it on opening. The length of stops says how many
// reels have already stopped: with {4, 1} the third reel is next, and an empty list is a play not
// yet begun.
Dictionary slots_play(Array stops) {
    return {{"seed", 3},        {"tier", 0},        {"multiplier", 1.0},           {"plays", 1},
            {"rules_version", 3}, {"hero_id", "tuck"}, {"hero_week", 2}, {"slot_stops", std::move(stops)}};
}

Dictionary catch_of(std::string_view fish) {
    // Counts up from 0 to the first seed for which the catalog picks this fish, so the seed and
    // the id in the save agree. The fish must be one that pick can return, or the search does not
    // end.
    int64_t seed = 0;
    while (fish_catalog::pick(seed).id != fish) ++seed;
    // Worked out with the game's own functions, so the saved price matches the fish for plays and
    // sell_version below.
    const int64_t coins = minigame_progress::catch_value(fish_catalog::sell_coins(fish_catalog::by_id(fish)), 0, 1);
    return {{"id", std::string(fish)}, {"coins", coins}, {"overlay", 0},
            {"seed", seed},            {"plays", 1},     {"sell_version", 2}};
}

TEST_F(MinigameScreenTest, AThrowLandsOnTheDrawnSectorAndClaims) {
    struct Row {
        bool reduced_motion;
        int frames_before;  // frames after the throw's own at which the wheel still turns
        int frames_by;      // frames after the throw's own by which the play was claimed
    };
    // 2.44 s and 0.25 s from the throw to the claim, at 60 frames a second.
    for (const Row row : {Row{false, 145, 147}, Row{true, 13, 15}}) {
        SCOPED_TRACE(row.reduced_motion ? "reduced motion" : "full motion");
        put_save(SaveBuilder().welcomed().set("settings", "reduced_motion", row.reduced_motion));
        open("darts");
        ASSERT_EQ(text_of("FreePlay"), "Free play");
        press("FreePlay");
        ASSERT_EQ(host->phase(), "ready");
        // The play is in the save as soon as it is paid for, before anything is thrown.
        ASSERT_FALSE(stored().get_value("minigames", "darts_active").as_dictionary().empty());
        // Copied now, because the claim clears the held play and the checks below still need its
        // seed and pool.
        const Dictionary ticket = host->held();
        // The prize follows from the ticket alone, so the test knows the winning sector before the
        // throw.
        const int64_t won = minigame_progress::dart_prize(ticket.get("seed").as_int(), ticket.get("rules_version").as_int(),
                                                          ticket.get("dart_pool").as_array());
        frames(23);  // whenever the player throws
        press("GameAction");
        frames(row.frames_before);
        EXPECT_NE(host->phase(), "landed");
        EXPECT_TRUE(host->playing());
        const engine::Array pool = ticket.get("dart_pool").as_array();
        // The prize is tested against both ends of the pool before it is used as an index; a prize
        // outside the pool counts as not the hero.
        const bool weekly_hero = won >= 0 && static_cast<size_t>(won) < pool.size() &&
                                 pool[static_cast<size_t>(won)].as_string() == "hero";
        frames(row.frames_by - row.frames_before);
        EXPECT_FALSE(host->playing());
        if (weekly_hero) {
            // The seed drew the weekly hero: once owned, the offer check drops the held play and the wheel turns.
            EXPECT_EQ(host->phase(), "idle");
        } else {
            EXPECT_EQ(host->phase(), "landed");
            const size_t n = host->dart_sectors().size();
            // Sector won comes to the pointer when the wheel has turned back by that many sectors.
            // With 8 sectors and prize 2 that is minus a quarter turn, which turn_of gives as
            // three quarters on both sides.
            EXPECT_NEAR(turn_of(host->wheel().angle), turn_of(-static_cast<double>(won) * TAU / static_cast<double>(n)),
                        1e-6);
        }
        EXPECT_TRUE(stored().get_value("minigames", "darts_active").as_dictionary().empty()) << "claimed";
        EXPECT_TRUE(child("RewardMenu") || child("RewardReveal")) << "the reward screens follow the claim";
        host->detach_and_free();
        frame();
    }
}

TEST_F(MinigameScreenTest, AClaimThatCannotSaveKeepsItsRetryAndAWayBackWithThePlaySaved) {
    for (const bool leave_first : {false, true}) {
        SCOPED_TRACE(leave_first ? "leaving" : "retrying");
        put_save(SaveBuilder().welcomed());
        open("darts");
        press("FreePlay");
        const Dictionary ticket = host->held();
        // Kept to show later that resuming the play does not start the cooldown anew.
        const std::string ready_time = stored().get_value("minigames", "darts_ready").to_string();
        press("GameAction");
        {
            // Wraps the working file layer and makes each rename of a ".pending" file fail. New
            // contents therefore never replace the save, which keeps its last good state. The
            // scope puts the working layer back at the end of the block.
            engine::FaultyFileLayer faulty(engine::file_layer());
            engine::ScopedFileLayer scope(faulty);
            faulty.fail_always(engine::FileStep::Rename, ".pending");
            engine::LogCapture log;
            // Longer than the 2.44 s from throw to claim, so the claim has been tried and has
            // failed by the time the button is read.
            run_for(3.0);
            EXPECT_EQ(text_of("GameAction"), "Retry reward save");
            EXPECT_TRUE(host->result_pending());
            EXPECT_FALSE(button("CloseMinigame")->is_disabled()) << "never trapped on the screen";
            press("GameAction");
            EXPECT_EQ(text_of("GameAction"), "Retry reward save") << "still failing";
            if (leave_first) {
                // Leaving frees the screen, so only a weak reference can be asked afterwards
                // whether it is gone; host must not be used until the next open.
                const engine::Weak<engine::Node> left(host);
                press("CloseMinigame");
                EXPECT_EQ(closed, 1);
                frame();
                EXPECT_FALSE(left) << "left at once, with no leave confirmation";
            }
        }
        if (leave_first) {
            EXPECT_EQ(stored().get_value("minigames", "darts_active").as_dictionary(), ticket) << "kept to claim later";
            closed = 0;
            open("darts");
            EXPECT_EQ(host->phase(), "ready");
            EXPECT_EQ(host->held(), ticket) << "resumed without a new charge";
            EXPECT_EQ(stored().get_value("minigames", "darts_ready").to_string(), ready_time);
            // The resumed play is still to be thrown, so it needs the throw and the wait again. In
            // the other branch the wheel has already landed and one press repeats just the save.
            press("GameAction");
            run_for(3.0);
        } else {
            press("GameAction");
        }
        EXPECT_FALSE(host->result_pending());
        EXPECT_FALSE(button("GameAction")->is_visible());
        EXPECT_TRUE(button("FreePlay")->is_visible());
        EXPECT_TRUE(stored().get_value("minigames", "darts_active").as_dictionary().empty());
        host->detach_and_free();
        frame();
    }
}

TEST_F(MinigameScreenTest, TheRulesCardFreezesTheGameAndGivesItsModeBack) {
    put_save(SaveBuilder().welcomed().set("minigames", "dig_active", slots_play({})));
    open("dig");
    auto* machine = dynamic_cast<SlotMachine*>(host->game(minigame_games::GameNode::Slots));
    ASSERT_NE(machine, nullptr);
    EXPECT_TRUE(machine->is_visible());
    EXPECT_EQ(text_of("GameAction"), "Jump!");
    press("GameAction");
    ASSERT_EQ(host->phase(), "spinning");
    // The mode is noted before the card opens, because closing must restore this very value and
    // not some default.
    const engine::ProcessMode before = machine->get_process_mode();
    press("MinigameInfo");
    ASSERT_NE(child("ItemExplanation"), nullptr);
    EXPECT_EQ(machine->get_process_mode(), engine::ProcessMode::Disabled);
    const double frozen = machine->phase(0);
    frames(30);
    // Exact equality is right here: a frozen reel is not stepped at all, so not even a rounding
    // difference is allowed.
    EXPECT_EQ(machine->phase(0), frozen);
    // press() emits the signal even though the card lies on top, so this tests that the action
    // itself is ignored and not merely covered.
    press("GameAction");
    EXPECT_TRUE(machine->stops().empty()) << "the action rests while the card is open";
    press("CloseExplanation");
    frame();
    EXPECT_EQ(child("ItemExplanation"), nullptr);
    EXPECT_EQ(machine->get_process_mode(), before);
    // The reel has to move again as well; the restored mode alone would not show that the game
    // goes on.
    frames(5);
    EXPECT_NE(machine->phase(0), frozen);
}

TEST_F(MinigameScreenTest, TheFirstTowerSwingShowsTheRulesThenTheStartCard) {
    put_save(SaveBuilder().welcomed());
    open("tower");
    auto* rules = dynamic_cast<engine::Control*>(child("ItemExplanation"));
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(text_of("CloseExplanation"), "Continue");
    // A tap outside any button.
    tap({60, 400});
    EXPECT_NE(child("ItemExplanation"), nullptr) << "the tutorial form does not close on a tap";
    press("CloseExplanation");
    EXPECT_EQ(child("ItemExplanation"), nullptr);
    EXPECT_TRUE(stored().get_value("tutorial", "minigame_tower").as_bool());
    // The start card is looked for one frame after the rules have closed.
    frame();
    ASSERT_NE(child("TowerStartCard"), nullptr);
    EXPECT_EQ(text_of("GuidanceHeading"), "READY TO PLAY?");
    const std::string main = text_of("GuidanceTarget");
    // Either label is accepted for the main choice. Only "Back to menu" is followed further, where
    // it must close the screen and save that the card was answered.
    EXPECT_TRUE(main == "Free play" || main == "Back to menu") << main;
    if (main == "Back to menu") {
        press("GuidanceTarget");
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(stored().get_value("tutorial", "minigame_tower_choice").as_bool());
    }
}

TEST_F(MinigameScreenTest, AnUnansweredStartCardReturnsOnlyAtTheHubsStageStep) {
    struct Row {
        const char* step;
        bool answered;
        bool card;
    };
    // The card needs both conditions: the menu intro at "stage" and no answer saved. The second
    // row breaks the first condition, the third row the second.
    for (const Row row : {Row{"stage", false, true}, Row{"done", false, false}, Row{"stage", true, false}}) {
        SCOPED_TRACE(std::string(row.step) + (row.answered ? " answered" : ""));
        put_save(SaveBuilder()
                     .welcomed()
                     .set("tutorial", "menu_intro", row.step)
                     .set("tutorial", "minigame_tower", true)
                     .set("tutorial", "minigame_tower_choice", row.answered));
        open("tower");
        frame();
        EXPECT_EQ(child("ItemExplanation"), nullptr);
        EXPECT_EQ(child("TowerStartCard") != nullptr, row.card);
        host->detach_and_free();
        frame();
    }
}

TEST_F(MinigameScreenTest, LeavingASlotsRoundAsksFirstAndKeepPlayingGoesOn) {
    // One reel has already stopped on symbol 2, so there is progress that leaving could lose.
    put_save(SaveBuilder().welcomed().set("minigames", "dig_active", slots_play({2})));
    open("dig");
    auto* machine = dynamic_cast<SlotMachine*>(host->game(minigame_games::GameNode::Slots));
    ASSERT_NE(machine, nullptr);
    press("CloseMinigame");
    ASSERT_NE(child("LeaveArcade"), nullptr);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(machine->is_processing()) << "the round stands still behind the question";
    press("Cancel");
    EXPECT_EQ(child("LeaveArcade"), nullptr);
    EXPECT_TRUE(machine->is_processing());
    // The question comes up again after Cancel; keeping on playing once does not count as consent
    // to leave later.
    press("CloseMinigame");
    press("Confirm");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(stored().get_value("minigames", "dig_active").as_dictionary().get("slot_stops"),
              engine::Variant(Array{2})) << "the stopped reel stays saved";
}

TEST_F(MinigameScreenTest, ATutorialStepThatCannotSaveStillLetsTheCardClose) {
    put_save(SaveBuilder().welcomed());
    open("tower");
    ASSERT_NE(child("ItemExplanation"), nullptr);
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_always(engine::FileStep::Rename, ".pending");
        engine::LogCapture log;
        press("CloseExplanation");
        // The card stays open when its step cannot be saved, so the player sees the error and can
        // choose between a retry and later.
        EXPECT_NE(child("ItemExplanation"), nullptr);
        EXPECT_EQ(text_of("TutorialSaveError"), "Tutorial progress could not save. Please retry.");
        // The way out without a save: it closes the card while writing still fails.
        press("TutorialLater");
    }
    frame();
    EXPECT_EQ(child("ItemExplanation"), nullptr);
    // The start card follows only a finished tutorial step, so putting the step off must not bring
    // it up.
    EXPECT_EQ(child("TowerStartCard"), nullptr);
    EXPECT_TRUE(stored().get_value("tutorial", "minigame_tower").is_nil()) << "comes back next time";
}

TEST_F(MinigameScreenTest, ACatchOpensItsCardAndSellingRunsTheRewardChain) {
    put_save(SaveBuilder().welcomed().set("fishing", "catch", catch_of("dock_perch")));
    open("fishing");
    ASSERT_NE(child("FishCatchPopup"), nullptr);
    // The pointer is tested first, so a missing button fails the check instead of being
    // dereferenced.
    EXPECT_TRUE(button("FreePlay") && !button("FreePlay")->is_visible()) << "an unsold fish blocks new casts";
    // Keeping closes the popup but not the matter: the fish stays unsold, and the action button
    // becomes the way back to its card.
    press("KeepCatch");
    EXPECT_EQ(child("FishCatchPopup"), nullptr);
    EXPECT_EQ(text_of("GameAction"), "View catch");
    press("GameAction");
    ASSERT_NE(child("FishCatchPopup"), nullptr);
    press("SellFish");
    EXPECT_EQ(child("FishCatchPopup"), nullptr);
    // The sale clears the catch and pays the coins; both are read from the file, so the two
    // changes have been saved.
    EXPECT_TRUE(stored().get_value("fishing", "catch").as_dictionary().empty());
    EXPECT_GT(stored().get_value("currency", "fish_coins").as_int(), 0);
    EXPECT_TRUE(child("RewardMenu") || child("RewardReveal")) << "the sale is shown";
}

TEST_F(MinigameScreenTest, AGameThisBuildCannotMakeIsShownAndLeft) {
    put_save(SaveBuilder().welcomed());
    engine::LogCapture log;
    // A factory that returns null for every node stands for a game that cannot be made. The screen
    // still has to open, explain itself and let the player out.
    open("stack", [](minigame_games::GameNode, std::string_view) { return std::unique_ptr<MinigameGame>(); });
    EXPECT_NE(text_of("GameFailure").find("could not start"), std::string::npos);
    EXPECT_TRUE(button("FreePlay")->is_disabled()) << "nothing is charged for a game that cannot run";
    press("CloseMinigame");
    EXPECT_EQ(closed, 1);
}

TEST_F(MinigameScreenTest, AnUnknownKindClosesAtOnce) {
    engine::LogCapture log;
    open("poker");
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown minigame screen: poker"));
    // Searched from the parent, because the screen has removed itself and host can no longer be
    // used.
    EXPECT_EQ(screen->find_child("MinigameScreen", false), nullptr);
}

TEST_F(MinigameScreenTest, PlayButtonsFollowTheCooldownAndTickets) {
    struct Row {
        double ready_in;  // seconds of cooldown left
        int64_t tickets;
        const char* free_play;
        bool free_enabled;
        bool five;
        bool ten;
        const char* prompt;
    };
    // 7170 s is 1 h 59 min 30 s, and the label drops the seconds. With 0.2 s left it reads zero
    // but the button stays disabled, so the true time decides and not the text. 7 tickets allow
    // five plays but not ten; exactly 10 allow both.
    const Row rows[] = {
        {0, 0, "Free play", true, false, false, "Tap Free Play below to start."},
        {7170, 0, "Free in 01h 59m", false, false, false, "Buy tickets in Shop\nor earn in runs."},
        {0.2, 0, "Free in 00h 00m", false, false, false, "Buy tickets in Shop\nor earn in runs."},
        {600, 7, "Use ticket", true, true, false, "Tap Use Ticket below to start."},
        {600, 10, "Use ticket", true, true, true, "Tap Use Ticket below to start."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.free_play);
        SaveBuilder save;
        save.welcomed().set("play_tickets", "darts", row.tickets);
        // Without a cooldown the key is left out, so the first row also covers a save that never
        // had one.
        if (row.ready_in > 0) save.set("minigames", "darts_ready", host_testing::kNow + row.ready_in);
        put_save(save);
        open("darts");
        EXPECT_EQ(text_of("FreePlay"), row.free_play);
        EXPECT_EQ(!button("FreePlay")->is_disabled(), row.free_enabled);
        EXPECT_EQ(!button("Play5")->is_disabled(), row.five);
        EXPECT_EQ(!button("Play10")->is_disabled(), row.ten);
        EXPECT_EQ(text_of("IdleText"), row.prompt);
        host->detach_and_free();
        frame();
    }
}

TEST_F(MinigameScreenTest, AReelStopThatCannotSaveIsRetriedWithTheSameSymbol) {
    put_save(SaveBuilder().welcomed().set("minigames", "dig_active", slots_play({4, 1})));
    open("dig");
    auto* machine = dynamic_cast<SlotMachine*>(host->game(minigame_games::GameNode::Slots));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(host->phase(), "spinning") << "two saved stops spin the third reel at once";
    EXPECT_EQ(text_of("GameAction"), "STOP reel 3");
    // Lets the reel turn a little before it is stopped.
    frames(7);
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_always(engine::FileStep::Rename, ".pending");
        engine::LogCapture log;
        press("GameAction");
        // The stop has happened on screen but not in the save, so the button offers the save
        // again, and leaving stays possible.
        EXPECT_EQ(text_of("GameAction"), "Retry stop save");
        EXPECT_FALSE(button("CloseMinigame")->is_disabled());
    }
    // The symbol is fixed by the first press. It is read before the retry so that the saved list
    // can be compared with it: a retry that stopped the reel anew could store another symbol.
    const int64_t symbol = machine->stops().back();
    press("GameAction");
    EXPECT_EQ(text_of("GameAction"), "Checking match...");
    EXPECT_EQ(stored().get_value("minigames", "dig_active").as_dictionary().get("slot_stops"),
              engine::Variant(Array{4, 1, symbol}));
    // Time for the match check to finish and for the claim to clear the play.
    run_for(1.0);
    EXPECT_TRUE(stored().get_value("minigames", "dig_active").as_dictionary().empty()) << "settled and claimed";
}

}  // namespace
