#pragma once
// The run scene: the hero node with its sprite, collision and camera, and the HUD layer `ItemHUD` with `ItemGrid`
// and `StatusLabel`. Everything of the attempt is read from the save when the hero enters the tree.

#include <memory>
#include <string_view>

#include "engine/scene/node.h"

namespace node_2d_scene {

inline constexpr const char* PATH = "Scenes/node_2d";

std::unique_ptr<engine::Node> make();
void register_scene();
// A new instance of any registered scene, or null with an error (the development start on a scene).
std::unique_ptr<engine::Node> instantiate(std::string_view path);

}  // namespace node_2d_scene
