/*
 * Turns a chest kind, or the stone, into a fixed rectangle of the sheet and passes it to region(),
 * which clips it on the first request and afterwards answers from a static map, so callers share
 * one texture per picture.
 */
#include "Scripts/pages/chest_sheet_art.h"

#include <map>
#include <string>

#include "engine/core/resource_cache.h"
#include "engine/render/texture.h"

namespace chest_sheet_art {

namespace {

// The sheet's clip regions, x, y, width and height.
constexpr engine::Rect2 CLOSED_WAYFARER{18, 35, 360, 365};
constexpr engine::Rect2 CLOSED_WARDEN{370, 30, 385, 370};
constexpr engine::Rect2 KEY_WAYFARER{738, 40, 267, 342};
constexpr engine::Rect2 KEY_WARDEN{1006, 25, 252, 360};
constexpr engine::Rect2 FORGE_STONE{1260, 30, 276, 370};

std::shared_ptr<engine::Texture> region(const engine::Rect2& area) {
    static std::map<std::pair<float, float>, std::shared_ptr<engine::Texture>> cache;
    // The top left corner alone is the key, so two regions that start at the same point would
    // share whichever picture was made first.
    const std::pair<float, float> at{area.position.x, area.position.y};
    if (const auto found = cache.find(at); found != cache.end()) return found->second;
    std::shared_ptr<engine::Texture> sheet = engine::ResourceCache::load<engine::Texture>(SHEET);
    std::shared_ptr<engine::Texture> clipped;
    if (sheet) clipped = engine::AtlasTexture::create(std::move(sheet), area);
    // A null picture is stored too, so a failed load is not tried again for that region.
    return cache.emplace(at, clipped).first->second;
}

}  // namespace

std::shared_ptr<engine::Texture> key(std::string_view chest) {
    if (chest == "wayfarer") return region(KEY_WAYFARER);
    if (chest == "warden") return region(KEY_WARDEN);
    return nullptr;
}

std::shared_ptr<engine::Texture> chest(std::string_view chest) {
    if (chest == "wayfarer") return region(CLOSED_WAYFARER);
    if (chest == "warden") return region(CLOSED_WARDEN);
    return nullptr;
}

std::shared_ptr<engine::Texture> stone() { return region(FORGE_STONE); }

}  // namespace chest_sheet_art
