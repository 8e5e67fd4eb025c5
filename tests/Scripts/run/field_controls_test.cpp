/*
 * Drives the run's touch controls from finger events to their effects: the movement stick, the aim
 * finger, the two-finger pinch and the first-run movement hint. Most tests write a save, call
 * start_playing() to build the hero, and only then read the controls through hero->input().
 * Fingers reach them either as touch events sent through the shared engine::Input or as direct
 * calls to _stick_begin and _stick_drag, and each is followed by a zero-length tree iteration
 * before anything is checked. The hint tests also follow the save, because the stored tutorial
 * flag decides whether a later run shows the hint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/field/combat_navigation.h"
#include "Scripts/field/movement_hint.h"
#include "Scripts/field/touch_stick.h"
#include "Scripts/progress/meta_progress.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/core/faulty_file_layer.h"
#include "run_fixture.h"

namespace {

using engine::Vector2;
using run_testing::RunTest;

class FieldControlsTest : public RunTest {
protected:
    // Through the one input state, so finger 0 is also an emulated left button, as on a phone.
    void finger(int index, Vector2 at, bool pressed) {
        auto event = std::make_unique<engine::InputEventScreenTouch>();
        event->index = index;
        event->position = at;
        event->pressed = pressed;
        engine::Input::get().parse_input_event(tree, std::move(event));
        tree.iterate(0.0);
    }
    // The relative motion is worked out from the caller's own start point, so from has to repeat
    // where that finger last was: a slide to (75, 400) is followed by a release at (75, 400).
    void slide(int index, Vector2 from, Vector2 to) {
        auto event = std::make_unique<engine::InputEventScreenDrag>();
        event->index = index;
        event->position = to;
        event->relative = to - from;
        engine::Input::get().parse_input_event(tree, std::move(event));
        tree.iterate(0.0);
    }
    engine::CanvasLayer* stick_layer() const {
        return dynamic_cast<engine::CanvasLayer*>(scene->find_child("TouchStickLayer", false));
    }
};

TEST_F(FieldControlsTest, TheRunMakesOneStickOnLayerFiveAndTheNavigationUnderTheHero) {
    put_current_save(run_testing::kFixedMapStage);
    start_playing();
    engine::CanvasLayer* layer = stick_layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->get_layer(), RunInput::STICK_LAYER);
    EXPECT_EQ(hero->input().touch_stick()->get_parent(), layer);
    EXPECT_EQ(hero->input().navigation(), hero->find_child("CombatNavigation", false));
    EXPECT_EQ(hero->input().navigation()->player, hero);
}

TEST_F(FieldControlsTest, TheHintShowsUntilTheFirstMovementSavesTheTutorialFlag) {
    put_current_save(run_testing::kFixedMapStage);
    start_playing();
    // Held weakly because the hint is expected to disappear during the test; get() then gives null
    // instead of a dangling pointer.
    const engine::Weak<MovementHint> hint = hero->input().movement_hint();
    ASSERT_NE(hint.get(), nullptr);
    EXPECT_EQ(hint.get()->get_parent(), stick_layer());

    hero->input()._stick_begin({100, 400});
    // A 6 px drag stays inside the dead zone, while the later one to x = 140 is 40 px from the
    // start and counts as movement.
    hero->input()._stick_drag({106, 400});
    tree.iterate(0.0);
    EXPECT_NE(hint.get(), nullptr) << "inside the dead zone is no movement";
    // Asks for the key itself, since reading a default of false could not tell an unwritten flag
    // from one stored as false.
    EXPECT_FALSE(stored().has_section_key("tutorial", "moved"));

    hero->input()._stick_drag({140, 400});
    tree.iterate(0.0);
    EXPECT_TRUE(stored().get_value("tutorial", "moved", false).as_bool());
    EXPECT_EQ(hint.get(), nullptr) << "the hint goes once the flag is saved";

    start_playing();
    EXPECT_EQ(hero->input().movement_hint().get(), nullptr) << "a later run has no hint";
}

TEST_F(FieldControlsTest, SurvivalNeverShowsTheHintAndAFailedSaveKeepsIt) {
    // The flag is stored as false on purpose, so the missing hint in the endless run comes from
    // the mode and not from a finished tutorial.
    put_current_save(std::string(run_testing::kFixedMapStage) + "\n[hero]\nlevel=10\n\n[tutorial]\nmoved=false\n");
    ASSERT_TRUE(meta_progress::start_endless({1, 2}).ok);
    start_playing();
    EXPECT_TRUE(hero->_endless);
    EXPECT_EQ(hero->input().movement_hint().get(), nullptr);
    // Drops the endless choice, so that the next start_playing() makes a regular run from the same
    // save, where the hint is due.
    meta_progress::clear_run_choices();

    start_playing();
    ASSERT_NE(hero->input().movement_hint().get(), nullptr);
    {
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        // Each sync of the pending file fails until the block ends, so the 50 px drag counts as
        // movement but its flag cannot be saved.
        faulty.fail_always(engine::FileStep::Fsync, ".pending");
        hero->input()._stick_begin({100, 400});
        hero->input()._stick_drag({150, 400});
        tree.iterate(0.0);
    }
    EXPECT_NE(hero->input().movement_hint().get(), nullptr);
    EXPECT_EQ(std::count(hero->announcements.begin(), hero->announcements.end(), "Could not save movement tutorial"), 1);
}

TEST_F(FieldControlsTest, TheFirstFingerSteersThroughTheStickAndItsReleaseStopsIt) {
    put_current_save(run_testing::kFixedMapStage);
    start_playing();
    const TouchStick* stick = hero->input().touch_stick();
    finger(0, {100, 400}, true);
    EXPECT_TRUE(stick->active());
    EXPECT_EQ(stick->origin(), Vector2(100, 400));
    slide(0, {100, 400}, {128, 400});
    // 28 px to the right of the origin reads as half deflection, while the knob sits right under
    // the finger.
    EXPECT_NEAR(hero->input().stick_input().x, 0.5F, 1e-4);
    EXPECT_EQ(stick->knob(), Vector2(128, 400));
    finger(0, {128, 400}, false);
    EXPECT_FALSE(stick->active());
    EXPECT_EQ(hero->input().stick_input(), Vector2());
}

TEST_F(FieldControlsTest, APinchStopsTheStickAndTheFingerLeftBehindNeverRestartsIt) {
    put_current_save(run_testing::kFixedMapStage);
    start_playing();
    const TouchStick* stick = hero->input().touch_stick();
    finger(0, {95, 400}, true);
    finger(1, {295, 400}, true);
    EXPECT_TRUE(stick->active()) << "two fingers start as the stick and the aim";
    EXPECT_EQ(hero->input().aim_touch_index(), 1);
    // The fingers start 200 px apart and end 240 px apart (75 to 315); spreading them is what
    // turns stick and aim into a pinch.
    slide(0, {95, 400}, {75, 400});
    slide(1, {295, 400}, {315, 400});
    ASSERT_TRUE(hero->input().navigation()->pinching);
    EXPECT_FALSE(stick->active()) << "the pinch takes the fingers over";
    EXPECT_EQ(hero->input().active_touch_index(), -1);
    EXPECT_EQ(hero->input().aim_touch_index(), -1);

    // Lifting one finger ends the pinch but not the swallowing: finger 1 is still down, so neither
    // its slide nor the new finger 2 may steer.
    finger(0, {75, 400}, false);
    slide(1, {315, 400}, {250, 420});
    finger(2, {150, 350}, true);
    EXPECT_FALSE(stick->active()) << "the other finger and a new one stay swallowed while one is down";
    EXPECT_EQ(hero->input().stick_input(), Vector2());
    finger(1, {250, 420}, false);
    finger(2, {150, 350}, false);

    finger(0, {200, 300}, true);
    EXPECT_TRUE(stick->active()) << "with every finger up, the next one steers again";
    EXPECT_EQ(stick->origin(), Vector2(200, 300));
}

// The weapons see the hero only as its combat interface, which must hand them the aim finger ahead of the walk.
TEST_F(FieldControlsTest, TheAimFingerTurnsTheWeaponsUntilItLifts) {
    put_current_save(run_testing::kFixedMapStage);
    start_playing();
    const Vector2 hero_screen = hero->get_global_transform_with_canvas().origin;
    finger(0, hero_screen + Vector2(0, 200), true);
    finger(1, hero_screen - Vector2(120, 0), true);
    ASSERT_EQ(hero->input().aim_touch_index(), 1);
    // Walking down while aiming left makes the two sources disagree, so a facing of (-1, 0) can
    // only come from the aim finger.
    hero->velocity = {0, 200};
    const Vector2 aimed = hero->weapons().arsenal().facing({});
    EXPECT_NEAR(aimed.x, -1.0F, 1e-4);
    EXPECT_NEAR(aimed.y, 0.0F, 1e-4);
    finger(1, hero_screen - Vector2(120, 0), false);
    // Set again after the release, because finger() iterates the tree and that may have changed
    // the velocity.
    hero->velocity = {0, 200};
    EXPECT_EQ(hero->weapons().arsenal().facing({}), Vector2(0, 1)) << "the walk leads once the aim lifts";
}

}  // namespace
