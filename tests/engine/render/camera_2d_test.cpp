/*
 * Checks which camera a viewport uses and where world points then land on the canvas. The expected
 * numbers rest on a view of 390 by 844 px with its middle at (195, 422): a point lands at (world -
 * centre) * zoom + middle. The centre starts from the camera's place in the tree, and offset,
 * limits, smoothing and pausing change it. Many checks read the result straight after a change;
 * frames are run where freeing, pausing or smoothing comes in.
 */
#include "engine/canvas/camera_2d.h"

#include <gtest/gtest.h>

#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/render/stretch.h"
#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::RenderFixture;

// Allows a thousandth of a pixel per axis for float rounding in the transforms.
void expect_near(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3F);
    EXPECT_NEAR(actual.y, expected.y, 1e-3F);
}

TEST(Camera2D, CentresTheViewAndZoomMagnifies) {
    struct Case {
        Vector2 zoom;
        Vector2 world;
        Vector2 canvas;
    };
    // The third row, worked: (510 - 500) * 2 + 195 = 215 across, and (300 - 300) * 2 + 422 = 422
    // down.
    const Case cases[] = {
        {{1, 1}, {500, 300}, {195, 422}},
        {{1, 1}, {510, 290}, {205, 412}},
        {{2, 2}, {510, 300}, {215, 422}},   // things look twice as large
        {{0.5F, 0.5F}, {890, 300}, {390, 422}},  // zoomed out, the right edge shows 780 px of world
    };
    for (const Case& c : cases) {
        RenderFixture f;
        auto* hero = f.root()->add_child<Node2D>("Hero");
        hero->set_position({500, 300});
        auto* camera = hero->add_child<Camera2D>("Camera");
        camera->set_zoom(c.zoom);
        Viewport& viewport = Viewport::of(f.tree);
        // Entering the tree was enough to make this camera current, without make_current().
        EXPECT_EQ(viewport.get_camera(), camera);
        expect_near(viewport.get_canvas_transform().xform(c.world), c.canvas);
        expect_near(hero->get_global_transform_with_canvas().origin, {195, 422});
    }
    LogCapture log;
    Camera2D camera;
    // One zero axis is enough to refuse the whole zoom, and the previous value stays.
    camera.set_zoom({0, 1});
    EXPECT_EQ(camera.get_zoom(), Vector2(1, 1));
    EXPECT_TRUE(log.contains(LogLevel::Error, "zoom"));
}

TEST(Camera2D, LimitsOffsetAndCanvasLayers) {
    RenderFixture f;
    auto* camera = f.root()->add_child<Camera2D>("Camera");
    camera->set_position({100, 100});
    camera->set_limit_left(0);
    camera->set_limit_top(0);
    camera->set_limit_right(1000);
    camera->set_limit_bottom(300);  // lower than the 844 px view: centred on the limits
    // Half the view is 195 px wide, so with a left limit of 0 the centre is pushed from 100 to
    // 195. Vertically the middle of 0 to 300 is 150.
    expect_near(camera->get_screen_center_position(), {195, 150});
    // The offset counts before the limits do: 100 + 400 = 500, which lies within 195 to 805. Added
    // after them it would give 595.
    camera->set_offset({400, 0});
    expect_near(camera->get_screen_center_position(), {500, 150});

    // A canvas layer ignores the camera unless it follows the viewport.
    auto* layer = f.root()->add_child<CanvasLayer>("Hud");
    layer->set_offset({5, 5});
    auto* icon = layer->add_child<Node2D>("Icon");
    expect_near(icon->get_global_transform_with_canvas().origin, {5, 5});
    layer->set_follow_viewport(true);
    // The camera's view now applies on top of the layer's own offset, which gives (-300, 277).
    expect_near(icon->get_global_transform_with_canvas().origin, {5 - 500 + 195, 5 - 150 + 422});
}

TEST(Camera2D, OnlyTheCurrentCameraCounts) {
    RenderFixture f;
    auto* first = f.root()->add_child<Camera2D>("First");
    auto* second = f.root()->add_child<Camera2D>("Second");
    second->set_position({1000, 0});
    Viewport& viewport = Viewport::of(f.tree);
    EXPECT_TRUE(first->is_current());
    EXPECT_FALSE(second->is_current());
    second->make_current();
    EXPECT_EQ(viewport.get_camera(), second);
    expect_near(viewport.get_canvas_transform().xform({1000, 0}), {195, 422});
    second->set_enabled(false);
    EXPECT_EQ(viewport.get_camera(), first);
    // Being enabled again does not win the view back while another camera is current.
    second->set_enabled(true);
    EXPECT_EQ(viewport.get_camera(), first);
    first->queue_free();
    // The queued camera goes away during the frame, and the remaining enabled one takes over.
    f.frame();
    EXPECT_EQ(viewport.get_camera(), second);
    second->set_enabled(false);
    EXPECT_EQ(viewport.get_camera(), nullptr);
    EXPECT_EQ(viewport.get_canvas_transform(), Transform2D());

    // A camera asked to be current before it enters takes over when it does.
    auto later = std::make_unique<Camera2D>("Later");
    later->make_current();
    // With an enabled camera in the tree again, the newcomer has to win through its early
    // make_current() and not for want of a rival.
    second->set_enabled(true);
    Camera2D* added = f.root()->add_child(std::move(later));
    EXPECT_EQ(viewport.get_camera(), added);
}

TEST(Camera2D, APausableCameraHoldsItsViewWhilePaused) {
    RenderFixture f;
    auto* hero = f.root()->add_child<Node2D>("Hero");
    auto* camera = hero->add_child<Camera2D>("Camera");
    // Settles the view on the origin before the pause, so there is a known view to hold.
    f.frame();
    expect_near(camera->get_screen_center_position(), {0, 0});

    f.tree.set_paused(true);
    hero->set_position({300, 0});
    expect_near(camera->get_screen_center_position(), {0, 0});
    camera->force_update_scroll();
    expect_near(camera->get_screen_center_position(), {300, 0});

    hero->set_position({600, 0});
    camera->set_process_mode(ProcessMode::Always);  // the exit cinematic lets it follow while paused
    expect_near(camera->get_screen_center_position(), {600, 0});
}

TEST(Camera2D, SmoothingApproachesTheTargetUntilReset) {
    RenderFixture f;
    auto* hero = f.root()->add_child<Node2D>("Hero");
    auto* camera = hero->add_child<Camera2D>("Camera");
    camera->set_position_smoothing_enabled(true);
    camera->set_position_smoothing_speed(5.0F);
    // Gives the smoothing a starting point at the origin before the hero moves away.
    f.frame(0.1);
    hero->set_position({100, 0});
    f.frame(0.1);  // half the remaining distance per frame at speed 5 and 0.1 s
    expect_near(camera->get_screen_center_position(), {50, 0});
    // Half of the remaining 50 px adds 25.
    f.frame(0.1);
    expect_near(camera->get_screen_center_position(), {75, 0});
    camera->reset_smoothing();
    expect_near(camera->get_screen_center_position(), {100, 0});
}

}  // namespace
}  // namespace engine
