#pragma once
// The chest icons, their keys and the Forge Stone as regions of one sheet, and the awaitable chest-opening
// animation: the pressed chest flies to the middle of the screen over a dimmed backdrop, runs its five opening
// frames, holds and fades. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/task.h"

namespace engine {
class Texture;
class TextureRect;
}  // namespace engine

namespace chest_art {

inline constexpr std::string_view SHEET = "Icons/new chest, enhance and key icons.png";

inline constexpr double FOCUS_TIME = 0.32;
inline constexpr double FRAME_TIME = 0.13;
inline constexpr double HOLD_TIME = 0.55;
inline constexpr double EXIT_TIME = 0.2;
inline constexpr double FOCUS_WIDTH_RATIO = 0.84;
inline constexpr double FOCUS_HEIGHT_RATIO = 0.72;
inline constexpr int FOCUS_LAYER = 90;

// Kinds `wayfarer` and `warden`; any other kind logs and answers none (an empty list).
std::shared_ptr<engine::Texture> chest(std::string_view kind);
std::shared_ptr<engine::Texture> key(std::string_view kind);
std::shared_ptr<engine::Texture> stone();
std::vector<std::shared_ptr<engine::Texture>> open_frames(std::string_view kind);

// Runs while the tree is paused; ends early, removing its layer at once, when the icon goes.
engine::Task<> play_open(engine::Weak<engine::TextureRect> icon, std::string kind);

}  // namespace chest_art
