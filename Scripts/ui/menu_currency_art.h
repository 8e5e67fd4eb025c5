#pragma once
// The counter plaques of the hub's top bar and the minigame screen: 184 × 85 pictures painted in code, a stepped
// frame with the currency's icon at the left, under the caption and number the callers lay over them. Finished
// plaques are kept for the process; the cube plaque per border tier, since its frame is the tier's button.

#include <memory>
#include <string_view>

namespace engine {
class Image;
class Texture;
}  // namespace engine

namespace menu_currency_art {

inline constexpr int WIDTH = 184;
inline constexpr int HEIGHT = 85;
inline constexpr int ICON_SIDE = 60;

// The plaque of "crystals", "cubes" or "<game>_tickets"; none (and a logged line) for any other kind.
std::shared_ptr<engine::Texture> texture(std::string_view kind);
// The plaque painted afresh, without the cache.
std::shared_ptr<engine::Image> paint(std::string_view kind);
// The crystal icon, RGBA8, resized to 60 × 60 with nearest sampling.
std::shared_ptr<engine::Image> crystal_icon();
// The crystal icon as it is stored.
std::shared_ptr<engine::Texture> crystal_texture();

}  // namespace menu_currency_art
