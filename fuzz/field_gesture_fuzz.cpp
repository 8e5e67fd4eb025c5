// Camera gestures: any stream of fingers (any index, any point, NaN included) and magnify factors keeps the zoom
// a number within its limits and the recorded fingers within their bound, and lifting every finger ends the
// gesture, so the hero is never left ignoring touches.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "Scripts/field/combat_navigation.h"
#include "Scripts/run/node_2d.h"
#include "engine/canvas/camera_2d.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/core/files.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"
#include "fuzz/require.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    float real() {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
        float value = 0.0F;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Mostly points on the screen, so that pinches are recognised; sometimes any float at all.
    engine::Vector2 point() {
        if (byte() < 32) return {real(), real()};
        return {static_cast<float>(byte()) * 1.6F, static_cast<float>(byte()) * 3.4F};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Zoom saves go to a folder of the run's own.
    static const bool user_dir = [] {
        char folder[] = "/tmp/field_gesture_fuzz_XXXXXX";
        if (mkdtemp(folder) == nullptr) return false;
        engine::set_user_dir(folder);
        return true;
    }();
    require(user_dir);
    engine::SceneTree tree;
    auto* scene = tree.get_root()->add_child<engine::Node2D>("Node2D");
    tree.set_current_scene(scene);
    scene->add_child<engine::CanvasLayer>("ItemHUD");
    auto* hero = scene->add_child<HeroNode>();
    auto* camera = hero->add_child<engine::Camera2D>("Camera2D");
    auto made = std::make_unique<CombatNavigation>();
    made->player = hero;
    CombatNavigation* nav = hero->add_child(std::move(made));

    Reader in{data, size};
    std::set<int> fingers;
    for (int event = 0; in.more() && event < 512; ++event) {
        const uint8_t kind = in.byte() % 4;
        if (kind == 3) {
            engine::InputEventMagnifyGesture magnify;
            magnify.position = in.point();
            magnify.factor = in.real();
            tree.dispatch_input(magnify);
        } else if (kind == 2) {
            engine::InputEventScreenDrag drag;
            drag.index = in.byte();
            drag.position = in.point();
            tree.dispatch_input(drag);
        } else {
            engine::InputEventScreenTouch touch;
            touch.index = in.byte();
            touch.position = in.point();
            touch.pressed = kind == 0;
            if (touch.pressed) fingers.insert(touch.index);
            tree.dispatch_input(touch);
        }
        const float zoom = camera->get_zoom().x;
        require(zoom >= CombatNavigation::MIN_ZOOM - 1e-6F && zoom <= CombatNavigation::MAX_ZOOM + 1e-6F);
        require(nav->touches.size() <= CombatNavigation::MAX_FINGERS);
        require(nav->pinch_origins.empty() || nav->pinch_origins.size() == 2);
    }
    for (const int index : fingers) {
        engine::InputEventScreenTouch lift;
        lift.index = index;
        tree.dispatch_input(lift);
    }
    require(nav->touches.empty() && !nav->blocks_gameplay());
    return 0;
}
