#pragma once
// Lets the top of an exit's arch draw over the hero: a child sprite showing the top rows of the exit's picture at
// an absolute draw order above the actors.

#include <string>

#include "engine/canvas/sprite_2d.h"

namespace exit_foreground {

inline constexpr int ARCH_Z = 4;

// Adds the arch sprite to the base and syncs it; the base owns it.
engine::Sprite2D* create(engine::Sprite2D& base, int height, const std::string& node_name);
// Copies the base's picture and covers the base exactly, showing its top `height` rows at full width.
void sync(engine::Sprite2D& arch, const engine::Sprite2D& base, int height);

}  // namespace exit_foreground
