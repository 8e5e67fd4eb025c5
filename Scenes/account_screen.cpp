/*
 * Ties PATH to a factory whose every call hands the caller sole ownership of a new AccountScreen.
 */
#include "Scenes/account_screen.h"

#include "Scripts/menu/account_screen.h"
#include "engine/scene/scene_registry.h"

namespace account_screen {

std::unique_ptr<engine::Node> make() { return std::make_unique<AccountScreen>(); }

void register_scene() { engine::scene_registry().register_scene(PATH, make); }

}  // namespace account_screen
