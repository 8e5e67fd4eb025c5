/*
 * Turns touch, mouse and key events into a single hold and reports its progress through signals.
 * engine_gui_input routes each kind of event to pointer_pressed, pointer_moved or
 * pointer_released; a release that counts runs let_go and then fire. held_, held_inside_ and
 * pointer_ carry the hold from one event to the next, and get_draw_mode works the look out from
 * them on demand.
 */
#include "engine/ui/base_button.h"

#include "engine/input/input_events.h"

namespace engine {

BaseButton::BaseButton(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::All); }

void BaseButton::set_disabled(bool disabled) {
    if (disabled == disabled_) return;
    disabled_ = disabled;
    // Letting go and losing the focus emit signals whose handlers may free this button.
    const Weak<BaseButton> self(this);
    // disabled_ is already set here, so a button_up handler sees the button as disabled and a
    // later release of the same pointer does nothing.
    if (disabled && held_) let_go();
    if (self && disabled && has_focus()) release_focus();
    if (self) state_changed();
}

void BaseButton::set_toggle_mode(bool toggle) {
    toggle_mode_ = toggle;
    // The on state is dropped without a toggled signal, and switching the mode back on starts from
    // off.
    if (!toggle) toggled_on_ = false;
    state_changed();
}

void BaseButton::set_pressed(bool pressed_state) {
    if (!toggle_mode_ || pressed_state == toggled_on_) return;
    toggled_on_ = pressed_state;
    state_changed();
    // Emitted last, with the new state already stored: a handler may read is_pressed or free the
    // button, as nothing here touches it afterwards.
    toggled.emit(toggled_on_);
}

void BaseButton::set_pressed_no_signal(bool pressed_state) {
    if (!toggle_mode_ || pressed_state == toggled_on_) return;
    toggled_on_ = pressed_state;
    state_changed();
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
    if (disabled_) return DrawMode::Disabled;
    // While a pointer holds the button, only its being inside counts. A toggled-on button dragged
    // off therefore looks raised until the release, then shows its toggle state again.
    const bool down = (held_ && held_inside_) || (toggle_mode_ && toggled_on_ && !held_);
    if (down) return hovered_ ? DrawMode::HoverPressed : DrawMode::Pressed;
    return hovered_ ? DrawMode::Hover : DrawMode::Normal;
}

// Clears the hold before emitting, so button_up handlers already see is_held as false. The button
// may be gone when this returns.
void BaseButton::let_go() {
    held_ = false;
    held_inside_ = false;
    state_changed();
    button_up.emit();
}

void BaseButton::fire() {
    const Weak<BaseButton> self(this);
    if (toggle_mode_) {
        toggled_on_ = !toggled_on_;
        state_changed();
        toggled.emit(toggled_on_);
        // A toggled handler may have freed the button, and pressed is a member of it.
        if (!self) return;
    }
    pressed.emit();
}

void BaseButton::press_by_key() {
    const Weak<BaseButton> self(this);
    pointer_pressed(kKeyboard);
    // A button_down handler may have freed the button or ended the hold. If a finger or the mouse
    // held it beforehand, pointer_ is not kKeyboard and that hold is left alone.
    if (self && held_ && pointer_ == kKeyboard) pointer_released(kKeyboard, true);
}

void BaseButton::pointer_pressed(int pointer) {
    accept_event();
    // The event is accepted before this test, so a disabled or already held button still stops the
    // press from going further.
    if (disabled_ || held_) return;
    held_ = true;
    held_inside_ = true;
    pointer_ = pointer;
    state_changed();
    button_down.emit();
}

void BaseButton::pointer_released(int pointer, bool fires) {
    accept_event();
    // Only the pointer that began the hold can end it: with finger 0 holding, lifting finger 1
    // changes nothing.
    if (disabled_ || !held_ || pointer != pointer_) return;
    const Weak<BaseButton> self(this);
    let_go();
    if (self && fires) fire();
}

void BaseButton::pointer_moved(int pointer, bool inside) {
    // Redraws only when the pointer crosses the edge, not on each move.
    if (!held_ || pointer != pointer_ || inside == held_inside_) return;
    held_inside_ = inside;
    state_changed();
}

// Fingers press on their own touches (any finger, one at a time); the mouse twin of the first finger is ignored.
void BaseButton::engine_gui_input(InputEvent& event) {
    if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        if (touch->pressed) {
            pointer_pressed(touch->index);
        } else {
            pointer_released(touch->index, !touch->canceled && has_point(touch->position));
        }
        return;
    }
    if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event)) {
        pointer_moved(drag->index, has_point(drag->position));
        return;
    }
    if (auto* button = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (button->button != MouseButton::Left) return;
        // Accepted but not acted on, since the touch event has already done the work; acting on
        // both would press twice for one tap.
        if (button->emulated) {
            accept_event();
        } else if (button->pressed) {
            pointer_pressed(kMouse);
        } else {
            pointer_released(kMouse, !button->canceled && has_point(button->position));
        }
        return;
    }
    if (auto* motion = dynamic_cast<InputEventMouseMotion*>(&event); motion && !motion->emulated) {
        pointer_moved(kMouse, has_point(motion->position));
        return;
    }
    if (auto* key = dynamic_cast<InputEventKey*>(&event);
        key && (key->keycode == Key::Enter || key->keycode == Key::KpEnter || key->keycode == Key::Space)) {
        // Key repeats are swallowed, so holding Enter gives one press.
        if (key->echo) {
            accept_event();
        } else if (key->pressed) {
            pointer_pressed(kKeyboard);
        } else {
            pointer_released(kKeyboard, true);
        }
    }
}

void BaseButton::engine_notification(int what) {
    Control::engine_notification(what);
    switch (what) {
        case NotificationMouseEnter:
        case NotificationMouseExit:
            hovered_ = what == NotificationMouseEnter;
            state_changed();
            break;
        case NotificationScrollBegin:
            if (held_) let_go();
            break;
        case NotificationVisibilityChanged:
            if (!is_visible_in_tree()) {
                hovered_ = false;
                if (held_) let_go();
            }
            break;
        case NotificationExitTree:
            hovered_ = false;
            held_ = false;
            held_inside_ = false;
            break;
        case NotificationFocusExit:
            // Only a keyboard hold depends on the focus; a finger or mouse hold goes on without
            // it.
            if (held_ && pointer_ == kKeyboard) let_go();
            state_changed();
            break;
        case NotificationFocusEnter: state_changed(); break;
        default: break;
    }
}

}  // namespace engine
