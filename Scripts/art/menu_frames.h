#pragma once
// The hero's looping run on the hub's Play page and in the Dungeon Run minigame: frames cut from the hero's menu
// atlas (Hero/<folder>/menu_video/run.png, described by its run.cfg) or, with a cape worn, from the five-pose menu
// cape atlas rebuilt for the worn cape's colour and tier and swayed by Capes/menu_sway/menu.cfg.
//
// Every frame is an atlas region carrying "ground_anchor_x"; caped frames also carry "menu_body_index",
// "menu_cape_pose", "menu_padding", "menu_source_rect", "menu_body_height" and "menu_neck_anchor". Main thread
// only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"

namespace menu_frames {

using Frames = std::vector<std::shared_ptr<engine::Texture>>;

inline constexpr std::string_view MENU_SWAY_TABLE = "Capes/menu_sway/menu.cfg";
// Both tables are a few KB; a run.cfg asking for more frames than this is damaged.
inline constexpr size_t MAX_TABLE_BYTES = 256 * 1024;
inline constexpr int MAX_FRAMES = 4096;
inline constexpr int CAPE_POSES = 5;

// The uncaped menu atlas of a hero; empty for an unknown id.
std::string atlas_path(std::string_view id);
// The hero's menu frames; empty, logged, on any fault. Uncaped frames are re-cut on every call from the shared
// atlas; the caped list of the latest cape choice is kept and handed out as a copy.
Frames _menu_frames(std::string_view id, bool caped = false);
// body_count frames of the worn cape's sway, repeated until the pose cycle and the body cycle meet; frames of one
// (body, pose) pair are one object.
Frames _menu_cape_frames(std::string_view id, int body_count);

}  // namespace menu_frames

// Presentation frames and portraits: the hero outside the run.
namespace presentation_frames {

inline constexpr int GROUND_ROW = 268;
inline constexpr int CANVAS_HEIGHT = 280;
inline constexpr double BODY_SCALE = 256.0;
inline constexpr engine::Vector2i STATUS_SIZE = {30, 30};
inline constexpr int SELECTION_SIDE = 128;

// Surfaces "stats" and "expedition": directional frames, standing facing S (stats, or expedition standing: one
// frame) or running SW; null entries where the art is missing. Any other surface: the classic form, the held run
// or idle frames scaled so the tallest body is BODY_SCALE high, outlined, on canvases 280 high with the ground on
// GROUND_ROW, the weapon in the hand ("weapon_layers") and the badge carried over ("trinket_layers"); built once
// per hero, cape and gear, empty when the held set cannot be made.
menu_frames::Frames _presentation_frames(std::string_view id, bool running, bool caped = false,
                                         const engine::Dictionary* gear_override = nullptr,
                                         std::string_view surface = "stats");
// The same frames built one per drawn frame of the tree (the classic form's held set too), so that the page
// asking for them keeps drawing; the caller checks afterwards that its request is still current.
engine::Task<menu_frames::Frames> _presentation_frames_progressive(
    engine::SceneTree& tree, std::string id, bool running, bool caped,
    std::optional<engine::Dictionary> gear_override = std::nullopt, std::string surface = "stats");
// Where a presentation frame goes so that its body is visible_height tall and stands on feet.
engine::Rect2 grounded_rect(const engine::Texture& texture, engine::Vector2 feet, double visible_height);
std::shared_ptr<engine::Texture> portrait(std::string_view id);
// All heroes at one height, feet on row 120 of a 128 × 128 canvas; null (logged) for an unknown id.
std::shared_ptr<engine::Texture> selection_portrait(std::string_view id);
// Starts making, on a worker, the bodies of hero `id`'s idle and running presentation frames, so that the pages
// showing them only make their textures, and the body its selection portrait is cut from.
void request_presentation_art(std::string_view id);
// Starts cutting, on workers, the bodies that the selection portraits are made from; after the above, the one of
// its hero waits for its worker instead of decoding the pictures again.
void request_selection_portrait_art();
std::shared_ptr<engine::Texture> status_portrait(std::string_view id);
engine::Vector2i status_size(std::string_view id);
// Re-framed so that, fitted into 56 × 56, the body is as tall as Scamp's whole picture; Scamp's own as it is.
std::shared_ptr<engine::Texture> dialogue_portrait(std::string_view id);

}  // namespace presentation_frames
