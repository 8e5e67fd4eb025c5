#pragma once
// The hero's looping run on the hub's Play page and in the Dungeon Run minigame: frames cut from the hero's menu
// atlas (Hero/<folder>/menu_video/run.png, described by its run.cfg) or, with a cape worn, from the five-pose menu
// cape atlas rebuilt for the worn cape's colour and tier and swayed by Capes/menu_sway/menu.cfg.
//
// Every frame is an atlas region carrying "ground_anchor_x"; caped frames also carry "menu_body_index",
// "menu_cape_pose", "menu_padding", "menu_source_rect", "menu_body_height" and "menu_neck_anchor". Main thread
// only.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"

namespace menu_frames {

using Frames = std::vector<std::shared_ptr<engine::Texture>>;

inline constexpr std::string_view MENU_SWAY_TABLE = "Capes/menu_sway/menu.cfg";
// Both tables are a few KB; a run.cfg asking for more frames than this is damaged.
inline constexpr size_t MAX_TABLE_BYTES = 256 * 1024;
inline constexpr int MAX_FRAMES = 4096;
inline constexpr int CAPE_POSES = 5;

// The hero's menu frames; empty, logged, on any fault. Uncaped frames are re-cut on every call from the shared
// atlas; the caped list of the latest cape choice is kept and handed out as a copy.
Frames _menu_frames(std::string_view id, bool caped = false);
// body_count frames of the worn cape's sway, repeated until the pose cycle and the body cycle meet; frames of one
// (body, pose) pair are one object.
Frames _menu_cape_frames(std::string_view id, int body_count);

}  // namespace menu_frames
