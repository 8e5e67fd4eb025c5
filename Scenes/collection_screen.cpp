/*
 * Enters a factory for PATH in the scene registry; each make() call builds a separate
 * CollectionScreen, owned by the caller.
 */
#include "Scenes/collection_screen.h"

#include "Scripts/menu/collection_screen.h"
#include "engine/scene/scene_registry.h"

namespace collection_screen {

std::unique_ptr<engine::Node> make() { return std::make_unique<CollectionScreen>(); }

void register_scene() { engine::scene_registry().register_scene(PATH, make); }

}  // namespace collection_screen
