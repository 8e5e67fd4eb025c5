/*
 * Answers lookups over the header's fixed status tables and turns a status id into a texture ready
 * to draw. The lookups scan linearly in table order, and an id that no row carries gives null, an
 * empty view or false, not an error. An icon is reached by a chain: small_icon calls icon, icon
 * calls icon_path, and icon_path calls find, so an unknown id drops out at the first link. The
 * only state held here is small_icon's map of resized textures, which lasts as long as the process
 * and has no lock.
 */
#include "Scripts/combat/status_effects.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "engine/core/resource_cache.h"
#include "engine/render/image.h"

namespace status_effects {

namespace {

// Below this alpha a resized pixel is dropped, so the small icon keeps a crisp edge.
constexpr float SMALL_ICON_ALPHA_CUT = 0.2F;
// Strengthens the soft edge left by the resize: alpha 0.5 becomes 0.575, and from about 0.87 up
// the pixel ends fully opaque.
constexpr float SMALL_ICON_ALPHA_GAIN = 1.15F;

std::shared_ptr<engine::Texture> make_small_icon(const engine::Texture& full, int size) {
    const std::shared_ptr<engine::Image> image = full.get_image();
    if (!image || image->is_empty()) return nullptr;
    // The loop below rewrites alpha, so the pixels need a format with an alpha channel first.
    image->convert(engine::Image::Format::RGBA8);
    // Resize works on premultiplied colour and divides it out again; the cut then keeps the edge crisp.
    image->resize(size, size, engine::Image::Interpolation::Lanczos);
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            engine::Color pixel = image->get_pixel(x, y);
            // The test is strict: alpha 0.19 is cleared to transparent black, while exactly 0.2
            // stays and is raised to 0.23.
            if (pixel.a < SMALL_ICON_ALPHA_CUT) {
                pixel = engine::Color(0, 0, 0, 0);
            } else {
                pixel.a = std::min(1.0F, pixel.a * SMALL_ICON_ALPHA_GAIN);
            }
            image->set_pixel(x, y, pixel);
        }
    }
    return engine::ImageTexture::create_from_image(*image);
}

}  // namespace

const StatusInfo* find(std::string_view status) {
    const auto* found =
        std::find_if(STATUSES.begin(), STATUSES.end(), [&](const StatusInfo& info) { return info.id == status; });
    // The pointer leads into a constexpr table, so callers may keep it and never free it.
    return found == STATUSES.end() ? nullptr : found;
}

const HeroDebuff* hero_debuff(std::string_view status) {
    const auto* found = std::find_if(HERO_DEBUFFS.begin(), HERO_DEBUFFS.end(),
                                     [&](const HeroDebuff& rule) { return rule.id == status; });
    return found == HERO_DEBUFFS.end() ? nullptr : found;
}

std::optional<std::string> icon_path(std::string_view status) {
    const StatusInfo* info = find(status);
    if (!info) return std::nullopt;
    char path[64];
    // Pads to two digits: "burn" (0) gives status_00.png and "poison" (40) status_40.png. The
    // pattern repeats ICON_PATH, so the two must change together.
    std::snprintf(path, sizeof path, "Icons/Status/status_%02d.png", info->icon);
    return std::string(path);
}

// Loaded icons stay in the resource cache; a missing one is looked for again next time.
std::shared_ptr<engine::Texture> icon(std::string_view status) {
    const std::optional<std::string> path = icon_path(status);
    return path ? engine::ResourceCache::load<engine::Texture>(*path) : nullptr;
}

std::shared_ptr<engine::Texture> small_icon(std::string_view status, int size) {
    static std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> cache;
    // Each size has its own entry, so "burn" at 14 px is stored as "burn:14".
    const std::string key = std::string(status) + ":" + std::to_string(size);
    if (const auto cached = cache.find(key); cached != cache.end()) return cached->second;
    const std::shared_ptr<engine::Texture> full = icon(status);
    // Returns before anything is stored, so an icon that fails to load is tried again on the next
    // call.
    if (!full) return nullptr;
    // A size of 0 or less is drawn at 1 px, though its key keeps the size as given.
    return cache.emplace(key, make_small_icon(*full, std::max(1, size))).first->second;
}

std::string_view inflicted_by(std::string_view kind) {
    const auto* found =
        std::find_if(INFLICTS.begin(), INFLICTS.end(), [&](const Infliction& entry) { return entry.kind == kind; });
    return found == INFLICTS.end() ? std::string_view{} : found->status;
}

bool is_buff(std::string_view status) { return std::find(BUFFS.begin(), BUFFS.end(), status) != BUFFS.end(); }

}  // namespace status_effects
