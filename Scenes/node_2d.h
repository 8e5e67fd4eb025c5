#pragma once
// The run scene: the hero node with its sprite, collision and camera, and the HUD layer `ItemHUD` with `ItemGrid`
// and `StatusLabel`. Everything of the attempt is read from the save when the hero enters the tree.

#include <memory>

#include "Scripts/ui/scene_paths.h"
#include "engine/scene/node.h"

namespace node_2d_scene {

inline constexpr const char* PATH = scene_paths::RUN;

std::unique_ptr<engine::Node> make();
void register_scene();

}  // namespace node_2d_scene
