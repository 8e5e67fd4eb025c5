#pragma once
// The window system's input, translated: SDL events become our events in viewport canvas pixels (window pixels
// taken back through the stretch of the tree's viewport) and go in through Input::parse_input_event.
//
// Fingers get small indices in the order they land (the lowest free one), so the first finger is 0 whatever SDL
// calls it. SDL's own touch-to-mouse events are dropped: Input emulates the mouse itself, the same way for touches
// from a script. Losing the window's focus releases everything held (Input::release_all).
//
// Desktop zoom and scroll: Ctrl + wheel becomes a magnify gesture (wheel_events); a trackpad's fingers are not
// screen touches, and SDL's multigesture over them becomes a magnify gesture (the fingers spreading) and, with two
// fingers, a pan gesture (their centre moving, scaled as if the pad were the window), both at the mouse pointer. A touch screen's multigestures are
// dropped: the game reads pinches from its touches. Two-finger scrolling that SDL reports as a wheel stays a wheel.

#include <map>

#include <SDL.h>

#include "engine/core/geometry.h"
#include "engine/platform/virtual_keyboard.h"

namespace engine {

class SceneTree;

class SdlInputAdapter {
public:
    // SDL's multigesture gives the change of a finger's distance from the fingers' centre in trackpad units (0..1);
    // fingers are taken to sit this far from their centre, so a change of this much doubles the zoom.
    static constexpr float kPadFingerSpread = 0.1F;

    // Mouse positions come in the window's own units and are scaled to its pixels (the viewport's window size) by
    // the size of the window the event names. Text input starts stopped (SDL starts it on); a text field's focus
    // turns it on through SdlTextInputKeyboard.
    explicit SdlInputAdapter(SceneTree& tree);

    // True when the event was input and went to the tree; false for anything else (window events are the
    // caller's, though losing focus also releases held input here).
    bool handle(const SDL_Event& event);

private:
    Vector2 to_canvas(Uint32 window_id, Vector2 window_point) const;
    Vector2 to_canvas_motion(Uint32 window_id, Vector2 window_motion) const;
    Vector2 finger_to_canvas(float x, float y) const;
    int finger_index(SDL_FingerID finger, bool landing);
    bool handle_key(const SDL_KeyboardEvent& key);
    bool handle_finger(const SDL_TouchFingerEvent& finger, Uint32 type);
    bool handle_wheel(const SDL_MouseWheelEvent& wheel);
    bool handle_multigesture(const SDL_MultiGestureEvent& gesture);

    SceneTree& tree_;
    std::map<SDL_FingerID, int> fingers_;
    // The last two-finger centre per trackpad, in its 0..1 units; forgotten when a finger lands or lifts, as the
    // centre then jumps.
    std::map<SDL_TouchID, Vector2> pad_centres_;
};

// The on-screen keyboard through SDL's text input: showing starts text input (which brings up the system's
// keyboard on a phone), hiding stops it. A desktop reports no height.
class SdlTextInputKeyboard final : public VirtualKeyboard {
public:
    int height() const override { return 0; }
    void show(KeyboardType type) override;
    void hide() override;
};

}  // namespace engine
