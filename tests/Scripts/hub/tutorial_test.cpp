/*
 * Follows the menu tutorial through its steps, skills, learn, tower, stage and done, first as
 * plain step functions and then in a live hub. The step is kept in the save as menu_intro;
 * _update_menu_guidance() reads the situation and shows a card, whose activated and skipped
 * signals store the next step. Tests mostly call that update by hand instead of waiting for its
 * timer, then run frames so that the results of a signal can settle. The last tests check the
 * card's shades and hand movement without a hub.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/ui/menu_guidance.h"
#include "Scripts/menu/menu_hub.h"
#include "Scripts/menu/menu_tutorial.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/files.h"
#include "engine/ui/label.h"
#include "tests/Scripts/hub/hub_fixture.h"

namespace {

using hub_testing::HubFixture;

TEST(MenuTutorial, StepsMoveOnlyForwardByTapSkipAndSpentPoints) {
    // An empty tap means that a tap gives no next step. The empty step stands for a save in which
    // the tutorial is not under way, and it lets a stage start just as stage and done do.
    struct Case {
        std::string_view step;
        std::string_view tap;
        std::string_view skip;
        std::string_view spent;  // after the last point is spent
        bool starts;
    };
    const Case cases[] = {
        {"", "", "done", "", true},
        {"skills", "learn", "tower", "skills", false},
        {"learn", "", "tower", "tower", false},
        {"tower", "stage", "stage", "tower", false},
        {"stage", "", "done", "stage", true},
        {"done", "", "done", "done", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step));
        EXPECT_EQ(menu_tutorial::after_tap(c.step), c.tap);
        EXPECT_EQ(menu_tutorial::after_skip(c.step), c.skip);
        // False means that no point is left. Only learn reacts, moving to tower; the other steps
        // come back unchanged.
        EXPECT_EQ(menu_tutorial::after_points_spent(c.step, false), c.spent);
        EXPECT_EQ(menu_tutorial::after_points_spent(c.step, true), c.step) << "points left: the step stays";
        EXPECT_EQ(menu_tutorial::allows_start(c.step), c.starts);
    }
}

constexpr const char* kPointSpent = "[skills]\nunlocked=[\"vitality\"]\n";

// By default the hero's one Skill point is spent, so the unspent-points prompt does not take the turn.
struct TutorialFixture : HubFixture {
    // The extra text follows the tutorial section, so it must open with its own section header.
    // Passing an empty string leaves the Skill point unspent, which the learn and prompt tests
    // need.
    void step(const std::string& value, const std::string& more = kPointSpent) {
        put_save("[tutorial]\nwelcome=true\nmenu_intro=\"" + value + "\"\n" + more);
    }
    // Null when no card is up. It is looked up afresh on each call, because a step or an error may
    // change which card is shown.
    MenuGuidance* guidance() const { return dynamic_cast<MenuGuidance*>(child("MenuGuidance")); }
    std::string heading() const { return label("GuidanceHeading"); }
};

TEST(MenuTutorial, EachStepPointsAtItsControl) {
    struct Case {
        const char* step;
        const char* heading;  // empty: no card
        const char* target;
    };
    // The learn step has no row, since its guidance comes from the skill page and not from a hub
    // card.
    const Case cases[] = {
        {"skills", "YOUR FIRST SKILL", "SkillTab"},
        {"tower", "TRY TOWER SWING", "Minigame_tower"},
        {"stage", "YOUR FIRST STAGE", "StartButton"},
        {"done", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        TutorialFixture ui;
        ui.step(c.step);
        ui.open();
        ui.hub->_update_menu_guidance();
        MenuGuidance* shown = ui.guidance();
        // An empty heading in the table means that no card may exist, so both directions are
        // checked here before the card is used.
        ASSERT_EQ(shown != nullptr, *c.heading != '\0');
        if (!shown) continue;
        EXPECT_EQ(ui.heading(), c.heading);
        ASSERT_NE(shown->target.get(), nullptr);
        EXPECT_EQ(shown->target.get()->get_name(), c.target);
        ui.hub->_update_menu_guidance();
        EXPECT_EQ(ui.guidance(), shown) << "the once-a-second update keeps the shown card";
    }
}

TEST(MenuTutorial, TapsAndSkipsStoreTheNextStep) {
    struct Case {
        const char* step;
        bool skip;
        const char* stored;
        int tab;
    };
    // Skipping skills jumps past learn straight to tower and stays on the play tab, while tapping
    // it stores learn and opens the skill tab. Both ways out of tower store stage; they differ
    // only in whether the minigame opens.
    const Case cases[] = {
        {"skills", false, "learn", MenuHub::SKILL_TAB},
        {"skills", true, "tower", MenuHub::PLAY_TAB},
        {"tower", false, "stage", MenuHub::PLAY_TAB},
        {"tower", true, "stage", MenuHub::PLAY_TAB},
        {"stage", true, "done", MenuHub::PLAY_TAB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.skip ? " skipped" : " tapped"));
        TutorialFixture ui;
        ui.step(c.step);
        ui.open();
        ui.hub->_update_menu_guidance();
        ASSERT_NE(ui.guidance(), nullptr);
        c.skip ? ui.guidance()->skipped.emit() : ui.guidance()->activated.emit();
        ui.frames(2);
        EXPECT_EQ(ui.stored_value("tutorial", "menu_intro"), engine::Variant(c.stored));
        EXPECT_EQ(ui.hub->selected_tab(), c.tab);
        if (std::string(c.step) == "tower" && !c.skip) {
            EXPECT_NE(ui.child("MinigameScreen"), nullptr) << "the tap opens Tower Swing";
        }
    }
}

TEST(MenuTutorial, TheLearnStepMovesOnOnceNoPointIsLeft) {
    TutorialFixture ui;
    // This save is on learn with its point already spent. A single update must both store tower
    // and show the tower card.
    ui.step("learn");
    ui.open();
    ui.hub->_update_menu_guidance();
    EXPECT_EQ(ui.stored_value("tutorial", "menu_intro"), engine::Variant("tower"));
    EXPECT_EQ(ui.heading(), "TRY TOWER SWING");
}

TEST(MenuTutorial, TheLearnStepIsGuidedByTheSkillPageAndItsSkipComesBackToTheHub) {
    TutorialFixture ui;
    // The point is left unspent, otherwise the update would move straight on to tower as in the
    // test above.
    ui.step("learn", "");
    ui.open(MenuHub::PLAY_TAB);
    ui.tree.set_current_scene(ui.hub);
    // The hub opens on the play tab and the update has to bring it to the skill page. Polling
    // again must leave the page's own spotlight in charge and add no hub card.
    for (int poll = 0; poll < 3; ++poll) ui.hub->_update_menu_guidance();
    EXPECT_EQ(ui.hub->selected_tab(), MenuHub::SKILL_TAB);
    auto* spotlight = dynamic_cast<MenuGuidance*>(ui.child("SkillGuidance"));
    ASSERT_NE(spotlight, nullptr) << "the page's spotlight over its first talent";
    EXPECT_EQ(spotlight->heading, "YOUR FIRST TALENT");
    EXPECT_EQ(ui.guidance(), nullptr) << "the hub shows no card of its own";
    EXPECT_TRUE(ui.hub->_menu_is_covered()) << "the page's spotlight rests the hub's guidance";
    // Tapping the first spotlight only opens the talent's details; nothing is learned yet.
    spotlight->activated.emit();
    ui.frames(1);
    ASSERT_NE(ui.node("SkillDetails"), nullptr);
    // Looked up again, because the guidance now belongs to the open details and the earlier
    // pointer may be stale.
    auto* learn = dynamic_cast<MenuGuidance*>(ui.child("SkillGuidance"));
    ASSERT_NE(learn, nullptr);
    // Skipping here has to undo the whole detour: store tower, close the details, remove the
    // spotlight and return to the play tab.
    learn->skipped.emit();
    ui.frames(2);
    EXPECT_EQ(ui.stored_value("tutorial", "menu_intro"), engine::Variant("tower"));
    EXPECT_EQ(ui.node("SkillDetails"), nullptr);
    EXPECT_EQ(ui.child("SkillGuidance"), nullptr);
    EXPECT_EQ(ui.hub->selected_tab(), MenuHub::PLAY_TAB);
}

TEST(MenuTutorial, LearningTheFirstTalentMovesTheStepOnToTowerSwing) {
    TutorialFixture ui;
    ui.step("learn", "");
    ui.open(MenuHub::PLAY_TAB);
    ui.tree.set_current_scene(ui.hub);
    ui.hub->_update_menu_guidance();
    auto* spotlight = dynamic_cast<MenuGuidance*>(ui.child("SkillGuidance"));
    ASSERT_NE(spotlight, nullptr);
    spotlight->activated.emit();
    ui.frames(1);
    // The second tap is the one that learns the talent and spends the point, which the stored
    // unlocked list confirms.
    dynamic_cast<MenuGuidance*>(ui.child("SkillGuidance"))->activated.emit();
    ui.frames(2);
    EXPECT_EQ(ui.stored_value("skills", "unlocked"), engine::Variant(engine::Array{"vitality"}));
    // With no point left, learn gives way to tower, as in the step table.
    ui.hub->_update_menu_guidance();
    EXPECT_EQ(ui.stored_value("tutorial", "menu_intro"), engine::Variant("tower"));
    EXPECT_EQ(ui.heading(), "TRY TOWER SWING");
}

TEST(MenuTutorial, AStepThatCannotSaveKeepsTheCardWithTheErrorAndOffersLater) {
    TutorialFixture ui;
    ui.step("skills");
    ui.open();
    ui.hub->_update_menu_guidance();
    ASSERT_NE(ui.guidance(), nullptr);
    // Declared in the test's own scope, so the faulty layer stays in place through the Later press
    // and the wait that follows.
    engine::FaultyFileLayer faulty{engine::file_layer()};
    engine::ScopedFileLayer scope{faulty};
    faulty.fail_on(engine::FileStep::Write, ".pending");
    ui.guidance()->activated.emit();
    EXPECT_EQ(faulty.injected(), 1);
    ASSERT_NE(ui.guidance(), nullptr);
    // The error takes the place of the card's words and says how to retry, so the failure is
    // visible without a separate dialog.
    EXPECT_EQ(ui.label("GuidanceWords"),
              "Tutorial progress could not save. Nothing changed. Please retry.\nTap the highlight to retry.");
    EXPECT_EQ(ui.stored_value("tutorial", "menu_intro"), engine::Variant("skills"));
    // A save that keeps failing must not hold the player under the overlay.
    ui.press("GuidanceLater");
    EXPECT_EQ(ui.guidance(), nullptr);
    // Just over a second, long enough for the once-a-second update to come round and bring the
    // card back if Later had not put it to rest.
    ui.run_for(1.1);
    EXPECT_EQ(ui.guidance(), nullptr) << "the guidance rests until the hub opens again";
    EXPECT_EQ(ui.stored_value("tutorial", "menu_intro"), engine::Variant("skills"));
}

TEST(MenuTutorial, UnspentPointsArePromptedOnceBeforeTheStartCard) {
    TutorialFixture ui;
    ui.step("stage", "");
    ui.open();
    ui.hub->_update_menu_guidance();
    // The stage step would normally show its card, but with a point unspent the prompt takes this
    // turn.
    EXPECT_EQ(ui.guidance(), nullptr);
    ASSERT_NE(ui.node("UnspentSkillPoints"), nullptr);
    // queue_free() removes the node later, not at once, so frames must pass before the next update
    // can find the menu free.
    ui.node("UnspentSkillPoints")->queue_free();
    ui.frames(2);
    ui.hub->_update_menu_guidance();
    EXPECT_EQ(ui.heading(), "YOUR FIRST STAGE") << "the prompt comes once per arming";
}

TEST(MenuTutorial, NoCardWhileRewardsAreDueOrAnOverlayCovers) {
    {
        TutorialFixture ui;
        // The point is marked as spent here too, so the waiting reward, and not the unspent-points
        // prompt, is what holds the card back.
        ui.step("stage", std::string(kPointSpent) + "[rewards]\nmenu=[{\"key\": \"crystals\", \"amount\": 5.0}]\n");
        ui.open();
        ui.hub->_update_menu_guidance();
        EXPECT_EQ(ui.guidance(), nullptr);
    }
    TutorialFixture ui;
    ui.step("stage");
    ui.open();
    // This save has no reward due, so the open minigame screen is the only thing that keeps the
    // card away.
    ui.hub->_open_minigame("darts");
    ui.hub->_update_menu_guidance();
    EXPECT_EQ(ui.guidance(), nullptr);
}

TEST(MenuGuidanceLayout, ShadesLeaveExactlyTheHolesUncovered) {
    const engine::Rect2 whole{0, 0, 100, 200};
    struct Case {
        const char* name;
        std::vector<engine::Rect2> holes;
    };
    const Case cases[] = {
        {"none", {}},
        {"one inside", {{10, 20, 30, 40}}},
        {"two apart", {{10, 20, 30, 40}, {50, 150, 20, 20}}},
        {"at a corner", {{0, 0, 20, 20}}},
        {"overlapping", {{10, 10, 40, 40}, {30, 30, 40, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<engine::Rect2> shades = MenuGuidance::shades_around(whole, c.holes);
        // SHADE_COUNT is the upper limit on the pieces, however the holes lie.
        EXPECT_LE(shades.size(), static_cast<size_t>(MenuGuidance::SHADE_COUNT));
        // Samples sit at pixel centres, so with whole-number rectangles none falls on an edge,
        // where it would be unclear which side owns the point.
        for (float y = 0.5F; y < 200; y += 1) {
            for (float x = 0.5F; x < 100; x += 1) {
                // Counted instead of flagged, so two shades lying over each other give 2 and fail,
                // just as a gap gives 0.
                int covered = 0;
                for (const engine::Rect2& shade : shades) covered += shade.has_point({x, y});
                bool in_hole = false;
                for (const engine::Rect2& hole : c.holes) in_hole |= hole.has_point({x, y});
                // For the hole at 10, 20 sized 30 by 40, the point 10.5, 20.5 must have no shade
                // and 9.5, 20.5 exactly one. Where two holes overlap, as at 35.5, 35.5 in the last
                // case, the count is still 0.
                ASSERT_EQ(covered, in_hole ? 0 : 1) << x << ", " << y;
            }
        }
    }
}

TEST(MenuGuidanceLayout, TheHandBobsUpToSixPixelsUnlessMotionIsReduced) {
    EXPECT_FLOAT_EQ(MenuGuidance::bounce(0.0, false), 0.0F);
    // At 0.5 / 1.4, about 0.357 seconds, the hand is at its full 6 pixels. The same moment with
    // reduced motion gives 0, so the flag alone makes the difference.
    EXPECT_NEAR(MenuGuidance::bounce(0.5 / 1.4, false), 6.0F, 1e-4);
    EXPECT_FLOAT_EQ(MenuGuidance::bounce(0.5 / 1.4, true), 0.0F);
}

}  // namespace
