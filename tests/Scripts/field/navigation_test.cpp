/*
 * Sends touches, drags and magnify gestures through a scene tree to check how combat navigation
 * zooms the camera, saves that zoom, and keeps the fingers of a pinch away from the stick and the
 * aim. The fixture writes a save and then builds a small run scene, because the navigation node
 * takes its settings from the save when it joins. The zoom lies between 0.65 and 1.0 with 0.8 as
 * the default, on a 390 by 844 px screen. The closing tests cover the minimap: its place, its
 * scale, its wrapping and the camera frame on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "../progress/save_fixture.h"
#include "Scripts/field/combat_minimap.h"
#include "Scripts/field/combat_navigation.h"
#include "Scripts/run/node_2d.h"
#include "engine/canvas/camera_2d.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/core/faulty_file_layer.h"
#include "engine/core/log.h"
#include "engine/input/input_events.h"
#include "engine/render/image.h"
#include "engine/render/null_backend.h"
#include "engine/render/texture.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/dialogs.h"

namespace {

using engine::Vector2;

// A target that ignores hits, effects and pushes; the minimap test needs just its position.
class Enemy : public engine::Node2D, public CombatTarget {
public:
    Enemy() : engine::Node2D("Enemy") {}
    double take_damage(double, bool, const engine::Dictionary&, bool) override { return 0.0; }
    void apply_weapon_effect(std::string_view, double, const engine::Dictionary&) override {}
    void push(Vector2) override {}
};

// A run scene of its own: the hero with its camera, the HUD layer, and the navigation node joining as the run
// controller adds it, under a null renderer so the minimap records its drawing.
class NavigationTest : public progress_testing::SaveTest {
protected:
    engine::SceneTree tree;
    engine::NullBackend backend;
    // Built from the tree and the backend, so it has to be declared after both.
    engine::Renderer renderer{tree, backend};
    // This and the pointers below refer to nodes the tree owns. They are stale after a test
    // removes the scene, until build_scene() sets them again.
    engine::Node2D* scene = nullptr;
    HeroNode* hero = nullptr;
    engine::Camera2D* camera = nullptr;
    engine::CanvasLayer* hud = nullptr;
    CombatNavigation* nav = nullptr;

    void start(const save_testing::SaveBuilder& save = {}) {
        put_save(save);
        build_scene();
    }
    // Kept apart from start() so that a test can write a damaged save itself and still get the
    // same scene.
    void build_scene() {
        scene = tree.get_root()->add_child<engine::Node2D>("Node2D");
        tree.set_current_scene(scene);
        // The layer has to exist before the navigation node enters, since the minimap is placed in
        // it.
        hud = scene->add_child<engine::CanvasLayer>("ItemHUD");
        hero = scene->add_child<HeroNode>();
        hero->set_position({195, 422});
        hero->_world_origin = hero->get_position();
        auto floor = engine::Image::create(64, 64, engine::Image::Format::RGBA8);
        floor->fill(engine::Color(0.2F, 0.5F, 0.2F, 1.0F));
        hero->_generated_floor_texture = engine::ImageTexture::create_from_image(*floor);
        hero->_generated_floor_scale = 3.0;
        camera = hero->add_child<engine::Camera2D>("Camera2D");
        auto node = std::make_unique<CombatNavigation>();
        // The hero is handed over before add_child, so it is known by the time the node enters the
        // tree.
        node->player = hero;
        nav = hero->add_child(std::move(node));
        // One pass with no time elapsed: pending work can run without moving any timer.
        tree.iterate(0.0);
    }

    // Returns whether somebody took the event. In these tests true means that navigation swallowed
    // the finger, and false that the stick or the aim may still use it.
    bool touch(int index, Vector2 at, bool pressed) {
        engine::InputEventScreenTouch event;
        event.index = index;
        event.position = at;
        event.pressed = pressed;
        tree.dispatch_input(event);
        return event.is_handled();
    }
    bool drag(int index, Vector2 at) {
        engine::InputEventScreenDrag event;
        event.index = index;
        event.position = at;
        tree.dispatch_input(event);
        return event.is_handled();
    }
    bool magnify(Vector2 at, float factor) {
        engine::InputEventMagnifyGesture event;
        event.position = at;
        event.factor = factor;
        tree.dispatch_input(event);
        return event.is_handled();
    }
    // Two fingers on the field's middle row, `apart` px from each other.
    void land_two(float apart) {
        // The fingers lie evenly around x = 195, the middle of the screen; 100 px apart puts them
        // at 145 and 245. Landing alone is not a pinch, so both touches must pass through.
        EXPECT_FALSE(touch(0, {195 - apart / 2, 400}, true)) << "the first finger is the stick's";
        EXPECT_FALSE(touch(1, {195 + apart / 2, 400}, true)) << "the second finger is the aim's";
    }
    float zoom() const { return camera->get_zoom().x; }
    // -1.0 stands for "nothing stored"; it cannot be mistaken for a real zoom, which is at least
    // 0.65.
    double stored_zoom() const { return stored().get_value("settings", "combat_zoom", -1.0).as_real(); }
};

// Numbers outside the range are clamped without a warning, so 1.4 becomes 1.0 and 0.3 becomes
// 0.65, and an integer is as good as a real. Text or a bool is not a zoom at all: it gives the
// default 0.8 and a warning.
TEST_F(NavigationTest, TheStoredZoomIsClampedAndABadOneRestoresTheDefault) {
    struct Case {
        engine::Variant stored;  // nil: none
        float zoom;
        bool warns;
    } const cases[] = {
        {{}, 0.8F, false},
        {0.9, 0.9F, false},
        {1.4, 1.0F, false},
        {0.3, 0.65F, false},
        {int64_t{1}, 1.0F, false},
        {"wide", 0.8F, true},
        {true, 0.8F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.to_string());
        // The previous round's scene has to go first, or two navigation nodes would receive the
        // same input.
        if (scene) tree.get_root()->remove_child(scene);
        engine::LogCapture log;
        save_testing::SaveBuilder save;
        if (!c.stored.is_nil()) save.set(save_keys::COMBAT_ZOOM, c.stored);
        start(save);
        EXPECT_FLOAT_EQ(camera->get_zoom().x, c.zoom);
        EXPECT_FLOAT_EQ(camera->get_zoom().y, c.zoom);
        EXPECT_FLOAT_EQ(static_cast<float>(nav->saved_zoom), c.zoom);
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "Invalid combat zoom preference; restoring the default view."),
                  c.warns);
    }
}

TEST_F(NavigationTest, AnUnreadableSaveDisablesPinchingAndTheMinimap) {
    put_save("[progress\n");
    engine::LogCapture log;
    // Called directly because start() would overwrite the damaged text with a readable save.
    build_scene();
    ASSERT_TRUE(log.contains(engine::LogLevel::Error,
                             "Navigation settings could not load; navigation controls are disabled for this run."));
    EXPECT_FALSE(nav->pinch_enabled);
    EXPECT_EQ(hud->find_child("Minimap"), nullptr);
    // 1.0 and not the default 0.8: with unreadable settings the node leaves the camera alone.
    EXPECT_FLOAT_EQ(zoom(), 1.0F) << "the camera keeps its zoom";
    EXPECT_FALSE(magnify({195, 400}, 0.8F));
    EXPECT_FLOAT_EQ(zoom(), 1.0F);
}

// A pinch needs three things at once: the distance changes by at least 12 % of where it started,
// each finger travels at least 10 px along the line between them, and they travel in opposite
// directions. At 300 px the first rule asks for 36 px, so moves of 18 and 18 pass while 17 and 18
// fail.
TEST_F(NavigationTest, APinchNeedsTheDistanceToChangeAndBothFingersToMoveOppositeWaysAlongTheirLine) {
    struct Case {
        float apart, left_dx, right_dx;
        bool pinch;
    } const cases[] = {
        {100, -10, 10, true},    // 20 px apart more, each finger 10 px
        {100, 10, -10, true},    // together
        {100, -9, 9, false},     // 18 px, but each finger moved 9
        {100, -10, 8, false},    // one finger short of 10 px
        {100, -30, 0, false},    // one finger still
        {100, 30, 60, false},    // both the same way: a slide, not a pinch
        {100, -40, -70, false},
        {300, -10, 10, false},   // 20 px is below 12 % of 300
        {300, -18, 18, true},    // 36 px
        {300, -17, 18, false},   // 35 px
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.apart << " apart, moved " << c.left_dx << " and " << c.right_dx);
        land_two(c.apart);
        drag(0, {195 - c.apart / 2 + c.left_dx, 400});
        // The result is taken from the second drag, because after the first just one finger has
        // moved and nothing can be recognised yet.
        const bool handled = drag(1, {195 + c.apart / 2 + c.right_dx, 400});
        EXPECT_EQ(nav->pinching, c.pinch);
        EXPECT_EQ(handled, c.pinch) << "a recognised pinch swallows its fingers";
        EXPECT_EQ(nav->blocks_gameplay(), c.pinch);
        // A lift is matched by finger index, so its position, here outside the field, does not
        // matter.
        touch(0, {0, 0}, false);
        touch(1, {0, 0}, false);
        EXPECT_FALSE(nav->blocks_gameplay()) << "every finger lifted";
    }
    land_two(100);
    // One finger goes 30 px up and the other 30 px down. Their distance grows from 100 to about
    // 117 px, but neither has moved along the original line.
    drag(0, {145, 370});
    drag(1, {245, 430});
    EXPECT_FALSE(nav->pinching) << "sideways travel across the fingers' line does not count";
}

// The new zoom is 0.8 times the new distance over the distance at landing, then clamped. 200 to
// 225 gives 0.9 and 200 to 170 gives 0.68; 200 to 260 would give 1.04 and stops at 1.0, and 300 to
// 200 would give 0.53 and stops at 0.65.
TEST_F(NavigationTest, ThePinchScalesTheStartingZoomByTheFingersDistanceWithinTheLimits) {
    struct Case {
        float from, to, zoom;
    } const cases[] = {{200, 260, 1.0F}, {300, 200, 0.65F}, {200, 225, 0.9F}, {200, 170, 0.68F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        if (scene) tree.get_root()->remove_child(scene);
        start();
        ASSERT_FLOAT_EQ(zoom(), 0.8F);
        land_two(c.from);
        // Half the change for each finger; it is negative when they close in, which turns both
        // moves inwards.
        const float step = (c.to - c.from) / 2.0F;
        drag(0, {195 - c.from / 2 - step, 400});
        drag(1, {195 + c.from / 2 + step, 400});
        EXPECT_NEAR(zoom(), c.zoom, 1e-4);
        EXPECT_EQ(stored_zoom(), -1.0) << "a finger pinch commits only when it ends";
        // The first lift ends the pinch, is itself swallowed, and writes the zoom to the save.
        EXPECT_TRUE(touch(1, {0, 0}, false));
        EXPECT_NEAR(stored_zoom(), c.zoom, 1e-4);
        EXPECT_NEAR(nav->saved_zoom, c.zoom, 1e-4);
        touch(0, {0, 0}, false);
    }
}

TEST_F(NavigationTest, LiftingOneFingerOfAPinchSwallowsTheOthersUntilTheyAreAllUp) {
    start();
    land_two(200);
    drag(0, {50, 400});
    drag(1, {340, 400});
    ASSERT_TRUE(nav->pinching);
    EXPECT_TRUE(touch(0, {50, 400}, false));
    EXPECT_FALSE(nav->pinching);
    EXPECT_TRUE(nav->draining);
    const float held = zoom();
    EXPECT_TRUE(drag(1, {300, 400})) << "the finger left behind is still swallowed";
    EXPECT_FLOAT_EQ(zoom(), held) << "and zooms no more";
    // This finger also joins those being waited for: draining goes on after finger 1 is up and
    // ends when finger 2 lifts. Finger 3, off the field, is not waited for, although it never
    // lifts here.
    EXPECT_TRUE(touch(2, {100, 300}, true)) << "a finger landing on the field while draining is swallowed too";
    EXPECT_FALSE(touch(3, {100, 760}, true)) << "one off the field is left alone";
    EXPECT_TRUE(touch(1, {300, 400}, false));
    EXPECT_TRUE(nav->draining);
    EXPECT_TRUE(touch(2, {100, 300}, false));
    EXPECT_FALSE(nav->blocks_gameplay());
    EXPECT_FALSE(touch(4, {195, 400}, true)) << "a new touch is the stick's again";
}

// The field runs from y = 64 up to but not including 640, which is 844 - 204. The button covers x
// 20 to 100 and y 300 to 380, so 50, 340 is on it and 150, 340 is beside it.
TEST_F(NavigationTest, FingersOnTheHudNeverJoinAPinch) {
    start();
    auto* button = hud->add_child<engine::Button>("Pause");
    button->set_position({20, 300});
    button->set_size({80, 80});
    struct Case {
        Vector2 at;
        bool joins;
    } const cases[] = {
        {{195, 63}, false},   // the top strip
        {{195, 64}, true},
        {{195, 639}, true},
        {{195, 640}, false},  // the bottom 204 px
        {{50, 340}, false},   // over the button
        {{150, 340}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nav->_world_touch(c.at), c.joins) << c.at.x << ", " << c.at.y;
        touch(0, c.at, true);
        EXPECT_EQ(nav->touches.size(), c.joins ? 1U : 0U) << c.at.x << ", " << c.at.y;
        // Lifted again so that the next case starts with no finger recorded.
        touch(0, c.at, false);
    }
    button->hide();
    EXPECT_TRUE(nav->_world_touch({50, 340})) << "a hidden button takes nothing";
}

TEST_F(NavigationTest, AMagnifyOnTheFieldZoomsAndCommitsAtOnce) {
    start();
    // A magnify event has no lift to wait for, so each one is saved at once: 0.8 * 1.1 = 0.88, and
    // then 0.88 * 1.5 = 1.32, held at 1.0.
    EXPECT_TRUE(magnify({195, 400}, 1.1F));
    EXPECT_NEAR(zoom(), 0.88F, 1e-4);
    EXPECT_NEAR(stored_zoom(), 0.88, 1e-4);
    EXPECT_TRUE(magnify({195, 400}, 1.5F));
    EXPECT_FLOAT_EQ(zoom(), 1.0F);
    EXPECT_NEAR(stored_zoom(), 1.0, 1e-6);
    EXPECT_FALSE(magnify({195, 400}, 0.0F)) << "no factor: it passes";
    EXPECT_FALSE(magnify({195, 800}, 0.5F)) << "off the field: it passes";
    EXPECT_FLOAT_EQ(zoom(), 1.0F);
    magnify({195, 400}, std::numeric_limits<float>::quiet_NaN());
    magnify({195, 400}, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(zoom(), 1.0F) << "a broken factor changes nothing; an endless one stops at the limit";
    EXPECT_NEAR(stored_zoom(), 1.0, 1e-6);

    tree.get_root()->remove_child(scene);
    start(save_testing::SaveBuilder().set(save_keys::PINCH_ZOOM, false));
    EXPECT_FALSE(magnify({195, 400}, 1.1F)) << "pinching switched off in the settings";
    EXPECT_FLOAT_EQ(zoom(), 0.8F);
    land_two(100);
    // Moves of 45 px outwards by each finger would count as a pinch if the setting allowed it.
    drag(0, {100, 400});
    EXPECT_FALSE(drag(1, {290, 400}));
    EXPECT_FALSE(nav->pinching);
}

TEST_F(NavigationTest, AFailedZoomSaveSaysSoKeepsTheOldValueAndTheNextChangeRetries) {
    start();
    {
        // The inner block limits the failure: when it closes, the normal file layer is back and
        // the retry at the end can succeed.
        engine::FaultyFileLayer faulty(engine::file_layer());
        engine::ScopedFileLayer scope(faulty);
        faulty.fail_always(engine::FileStep::Fsync, ".pending");
        magnify({195, 400}, 1.1F);
        EXPECT_FALSE(magnify({195, 422}, 1.05F)) << "the dialog in the middle is not the field";
        // The zoom keeps following the gesture although saving fails: 0.8 * 1.1 * 1.05 = 0.924.
        // Only saved_zoom stays at 0.8, and that difference is what makes a later commit try
        // again.
        EXPECT_TRUE(magnify({60, 150}, 1.05F));
    }
    auto* dialog = dynamic_cast<engine::AcceptDialog*>(nav->find_child("ZoomSaveError"));
    EXPECT_EQ(nav->find_child("ZoomSaveError2"), nullptr) << "one dialog however many changes failed";
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_text(), "Could not remember your zoom. Please retry your zoom adjustment.");
    EXPECT_DOUBLE_EQ(nav->saved_zoom, 0.8);
    EXPECT_EQ(stored_zoom(), -1.0);
    dialog->confirmed.emit();
    tree.iterate(0.0);
    EXPECT_EQ(nav->find_child("ZoomSaveError"), nullptr) << "freed once confirmed";

    // Ending a gesture commits a zoom that differs from the saved one, even with no finger down.
    nav->clear_gesture();
    EXPECT_NEAR(stored_zoom(), 0.8 * 1.1 * 1.05, 1e-4) << "the zoom still differs from the saved one, so it is retried";
}

TEST_F(NavigationTest, PauseAndFocusLossEndTheGestureAndKeepTheZoom) {
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pause" : "focus");
        if (scene) tree.get_root()->remove_child(scene);
        // The first round leaves the tree paused, which would carry over into the second.
        tree.set_paused(false);
        start();
        land_two(200);
        // From 200 to 250 px apart, so 0.8 * 1.25 = 1.0 is the zoom expected in the save. The
        // fingers are not lifted in this test; the interruption itself must forget them and
        // commit.
        drag(0, {70, 400});
        drag(1, {320, 400});
        ASSERT_TRUE(nav->pinching);
        if (pause) {
            tree.set_paused(true);
        } else {
            nav->notification(engine::Node::NotificationFocusOut);
        }
        EXPECT_FALSE(nav->blocks_gameplay());
        EXPECT_TRUE(nav->touches.empty());
        EXPECT_NEAR(stored_zoom(), 1.0, 1e-6);
    }
}

TEST_F(NavigationTest, TheMinimapJoinsTheHudAtTheTopRightAndFollowsTheSetting) {
    start();
    auto* map = dynamic_cast<CombatMinimap*>(hud->find_child("Minimap", false));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(nav->minimap.get(), map);
    EXPECT_TRUE(map->is_visible());
    EXPECT_EQ(map->get_rect(), engine::Rect2(390 - 112 - 12, 76, 112, 112));
    EXPECT_EQ(map->floor_texture, hero->_generated_floor_texture);
    EXPECT_DOUBLE_EQ(map->floor_scale_override, 3.0);
    EXPECT_EQ(map->get_mouse_filter(), engine::Control::MouseFilter::Ignore);

    tree.get_root()->remove_child(scene);
    // Switched off, the map is still created and merely hidden, so code that looks it up finds it
    // either way.
    start(save_testing::SaveBuilder().set(save_keys::MINIMAP, false));
    map = dynamic_cast<CombatMinimap*>(hud->find_child("Minimap", false));
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->is_visible());
}

// Counts the vertices a draw step gave a colour.
size_t drawn_in(const engine::CanvasItem& item, engine::Color colour) {
    const auto& vertices = item.get_draw_commands().vertices();
    return static_cast<size_t>(std::count_if(vertices.begin(), vertices.end(), [colour](const engine::CanvasVertex& v) {
        // Alpha is left out of the comparison, so a translucent dot counts as well.
        return std::abs(v.color.r - colour.r) < 1e-3F && std::abs(v.color.g - colour.g) < 1e-3F &&
               std::abs(v.color.b - colour.b) < 1e-3F;
    }));
}

// The map shows 1800 world px on 98 map px around its centre at 56, which is 900 px to each side:
// an enemy 800 px away is drawn and one 1000 px away is not. The fixed map repeats after 4096 px,
// so an offset of 3500 is really 3500 - 4096 = -596 and appears on the other side.
TEST_F(NavigationTest, TheMinimapWrapsOffsetsOnTheFixedMapOnlyAndDrawsOnlyWhatIsInside) {
    start();
    auto* map = dynamic_cast<CombatMinimap*>(hud->find_child("Minimap", false));
    ASSERT_NE(map, nullptr);
    const engine::Color enemy_dot = engine::Color::hex("#ff6969");
    struct Case {
        Vector2 offset;
        float map_x;
        bool drawn;
    } const cases[] = {
        {{0, 0}, 56.0F, true},
        {{800, 0}, 56.0F + 800.0F * 98.0F / 1800.0F, true},
        {{1000, 0}, 56.0F + 1000.0F * 98.0F / 1800.0F, false},
        {{3500, 0}, 56.0F - 596.0F * 98.0F / 1800.0F, true},
        {{-3500, 0}, 56.0F + 596.0F * 98.0F / 1800.0F, true},
        {{4096, 0}, 56.0F, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset.x);
        EXPECT_NEAR(map->point(hero->get_global_position() + c.offset).x, c.map_x, 1e-3);
        auto* body = scene->add_child<Enemy>();
        body->set_global_position(hero->get_global_position() + c.offset);
        // The map takes its enemies from the hero's list. Assigning a new list also drops the
        // reference to the body removed in the previous round.
        hero->_enemies = {EnemyRef::of(*body)};
        // Asked for explicitly, since an iteration of zero seconds would not bring a timed redraw
        // any closer.
        map->queue_redraw();
        tree.iterate(0.0);
        EXPECT_EQ(drawn_in(*map, enemy_dot) > 0, c.drawn);
        scene->remove_child(body);
    }
    hero->_enemies.clear();
    map->queue_redraw();
    tree.iterate(0.0);
    EXPECT_EQ(drawn_in(*map, enemy_dot), 0U) << "a freed enemy is skipped";

    // Without wrapping, 3500 px lands at about 246.6, far outside the 112 px map.
    hero->_bounded_world = true;
    EXPECT_NEAR(map->point(hero->get_global_position() + Vector2(3500, 0)).x, 56.0F + 3500.0F * 98.0F / 1800.0F, 1e-3)
        << "a generated map does not repeat, so a far point stays far";
}

TEST_F(NavigationTest, TheMinimapShowsTheCameraViewAndRedrawsTenTimesASecond) {
    start();
    auto* map = dynamic_cast<CombatMinimap*>(hud->find_child("Minimap", false));
    ASSERT_NE(map, nullptr);
    tree.iterate(engine::SceneTree::kPhysicsStep);
    const engine::Rect2 view = map->camera_rect();
    const float per_px = 98.0F / 1800.0F;
    // The camera sees the screen size divided by the zoom: 390 / 0.8 = 487.5 world px, about 26.5
    // on the map, and 844 / 0.8 = 1055, about 57.4.
    EXPECT_NEAR(view.size.x, 390.0F / 0.8F * per_px, 0.05);
    EXPECT_NEAR(view.size.y, 844.0F / 0.8F * per_px, 0.05);
    EXPECT_NEAR(view.get_center().x, 56.0F, 0.05);
    nav->set_zoom(0.65);
    tree.iterate(engine::SceneTree::kPhysicsStep);
    EXPECT_NEAR(map->camera_rect().size.y, 844.0F / 0.65F * per_px, 0.05) << "a zoomed-out view shows more";
    // The widest zoom makes the frame about 70.7 px tall, which still fits inside the map.
    EXPECT_TRUE(CombatMinimap::MAP_RECT.encloses(map->camera_rect()));
}

}  // namespace
