/*
 * Translates SDL events into the engine's input events and passes them to Input together with the
 * tree. Positions are first converted from window points or normalised touch coordinates to canvas
 * coordinates through the viewport. Touch screens produce touches and drags, while trackpads
 * produce magnify and pan gestures, so the two are told apart by device type. The adapter
 * remembers finger numbers and the last trackpad centres between events, and forgets both when the
 * window loses focus.
 */
#include "engine/input/sdl_input.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/canvas/viewport.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

// The code under the current layout. Left and right modifiers become one key, and a key without a
// counterpart gives Key::None, which handle_key tests for.
Key key_from_sdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>('A' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>('0' + (code - SDLK_0));
    switch (code) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_KP_ENTER: return Key::KpEnter;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_LEFT: return Key::Left;
        case SDLK_UP: return Key::Up;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return Key::Ctrl;
        case SDLK_LALT:
        case SDLK_RALT: return Key::Alt;
        case SDLK_AC_BACK: return Key::Back;
        default: return Key::None;
    }
}

SDL_TouchDeviceType device_type(SDL_TouchID device) {
    // Asked about a device it does not know, SDL resets its touch state (and needs its video system up).
    for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
        if (SDL_GetTouchDevice(i) == device) return SDL_GetTouchDeviceType(device);
    }
    // For an unlisted device is_trackpad then says no, while handle_multigesture goes on, as it
    // turns away just the direct ones.
    return SDL_TOUCH_DEVICE_INVALID;
}

bool is_trackpad(SDL_TouchID device) {
    const SDL_TouchDeviceType type = device_type(device);
    return type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

// The code by place on the keyboard: letters and digits come straight from the scancode, whatever
// the layout prints there.
Key key_from_scancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<Key>('A' + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<Key>('1' + (code - SDL_SCANCODE_1));
    // Handled apart because SDL places the scancode of 0 after that of 9, while in ASCII '0' comes
    // before '1'.
    if (code == SDL_SCANCODE_0) return Key::Num0;
    return key_from_sdl(SDL_GetKeyFromScancode(code));
}

}  // namespace

// Text events stay off until SdlTextInputKeyboard::show asks for them.
SdlInputAdapter::SdlInputAdapter(SceneTree& tree) : tree_(tree) { SDL_StopTextInput(); }

Vector2 SdlInputAdapter::to_canvas(Uint32 window_id, Vector2 window_point) const {
    const Viewport& viewport = Viewport::of(tree_);
    Vector2 pixels = window_point;
    if (SDL_Window* window = SDL_GetWindowFromID(window_id)) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // Scales window points to the viewport's pixels, which differ on high-density screens: in
        // a window 400 points wide over 800 pixels, point 100 becomes pixel 200. A zero size would
        // divide by zero, so the point is then used as it is, as for an unknown window.
        if (w > 0 && h > 0) pixels = window_point * viewport.get_window_size().to_vector2() / Vector2(w, h);
    }
    return viewport.get_screen_transform().xform_inv(pixels);
}

// Subtracting the converted origin cancels the offset of the screen transform and leaves its
// scale. With scale 2 and offset 10, a motion of 6 gives (6 - 10) / 2 - (0 - 10) / 2 = 3.
Vector2 SdlInputAdapter::to_canvas_motion(Uint32 window_id, Vector2 window_motion) const {
    return to_canvas(window_id, window_motion) - to_canvas(window_id, {0, 0});
}

// SDL gives touch positions as fractions of the window, so 0.5 across 800 pixels is pixel 400.
Vector2 SdlInputAdapter::finger_to_canvas(float x, float y) const {
    const Viewport& viewport = Viewport::of(tree_);
    const Vector2 pixels = Vector2(x, y) * viewport.get_window_size().to_vector2();
    return viewport.get_screen_transform().xform_inv(pixels);
}

// Maps SDL's finger ids to small numbers, giving a landing finger the lowest free one: with 0, 1
// and 2 down and 1 lifted, the next finger gets 1. Returns -1 for an unknown finger that is not
// landing.
int SdlInputAdapter::finger_index(SDL_FingerID finger, bool landing) {
    const auto found = fingers_.find(finger);
    if (found != fingers_.end()) return found->second;
    if (!landing) return -1;
    int index = 0;
    for (bool taken = true; taken; ) {
        taken = false;
        for (const auto& [id, used] : fingers_) {
            if (used == index) {
                taken = true;
                ++index;
                // Starts the scan again after each match, since an entry already passed may hold
                // the new number.
                break;
            }
        }
    }
    fingers_[finger] = index;
    return index;
}

// Returns true when an event was passed to Input. Losing the focus returns false although it
// resets state here.
bool SdlInputAdapter::handle(const SDL_Event& event) {
    Input& input = Input::get();
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return handle_key(event.key);
        case SDL_TEXTINPUT: {
            auto text = std::make_unique<InputEventText>();
            text->text = event.text.text;
            input.parse_input_event(tree_, std::move(text));
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also makes mouse events out of touches. Those are dropped, because the same
            // touch arrives as a finger event and would count twice.
            if (event.button.which == SDL_TOUCH_MOUSEID) return false;
            const MouseButton button = event.button.button == SDL_BUTTON_LEFT     ? MouseButton::Left
                                       : event.button.button == SDL_BUTTON_RIGHT  ? MouseButton::Right
                                       : event.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                                  : MouseButton::None;
            if (button == MouseButton::None) return false;
            auto mouse = std::make_unique<InputEventMouseButton>();
            mouse->button = button;
            mouse->pressed = event.type == SDL_MOUSEBUTTONDOWN;
            mouse->position = to_canvas(event.button.windowID, Vector2(event.button.x, event.button.y));
            input.parse_input_event(tree_, std::move(mouse));
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            auto motion = std::make_unique<InputEventMouseMotion>();
            motion->position = to_canvas(event.motion.windowID, Vector2(event.motion.x, event.motion.y));
            motion->relative = to_canvas_motion(event.motion.windowID, Vector2(event.motion.xrel, event.motion.yrel));
            motion->button_mask = input.get_mouse_button_mask();
            input.parse_input_event(tree_, std::move(motion));
            return true;
        }
        case SDL_MOUSEWHEEL: return handle_wheel(event.wheel);
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: return handle_finger(event.tfinger, event.type);
        case SDL_MULTIGESTURE: return handle_multigesture(event.mgesture);
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Releases that happen while another window has the focus may not arrive here, so
                // everything held is let go now. With fingers_ empty, later motion of a finger
                // that was down is ignored until it lands again.
                input.release_all();
                fingers_.clear();
                pad_centres_.clear();
            }
            return false;
        default: return false;
    }
}

bool SdlInputAdapter::handle_key(const SDL_KeyboardEvent& key) {
    auto event = std::make_unique<InputEventKey>();
    event->keycode = key_from_sdl(key.keysym.sym);
    event->physical_keycode = key_from_scancode(key.keysym.scancode);
    // One known code is enough: on a non-Latin layout the keycode can be None while the physical
    // key is still W.
    if (event->keycode == Key::None && event->physical_keycode == Key::None) return false;
    event->pressed = key.type == SDL_KEYDOWN;
    event->echo = key.repeat != 0;
    Input::get().parse_input_event(tree_, std::move(event));
    return true;
}

bool SdlInputAdapter::handle_finger(const SDL_TouchFingerEvent& finger, Uint32 type) {
    // A finger landing or lifting shifts the centre of the group without any real movement, so the
    // next pan must start afresh. This has to precede the trackpad return below, as trackpads are
    // what the centres belong to.
    if (type != SDL_FINGERMOTION) pad_centres_.erase(finger.touchId);
    if (is_trackpad(finger.touchId)) return false;
    const int index = finger_index(finger.fingerId, type == SDL_FINGERDOWN);
    // Motion or a lift of a finger whose landing was not recorded, as after a loss of focus.
    if (index < 0) return false;
    const Vector2 at = finger_to_canvas(finger.x, finger.y);
    if (type == SDL_FINGERMOTION) {
        auto drag = std::make_unique<InputEventScreenDrag>();
        drag->index = index;
        drag->position = at;
        drag->relative = finger_to_canvas(finger.dx, finger.dy) - finger_to_canvas(0, 0);
        Input::get().parse_input_event(tree_, std::move(drag));
        return true;
    }
    auto touch = std::make_unique<InputEventScreenTouch>();
    touch->index = index;
    touch->position = at;
    touch->pressed = type == SDL_FINGERDOWN;
    // Frees the number for the next finger; the event already carries its own copy.
    if (!touch->pressed) fingers_.erase(finger.fingerId);
    Input::get().parse_input_event(tree_, std::move(touch));
    return true;
}

bool SdlInputAdapter::handle_wheel(const SDL_MouseWheelEvent& wheel) {
    // Clamped before negating: a flipped INT_MIN must not overflow.
    const int notches = std::clamp(wheel.y, -kMaxWheelNotches, kMaxWheelNotches);
    // A flipped wheel reports the opposite sign, so y = -3 becomes 3 steps.
    const int steps = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
    // A purely horizontal scroll has y = 0 and ends here.
    if (steps == 0) return false;
    const Vector2 at = to_canvas(wheel.windowID, Vector2(wheel.mouseX, wheel.mouseY));
    const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
    for (std::unique_ptr<InputEvent>& event : wheel_events(at, steps, ctrl)) {
        Input::get().parse_input_event(tree_, std::move(event));
    }
    return true;
}

bool SdlInputAdapter::handle_multigesture(const SDL_MultiGestureEvent& gesture) {
    // Fingers on a touch screen already arrive as touches and drags.
    if (device_type(gesture.touchId) == SDL_TOUCH_DEVICE_DIRECT) return false;
    Input& input = Input::get();
    // A place on the trackpad is no place on the canvas, so gestures act at the mouse pointer.
    const Vector2 at = input.get_mouse_position();
    bool sent = false;
    if (gesture.dDist != 0.0F && std::isfinite(gesture.dDist)) {
        auto magnify = std::make_unique<InputEventMagnifyGesture>();
        magnify->position = at;
        // Bounded so that one odd report cannot flip or blow up the zoom.
        magnify->factor = std::clamp(1.0F + gesture.dDist / kPadFingerSpread, 0.5F, 2.0F);
        input.parse_input_event(tree_, std::move(magnify));
        sent = true;
    }
    if (gesture.numFingers == 2 && std::isfinite(gesture.x) && std::isfinite(gesture.y)) {
        const Vector2 centre(gesture.x, gesture.y);
        const auto last = pad_centres_.find(gesture.touchId);
        // The first report after a finger lands or lifts has no earlier centre, so it is stored
        // below and sends no pan.
        if (last != pad_centres_.end() && centre != last->second) {
            auto pan = std::make_unique<InputEventPanGesture>();
            pan->position = at;
            pan->delta = finger_to_canvas(centre.x - last->second.x, centre.y - last->second.y) - finger_to_canvas(0, 0);
            input.parse_input_event(tree_, std::move(pan));
            sent = true;
        }
        pad_centres_[gesture.touchId] = centre;
    }
    return sent;
}

// Makes SDL send the text events that the adapter turns into InputEventText. The keyboard type has
// no effect.
void SdlTextInputKeyboard::show(KeyboardType /*type*/) { SDL_StartTextInput(); }

void SdlTextInputKeyboard::hide() { SDL_StopTextInput(); }

}  // namespace engine
