/*
 * Draws the dust and impact pictures as squares centred on a point of the given canvas. Each
 * texture is loaded at its first use and held in a function-local static from then on, so a failed
 * load is not tried again. Both public functions end in centred(), which skips a null texture.
 */
#include "Scripts/combat/attack_pictures.h"

#include <array>
#include <memory>
#include <string>

#include "engine/core/resource_cache.h"
#include "engine/render/texture.h"

namespace attack_pictures {

namespace {

const std::shared_ptr<engine::Texture>& dust_frame(int frame) {
    static const std::array<std::shared_ptr<engine::Texture>, 4> frames = [] {
        std::array<std::shared_ptr<engine::Texture>, 4> loaded;
        for (int i = 0; i < 4; ++i) {
            loaded[static_cast<size_t>(i)] =
                engine::ResourceCache::load<engine::Texture>("events/dungeon/baked/dust_" + std::to_string(i) + ".png");
        }
        return loaded;
    }();
    // Frames outside the range are held at its ends: -1 shows frame 0 and 7 shows frame 3.
    return frames[static_cast<size_t>(frame < 0 ? 0 : (frame > 3 ? 3 : frame))];
}

void centred(engine::CanvasItem& canvas, const std::shared_ptr<engine::Texture>& texture, engine::Vector2 at,
             double side, engine::Color tint) {
    if (!texture) return;
    const auto s = static_cast<float>(side);
    canvas.draw_texture_rect(texture, {at - engine::Vector2{s, s} / 2.0F, {s, s}}, false, tint);
}

}  // namespace

void dust(engine::CanvasItem& canvas, engine::Vector2 at, int frame, double side, double opacity, engine::Color tint) {
    // The opacity multiplies the tint's alpha, so a half-clear tint at opacity 0.5 is drawn at
    // 0.25.
    tint.a *= static_cast<float>(opacity);
    centred(canvas, dust_frame(frame), at, side, tint);
}

void impact(engine::CanvasItem& canvas, engine::Vector2 at, double side, engine::Color tint) {
    static const std::shared_ptr<engine::Texture> picture =
        engine::ResourceCache::load<engine::Texture>("events/dungeon/baked/impact.png");
    centred(canvas, picture, at, side, tint);
}

}  // namespace attack_pictures
