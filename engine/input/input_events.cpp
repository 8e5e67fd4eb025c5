/*
 * Builds derived input events: a copy of a positioned event in another space, and the list of
 * events that a number of wheel notches stands for.
 */
#include "engine/input/input_events.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<InputEventPositioned> InputEventPositioned::xformed_by(const Transform2D& transform) const {
    std::unique_ptr<InputEventPositioned> copy = clone();
    // The clone copies the whole event, so a handled mark would otherwise come along.
    copy->set_handled(false);
    copy->position = transform.xform(position);
    copy->xform_motion(transform);
    return copy;
}

std::vector<std::unique_ptr<InputEvent>> wheel_events(Vector2 at, int notches, bool ctrl) {
    // Clamping first also keeps std::abs below away from INT_MIN, whose absolute value does not
    // fit an int.
    notches = std::clamp(notches, -kMaxWheelNotches, kMaxWheelNotches);
    std::vector<std::unique_ptr<InputEvent>> events;
    if (notches == 0) return events;
    if (ctrl) {
        auto magnify = std::make_unique<InputEventMagnifyGesture>();
        magnify->position = at;
        // Notches multiply: 2 give 1.21, and -1 gives about 0.91, which zooms out.
        magnify->factor = std::pow(kWheelZoomStep, static_cast<float>(notches));
        events.push_back(std::move(magnify));
        return events;
    }
    for (int i = 0; i < std::abs(notches); ++i) {
        for (const bool pressed : {true, false}) {
            auto mouse = std::make_unique<InputEventMouseButton>();
            mouse->button = notches > 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
            mouse->pressed = pressed;
            mouse->position = at;
            events.push_back(std::move(mouse));
        }
    }
    return events;
}

}  // namespace engine
