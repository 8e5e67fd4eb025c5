#pragma once
// The pieces the exit structures share: reading their sheets, cutting regions, and the one-shot sparkle.

#include <array>
#include <memory>
#include <string>

#include "engine/core/geometry.h"

namespace engine {
class AnimatedSprite2D;
class Image;
class Sprite2D;
class Texture;
}  // namespace engine

namespace exit_art {

inline constexpr const char* DIR = "new map tileset/";
inline constexpr const char* SPARKLE_SHEET = "new map tileset/Golden Padlock Sparkle Animation.png";
inline constexpr std::array<int, 6> SPARKLE_CENTERS{193, 543, 888, 1260, 1618, 1987};

// The sheet as 8-bit RGBA, or null (logged) when it cannot be read.
std::shared_ptr<engine::Image> load_sheet(const std::string& file);
// The region of the sheet, clipped to it; null when the sheet is null.
std::shared_ptr<engine::Image> region(const std::shared_ptr<engine::Image>& sheet, engine::Rect2i rect);
// A texture of the picture, which it takes as its pixels: the caller leaves the picture unchanged from then on.
std::shared_ptr<engine::Texture> texture(const std::shared_ptr<engine::Image>& image);
// An art sprite as the gate scenes draw them: not centred, its top-left corner on a whole local pixel.
std::unique_ptr<engine::Sprite2D> sprite(const char* name, std::shared_ptr<engine::Texture> texture,
                                         engine::Vector2 at, float scale);
// A centred, hidden sprite playing the six-frame burst once at 10 frames a second, hiding again when it ends.
std::unique_ptr<engine::AnimatedSprite2D> sparkle(float scale);
// Shows the burst from its first frame when `play`, else hides it; nothing without a sparkle.
void show_sparkle(engine::AnimatedSprite2D* sparkle, bool play);
// Gives the picture its state's texture and its arch the same top rows, the arch shown only while open.
void show_state(engine::Sprite2D* picture, engine::Sprite2D* arch, const std::shared_ptr<engine::Texture>& texture,
                int arch_height, bool open);

}  // namespace exit_art
