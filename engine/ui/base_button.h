#pragma once
// BaseButton: the press logic every button kind shares.
//
// A press inside (any finger, or the left mouse button) holds the button down (button_down); the release of that
// same pointer lets it go (button_up) and fires it (pressed; in toggle mode the state flips first and toggled
// reports it) only when the release is inside the button and not cancelled. A release outside gives button_up and
// nothing else. While one pointer holds it, other presses on it stop there and do nothing. The held state also ends without firing (button_up) when a scroll begins in a
// ScrollContainer around it, when it is hidden, leaves the tree or is disabled. A disabled button takes presses
// (they stop there) but does nothing with them.
//
// Focus mode All by default: a press gives it the focus, unless it is disabled. While focused, Enter or Space
// holds it down and their release fires it.
//
// A back button (the Back, Close or Cancel of its screen) is also pressed by the cancel action (Esc, the phone's back
// key) while it is the topmost one a press could reach (gui.h).

#include <string>

#include "engine/ui/control.h"

namespace engine {

class BaseButton : public Control {
public:
    enum class DrawMode { Normal, Pressed, Hover, Disabled, HoverPressed };

    explicit BaseButton(std::string name = "BaseButton");

    void set_disabled(bool disabled);
    bool is_disabled() const { return disabled_; }
    void set_toggle_mode(bool toggle);
    // The toggle state; setting it (in toggle mode) emits toggled when it changes.
    void set_pressed(bool pressed);
    // Sets the state quietly: no signal.
    void set_pressed_no_signal(bool pressed);
    bool is_pressed() const { return toggle_mode_ ? toggled_on_ : false; }
    // Held down by a pointer now.
    bool is_held() const { return held_; }
    DrawMode get_draw_mode() const;
    bool can_take_focus() const override { return !disabled_ && Control::can_take_focus(); }
    void set_back_button(bool back) { back_button_ = back; }
    bool is_back_button() const { return back_button_; }
    // Down and up at once, as a key press on it would; nothing when disabled.
    void press_by_key();

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

protected:
    void engine_gui_input(InputEvent& event) override;
    void engine_notification(int what) override;
    // The state changed in a way that shows.
    virtual void state_changed() { queue_redraw(); }

private:
    static constexpr int kMouse = -1;
    static constexpr int kKeyboard = -2;

    void pointer_pressed(int pointer);
    void pointer_released(int pointer, bool fires);
    void pointer_moved(int pointer, bool inside);
    void let_go();
    void fire();

    bool disabled_ = false;
    bool toggle_mode_ = false;
    bool toggled_on_ = false;
    bool held_ = false;
    bool held_inside_ = false;
    int pointer_ = kMouse;
    bool hovered_ = false;
    bool back_button_ = false;
};

}  // namespace engine
