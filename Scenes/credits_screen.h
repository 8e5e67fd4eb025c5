#pragma once
// The credits scene (Scripts/menu/credits_screen.h), opened from the hub's Settings.

#include <memory>

#include "Scripts/ui/scene_paths.h"
#include "engine/scene/node.h"

namespace credits_screen {

inline constexpr const char* PATH = scene_paths::CREDITS;

std::unique_ptr<engine::Node> make();
void register_scene();

}  // namespace credits_screen
