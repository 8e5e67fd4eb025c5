/*
 * Turns a layer record into a tinted radial glow with an icon on top. Two routes end in
 * draw_badge: presentation reads the record from a texture's metadata and maps it into a rect,
 * while the node holds its own record and clock. The glow's texture depends on set and tier and is
 * cached; radius and alpha are worked out at draw time, so pulsing needs no new texture.
 */
#include "Scripts/art/trinket_visuals.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/strings.h"
#include "engine/render/gradient.h"

namespace trinket_visuals {

namespace {

using engine::Color;
using engine::Vector2;

struct NamedColor {
    std::string_view set;
    Color color;
};
const std::array<NamedColor, 5> COLORS = {{
    {"storm", Color::hex("#ffe679")},
    {"ember", Color::hex("#ff8738")},
    {"frost", Color::hex("#81e9ff")},
    {"briar", Color::hex("#70ff81")},
    {"dawn", Color::hex("#ffdc88")},
}};

constexpr double CORE = 0.23;
constexpr int GLOW_SIDE = 128;

// Glow radius as a multiple of the badge side: 0.55 at tier 0, 0.55 + 0.13 * 4 = 1.07 at tier 4.
double reach(int rarity) { return 0.55 + 0.13 * rarity; }

size_t tier_index(int rarity) { return static_cast<size_t>(std::clamp(rarity, 0, 4)); }

// Glow and badge centred on the current origin.
void draw_badge(art_canvas::ArtCanvas& canvas, const engine::Dictionary& layer, double time) {
    const engine::Variant set = layer.get("set", "");
    if (set.is_string()) {
        draw_glow(canvas, set.as_string(), static_cast<int>(layer.get("tier", 0).as_int()), {0, 0},
                  layer.get("side", 0.0).as_real(), time);
    }
    if (const auto icon = std::dynamic_pointer_cast<engine::Texture>(layer.get("icon").as_resource())) {
        const Vector2 size(icon->get_size().x, icon->get_size().y);
        canvas.texture_rect(icon, {size * -0.5F, size}, {1, 1, 1, 1});
    }
}

}  // namespace

const Color* color(std::string_view id) {
    for (const NamedColor& entry : COLORS) {
        if (entry.set == id) return &entry.color;
    }
    return nullptr;
}

double glow_middle_stop(int rarity) {
    // Both numbers are shares of the side, so the quotient is a share of the glow radius. Tier 0
    // gives 0.23 / 0.55 = 0.418, and the stop lands at 0.418 + 0.4 * 0.582 = 0.651.
    const double inner = CORE / reach(rarity);
    return inner + 0.4 * (1.0 - inner);
}

std::shared_ptr<engine::Texture> glow_texture(std::string_view id, int rarity) {
    static std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> cache;
    const Color* c = color(id);
    if (c == nullptr) return nullptr;
    const std::string key = engine::format("%.*s:%d", static_cast<int>(id.size()), id.data(), rarity);
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    // Keeps the colour and drops just the alpha, so the rim fades out without turning darker.
    Color clear = *c;
    clear.a = 0.0F;
    const engine::Gradient gradient = {
        {0.0F, *c}, {static_cast<float>(glow_middle_stop(rarity)), *c}, {1.0F, clear}};
    std::shared_ptr<engine::Texture> texture = engine::GradientTexture2D::create({GLOW_SIDE, GLOW_SIDE}, gradient);
    cache.emplace(key, texture);
    return texture;
}

double glow_alpha(int rarity, double time) {
    // The sine swings the bracket between 0.6 and 1.0 about every 2.1 seconds; tier 4 pulses
    // between 0.234 and 0.39.
    return POWERS[tier_index(rarity)] * (0.8 + 0.2 * std::sin(3.0 * time)) * 0.5;
}

double glow_radius(int rarity, double side) { return side * reach(rarity); }

void draw_glow(art_canvas::ArtCanvas& canvas, std::string_view id, int rarity, Vector2 anchor, double side,
               double time) {
    const std::shared_ptr<engine::Texture> glow = glow_texture(id, rarity);
    if (!glow) return;
    const auto radius = static_cast<float>(glow_radius(rarity, side));
    canvas.texture_rect(glow, {anchor - Vector2(radius, radius), Vector2(2 * radius, 2 * radius)},
                        {1, 1, 1, static_cast<float>(glow_alpha(rarity, time))});
}

void presentation(art_canvas::ArtCanvas& canvas, const engine::Texture& texture, const engine::Rect2& rect,
                  double time) {
    const engine::Variant layers = texture.get_meta("trinket_layers");
    if (!layers.is_dictionary()) return;
    const engine::Dictionary& layer = layers.as_dictionary();
    const Vector2 f = rect.size / Vector2(texture.get_size().x, texture.get_size().y);
    // Puts the origin on the anchor with one unit per texture pixel: at f = 2 an anchor 10 pixels
    // in lands 20 from the rect's edge.
    canvas.set_transform(engine::Transform2D(0.0F, f, rect.position + layer.get("anchor").as_vector2() * f));
    draw_badge(canvas, layer, time);
    canvas.set_transform({});
}

void TrinketVisuals::_process(double delta) {
    elapsed += delta;
    if (!reduced_motion) queue_redraw();
}

void TrinketVisuals::_draw() {
    if (layer.empty()) return;
    art_canvas::ItemCanvas canvas(*this);
    // Time 0 makes the sine 0, so reduced motion shows a steady glow at 0.8 of the tier's peak.
    draw_badge(canvas, layer, reduced_motion ? 0.0 : elapsed);
}

}  // namespace trinket_visuals
