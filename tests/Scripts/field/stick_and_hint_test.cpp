/*
 * Drives the touch stick, the movement hint and the body that walks to a tapped point, and
 * compares them with values worked out by hand. The stick's geometry is tested on a bare object,
 * while fading, swinging and pausing are tested in a tree that the test steps itself. The timed
 * tables hold moments since the start and the loops advance by the difference to the previous one,
 * so their rows must stay in ascending order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "Scripts/field/movement_hint.h"
#include "Scripts/field/tap_move_body.h"
#include "Scripts/field/touch_stick.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/scene/scene_tree.h"

namespace {

using engine::Vector2;

constexpr double kStep = 1.0 / 60.0;

TEST(TouchStick, TheInputIsTheKnobOffsetOverTheRadiusCappedAtTheRing) {
    TouchStick stick;
    // The ring's radius is 56. A touch 30 to the right gives 30 / 56, one 100 to the right is
    // capped at 1 with the knob at 156. The last touch is (300, 400) away, 500 in length, so the
    // input is (0.6, 0.8) and the knob stops 56 along it, at (33.6, 44.8). Capping each axis alone
    // would give (1, 1) and bend the direction.
    struct Case {
        Vector2 at, input, knob;
    } const cases[] = {
        {{130, 400}, {30.0F / 56.0F, 0}, {130, 400}},
        {{200, 400}, {1, 0}, {156, 400}},
        {{100, 400}, {0, 0}, {100, 400}},
        {{100, 344}, {0, -1}, {100, 344}},
        {{100 + 300, 400 + 400}, {0.6F, 0.8F}, {100 + 33.6F, 400 + 44.8F}},
    };
    for (const Case& c : cases) {
        // Each row starts a new touch, so the knob of the row before has no influence.
        stick.begin({100, 400});
        const Vector2 input = stick.move_to(c.at);
        EXPECT_NEAR(input.x, c.input.x, 1e-4) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(input.y, c.input.y, 1e-4) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(stick.knob().x, c.knob.x, 1e-3);
        EXPECT_NEAR(stick.knob().y, c.knob.y, 1e-3);
    }
}

struct StickScene {
    engine::SceneTree tree;
    TouchStick* stick = nullptr;
    StickScene() {
        auto* layer = tree.get_root()->add_child<engine::CanvasLayer>("TouchStickLayer");
        stick = layer->add_child<TouchStick>();
    }
    void run(double seconds) {
        // Rounded, not cut off: 2.4 - 2.0 comes out slightly below 0.4, and truncating could lose
        // one of its 24 frames.
        for (int frame = 0; frame < static_cast<int>(std::lround(seconds / kStep)); ++frame) tree.iterate(kStep);
    }
};

TEST(TouchStick, ShowsForTwoSecondsThenFadesOverPointEightWhileStillSteering) {
    StickScene scene;
    EXPECT_EQ(scene.stick->get_size(), Vector2(390, 844)) << "it fills the screen";
    EXPECT_EQ(scene.stick->get_mouse_filter(), engine::Control::MouseFilter::Ignore);
    scene.stick->begin({100, 400});
    // The fade is linear after two seconds: at 2.4 it is 1 - 0.4 / 0.8 = 0.5. One frame changes it
    // by about 0.02, which the tolerance of 0.03 allows for.
    struct Case {
        double until;
        float fade;
    } const cases[] = {{1.0, 1.0F}, {2.0, 1.0F}, {2.4, 0.5F}, {2.8, 0.0F}, {4.0, 0.0F}};
    double now = 0.0;
    for (const Case& c : cases) {
        scene.run(c.until - now);
        now = c.until;
        EXPECT_NEAR(scene.stick->fade(), c.fade, 0.03) << "at " << c.until << " s";
    }
    EXPECT_TRUE(scene.stick->active()) << "invisible, the drag goes on";
    // 28 of 56 to the right is still 0.5, although the stick has been invisible for over a second.
    EXPECT_NEAR(scene.stick->move_to({128, 400}).x, 0.5F, 1e-4);

    scene.stick->end();
    EXPECT_FALSE(scene.stick->active());
    scene.stick->begin({300, 500});
    EXPECT_EQ(scene.stick->fade(), 1.0F) << "a new touch shows it again at once";
    EXPECT_EQ(scene.stick->origin(), Vector2(300, 500));
    EXPECT_EQ(scene.stick->age(), 0.0);
}

TEST(TouchStick, AnInactiveStickDoesNotAgeAndAPausedGameStopsTheFade) {
    StickScene scene;
    // Three seconds would be past the whole fade if an untouched stick aged.
    scene.run(3.0);
    EXPECT_EQ(scene.stick->age(), 0.0);
    scene.stick->begin({100, 400});
    scene.run(1.0);
    scene.tree.set_paused(true);
    scene.run(3.0);
    EXPECT_NEAR(scene.stick->age(), 1.0, 0.02) << "the fade stands still while paused";
    EXPECT_EQ(scene.stick->fade(), 1.0F);
}

TEST(MovementHint, TheKnobSwingsAboutTheStickWithAPeriodOfPi) {
    engine::SceneTree tree;
    auto* layer = tree.get_root()->add_child<engine::CanvasLayer>("TouchStickLayer");
    MovementHint& hint = *layer->add_child<MovementHint>();
    // On the 390 by 844 screen this is (150, 523.28). The offset of 45 equals the swing, so the
    // knob's rightmost point is the middle of the screen.
    const Vector2 origin(390.0F / 2.0F - 45.0F, 0.62F * 844.0F);
    EXPECT_NEAR(hint.stick_origin().x, origin.x, 1e-3);
    EXPECT_NEAR(hint.stick_origin().y, origin.y, 1e-3);
    EXPECT_EQ(hint.knob(), hint.stick_origin()) << "at 0 s";
    // The offset follows 45 * sin(2t): at pi / 4 the sine is 1 and the knob is 45 to the right, at
    // 3 pi / 4 it is 45 to the left.
    struct Case {
        double at;
        float dx;
    } const cases[] = {{std::numbers::pi / 4.0, 45.0F}, {std::numbers::pi / 2.0, 0.0F},
                       {3.0 * std::numbers::pi / 4.0, -45.0F}, {std::numbers::pi, 0.0F}};
    double now = 0.0;
    for (const Case& c : cases) {
        tree.iterate(c.at - now);
        now = c.at;
        EXPECT_NEAR(hint.knob().x - origin.x, c.dx, 1e-3) << "at " << c.at << " s";
        EXPECT_EQ(hint.knob().y, origin.y);
    }
    tree.set_paused(true);
    tree.iterate(1.0);
    EXPECT_NEAR(hint.elapsed(), std::numbers::pi, 1e-9) << "the swing stops while paused";
}

TEST(TapMoveBody, ItStopsWithinTheToleranceAndNeverOvershootsTheTarget) {
    engine::SceneTree tree;
    TapMoveBody& body = *tree.get_root()->add_child<TapMoveBody>();
    // The body moves 250 px a second, about 4.17 in a step, and arrives within 8 px, the limit
    // included. A target 10 away is kept after the step, although only 5.83 remain, because
    // arrival is tested before moving.
    struct Case {
        float target_dx;
        float moved;
        bool keeps_target;
    } const cases[] = {
        {5.0F, 0.0F, false},
        {8.0F, 0.0F, false},
        {10.0F, 250.0F / 60.0F, true},
        {2.0F * 250.0F / 60.0F + 8.0F + 1.0F, 250.0F / 60.0F, true},
    };
    for (const Case& c : cases) {
        body.set_global_position({100, 100});
        body._target_position = {100 + c.target_dx, 100};
        body._has_target = true;
        body.step_toward_target(kStep);
        EXPECT_NEAR(body.get_global_position().x - 100.0F, c.moved, 1e-3) << c.target_dx << " px away";
        EXPECT_EQ(body._has_target, c.keeps_target) << c.target_dx << " px away";
    }
    // With a tolerance of 1 the target 3 px away is nearer than a full step of 4.17, so the step
    // is shortened. The next call then finds the body arrived, drops the target and clears the
    // velocity.
    body.arrival_tolerance = 1.0F;
    body.set_global_position({100, 100});
    body._target_position = {103, 100};
    body._has_target = true;
    body.step_toward_target(kStep);
    EXPECT_NEAR(body.get_global_position().x, 103.0F, 1e-3) << "a near target is reached exactly, not passed";
    body.step_toward_target(kStep);
    EXPECT_FALSE(body._has_target);
    EXPECT_EQ(body.get_velocity(), Vector2());
}

}  // namespace
