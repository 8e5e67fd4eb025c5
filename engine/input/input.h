#pragma once
// Input: the polling side of input (which keys, buttons and fingers are held now) and the named actions, for the
// whole process. Every event from the window system or an input script comes in through parse_input_event, which
// records it here before the tree routes it, so polling during a frame sees the events queued for that frame.
//
// Touch-to-mouse emulation (on by default): the first finger (index 0) also acts as the left mouse button — its
// touch is followed by a left button event at the same place, its drags by mouse motion with the left button held.
// Other fingers only touch. Buttons, sliders and scrolling act on every finger's own touches and skip the first finger's
// mouse twin (its events are marked emulated), so any finger presses and a tap presses once; other controls act on
// the mouse events.
//
// Actions: names bound to keys. "ui_cancel" is bound to Escape and the platform back key from the start.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/input/input_events.h"
#include "engine/input/keys.h"

namespace engine {

class SceneTree;

inline constexpr std::string_view kActionCancel = "ui_cancel";

class Input {
public:
    static Input& get();

    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Records the event and queues it (with any mouse event it emulates, right after it) for the tree's next
    // input stage.
    void parse_input_event(SceneTree& tree, std::unique_ptr<InputEvent> event);

    // Held state. A key held through auto-repeat stays pressed.
    bool is_key_pressed(Key key) const { return keys_.contains(key); }
    bool is_physical_key_pressed(Key key) const { return physical_keys_.contains(key); }
    bool is_mouse_button_pressed(MouseButton button) const { return (mouse_mask_ & mouse_button_bit(button)) != 0; }
    uint32_t get_mouse_button_mask() const { return mouse_mask_; }
    Vector2 get_mouse_position() const { return mouse_position_; }
    // Fingers down now, by index, with their last positions.
    const std::map<int, Vector2>& get_touches() const { return touches_; }
    // Forgets every held key, button and finger, as when the window loses focus (no events are made).
    void release_all();

    void set_emulate_mouse_from_touch(bool emulate) { emulate_mouse_ = emulate; }
    bool is_emulating_mouse_from_touch() const { return emulate_mouse_; }

    // Actions (the built-in cancel action: Escape and Back).
    // A key event of a key bound to the action (pressed or not, echo or not).
    bool is_action(const InputEvent& event, std::string_view action) const;
    // Pressed now and, unless allowed, not an echo.
    bool is_action_pressed(const InputEvent& event, std::string_view action, bool allow_echo = false) const;
    bool is_action_released(const InputEvent& event, std::string_view action) const;
    // Some key bound to the action is held.
    bool is_action_pressed(std::string_view action) const;

    // Back to the state of a fresh process: nothing held, emulation on, the default actions only. For tests.
    void reset();

private:
    Input();
    void record(const InputEvent& event);
    std::unique_ptr<InputEvent> emulated_mouse_event(const InputEvent& event) const;

    std::set<Key> keys_;
    std::set<Key> physical_keys_;
    uint32_t mouse_mask_ = 0;
    Vector2 mouse_position_;
    std::map<int, Vector2> touches_;
    bool emulate_mouse_ = true;
    std::map<std::string, std::vector<Key>, std::less<>> actions_;
};

}  // namespace engine
