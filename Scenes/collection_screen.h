#pragma once
// The collection scene (Scripts/menu/collection_screen.h), opened from the hub's book button.

#include <memory>

#include "Scripts/ui/scene_paths.h"
#include "engine/scene/node.h"

namespace collection_screen {

inline constexpr const char* PATH = scene_paths::COLLECTION;

std::unique_ptr<engine::Node> make();
void register_scene();

}  // namespace collection_screen
