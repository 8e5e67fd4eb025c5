#pragma once
// The window system's input, translated: SDL events become our events in viewport canvas pixels (window pixels
// taken back through the stretch of the tree's viewport) and go in through Input::parse_input_event.
//
// Fingers get small indices in the order they land (the lowest free one), so the first finger is 0 whatever SDL
// calls it. SDL's own touch-to-mouse events are dropped: Input emulates the mouse itself, the same way for touches
// from a script. Losing the window's focus releases everything held (Input::release_all).

#include <map>

#include <SDL.h>

#include "engine/core/geometry.h"
#include "engine/platform/virtual_keyboard.h"

namespace engine {

class SceneTree;

class SdlInputAdapter {
public:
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

    SceneTree& tree_;
    std::map<SDL_FingerID, int> fingers_;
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
