/*
 * Drives UI code in a scene tree with hand-made input: each helper fills in an event, gives it to
 * the shared Input object and runs one frame, so a test can check the outcome as soon as the
 * helper returns. The tree moves on by one fixed physics step per frame, which lets tests count
 * frames. The sized control at the end reports whatever minimum it was given, so that layouts have
 * known numbers.
 */
#pragma once
// A scene tree with a 390 × 844 screen control, for layout and routing tests.

#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/control.h"
#include "engine/ui/gui.h"

namespace engine::testing {

struct UiFixture {
    SceneTree tree;
    Control* screen = nullptr;

    UiFixture() {
        // Input is shared between fixtures, so state left by an earlier test has to go before this
        // one starts.
        Input::get().reset();
        screen = tree.get_root()->add_child<Control>("Screen");
        screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FullRect);
    }
    ~UiFixture() { Input::get().reset(); }

    Gui& gui() { return Gui::of(tree); }
    void frame() { tree.iterate(SceneTree::kPhysicsStep); }

    // A finger (index 0 unless given) through Input, so it is also an emulated left click; routed at once.
    void touch(Vector2 at, bool pressed, int index = 0) {
        auto event = std::make_unique<InputEventScreenTouch>();
        event->index = index;
        event->position = at;
        event->pressed = pressed;
        Input::get().parse_input_event(tree, std::move(event));
        frame();
    }
    void tap(Vector2 at) {
        touch(at, true);
        touch(at, false);
    }
    // Sends only the move, so the finger should already be down through touch(). `from` serves
    // just to work out the relative motion.
    void drag(Vector2 from, Vector2 to, int index = 0) {
        auto event = std::make_unique<InputEventScreenDrag>();
        event->index = index;
        event->position = to;
        event->relative = to - from;
        Input::get().parse_input_event(tree, std::move(event));
        frame();
    }
    void key(Key key, bool pressed = true) {
        auto event = std::make_unique<InputEventKey>();
        event->keycode = key;
        event->physical_keycode = key;
        event->pressed = pressed;
        Input::get().parse_input_event(tree, std::move(event));
        frame();
    }
    // Press and release both go in before the single frame.
    void wheel(Vector2 at, MouseButton button) {
        for (const bool pressed : {true, false}) {
            auto event = std::make_unique<InputEventMouseButton>();
            event->button = button;
            event->pressed = pressed;
            event->position = at;
            Input::get().parse_input_event(tree, std::move(event));
        }
        frame();
    }
};

// A control with a fixed content minimum, for layouts.
class Sized : public Control {
public:
    explicit Sized(std::string name, Vector2 minimum = {}) : Control(std::move(name)), minimum_(minimum) {}
    void set_content_minimum(Vector2 minimum) {
        minimum_ = minimum;
        // Assigning the field alone would tell the layout nothing about the new minimum.
        update_minimum_size();
    }

protected:
    Vector2 compute_minimum_size() const override { return minimum_; }

private:
    Vector2 minimum_;
};

}  // namespace engine::testing
