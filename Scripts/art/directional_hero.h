#pragma once
// Heroes with eight-facing art: the two art tables, the per-view body images and their measurements, the cached
// body-only frames (run size 400 × 425, presentation size 512 × 280) with their `directional_hero` record, and the
// compositor that draws the whole equipped hero (cape, body, weapon with effects, badge with glow, arm and hand
// overlays) from that record every frame.
//
// Art space: every body, arm and hand image is 640 × 680 with the feet at (320, 480). Five views are drawn; the
// heroes table maps each facing to a view and a mirror flag. Poses 0..2 are the drawn stances; a run cycle walks
// them by CYCLE and idles use pose 1. Everything here is main-thread only; the caches live for the process.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Scripts/art/art_canvas.h"
#include "Scripts/art/trinket_visuals.h"
#include "Scripts/art/weapon_visuals.h"
#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"
#include "engine/render/transform_2d.h"

namespace directional_hero {

inline constexpr std::array<std::string_view, 8> FACINGS = {"S", "SW", "W", "NW", "N", "NE", "E", "SE"};
inline constexpr std::array<int, 4> CYCLE = {0, 1, 2, 1};
inline constexpr std::string_view ROOT = "Hero/directional/";
inline constexpr std::array<std::string_view, 5> VIEWS = {"front", "side", "rear", "diagonal", "back-left"};
inline constexpr engine::Vector2i ART_SIZE = {640, 680};
inline constexpr engine::Vector2 FEET = {320, 480};
inline constexpr engine::Vector2i RUN_SIZE = {400, 425};
inline constexpr engine::Vector2i PRESENTATION_SIZE = {512, 280};
// The table files are read whole; anything larger is refused.
inline constexpr size_t MAX_TABLE_BYTES = size_t{4} << 20;
namespace WEAPON_FX = weapon_visuals;
namespace BADGE_FX = trinket_visuals;

// The parsed tables; empty while unreadable (read again on the next call).
const engine::Dictionary& data();
const engine::Dictionary& equipment();
// The image of ROOT + name, kept once loaded; null (logged) when missing.
std::shared_ptr<engine::Texture> asset(std::string_view name);
// The facing's {name, id, mirror} entry; empty (logged) for an unknown facing.
engine::Dictionary facing(std::string_view direction);
// "weapon_set:weapon_tier|trinket_set:trinket_tier" of a gear record; ":-1|:-1" for no gear.
std::string gear_key(const engine::Dictionary& gear);
// The resource path of a facing's body image in a pose; empty when the tables name none.
std::string body_path(std::string_view id, std::string_view direction, int pose);
// The used rectangle of a body image, alpha below 128 not counted, in pixels of the unmirrored view.
engine::Rect2i body_bounds(std::string_view id, std::string_view direction, int pose);
// A view of a hero whose pictures a worker makes ahead: the frame_picture of each of the `plain` poses and, when
// `presentation`, the presentation pictures of all three poses.
struct AheadView {
    std::string_view direction;
    std::span<const int> plain;
    bool presentation = false;
};
// Makes those pictures of hero `id` on a worker, from one decode of each pose, so that frame() then only makes
// their textures and frame_picture takes them (either waits for one still being made); nothing when a worker is
// still at it.
void pictures_ahead(std::string_view id, std::span<const AheadView> views);
// (0, 480 − the lowest body row of the view's three poses): puts the view's feet on the ground line.
engine::Vector2 ground_offset(std::string_view id, std::string_view direction);
// The body-only frame texture with its `directional_hero` and `ground_anchor_x` metadata; null on invalid input.
std::shared_ptr<engine::Texture> frame(std::string_view id, std::string_view direction, int pose,
                                       std::string_view cape_set = "", int cape_tier = 0,
                                       const engine::Dictionary& gear = {}, bool presentation = false);

// The pixels of the bare frame(id, direction, pose, presentation), made afresh (or taken from pictures_ahead) and
// cached nowhere: for a picture made from it once. Null (logged) on invalid input. Safe on any thread: it decodes
// what it needs itself and keeps no decode.
std::shared_ptr<engine::Image> frame_picture(std::string_view id, std::string_view direction, int pose,
                                             bool presentation = false);
// Makes, on the calling thread, the tables and caches that frame_picture uses, so that they outlive the workers of
// anything made after this call (what a process makes goes in the reverse order at its exit).
void prepare_for_workers();

// One weapon set's art seen in one facing.
struct ProjectedWeapon {
    std::shared_ptr<engine::Texture> texture;
    engine::Vector2 grip;
    engine::Vector2 tip;
    double side = 0.0;
};
std::optional<ProjectedWeapon> weapon(std::string_view set, std::string_view facing);

// Draws the equipped hero of a frame carrying `directional_hero` so that the frame (or its part `source`, in frame
// pixels, when that has an area) fills rect. The canvas transform is set back to parent_transform afterwards.
void draw(art_canvas::ArtCanvas& canvas, const engine::Texture& texture, const engine::Rect2& rect, double time,
          const engine::Rect2& source = {}, double swing = 0.0, const engine::Transform2D& parent_transform = {},
          double weapon_opacity = 1.0);

}  // namespace directional_hero
