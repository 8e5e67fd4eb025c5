#pragma once
// What the arcade games draw their art with: pictures that may be missing (a game draws a plain shape instead and
// says nothing), and the dungeon backdrop behind the play, a slice of the wide picture with the game's aspect
// centred on the beam that lights it, so a narrow arena and a wide one both show the beam.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {
class CanvasItem;
class Texture;
}  // namespace engine

namespace minigame_art {

inline constexpr std::string_view BACKDROP = "events/minigame_background_no_beer.png";
inline constexpr float BEAM_CENTER_X = 764.0F;

// The picture at a resource path; null, unsaid, when it is missing.
std::shared_ptr<engine::Texture> picture(std::string_view path);
// `pattern` filled with 0, 1, ... (one "%d"), while the pictures are there.
std::vector<std::shared_ptr<engine::Texture>> frames(std::string_view pattern, int count);
// The height a picture drawn `width` wide takes; `fallback` × width without the picture.
float height_for(const std::shared_ptr<engine::Texture>& picture, float width, float fallback = 1.0F);

// The part of a backdrop of `picture` size shown in a rect of `aspect` (width over height).
engine::Rect2 backdrop_slice(engine::Vector2 picture, float aspect);
// The backdrop's slice for `rect` stretched over `rect`, tinted; nothing without the picture.
void draw_backdrop(engine::CanvasItem& canvas, const engine::Rect2& rect, engine::Color tint);

}  // namespace minigame_art
