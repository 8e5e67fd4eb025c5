#pragma once
// The hub's place in the scene registry until the hub itself is built: a plain labelled screen.

#include <memory>

#include "engine/scene/node.h"

namespace main_menu {

inline constexpr const char* PATH = "Scenes/main_menu";

std::unique_ptr<engine::Node> make();
void register_scene();

}  // namespace main_menu
