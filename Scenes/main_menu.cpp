/*
 * Builds the hub as a bare MenuHub node and registers that factory under PATH.
 */
#include "Scenes/main_menu.h"

#include "Scripts/menu/menu_hub.h"
#include "engine/scene/scene_registry.h"

namespace main_menu {

std::unique_ptr<engine::Node> make() { return std::make_unique<MenuHub>(); }

void register_scene() { engine::scene_registry().register_scene(PATH, make); }

}  // namespace main_menu
