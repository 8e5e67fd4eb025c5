/*
 * Turns taps, finger drags and left-button mouse moves into one world-space target and walks the
 * body toward it on each physics step. The input handler only stores the target;
 * step_toward_target reads it, sets the velocity and clears the target on arrival. One finger
 * steers at a time, and a new touch can take over only after that finger lifts.
 */
#include "Scripts/field/tap_move_body.h"

#include <algorithm>

#include "engine/input/input_events.h"

TapMoveBody::TapMoveBody() : engine::CharacterBody2D("TapMoveBody") {}

void TapMoveBody::_set_target(engine::Vector2 screen_point) {
    // Converted once, when the event arrives, so a finger held still keeps its world point even if
    // the view scrolls afterwards.
    _target_position = get_canvas_transform().xform_inv(screen_point);
    _has_target = true;
}

void TapMoveBody::_unhandled_input(engine::InputEvent& event) {
    if (auto* touch = dynamic_cast<engine::InputEventScreenTouch*>(&event)) {
        // A negative index means no finger is steering. Lifting the finger frees the index but
        // keeps the target, so the body still finishes its walk.
        if (touch->pressed && _active_touch_index < 0) {
            _active_touch_index = touch->index;
            _set_target(touch->position);
        } else if (!touch->pressed && touch->index == _active_touch_index) {
            _active_touch_index = -1;
        }
        return;
    }
    if (auto* drag = dynamic_cast<engine::InputEventScreenDrag*>(&event)) {
        if (drag->index == _active_touch_index) _set_target(drag->position);
        return;
    }
    // The first finger also arrives as the left button; its touch has already set the target.
    if (auto* button = dynamic_cast<engine::InputEventMouseButton*>(&event)) {
        if (!button->emulated && button->pressed && button->button == engine::MouseButton::Left) {
            _set_target(button->position);
        }
        return;
    }
    if (auto* motion = dynamic_cast<engine::InputEventMouseMotion*>(&event)) {
        const bool left_held = (motion->button_mask & engine::mouse_button_bit(engine::MouseButton::Left)) != 0;
        if (!motion->emulated && left_held) _set_target(motion->position);
    }
}

void TapMoveBody::_physics_process(double delta) { step_toward_target(delta); }

// Never passes the target in one step: the speed is capped at what reaches it exactly.
void TapMoveBody::step_toward_target(double delta) {
    if (!_has_target) {
        set_velocity({});
        return;
    }
    const engine::Vector2 gap = _target_position - get_global_position();
    const float distance = gap.length();
    if (distance <= arrival_tolerance) {
        set_velocity({});
        _has_target = false;
        return;
    }
    // With 10 units left and a 0.1 s step this gives min(250, 100) = 100, which covers exactly 10.
    const auto speed = std::min(move_speed, static_cast<float>(distance / delta));
    set_velocity(gap / distance * speed);
    move_and_slide(delta);
}
