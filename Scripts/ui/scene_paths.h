#pragma once
// The paths the scenes are registered under (Scenes/), for the modules that change to one: the scenes include the
// game, so the game names them only by path.

namespace scene_paths {

inline constexpr const char* HUB = "Scenes/main_menu";
inline constexpr const char* RUN = "Scenes/node_2d";
inline constexpr const char* CREDITS = "Scenes/credits_screen";
inline constexpr const char* ACCOUNT = "Scenes/account_screen";
inline constexpr const char* COLLECTION = "Scenes/collection_screen";

}  // namespace scene_paths
