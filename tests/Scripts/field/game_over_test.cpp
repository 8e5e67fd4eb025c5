/*
 * Drives the screen that closes an attempt and checks what a player reads and presses there:
 * title, details, reward tiles, button captions and the signals sent out. The fixture puts a real
 * menu into the scene tree and turns its four signals into words in one list, so a test can
 * compare which signals came and in what order. Where a test needs its own save it writes it
 * before opening the menu; then it calls show_result, followed by the calls that adjust that
 * result for training, survival or a bonus hunt. The last two tests need no menu and use static
 * helpers.
 */
#include "Scripts/field/game_over_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Scripts/combat/damage_ledger.h"
#include "Scripts/field/damage_chart.h"
#include "engine/ui/base_button.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "tests/Scripts/pages/pages_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

// The tree owns the menu; `menu` is a plain pointer that stays null until open() has run, so
// reward_columns() may be called only after open().
struct GameOverFixture : pages_testing::ScreenFixture {
    GameOverMenu* menu = nullptr;
    std::vector<std::string> signals;

    GameOverMenu& open() {
        auto made = std::make_unique<GameOverMenu>();
        // Connected before the menu enters the tree, so that a signal sent during entry would be
        // recorded as well.
        made->retry_requested.connect(nullptr, [this] { signals.push_back("retry"); });
        made->next_stage_requested.connect(nullptr, [this] { signals.push_back("next"); });
        made->menu_requested.connect(nullptr, [this] { signals.push_back("menu"); });
        made->continue_requested.connect(nullptr, [this] { signals.push_back("continue"); });
        menu = tree.get_root()->add_child(std::move(made));
        frame();
        return *menu;
    }
    // Returns 0 both when there is no reward row and when the row's first child is not a grid, so
    // an expected 0 in the tables below means that no reward tiles are laid out.
    int reward_columns() const {
        const engine::Control* row = menu->reward_row();
        const auto* grid = row ? dynamic_cast<const engine::GridContainer*>(row->get_child(0)) : nullptr;
        return grid ? grid->get_columns() : 0;
    }
};

// One recorded hit of 120 gives the ledger an entry, so a chart button that stays hidden is not
// explained by empty damage data.
std::shared_ptr<DamageLedger> ledger_with_a_hit() {
    auto ledger = std::make_shared<DamageLedger>();
    ledger->record_dealt({{"key", "wep_01"}, {"name", "Blade"}, {"icon", engine::Variant()}}, 120);
    return ledger;
}

TEST(GameOverScreen, EachWayAnAttemptEndsHasItsTitleDetailsRewardsAndNextStep) {
    struct Case {
        const char* name;
        std::function<void(GameOverMenu&)> fill;
        std::string title;
        std::string details;
        int reward_columns;
        std::string primary;
        // True just for the won campaign stage and the finished bonus hunt, the two cases whose
        // primary button also leads to the next stage.
        bool damage_chart;
        const char* signal;
    };
    const std::vector<Case> cases = {
        {"campaign stage won",
         [](GameOverMenu& m) {
             // Three non-zero rewards (EXP, crystals, rolls) give three tiles and so three
             // columns. The goals of 100 mobs and 3 bosses in the expected text are not passed in
             // here; they are what the menu uses when kill_goal is left out.
             m.show_result({.chapter = 2, .stage = 3, .regular_kills = 100, .bosses_killed = 3, .stage_won = true,
                            .reward_exp = 40, .hero_level = 7, .reward_crystals = 50, .reward_rolls = 1});
         },
         "Victory!", "Stage 2-3\nMobs 100/100   Bosses 3/3\nHero level 7", 3, "NEXT STAGE", true, "next"},
        {"campaign stage lost",
         [](GameOverMenu& m) {
             // No reward amounts are given, so there is no row, and the title is the reason put
             // into title case.
             m.show_result({.chapter = 1, .stage = 4, .regular_kills = 57, .bosses_killed = 1, .reason = "TIME UP"});
         },
         "Time Up", "Stage 1-4\nMobs 57/100   Bosses 1/3", 0, "RETRY", false, "retry"},
        {"reward save failed",
         [](GameOverMenu& m) {
             // The save failure changes the caption and adds two lines to the details, yet the
             // button still sends "retry": whoever receives that signal has to tell a repeated
             // save from a repeated stage by other means.
             m.show_result({.chapter = 1, .stage = 4, .regular_kills = 100, .bosses_killed = 3,
                            .reason = "REWARD SAVE FAILED", .save_failed = true});
         },
         "Reward Save Failed",
         "Stage 1-4\nMobs 100/100   Bosses 3/3\nRewards could not be saved.\nTap RETRY SAVE before leaving.", 0,
         "RETRY SAVE", false, "retry"},
        {"training won",
         [](GameOverMenu& m) {
             // On its own this result is a won stage, which the first case shows as "Victory!"
             // with NEXT STAGE. The set_training_result call after it must replace title, details,
             // rewards and primary button, so the order of the two calls matters.
             m.show_result({.chapter = 1, .stage = 2, .regular_kills = 300, .bosses_killed = 3, .stage_won = true,
                            .kill_goal = 300});
             m.set_training_result(true, 12);
         },
         "Training complete!", "Stage 1-2\n300 mobs and 3 bosses defeated\nCampaign progress unchanged", 1,
         "TRAIN AGAIN", false, "retry"},
        {"training lost",
         [](GameOverMenu& m) {
             m.show_result({.chapter = 1, .stage = 2, .regular_kills = 80, .reason = "DEFEATED", .kill_goal = 300});
             m.set_training_result(false, 0);
         },
         "Defeated", "Stage 1-2\nFive-minute training ended", 0, "TRAIN AGAIN", false, "retry"},
        {"survival time ran out",
         [](GameOverMenu& m) {
             // The reason decides between the two survival titles: "SURVIVAL COMPLETE" gives
             // "Survival complete!", while "DEFEATED" in the next case gives "Survival ended". The
             // counts in the text are those handed to set_endless_result.
             m.show_result({.chapter = 3, .stage = 1, .regular_kills = 412, .bosses_killed = 4,
                            .reason = "SURVIVAL COMPLETE"});
             m.set_endless_result(412, 4);
         },
         "Survival complete!", "Mobs defeated: 412   Bosses: 4\nNo rewards. Campaign progress unchanged.", 0,
         "PLAY AGAIN", false, "retry"},
        {"survival hero fell",
         [](GameOverMenu& m) {
             m.show_result({.chapter = 3, .stage = 1, .regular_kills = 90, .reason = "DEFEATED"});
             m.set_endless_result(90, 0);
         },
         "Survival ended", "Mobs defeated: 90   Bosses: 0\nNo rewards. Campaign progress unchanged.", 0,
         "PLAY AGAIN", false, "retry"},
        {"bonus hunt over",
         [](GameOverMenu& m) {
             // stage_won is not set here, but the primary button still moves on to the next stage,
             // because set_bonus_result treats the stage as already won and saved.
             m.show_result({.chapter = 2, .stage = 3, .regular_kills = 30, .bosses_killed = 1,
                            .reason = "BONUS HUNT COMPLETE"});
             m.set_bonus_result(9);
         },
         "Bonus hunt complete!", "Your stage victory is already saved.", 1, "NEXT STAGE", true, "next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the signal list empty at the start and stops one
        // mode's texts from leaking into the next.
        GameOverFixture ui;
        GameOverMenu& menu = ui.open();
        c.fill(menu);
        // Every case gets the same ledger, so whether the chart button shows depends on the
        // outcome alone.
        menu.set_damage_ledger(ledger_with_a_hit());
        EXPECT_EQ(menu.title_text(), c.title);
        EXPECT_EQ(menu.details_text(), c.details);
        EXPECT_EQ(ui.reward_columns(), c.reward_columns);
        EXPECT_EQ(menu.primary_caption(), c.primary);
        EXPECT_TRUE(menu.primary_visible());
        EXPECT_EQ(menu.damage_button_visible(), c.damage_chart);
        // Nothing here has called allow_continue(true), and the button has to stay hidden until
        // that happens.
        EXPECT_FALSE(menu.continue_visible());
        menu.press_primary();
        menu.press_menu();
        // Comparing the whole list proves that the primary button sent exactly one signal and that
        // the menu button still works after it.
        EXPECT_EQ(ui.signals, (std::vector<std::string>{c.signal, "menu"}));
    }
}

TEST(GameOverScreen, HardCampaignDetailsSayHardStageAndAWonHardStageShowsNoExp) {
    GameOverFixture ui;
    // The result passed below carries no difficulty, so the word "Hard" in the details has to come
    // from this save, which must therefore be in place before the menu opens.
    ui.put_save("mode=\"hard\"\nchapter=2\nstage=1\nhighest_cleared=5\n[hard_progress]\nchapter=1\nstage=3\n");
    GameOverMenu& menu = ui.open();
    menu.show_result({.chapter = 1, .stage = 3, .regular_kills = 100, .bosses_killed = 3, .stage_won = true,
                      .hero_level = 4, .reward_crystals = 50, .reward_rolls = 1});
    EXPECT_EQ(menu.details_text(), "Hard stage 1-3\nMobs 100/100   Bosses 3/3\nHero level 4");
    EXPECT_EQ(ui.reward_columns(), 2) << "crystals and cubes, no EXP tile";
}

TEST(GameOverScreen, RewardRowsSkipZeroAmountsAndLayFiveOrMoreInFourColumns) {
    GameOverFixture ui;
    GameOverMenu& menu = ui.open();
    // An integer zero and a real zero both count as nothing won. With no tile left, the row itself
    // must be missing, not present and empty.
    menu._show_reward_icons({{"crystals", 0}, {"rolls", 0.0}});
    EXPECT_EQ(menu.reward_row(), nullptr);
    // Five tiles do not go into one line of five: the grid stops at four columns and the fifth
    // tile wraps onto a second line.
    menu._show_reward_icons({{"crystals", 5}, {"rolls", 1}, {"exp", 30}, {"screen_kills", 1}, {"wayfarer_keys", 2}});
    EXPECT_EQ(ui.reward_columns(), 4);
    // An empty dictionary must also take away the row that the previous call built.
    menu._show_reward_icons({});
    EXPECT_EQ(menu.reward_row(), nullptr);
}

TEST(GameOverScreen, TheDamageChartOpensOnceAndOnlyWithALedger) {
    GameOverFixture ui;
    GameOverMenu& menu = ui.open();
    menu.show_result({.chapter = 1, .stage = 1, .regular_kills = 100, .bosses_killed = 3, .stage_won = true,
                      .reward_exp = 10, .hero_level = 2, .reward_crystals = 50, .reward_rolls = 1});
    // Without a ledger the call is harmless and adds no child.
    menu.open_damage_chart();
    EXPECT_EQ(menu.find_child("DamageChart", false), nullptr);
    menu.set_damage_ledger(ledger_with_a_hit());
    menu.open_damage_chart();
    menu.open_damage_chart();
    ui.frame();
    int charts = 0;
    // Counted by type, because looking up the name would return one node even if a second chart
    // had been added.
    for (const engine::Node* child : menu.get_children()) charts += dynamic_cast<const DamageChart*>(child) ? 1 : 0;
    EXPECT_EQ(charts, 1);
}

// Three hunts are free within any 3600 seconds, counted back from the fixture's fixed time. A
// start 3700 s ago no longer counts, so {100, 3700} leaves 2. With {3000, 1200, 60} the oldest
// start expires first, in 3600 - 3000 = 600 s, hence the ten minutes in the tooltip. A history of
// the wrong type blocks the button instead of counting as unused.
TEST(GameOverScreen, TheBonusHuntButtonFollowsTheRollingHour) {
    struct Case {
        const char* name;
        std::string save;
        std::string caption;
        bool disabled;
        std::string tooltip;
    };
    const double now = pages_testing::kNow;
    // Turns ages in seconds into the stored list of absolute times, in the order given. The cases
    // use both newest first and oldest first.
    const auto starts = [now](std::initializer_list<double> ago) {
        std::string list = "[bonus_hunt]\nstarts=[";
        bool first = true;
        for (const double seconds : ago) {
            list += (first ? "" : ", ") + std::to_string(now - seconds);
            first = false;
        }
        return list + "]\n";
    };
    const std::vector<Case> cases = {
        {"none used", "", "CONTINUE: 3 LEFT", false, std::string(GameOverMenu::CONTINUE_TOOLTIP)},
        {"one in the hour, one older", starts({100, 3700}), "CONTINUE: 2 LEFT", false,
         std::string(GameOverMenu::CONTINUE_TOOLTIP)},
        {"all three used", starts({3000, 1200, 60}), "CONTINUE: 0 LEFT", true,
         "Next free bonus hunt in 10 minutes."},
        {"history unreadable", "[bonus_hunt]\nstarts=\"soon\"\n", "UNAVAILABLE", true,
         "Play history could not be read. Please retry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameOverFixture ui;
        // The case's text goes last because it opens a section of its own; chapter and stage
        // written after that header would belong to the section.
        ui.put_save("chapter=2\nstage=1\n" + c.save);
        GameOverMenu& menu = ui.open();
        menu.show_result({.chapter = 2, .stage = 1, .regular_kills = 40, .bosses_killed = 1, .reason = "DEFEATED"});
        menu.allow_continue(true);
        // The button stays on screen even when disabled, so that its caption and tooltip can say
        // why.
        EXPECT_TRUE(menu.continue_visible());
        EXPECT_EQ(menu.continue_caption(), c.caption);
        EXPECT_EQ(menu.continue_disabled(), c.disabled);
        EXPECT_EQ(menu.continue_tooltip(), c.tooltip);
    }
}

TEST(GameOverScreen, TheBonusHuntButtonStaysHiddenAfterAWinOrWhenNotAllowed) {
    GameOverFixture ui;
    GameOverMenu& menu = ui.open();
    menu.show_result({.chapter = 1, .stage = 1, .regular_kills = 100, .bosses_killed = 3, .stage_won = true});
    menu.allow_continue(true);
    EXPECT_FALSE(menu.continue_visible());
    // A second result on the same menu replaces the win, so this time the missing permission alone
    // keeps the button hidden.
    menu.show_result({.chapter = 1, .stage = 1, .regular_kills = 10, .reason = "DEFEATED"});
    menu.allow_continue(false);
    EXPECT_FALSE(menu.continue_visible());
}

TEST(GameOverScreen, AFirstBonusHuntExplainsItselfAndALaterOneStartsAtOnce) {
    GameOverFixture ui;
    ui.put_save(save_testing::SaveBuilder().frontier(2));
    GameOverMenu& menu = ui.open();
    menu.show_result({.chapter = 2, .stage = 1, .regular_kills = 40, .bosses_killed = 1, .reason = "DEFEATED"});
    menu.allow_continue(true);
    // The save has no mark that the hunt was seen before, so the first press opens the help and
    // holds the signal back until the help's own start button is pressed.
    menu.press_continue();
    ASSERT_NE(menu.find_child("BonusHuntHelp", false), nullptr);
    EXPECT_TRUE(ui.signals.empty());
    menu.press_continue();
    EXPECT_TRUE(ui.signals.empty()) << "a press while the help is open does nothing";
    auto* start = dynamic_cast<engine::BaseButton*>(menu.find_child("StartBonusHunt", true));
    ASSERT_NE(start, nullptr);
    start->pressed.emit();
    // The frame lets the help leave the tree before the lookup below.
    ui.frame();
    EXPECT_EQ(ui.signals, std::vector<std::string>{"continue"});
    EXPECT_EQ(menu.find_child("BonusHuntHelp", false), nullptr);

    // With the seen mark in the save, the press sends its signal directly, with no dialog and no
    // frame in between.
    ui.put_save(save_testing::SaveBuilder().frontier(2).set(save_keys::BONUS_HUNT_SEEN, true));
    menu.press_continue();
    EXPECT_EQ(ui.signals, (std::vector<std::string>{"continue", "continue"}));
}

TEST(GameOverScreen, AnUnreadableSaveOnTheBonusHuntButtonSaysSo) {
    GameOverFixture ui;
    ui.put_save(save_testing::SaveBuilder().frontier(2));
    GameOverMenu& menu = ui.open();
    menu.show_result({.chapter = 2, .stage = 1, .regular_kills = 40, .bosses_killed = 1, .reason = "DEFEATED"});
    menu.allow_continue(true);
    // The save is spoilt only after the menu has opened with a good one, so the message proves
    // that the press reads the save again instead of relying on what was loaded earlier.
    save_testing::put_save_text(ui.save_path(), "[progress]\nversion=0\n");
    menu.press_continue();
    EXPECT_EQ(menu.details_text(), "Bonus hunt settings could not load. Please retry.");
    EXPECT_TRUE(ui.signals.empty());
}

// The line index is chapter - 1 wrapped into 0..19; for the castle, stage 2 adds 20. So 3-2 gives
// 2 + 20 = 22 for the castle and 2 for the sewer. Chapter 0 becomes -1 and must wrap to 19, and
// chapter -19 becomes -20 and wraps to 0; a bare % in C++ would leave -1 there and index outside
// the array.
TEST(GameOverScreen, ExitLinesArePickedByRunAndHall) {
    struct Case {
        int64_t chapter;
        int64_t stage;
        size_t castle_line;
        size_t sewer_line;
    };
    const std::vector<Case> cases = {
        {1, 1, 0, 0}, {21, 1, 0, 0}, {3, 2, 22, 2}, {0, 1, 19, 19}, {0, 2, 39, 19},
        {20, 5, 19, 19}, {-19, 1, 0, 0}, {40, 2, 39, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chapter) + "-" + std::to_string(c.stage));
        EXPECT_EQ(GameOverMenu::castle_victory_joke(c.chapter, c.stage),
                  GameOverMenu::CASTLE_VICTORY_JOKES[c.castle_line]);
        EXPECT_EQ(GameOverMenu::sewer_exit_joke(c.chapter, c.stage), GameOverMenu::SEWER_EXIT_JOKES[c.sewer_line]);
    }
    std::set<std::string_view> distinct(GameOverMenu::CASTLE_VICTORY_JOKES.begin(),
                                        GameOverMenu::CASTLE_VICTORY_JOKES.end());
    distinct.insert(GameOverMenu::SEWER_EXIT_JOKES.begin(), GameOverMenu::SEWER_EXIT_JOKES.end());
    // Dropping the empty text makes a blank entry fail the size check below, just as a repeated
    // line does.
    distinct.erase("");
    EXPECT_EQ(distinct.size(), GameOverMenu::CASTLE_VICTORY_JOKES.size() + GameOverMenu::SEWER_EXIT_JOKES.size())
        << "every line is said and no two are the same";
}

TEST(GameOverScreen, ReasonsReadInTitleCase) {
    EXPECT_EQ(GameOverMenu::title_case("SURVIVAL COMPLETE"), "Survival Complete");
    EXPECT_EQ(GameOverMenu::title_case("TRAINING TIME UP"), "Training Time Up");
    EXPECT_EQ(GameOverMenu::title_case(""), "");
}

}  // namespace
