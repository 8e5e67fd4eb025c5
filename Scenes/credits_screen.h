#pragma once
// The credits scene (Scripts/pages/credits_screen.h), opened from the hub's Settings.

#include <memory>

#include "engine/scene/node.h"

namespace credits_screen {

inline constexpr const char* PATH = "Scenes/credits_screen";

std::unique_ptr<engine::Node> make();
void register_scene();

}  // namespace credits_screen
