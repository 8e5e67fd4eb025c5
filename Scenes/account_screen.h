#pragma once
// The account scene (Scripts/menu/account_screen.h), opened from the hub's Settings.

#include <memory>

#include "Scripts/ui/scene_paths.h"
#include "engine/scene/node.h"

namespace account_screen {

inline constexpr const char* PATH = scene_paths::ACCOUNT;

std::unique_ptr<engine::Node> make();
void register_scene();

}  // namespace account_screen
