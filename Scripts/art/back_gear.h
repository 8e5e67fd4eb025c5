#pragma once
// The hub's hero runs on the spot with the equipped weapon slung across its back: menu frames dressed with where
// the weapon hangs and what of the hero covers it (head and shoulders, Otto's scarf, Tuck's and Bruno's packs),
// stored as layers on a copy of each frame so that the backdrop draws body, weapon with effects, then the mask.
//
// Dressed frames carry every key of their source plus "back_weapon_origin", "back_layers" and "back_composite".
// The caches hold one owner (hero, weapon, atlases) at a time; the atlas images only while a build runs, at most
// two; the used rectangles at most USED_RECTS_CAP. Main thread only.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace back_gear {

using Frames = std::vector<std::shared_ptr<engine::Texture>>;

inline constexpr double BACK_SIZE = 0.5;
inline constexpr engine::Vector2 BACK_OFFSET = {-0.035F, -0.025F};
inline constexpr double BACK_NECK = 0.38;
inline constexpr std::array<std::pair<std::string_view, double>, 6> BACK_SHOULDERS = {
    {{"rat", 0.38}, {"brog", 0.38}, {"hedgey", 0.4}, {"otto", 0.34}, {"tuck", 0.34}, {"bruno", 0.3}}};
inline constexpr size_t USED_RECTS_CAP = 4096;
inline constexpr size_t ATLAS_IMAGES_CAP = 2;

// The frames dressed for the gear's weapon; the very frames without a weapon; empty when a frame's bare frame is
// missing. cycle_height (when above 0) is the body height to size the weapon by.
Frames back_frames(const Frames& frames, const engine::Dictionary& gear, std::string_view hero_id = "",
                   const Frames& bare_frames = {}, double cycle_height = 0.0);
// A dressed frame flattened into one picture: the weapon behind head, shoulders and accessories.
std::shared_ptr<engine::Image> back_composite(const engine::Texture& texture);
engine::Rect2i used_rect(const engine::Texture& texture);
engine::Rect2i used_bounds(const Frames& frames);
void release_back_sources();

std::shared_ptr<engine::Image> _frame_image(const engine::Texture& texture);
std::string _frame_identity(const engine::Texture& texture);
// For tests of the bounds.
size_t _used_rect_count();
size_t _atlas_image_count();

}  // namespace back_gear

// The accessories that hang in front of a back-worn weapon, copied from the bare hero over the weapon.
namespace back_accessory {

void restore_scarf(engine::Image& out, const engine::Image& hero, int neck_y);
void restore_pack(engine::Image& out, const engine::Image& hero, std::string_view pack, engine::Vector2i seed);
void _restore_tuck_pack(engine::Image& out, const engine::Image& hero, int centre_x);
bool is_tuck_coat(const engine::Color& colour);
bool is_pack(const engine::Color& colour, std::string_view pack);

}  // namespace back_accessory
