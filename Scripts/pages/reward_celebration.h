#pragma once
// The short celebration of a reveal: the reveal sound, sparkles at a frame's edges and the pop-in of a reward grid's
// icons.

namespace engine {
class AudioStreamPlayer;
class Control;
class GridContainer;
class Node;
}  // namespace engine

namespace reward_celebration {

inline constexpr const char* SOUND_PATH = "sfx/reveal.wav";

// Plays the reveal sound once under the global audio node, so it outlives the screen that asked; `owner` only
// gives the tree. Null when `owner` is outside a tree.
engine::AudioStreamPlayer* sound(engine::Node& owner);
// Sound, sparkles in `frame` when given, and every tile's icon popping in together; nothing for an empty grid.
void present(engine::Node& owner, engine::GridContainer& icons, engine::Control* frame = nullptr);

}  // namespace reward_celebration
