/*
 * Keeps one process-wide picture of held keys, mouse buttons and fingers, and tells whether a
 * named action matches an event or is held. An incoming event may first yield a mouse twin; the
 * event is then recorded and handed to the tree, and the twin follows by the same two steps.
 * Action queries that take an event look at that event alone, while the one taking just a name
 * reads the held keys. Both kinds match on keycode, not on the physical key.
 */
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

namespace engine {

Input& Input::get() {
    static Input input;
    return input;
}

Input::Input() { reset(); }

void Input::reset() {
    release_all();
    emulate_mouse_ = true;
    actions_.clear();
    actions_[std::string(kActionCancel)] = {Key::Escape, Key::Back};
}

// The last mouse position, the emulation switch and the action bindings stay as they are.
void Input::release_all() {
    keys_.clear();
    physical_keys_.clear();
    mouse_mask_ = 0;
    touches_.clear();
}

void Input::parse_input_event(SceneTree& tree, std::unique_ptr<InputEvent> event) {
    if (!event) {
        log_error("Input::parse_input_event was given no event.");
        return;
    }
    // The twin must be built while the event is still owned here; the push below moves it away.
    std::unique_ptr<InputEvent> emulated = emulate_mouse_ ? emulated_mouse_event(*event) : nullptr;
    record(*event);
    tree.push_input(std::move(event));
    if (emulated) {
        record(*emulated);
        tree.push_input(std::move(emulated));
    }
}

std::unique_ptr<InputEvent> Input::emulated_mouse_event(const InputEvent& event) const {
    if (const auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event); touch && touch->index == 0) {
        auto mouse = std::make_unique<InputEventMouseButton>();
        mouse->position = touch->position;
        mouse->button = MouseButton::Left;
        mouse->pressed = touch->pressed;
        mouse->canceled = touch->canceled;
        mouse->emulated = true;
        return mouse;
    }
    if (const auto* drag = dynamic_cast<const InputEventScreenDrag*>(&event); drag && drag->index == 0) {
        auto motion = std::make_unique<InputEventMouseMotion>();
        motion->position = drag->position;
        motion->relative = drag->relative;
        // The left bit is added even if no press was recorded, and other held buttons stay: with
        // the right button down (2) the mask is 3.
        motion->button_mask = mouse_mask_ | mouse_button_bit(MouseButton::Left);
        motion->emulated = true;
        return motion;
    }
    return nullptr;
}

void Input::record(const InputEvent& event) {
    if (const auto* key = dynamic_cast<const InputEventKey*>(&event)) {
        if (key->pressed) {
            keys_.insert(key->keycode);
            physical_keys_.insert(key->physical_keycode);
        } else {
            keys_.erase(key->keycode);
            physical_keys_.erase(key->physical_keycode);
        }
    } else if (const auto* button = dynamic_cast<const InputEventMouseButton*>(&event)) {
        mouse_position_ = button->position;
        // Wheel steps are instants, never held.
        const bool wheel = button->button == MouseButton::WheelUp || button->button == MouseButton::WheelDown;
        if (button->pressed && !wheel) {
            mouse_mask_ |= mouse_button_bit(button->button);
        } else {
            // Releases land here, and so do wheel presses, for which this clears a bit that is
            // never set.
            mouse_mask_ &= ~mouse_button_bit(button->button);
        }
    } else if (const auto* motion = dynamic_cast<const InputEventMouseMotion*>(&event)) {
        mouse_position_ = motion->position;
    } else if (const auto* touch = dynamic_cast<const InputEventScreenTouch*>(&event)) {
        if (touch->pressed) {
            touches_[touch->index] = touch->position;
        } else {
            touches_.erase(touch->index);
        }
    } else if (const auto* drag = dynamic_cast<const InputEventScreenDrag*>(&event)) {
        // A drag also adds a finger that has no entry, for instance after release_all.
        touches_[drag->index] = drag->position;
    }
}

bool Input::is_action(const InputEvent& event, std::string_view action) const {
    const auto* key = dynamic_cast<const InputEventKey*>(&event);
    const auto found = actions_.find(action);
    // An unknown action name and an event that is not a key both answer false.
    if (!key || found == actions_.end()) return false;
    return std::find(found->second.begin(), found->second.end(), key->keycode) != found->second.end();
}

bool Input::is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo) const {
    const auto* key = dynamic_cast<const InputEventKey*>(&event);
    return key && key->pressed && (allow_echo || !key->echo) && is_action(event, action);
}

bool Input::is_action_released(const InputEvent& event, std::string_view action) const {
    const auto* key = dynamic_cast<const InputEventKey*>(&event);
    return key && !key->pressed && is_action(event, action);
}

bool Input::is_action_pressed(std::string_view action) const {
    const auto found = actions_.find(action);
    if (found == actions_.end()) return false;
    // One held key is enough: with Escape and Back bound to an action, letting go of one keeps it
    // pressed while the other is down.
    return std::any_of(found->second.begin(), found->second.end(), [this](Key key) { return keys_.contains(key); });
}

}  // namespace engine
