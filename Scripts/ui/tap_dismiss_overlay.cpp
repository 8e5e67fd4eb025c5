/*
 * Watches input ahead of the controls, swallows touch and mouse events while visible, and queues
 * its own deletion on a release.
 */
#include "Scripts/ui/tap_dismiss_overlay.h"

#include "engine/input/input_events.h"

TapDismissOverlay::TapDismissOverlay(std::string name) : ColorRect(std::move(name)) {
    set_process_input(true);
    set_mouse_filter(MouseFilter::Stop);
}

void TapDismissOverlay::_input(engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    bool release = false;
    if (const auto* touch = dynamic_cast<const engine::InputEventScreenTouch*>(&event)) {
        release = !touch->pressed;
    } else if (const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event)) {
        release = !button->pressed && button->button == engine::MouseButton::Left;
    } else if (!dynamic_cast<const engine::InputEventScreenDrag*>(&event) &&
               !dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
        return;
    }
    // Presses, drags and other mouse buttons are consumed too, though they don't close the layer.
    event.set_handled();
    if (release && !closing_) {
        // Deletion is deferred, so later releases may still arrive; they are swallowed without
        // queueing it again.
        closing_ = true;
        queue_free();
    }
}
