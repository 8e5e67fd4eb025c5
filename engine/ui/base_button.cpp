#include "engine/ui/base_button.h"

#include "engine/input/input_events.h"

namespace engine {

BaseButton::BaseButton(std::string name) : Control(std::move(name)) { set_focus_mode(FocusMode::All); }

void BaseButton::set_disabled(bool disabled) {
    if (disabled == disabled_) return;
    disabled_ = disabled;
    if (disabled && held_) {
        const Weak<BaseButton> self(this);
        let_go();
        if (!self) return;
    }
    state_changed();
}

void BaseButton::set_toggle_mode(bool toggle) {
    toggle_mode_ = toggle;
    if (!toggle) toggled_on_ = false;
    state_changed();
}

void BaseButton::set_pressed(bool pressed_state) {
    if (!toggle_mode_ || pressed_state == toggled_on_) return;
    toggled_on_ = pressed_state;
    state_changed();
    toggled.emit(toggled_on_);
}

void BaseButton::set_pressed_no_signal(bool pressed_state) {
    if (!toggle_mode_ || pressed_state == toggled_on_) return;
    toggled_on_ = pressed_state;
    state_changed();
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
    if (disabled_) return DrawMode::Disabled;
    const bool down = (held_ && held_inside_) || (toggle_mode_ && toggled_on_ && !held_);
    if (down) return hovered_ ? DrawMode::HoverPressed : DrawMode::Pressed;
    return hovered_ ? DrawMode::Hover : DrawMode::Normal;
}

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
        if (!self) return;
    }
    pressed.emit();
}

void BaseButton::engine_gui_input(InputEvent& event) {
    if (auto* button = dynamic_cast<InputEventMouseButton*>(&event)) {
        if (button->button != MouseButton::Left) return;
        accept_event();
        if (disabled_) return;
        if (button->pressed) {
            if (held_) return;
            held_ = true;
            held_inside_ = true;
            state_changed();
            button_down.emit();
            return;
        }
        if (!held_) return;
        const bool fires = !button->canceled && has_point(button->position);
        const Weak<BaseButton> self(this);
        let_go();
        if (self && fires) fire();
        return;
    }
    if (auto* motion = dynamic_cast<InputEventMouseMotion*>(&event); motion && held_) {
        const bool inside = has_point(motion->position);
        if (inside != held_inside_) {
            held_inside_ = inside;
            state_changed();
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
        case NotificationFocusEnter:
        case NotificationFocusExit: state_changed(); break;
        default: break;
    }
}

}  // namespace engine
