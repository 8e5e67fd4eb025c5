#pragma once
// The pictures the reward screens take from the chest sheet (keys, the Forge Stone, the closed chests), each clipped
// by its region of the sheet and kept for the process. Null, logged once by the cache, when the sheet is missing.

#include <memory>
#include <string_view>

namespace engine {
class Texture;
}

namespace chest_sheet_art {

inline constexpr std::string_view SHEET = "Icons/new chest, enhance and key icons.png";

// `wayfarer` or `warden`; null for any other kind.
std::shared_ptr<engine::Texture> key(std::string_view chest);
std::shared_ptr<engine::Texture> chest(std::string_view chest);
std::shared_ptr<engine::Texture> stone();

}  // namespace chest_sheet_art
