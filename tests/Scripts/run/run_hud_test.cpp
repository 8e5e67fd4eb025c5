// The run HUD: the stage text and the clock, the hero window's bars, the run modal's inspection and extra-time
// offer, the item slots, the floor wipe and the off-screen boss markers.

#include <gtest/gtest.h>

#include <sstream>

#include "Scripts/field/exit_markers.h"
#include "Scripts/field/field_buffs.h"
#include "Scripts/run/run_hud.h"
#include "Scripts/run/run_hud_layout.h"
#include "Scripts/ui/pixel_status_label.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/ui/base_button.h"
#include "engine/ui/label.h"
#include "engine/ui/range.h"
#include "progression_fixture.h"

namespace {

using progression_testing::ProgressionTest;
using progression_testing::StandInEnemy;
using run_hud::RunKind;

// The counts are positional: chapter, stage, mobs killed, mob goal, bosses killed, boss goal.
// Survival ignores both goals, so {1, 2, 321, 100, 4, 3} reads MOBS 321 and BOSSES 4, with no
// slash and the plural label.
TEST(RunHudText, StageTextFollowsTheRunKind) {
    const struct {
        RunKind kind;
        run_hud::StageCount count;
        const char* shown;
    } cases[] = {
        {RunKind::Campaign, {1, 4, 12, 100, 0, 3}, "STAGE 1-4\nMOBS 12/100\nBOSS 0/3"},
        {RunKind::Training, {2, 3, 45, 300, 1, 3}, "TRAIN 2-3\nMOBS 45/300\nBOSS 1/3"},
        {RunKind::Hard, {3, 5, 7, 120, 2, 3}, "HARD 3-5\nMOBS 7/120\nBOSS 2/3"},
        {RunKind::Survival, {1, 2, 321, 100, 4, 3}, "SURVIVAL 1-2\nMOBS 321\nBOSSES 4"},
    };
    for (const auto& c : cases) EXPECT_EQ(run_hud::stage_text(c.kind, c.count), c.shown);
}

// Rounding up happens before the split into minutes and seconds: 59.2 becomes 60 and so reads
// 01:00, never 00:60. With 0.01 seconds left the text is still 00:01, so 00:00 appears only once
// no time is left; a negative remainder also reads 00:00.
TEST(RunHudText, TheClockRoundsUpToWholeSeconds) {
    const struct {
        double left;
        const char* shown;
    } cases[] = {
        {0.0, "00:00"}, {59.2, "01:00"}, {0.01, "00:01"}, {125.0, "02:05"}, {-3.0, "00:00"}, {600.0, "10:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(run_hud::clock_text(c.left), c.shown) << c.left;
}

// A span is a pair of fractions of the bar's width, both kept within 0 and 1. Below full health
// the shield starts where health ends: 40 of 100 with 10 shield runs from 0.4 to 0.5. At full
// health it is laid back from the right end instead, so 30 shield starts at 1 - 0.3 = 0.7, and 500
// shield stops at 0 rather than going negative.
TEST(RunHudBars, TheShieldFollowsTheHealthOrCoversTheRightEndOfAFullBar) {
    const struct {
        double health, max_health, shield, start, end;
    } cases[] = {
        {100, 100, 30, 0.7, 1.0},  // full bar: the shield over its last 30 %
        {60, 100, 50, 0.6, 1.0},   // the part past the full bar is not drawn
        {100, 100, 20, 0.8, 1.0},
        {40, 100, 10, 0.4, 0.5},
        {100, 100, 500, 0.0, 1.0},
        {50, 0, 10, 0.0, 1.0},  // a max HP below 1 counts as 1: both fill the bar
    };
    for (const auto& c : cases) {
        const run_hud::BarSpan span = run_hud::shield_span(c.health, c.max_health, c.shield);
        EXPECT_NEAR(span.start, c.start, 1e-9) << c.health << " " << c.shield;
        EXPECT_NEAR(span.end, c.end, 1e-9) << c.health << " " << c.shield;
    }
    // Without a shield the span is empty. Only the equality of both ends is checked, so the place
    // where the empty span sits is left open.
    const run_hud::BarSpan none = run_hud::shield_span(60, 100, 0);
    EXPECT_EQ(none.start, none.end);
}

// The centre is (195, 422) and the inset edges lie at x 46 and 344, y 46 and 798. For the corner
// case the offset from the centre is (-1195, -1422); reaching the left edge takes 149/1195 of it
// and reaching the top would take 376/1422, so the left edge comes first and y ends near 245.
// Clamping each axis by itself would give y 46, which the strict comparison rejects.
TEST(RunHudMarkers, AnOffScreenPointMeetsTheInsetEdgeOnTheRayFromTheCentre) {
    const engine::Vector2 screen(390, 844);
    EXPECT_EQ(run_hud::edge_point({2000, 422}, screen, 46), engine::Vector2(344, 422));
    EXPECT_EQ(run_hud::edge_point({195, -5000}, screen, 46), engine::Vector2(195, 46));
    const engine::Vector2 corner = run_hud::edge_point({-1000, -1000}, screen, 46);
    EXPECT_FLOAT_EQ(corner.x, 46.0F);
    EXPECT_GT(corner.y, 46.0F);
}

// The expected values are the card's top left corner. An exit at x 195 puts it at 116, which is 79
// to the left; the same offset from x 30 would give -49, so the card stops at 24. The last exit
// lies straight below the centre, so only y is limited and x stays 116.
TEST(RunHudMarkers, TheExitCardHoversAboveAnExitOnScreenAndStaysInTheSafeArea) {
    const engine::Vector2 screen(390, 844);
    const struct {
        engine::Vector2 exit, card_at;
    } cases[] = {
        {{195, 400}, {116, 313}},  // on screen: 62 px above the exit
        {{195, 40}, {116, 82}},    // near the top edge: its top edge at 82
        {{30, 400}, {24, 313}},    // near the left edge: clamped to the safe area
        {{195, 5000}, {116, 626}},  // far below: on the safe area's bottom edge, straight down
    };
    for (const auto& c : cases) {
        const engine::Vector2 at = exit_markers::place(screen / 2.0F, c.exit, screen).card_position;
        EXPECT_NEAR(at.x, c.card_at.x, 0.01) << c.exit.x << "," << c.exit.y;
        EXPECT_NEAR(at.y, c.card_at.y, 0.01) << c.exit.x << "," << c.exit.y;
    }
}

// The run scene's HUD layer next to the hero, built as the set-up builds it.
class RunHudTest : public ProgressionTest {
protected:
    // The layer, the grid and the status label are placed in the scene before the build, and the
    // field buffs are assigned before it too, so the build finds all of them. The closing iterate
    // runs the tree once with no time passing, so that a test starts from a settled HUD.
    RunHudTest() {
        auto* hud = scene->add_child<engine::CanvasLayer>("ItemHUD");
        hud->add_child<engine::Control>("ItemGrid");
        hud->add_child<PixelStatusLabel>("StatusLabel");
        hero->runs_stage_attempt = true;
        hero->_field_buffs = hero->add_child(std::make_unique<FieldBuffs>(*hero));
        hero->hud()._build_run_hud();
        tree.iterate(0.0);
    }

    // Looks through the whole tree by node name. The result is null both when no node has the name
    // and when the node found is not a T, so a changed widget type shows up the same way as a
    // changed name.
    template <typename T = engine::Control>
    T* find(std::string_view name) const {
        return dynamic_cast<T*>(tree.get_root()->find_child(name));
    }

    // Emits the signal itself instead of sending a click through the input state, so no hit test
    // takes part and the handler alone decides whether the press counts. ASSERT_NE leaves only
    // this helper, not the calling test.
    void press(std::string_view name) {
        auto* button = find<engine::BaseButton>(name);
        ASSERT_NE(button, nullptr) << name;
        button->pressed.emit();
    }

    // The scene owns the body and the returned pointer is borrowed, valid while the node stays in
    // the tree. Adding the node is not enough for the hero to know of it, hence the separate entry
    // in its enemy list.
    StandInEnemy* enemy_at(engine::Vector2 at, bool boss = false) {
        auto* body = scene->add_child(std::make_unique<StandInEnemy>(boss));
        body->set_global_position(at);
        hero->_enemies.push_back(EnemyRef::of(*body));
        return body;
    }
};

// The shown text is put together from several owners: the kills come from levels(), the goals and
// the time from clock(), the stage from the hero. Each number differs from the others, apart from
// the repeated 3, so that most mix-ups between them would change the text.
TEST_F(RunHudTest, TheStatusLabelAndThePlaqueShowTheStageAndTheClock) {
    hero->_training = true;
    hero->_chapter = 2;
    hero->_stage = 3;
    hero->levels()._normal_kills = 45;
    hero->clock()._kill_goal = 300;
    hero->levels()._bosses_killed = 1;
    hero->clock()._boss_goal = 3;
    hero->clock()._time_remaining = 59.2;
    hero->_update_status_hud();
    EXPECT_EQ(find<PixelStatusLabel>("StatusLabel")->get_text(), "TRAIN 2-3\nMOBS 45/300\nBOSS 1/3");
    EXPECT_EQ(find<PixelStatusLabel>("TimerLabel")->get_text(), "01:00");
}

// A shield of 0.2 reads as 1, so a shield that still holds is never shown as 0. At exactly 0 the
// whole SHIELD part is dropped, not shown as SHIELD 0.
TEST_F(RunHudTest, TheHeroWindowNamesTheShieldRoundedUp) {
    const struct {
        double health, shield;
        const char* shown;
    } cases[] = {
        {100, 30, "HP 100/100  SHIELD 30"},
        {60, 0.2, "HP 60/100  SHIELD 1"},
        {60, 0, "HP 60/100"},
    };
    hero->max_health = 100;
    for (const auto& c : cases) {
        hero->health = c.health;
        hero->intake()._kill_shield = c.shield;
        hero->_update_status_hud();
        EXPECT_EQ(find<engine::Label>("HPText")->get_text(), c.shown);
    }
}

// The box exists from the build on and is merely hidden, so the same pointer serves before and
// after the pickup. Nothing refreshes the HUD or advances the tree in between: collecting the buff
// must itself bring the box up to date.
TEST_F(RunHudTest, ARunningFieldBuffShowsItsBoxWithTheSecondsLeft) {
    auto* ration = find("Ration");
    ASSERT_NE(ration, nullptr);
    EXPECT_FALSE(ration->is_visible());
    hero->_field_buffs->collect("ration");
    EXPECT_TRUE(ration->is_visible());
    EXPECT_EQ(find<engine::Label>("Time")->get_text(), "15s");
    EXPECT_FALSE(find("Ward")->is_visible());
}

// The ward's 15 points arrive through the field buffs and not through the kill shield that the
// test above sets, yet they show in the same SHIELD figure.
TEST_F(RunHudTest, AWardShieldCountsInTheHeroWindow) {
    hero->health = hero->max_health = 100;
    hero->_field_buffs->collect("ward");
    hero->_update_status_hud();
    EXPECT_EQ(find<engine::Label>("HPText")->get_text(), "HP 100/100  SHIELD 15");
}

// The item's own bonus is not pinned down here, only the range the text may show. The cap itself
// is reached in the stand-alone test, where a bonus of 0.9 reads as 60%.
TEST_F(RunHudTest, CooldownBonusesShowAtMostSixtyPercent) {
    hero->_held.hold(HeldItems::Slot::Trinket, "trinket_01", 1);
    hero->_update_status_hud();
    const std::string right = find<engine::Label>("HeroStats2")->get_text();
    EXPECT_TRUE(right.starts_with("LUCK ")) << right;
    EXPECT_NE(right.find("\nCDR "), std::string::npos) << right;
    // Skips the four characters of the label and its space; stoi then stops at the percent sign,
    // so "CDR 15%" gives 15.
    const int cdr = std::stoi(right.substr(right.find("CDR ") + 4));
    EXPECT_GE(cdr, 0);
    EXPECT_LE(cdr, 60);
}

TEST_F(RunHudTest, HeldItemsFillTheirSlotsAndTheRestStayEmpty) {
    hero->_held.hold(HeldItems::Slot::Weapon, "wep_01", 2);
    hero->_held.hold(HeldItems::Slot::Trinket, "trinket_01", 1);
    hero->_refresh_item_hud();
    const std::vector<engine::Node*> slots = hero->hud().item_grid()->get_children();
    ASSERT_EQ(slots.size(), 6U);
    // Each of the six places is checked, not just the two filled ones, so an item drawn in a wrong
    // slot fails twice. The first weapon goes to index 0 and the first trinket to index 4; an
    // empty slot has no InspectRunItem child.
    for (size_t i = 0; i < slots.size(); ++i) {
        const bool filled = i == 0 || i == 4;
        EXPECT_EQ(slots[i]->get_node_or_null("InspectRunItem") != nullptr, filled) << i;
    }
    const auto* level = dynamic_cast<engine::Label*>(slots[0]->get_node_or_null("Level"));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->get_text(), "2");
}

// Unlike the test above, this one never calls _refresh_item_hud: choosing the weapon has to update
// the slots by itself.
TEST_F(RunHudTest, TheStartingPickFillsTheFirstWeaponSlot) {
    hero->start()._show_starting_weapon();
    ASSERT_FALSE(hero->start().choices().empty());
    hero->start()._choose_starting_weapon(hero->start().choices().front());
    const std::vector<engine::Node*> slots = hero->hud().item_grid()->get_children();
    ASSERT_EQ(slots.size(), 6U);
    EXPECT_NE(slots[0]->get_node_or_null("InspectRunItem"), nullptr);
}

// The first pause stands for one that something else holds, and the press must leave it alone. The
// second press finds the tree running, so it opens the modal, which takes a pause of its own and
// gives it back on closing.
TEST_F(RunHudTest, TappingASlotWhileThePopupPausesOpensNothing) {
    hero->_held.hold(HeldItems::Slot::Weapon, "wep_01", 1);
    hero->_refresh_item_hud();
    tree.set_paused(true);
    press("InspectRunItem");
    EXPECT_EQ(hero->hud().run_modal(), nullptr);
    tree.set_paused(false);
    press("InspectRunItem");
    ASSERT_NE(hero->hud().run_modal(), nullptr);
    EXPECT_TRUE(tree.is_paused());
    press("CloseItem");
    // Closing is checked only after the tree has run once, so removal of the modal may be deferred
    // to that pass.
    tree.iterate(0.0);
    EXPECT_EQ(hero->hud().run_modal(), nullptr);
    EXPECT_FALSE(tree.is_paused());
}

// The whole text is compared, which fixes the formats as well as the order: a plain number has two
// decimals and no sign, a percentage has one decimal and always its sign, and no line break
// follows the last entry.
TEST_F(RunHudTest, AnArmourListsItsNumbersInItsRowOrder) {
    hero->_held.hold(HeldItems::Slot::Armor, "armor_01", 1);
    const item_rows::ItemEntry& row = *run_items::find_item(item_rows::Kind::Armor, "armor_01");
    EXPECT_EQ(hero->modal()._run_item_stat_lines(row, 1), "Defense: 8.00\nSpeed: -5.0%\nReduction: +10.0%");
}

// Words, frame counts and switches are no numbers to list; the rest follow the row's order.
TEST_F(RunHudTest, AnItemListsItsNumbersInItsRowOrder) {
    const struct {
        item_rows::Kind kind;
        const char* id;
        std::vector<std::string> labels;
    } cases[] = {
        {item_rows::Kind::Weapon,
         "wep_12",
         {"Damage", "Cooldown", "Range", "Ammo", "Speed", "Duration", "Size", "Knockback"}},
        {item_rows::Kind::Weapon, "wep_04", {"Damage", "Cooldown", "Range", "Ammo"}},
        {item_rows::Kind::Armor, "armor_08", {"Defense", "Speed", "Lightning"}},
        {item_rows::Kind::Armor, "armor_20", {"Defense", "Speed", "Reduction"}},
        {item_rows::Kind::Trinket, "trinket_06", {"EXP gain"}},
        {item_rows::Kind::Trinket, "trinket_19", {"Melee weapon damage", "Projectile damage", "Lifesteal"}},
    };
    for (const auto& [kind, id, labels] : cases) {
        std::vector<std::string> got;
        // Each line has the form "Label: value", so cutting at the colon leaves the label alone.
        // Comparing the complete list catches a missing, an extra and a misplaced entry, while the
        // values can change without touching this test.
        std::istringstream lines(hero->modal()._run_item_stat_lines(*run_items::find_item(kind, id), 1));
        for (std::string line; std::getline(lines, line);) got.push_back(line.substr(0, line.find(':')));
        EXPECT_EQ(got, labels) << id;
    }
}

// The inspection of the first weapon slot reads the reach, cooldown and shots the weapon loop attacks with.
TEST_F(RunHudTest, AWeaponsInspectionShowsTheNumbersItsLoopUses) {
    // Only the listed lines are looked for; a modal may show others. The expected values follow
    // from the weapon's 260 reach and 0.85 cooldown: half as much reach again is 390, and 0.85 x
    // 0.85 = 0.7225 is shown as 0.72.
    const struct {
        const char* weapon;
        int64_t level;
        const char* trinket;  // held at level 1, or none
        std::vector<std::string> lines;
    } cases[] = {
        {"wep_03", 1, nullptr, {"Cooldown: 0.85", "Range: 260.00", "Ammo: 3.00"}},
        {"wep_03", 2, nullptr, {"Ammo: 5.00"}},                               // its level-2 step adds 2 daggers
        {"wep_03", 1, "trinket_01", {"Ammo: 5.00", "Range: 260.00"}},         // the lens's area is for melee reach
        {"wep_03", 1, "trinket_03", {"Range: 390.00"}},                       // +50 % reach
        {"wep_03", 1, "trinket_04", {"Cooldown: 0.72"}},                      // 15 % off 0.85
        {"wep_01", 4, "trinket_01", {"Cooldown: 0.85", "Range: 210.00"}},     // its own area and the lens's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.weapon) + " " + (c.trinket ? c.trinket : "-"));
        // Starts each case with empty slots. Otherwise the weapon of the case before would still
        // hold the first slot, and its trinket would go on changing the numbers.
        hero->_held = {};
        hero->_held.hold(HeldItems::Slot::Weapon, c.weapon, c.level);
        if (c.trinket != nullptr) hero->_held.hold(HeldItems::Slot::Trinket, c.trinket, 1);
        hero->_refresh_item_hud();
        press("InspectRunItem");
        ASSERT_NE(hero->hud().run_modal(), nullptr);
        std::string stats;
        // Walks the modal with an explicit stack, since the stats label is recognised by its text
        // and not by a name. If no label mentions a cooldown, stats stays empty and each expected
        // line fails.
        std::vector<engine::Node*> pending = {hero->hud().run_modal()};
        while (!pending.empty()) {
            engine::Node* node = pending.back();
            pending.pop_back();
            if (auto* label = dynamic_cast<engine::Label*>(node); label && label->get_text().find("Cooldown:") != std::string::npos) {
                stats = label->get_text();
            }
            for (engine::Node* child : node->get_children()) pending.push_back(child);
        }
        // The added line break makes the value match to its end, so a longer number that merely
        // begins alike does not pass.
        for (const std::string& line : c.lines) EXPECT_NE(stats.find(line + "\n"), std::string::npos) << line << " in\n" << stats;
        // The next case presses a slot again, and a slot does nothing while the tree is paused, so
        // the modal has to be closed and its removal carried out before the loop goes on.
        hero->hud()._close_run_modal();
        tree.iterate(0.0);
    }
}

// The purchase takes 100 crystals, which leaves 50 of 150, and the new time is entered both as
// time left and as time added.
TEST_F(RunHudTest, ExtraTimeSetsTheClockToTenSecondsAndResumes) {
    put_save(save_testing::SaveBuilder().set(save_keys::CRYSTALS, 150));
    hero->clock()._time_remaining = 0.0;
    // A second already counted is planted here so that the later check for -1 proves a reset; left
    // at its default, the check could pass without one.
    hero->clock()._last_second = 1;
    hero->modal()._offer_extra_time();
    ASSERT_TRUE(tree.is_paused());
    press("BuyExtraTime");
    tree.iterate(0.0);
    EXPECT_DOUBLE_EQ(hero->clock()._time_remaining, 10.0);
    EXPECT_DOUBLE_EQ(hero->clock()._extra_time_added, 10.0);
    EXPECT_TRUE(hero->clock()._extra_time_used);
    EXPECT_EQ(hero->clock()._last_second, -1);
    EXPECT_EQ(hero->hud().run_modal(), nullptr);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(saved("currency", "crystals"), 50);
    EXPECT_EQ(hero->clock()._run_clock_ending(), "") << "the clock runs again";

    hero->modal()._offer_extra_time();
    EXPECT_EQ(hero->hud().run_modal(), nullptr) << "once per attempt";
}

// 99 is one crystal below the price, the closest amount that must be refused. A refusal changes
// neither the save nor the clock nor the once-per-attempt flag, so the offer can still be taken
// later.
TEST_F(RunHudTest, TooFewCrystalsKeepTheOfferOpenWithItsReason) {
    put_save(save_testing::SaveBuilder().set(save_keys::CRYSTALS, 99));
    hero->clock()._time_remaining = 0.0;
    hero->modal()._offer_extra_time();
    press("BuyExtraTime");
    EXPECT_EQ(find<engine::Label>("ExtraTimeNotice")->get_text(), "Need 100 crystals for 10 more seconds.");
    EXPECT_DOUBLE_EQ(hero->clock()._time_remaining, 0.0);
    EXPECT_FALSE(hero->clock()._extra_time_used);
    EXPECT_NE(hero->hud().run_modal(), nullptr);
    EXPECT_EQ(saved("currency", "crystals"), 99);
}

// At level 3 the next level needs 9 points. The bar's value is given in points too, so 3 is
// expected and not the fraction 3/9.
TEST_F(RunHudTest, TheRunExpBarReadsTheRunExpTowardTheNextLevel) {
    hero->levels()._level = 3;
    hero->levels()._experience = 3;
    hero->_refresh_run_progress();
    EXPECT_EQ(find<engine::Label>("RunEXPText")->get_text(), "STAGE LVL EXP 3/9");
    EXPECT_DOUBLE_EQ(find<engine::ProgressBar>("RunExperience")->get_value(), 3.0);
}

TEST_F(RunHudTest, TheFloorWipeSpendsNothingWithoutTargetsAndWorksOncePerAttempt) {
    // An endless run shows FREE where a charge count would be. The flag changes after the HUD was
    // built, so the label has to be refreshed before it is read.
    hero->_endless = true;
    hero->_refresh_run_progress();
    EXPECT_EQ(find<engine::Label>("FloorWipeCount")->get_text(), "FREE");
    hero->floor_wipe()._use_screen_kill();
    EXPECT_TRUE(hero->announced("No enemies on screen"));
    EXPECT_FALSE(hero->floor_wipe().used());

    const engine::Vector2 screen = hero->get_viewport()->get_visible_rect().size;
    StandInEnemy* near = enemy_at(screen / 2.0F);
    // One pixel past the right edge at half height, so that only its x puts it outside the screen.
    StandInEnemy* far = enemy_at({screen.x + 1.0F, screen.y / 2.0F});
    hero->floor_wipe()._use_screen_kill();
    EXPECT_TRUE(hero->floor_wipe().used());
    EXPECT_LE(near->health, 0.0);
    EXPECT_GT(far->health, 0.0) << "an origin just outside the screen survives";
    EXPECT_EQ(find<engine::Label>("FloorWipeCount")->get_text(), "USED");
    EXPECT_TRUE(find<engine::BaseButton>("ScreenKill")->is_disabled());

    hero->announcements.clear();
    // The first wipe left this enemy at or below zero. With health again it is a valid target in
    // the middle of the screen, so its survival shows that the second use was refused and did not
    // just find nobody.
    near->health = 10.0;
    hero->floor_wipe()._use_screen_kill();
    EXPECT_TRUE(hero->announced("Floor wipe used this attempt"));
    EXPECT_GT(near->health, 0.0);
}

TEST_F(RunHudTest, ACampaignWipeWithoutChargesLeavesTheButtonEnabled) {
    put_save(save_testing::SaveBuilder().set(save_keys::SCREEN_KILLS, 0));
    // Puts a target on the screen, so that the refusal can only come from the missing charges and
    // not from the check for enemies.
    enemy_at(hero->get_viewport()->get_visible_rect().size / 2.0F);
    hero->floor_wipe()._use_screen_kill();
    EXPECT_TRUE(hero->announced("No soul bursts left"));
    EXPECT_FALSE(hero->floor_wipe().used());
    EXPECT_FALSE(find<engine::BaseButton>("ScreenKill")->is_disabled());
}

// Four enemies yield three markers: the ordinary one gets none although it is off screen, while
// the boss in the middle does have one, kept hidden. The distant boss sits at half height, so its
// marker is only moved in by the 46 px inset.
TEST_F(RunHudTest, OffScreenBossesGetEdgeMarkersInTheirOrderColours) {
    const engine::Vector2 screen = hero->get_viewport()->get_visible_rect().size;
    StandInEnemy* right = enemy_at({screen.x * 3.0F, screen.y / 2.0F}, true);
    StandInEnemy* edge = enemy_at({screen.x - 4.0F, screen.y / 2.0F}, true);
    StandInEnemy* inside = enemy_at(screen / 2.0F, true);
    enemy_at({-500, -500}, false);
    hero->hud()._update_boss_markers();
    ASSERT_EQ(hero->hud().boss_markers().size(), 3U);
    engine::Control* marker = hero->hud().boss_markers().at(right).get();
    EXPECT_TRUE(marker->is_visible());
    EXPECT_EQ(marker->get_position(), engine::Vector2(screen.x - 46.0F, screen.y / 2.0F));
    EXPECT_TRUE(hero->hud().boss_markers().at(edge).get()->is_visible()) << "within 8 px of the edge counts as off screen";
    EXPECT_FALSE(hero->hud().boss_markers().at(inside).get()->is_visible());

    // A dead boss loses its entry at the next update instead of being hidden like one on screen,
    // so the map does not keep a key for an enemy that may soon be freed.
    right->health = 0.0;
    hero->hud()._update_boss_markers();
    EXPECT_EQ(hero->hud().boss_markers().count(right), 0U);
}

// The HUD alone under a plain node, fed by a stand-in of the run: what it shows comes only from the view, and its
// presses go back only to it.
class StandInRun final : public RunHud::Run {
public:
    Hero hero;
    RunLevel level;
    // Six default slots, as many as the grid shows; a test fills the ones it needs in place.
    std::vector<Slot> slots = std::vector<Slot>(6);
    std::vector<EnemyRef> enemies;
    int wipes = 0;
    int menus = 0;
    std::vector<std::string> inspected;

    Hero hud_hero() const override { return hero; }
    // Fixed values, unlike the hero and the level, which tests may replace between updates. The
    // 61.5 seconds read as 01:02 after rounding up.
    Stage hud_stage() const override { return {RunKind::Hard, {3, 5, 7, 120, 2, 3}, 61.5}; }
    std::vector<HeroStatusChip> hud_statuses() const override { return {}; }
    RunLevel hud_run_level() const override { return level; }
    std::vector<Slot> hud_slots() override { return slots; }
    const std::vector<EnemyRef>& hud_enemies() const override { return enemies; }
    // Null is an allowed answer: the HUD must build and update without any field buffs.
    FieldBuffs* hud_field_buffs() const override { return nullptr; }
    void hud_floor_wipe() override { ++wipes; }
    void hud_inspect(const item_rows::ItemEntry& item, int64_t, int64_t) override {
        // Keeps a copy of the name, so the record does not depend on how long the passed item
        // lives.
        inspected.push_back(std::string(item.name));
    }
    void hud_menu() override { ++menus; }
    void hud_reset_movement() override {}
};

class RunHudAloneTest : public progress_testing::SaveTest {
protected:
    RunHudAloneTest() {
        put_save(save_testing::SaveBuilder().frontier(1));
        auto root = std::make_unique<engine::Node2D>("Node2D");
        root->add_child<engine::CanvasLayer>("ItemHUD")->add_child<PixelStatusLabel>("StatusLabel");
        owner = root->add_child<engine::Node2D>("Owner");
        tree.set_current_scene(tree.get_root()->add_child(std::move(root)));
        // Set before the build, so that the HUD has a champion id from the start. The window's
        // header shows this id in capitals.
        run.hero.champion_id = "nobody";
        hud = std::make_unique<RunHud>(*owner, run);
        hud->_build_run_hud();
        tree.iterate(0.0);
    }

    template <typename T = engine::Control>
    T* find(std::string_view name) const {
        return dynamic_cast<T*>(tree.get_root()->find_child(name));
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // HUD goes before the run it reads from and before the tree that holds its owner node.
    engine::SceneTree tree;
    engine::Node2D* owner = nullptr;
    StandInRun run;
    std::unique_ptr<RunHud> hud;
};

// The hero's values are positional. Health of 55.4 reads 55, whereas a shield of 7.2 reads 8.
// Defence 10 shows as 20%, but 50 shows as 60%, and a cooldown bonus of 0.9 stops at 60% as well.
TEST_F(RunHudAloneTest, TheHeroWindowShowsTheViewsNumbersWithTheirCaps) {
    const struct {
        RunHud::Run::Hero hero;
        const char *hp, *left, *right;
    } cases[] = {
        {{55.4, 120, 0, "nobody", 3, 0.25, 10, 1.1, 0.05, 0.1, 0.2}, "HP 55/120", "STR +25%\nDEF 20%\nSPD 110%\nCRIT 5%",
         "LUCK 10%\nCDR 20%"},
        {{120, 120, 7.2, "nobody", 3, 0, 50, 0.8, 0, 0, 0.9}, "HP 120/120  SHIELD 8", "STR +0%\nDEF 60%\nSPD 80%\nCRIT 0%",
         "LUCK 0%\nCDR 60%"},
    };
    for (const auto& c : cases) {
        // Replaces the whole hero after the HUD was built, so the texts can only be right if the
        // HUD asks the run again on each update.
        run.hero = c.hero;
        hud->_update_status_hud();
        EXPECT_EQ(find<engine::Label>("HPText")->get_text(), c.hp);
        EXPECT_EQ(find<engine::Label>("HeroHeader")->get_text(), "NOBODY / LEVEL 3");
        EXPECT_EQ(find<engine::Label>("HeroStats")->get_text(), c.left);
        EXPECT_EQ(find<engine::Label>("HeroStats2")->get_text(), c.right);
    }
    EXPECT_EQ(find<PixelStatusLabel>("StatusLabel")->get_text(), "HARD 3-5\nMOBS 7/120\nBOSS 2/3");
    EXPECT_EQ(find<PixelStatusLabel>("TimerLabel")->get_text(), "01:02");
}

TEST_F(RunHudAloneTest, ItsPressesGoBackToTheRun) {
    run.level = {.experience = 3, .needed = 7, .floor_wipe_used = false, .survival = true};
    // Index 2 is the first armour slot. The other five stay empty and have no inspect button, so
    // the search by name below can find only this one.
    run.slots[2].row = item_rows::ItemEntry{.kind = item_rows::Kind::Armor, .name = "Iron Plate", .icon = ""};
    run.slots[2].level = 1;
    hud->_refresh_run_progress();
    hud->_refresh_item_hud();
    EXPECT_EQ(find<engine::Label>("RunEXPText")->get_text(), "STAGE LVL EXP 3/7");
    EXPECT_EQ(find<engine::Label>("FloorWipeCount")->get_text(), "FREE");
    for (const char* name : {"ScreenKill", "MenuButton", "InspectRunItem"}) {
        auto* button = find<engine::BaseButton>(name);
        ASSERT_NE(button, nullptr) << name;
        button->pressed.emit();
    }
    // Every press must arrive exactly once and at its own callback, so the counts are compared
    // with 1 and the inspected names as a whole list.
    EXPECT_EQ(run.wipes, 1);
    EXPECT_EQ(run.menus, 1);
    EXPECT_EQ(run.inspected, std::vector<std::string>{"Iron Plate"});
}

}  // namespace
