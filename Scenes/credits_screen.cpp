/*
 * Registers make itself under PATH, not a finished node, so each call yields a fresh, caller-owned
 * CreditsScreen.
 */
#include "Scenes/credits_screen.h"

#include "Scripts/menu/credits_screen.h"
#include "engine/scene/scene_registry.h"

namespace credits_screen {

std::unique_ptr<engine::Node> make() { return std::make_unique<CreditsScreen>(); }

void register_scene() { engine::scene_registry().register_scene(PATH, make); }

}  // namespace credits_screen
