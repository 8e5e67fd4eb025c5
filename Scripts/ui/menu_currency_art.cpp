/*
 * Paints each currency plaque into an image in memory and hands it out as a texture. texture looks
 * for a finished plaque under the key from cache_key and calls paint only when there is none.
 * paint lays the stepped frame, swaps it for the tier's button picture for cubes, and blends the
 * icon on last, so later steps cover earlier ones. An icon that fails to load is left out; only an
 * unknown kind makes paint return nothing.
 */
#include "Scripts/ui/menu_currency_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <string>

#include "Scripts/progress/play_tickets.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace menu_currency_art {

namespace {

constexpr std::string_view CRYSTAL_ICON = "Icons/UI/crystal.png";
constexpr std::string_view DIE_ICON = "Icons/UI/die.png";
constexpr std::string_view TICKETS_SUFFIX = "_tickets";

struct Layer {
    engine::Rect2i rect;
    int corner;  // below 0: a plain fill
    engine::Color crystals;
    engine::Color others;
};

constexpr engine::Color hex(uint8_t r, uint8_t g, uint8_t b) { return engine::Color::from_rgba8(r, g, b); }

// Painted in this order, each stepped layer covering the middle of the one before and leaving a
// rim 2 or 3 pixels wide.
const Layer PLAQUE[] = {
    {{42, 30, 140, 51}, 8, hex(0x17, 0x16, 0x22), hex(0x17, 0x16, 0x22)},
    {{44, 32, 136, 47}, 7, hex(0x52, 0x7a, 0x85), hex(0x63, 0x38, 0x20)},
    {{46, 34, 132, 43}, 6, hex(0xb9, 0xd8, 0xd4), hex(0xef, 0xbf, 0x83)},
    {{49, 37, 126, 37}, 5, hex(0x36, 0x59, 0x63), hex(0xa8, 0x6c, 0x3c)},
    {{52, 40, 120, 31}, 4, hex(0x20, 0x3e, 0x47), hex(0x59, 0x39, 0x20)},
    {{53, 41, 117, 2}, -1, hex(0x16, 0x2c, 0x36), hex(0x3f, 0x28, 0x1c)},
};

const Layer CRYSTAL_BACKING[] = {
    {{0, 22, 68, 61}, 16, hex(0x16, 0x2b, 0x27), {}},
    {{2, 24, 64, 57}, 15, hex(0x92, 0xba, 0xa2), {}},
    {{4, 26, 60, 53}, 14, hex(0x38, 0x58, 0x4d), {}},
};

// Each row is inset by the corner less twice its distance from the nearer of the top and bottom rows.
void step_rect(engine::Image& image, const engine::Rect2i& rect, engine::Color color, int corner) {
    for (int row = 0; row < rect.size.y; ++row) {
        const int from_edge = std::min(row, rect.size.y - 1 - row);
        // On the 140 × 51 layer with corner 8, the top rows start 8, 6, 4 and 2 pixels in, then
        // run the full width, and the bottom rows mirror them. The max holds the inset at 0
        // further inside.
        const int inset = std::max(0, corner - 2 * from_edge);
        const int width = rect.size.x - 2 * inset;
        if (width > 0) image.fill_rect({rect.position.x + inset, rect.position.y + row, width, 1}, color);
    }
}

void paint_layers(engine::Image& image, std::span<const Layer> layers, bool crystals) {
    for (const Layer& layer : layers) {
        const engine::Color color = crystals ? layer.crystals : layer.others;
        if (layer.corner < 0) {
            image.fill_rect(layer.rect, color);
        } else {
            step_rect(image, layer.rect, color, layer.corner);
        }
    }
}

bool is_ticket_kind(std::string_view kind) {
    // The suffix test comes first, so the subtraction below cannot wrap round for a kind shorter
    // than the suffix.
    if (!kind.ends_with(TICKETS_SUFFIX)) return false;
    const std::string_view game = kind.substr(0, kind.size() - TICKETS_SUFFIX.size());
    return std::find(play_tickets::GAMES.begin(), play_tickets::GAMES.end(), game) != play_tickets::GAMES.end();
}

std::shared_ptr<engine::Image> rgba_copy(const std::shared_ptr<engine::Image>& source) {
    if (!source || source->is_empty()) return nullptr;
    // Convert and resize change an image in place, so they get a duplicate and the source keeps
    // its format and size.
    std::shared_ptr<engine::Image> copy = source->duplicate();
    copy->convert(engine::Image::Format::RGBA8);
    return copy;
}

std::shared_ptr<engine::Image> loaded_image(std::string_view path) {
    const auto texture = engine::ResourceCache::load<engine::Texture>(std::string(path));
    return texture ? rgba_copy(texture->get_image()) : nullptr;
}

// Square icons fill 60 × 60; a ticket keeps its proportions at 60 wide.
std::shared_ptr<engine::Image> icon_for(std::string_view kind) {
    if (kind == "crystals") return crystal_icon();
    std::shared_ptr<engine::Image> icon;
    int height = ICON_SIDE;
    if (is_ticket_kind(kind)) {
        icon = rgba_copy(play_tickets::texture(kind.substr(0, kind.size() - TICKETS_SUFFIX.size())));
        // A 120 × 80 ticket becomes 60 × 40. The cast keeps the division from truncating.
        if (icon) height = static_cast<int>(std::lround(ICON_SIDE * static_cast<double>(icon->height()) / icon->width()));
    } else {
        icon = loaded_image(DIE_ICON);
    }
    if (!icon) return nullptr;
    icon->resize(ICON_SIDE, std::max(1, height), engine::Image::Interpolation::Nearest);
    return icon;
}

std::string cache_key(std::string_view kind) {
    // The cube frame depends on the tier, so the tier's name joins the key and a tier change
    // paints a new plaque instead of finding the old one.
    if (kind != "cubes") return std::string(kind);
    return "cubes:" + std::string(ui_theme::TIERS[static_cast<size_t>(ui_theme::tier())]);
}

}  // namespace

std::shared_ptr<engine::Image> crystal_icon() {
    std::shared_ptr<engine::Image> icon = loaded_image(CRYSTAL_ICON);
    if (icon) icon->resize(ICON_SIDE, ICON_SIDE, engine::Image::Interpolation::Nearest);
    return icon;
}

std::shared_ptr<engine::Texture> crystal_texture() {
    return engine::ResourceCache::load<engine::Texture>(std::string(CRYSTAL_ICON));
}

std::shared_ptr<engine::Image> paint(std::string_view kind) {
    const bool crystals = kind == "crystals";
    if (!crystals && kind != "cubes" && !is_ticket_kind(kind)) {
        engine::log_error("Unknown currency counter artwork: " + std::string(kind));
        return nullptr;
    }
    std::shared_ptr<engine::Image> image = engine::Image::create(WIDTH, HEIGHT, engine::Image::Format::RGBA8);
    paint_layers(*image, PLAQUE, crystals);
    if (kind == "cubes") {
        const engine::Rect2i slot{42, 30, 140, 51};
        // The slot is the outermost plaque layer, so clearing it removes the whole frame painted
        // above. Without a button picture it stays transparent.
        image->fill_rect(slot, engine::Color{0, 0, 0, 0});
        // Sliced at three times and sampled down, whatever the screen: the plaque is one picture for every window.
        const engine::Vector2 frame_size{140, 51};
        if (std::shared_ptr<engine::Image> picture =
                ui_theme::slice_picture("button", frame_size, ui_theme::button_corner(frame_size), 3.0F)) {
            picture->resize(slot.size.x, slot.size.y, engine::Image::Interpolation::Nearest);
            image->blit_rect(*picture, {0, 0, slot.size.x, slot.size.y}, slot.position);
        }
    }
    // The backing reaches to x 68 and the plaque starts at 42, so it has to come after the plaque
    // to overlap its left end.
    if (crystals) paint_layers(*image, CRYSTAL_BACKING, true);
    if (const std::shared_ptr<engine::Image> icon = icon_for(kind)) {
        // Centres the icon's height in a 60-pixel square from y 22: an icon 40 high lands at 32.
        // Blending lets the plaque show through its clear parts.
        image->blend_rect(*icon, {0, 0, icon->width(), icon->height()}, {4, 22 + (ICON_SIDE - icon->height()) / 2});
    }
    return image;
}

std::shared_ptr<engine::Texture> texture(std::string_view kind) {
    static std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> cache;
    const std::string key = cache_key(kind);
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    const std::shared_ptr<engine::Image> image = paint(kind);
    // A failure is not cached, so a later call with the same kind tries, and logs, again.
    if (!image) return nullptr;
    std::shared_ptr<engine::Texture> made = engine::ImageTexture::create_from_image(*image);
    cache.emplace(key, made);
    return made;
}

}  // namespace menu_currency_art
