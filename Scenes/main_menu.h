#pragma once
// The hub scene: the scene the game opens on and every run returns to (Scripts/menu/menu_hub.h).

#include <memory>

#include "Scripts/ui/scene_paths.h"
#include "engine/scene/node.h"

namespace main_menu {

inline constexpr const char* PATH = scene_paths::HUB;

std::unique_ptr<engine::Node> make();
void register_scene();

}  // namespace main_menu
