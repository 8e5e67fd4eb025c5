#pragma once
// What the screens of their own over the hub's look share (credits, account): the zone scenery under a shade over
// the whole screen, a vertical touch scroll area within the screen's margins and the "Back" button at the bottom
// centre.

#include <functional>
#include <string>

#include "engine/core/geometry.h"

namespace engine {
class Control;
class TextureButton;
}  // namespace engine

class TouchScrollContainer;

namespace scenery_screen {

// The scenery-only play background and the shade, both ignoring the pointer; named prefix + "Scenery" and "Shade".
void add_scenery(engine::Control& screen, const std::string& prefix, engine::Color shade);
// From `top` below the screen's top to `bottom` above its foot, `side` px in from each side; no horizontal scrolling.
TouchScrollContainer* add_scroll(engine::Control& screen, std::string name, float top, float bottom,
                                 float side = 24.0F);
// The kit's 170 × 54 texture button "BackButton".
engine::TextureButton* add_back_button(engine::Control& screen, std::function<void()> pressed);

}  // namespace scenery_screen
