/*
 * Keeps the clock and the result of one spin and turns them into the symbol each reel displays.
 * prepare comes first: it stores the result and zeroes the clock that advance then adds frame time
 * to. draw asks shown for every reel's symbol and changes no state, so it can be called at any
 * moment, before, during or after the spin.
 */
#include "Scripts/minigames/mining_reels.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Scripts/pages/reward_icons.h"
#include "engine/canvas/canvas_item.h"
#include "engine/core/resource_cache.h"
#include "engine/render/texture.h"

namespace {

constexpr engine::Color BODY = engine::Color::from_rgba8(0x23, 0x1b, 0x28);
constexpr engine::Color INNER = engine::Color::from_rgba8(0x4e, 0x3d, 0x4f);
constexpr engine::Color FRAME = engine::Color::from_rgba8(0xd7, 0xb3, 0x77);

// Symbols 1 and 4 share one icon. An unknown symbol gives null, and draw then leaves that reel
// empty.
std::shared_ptr<engine::Texture> symbol_art(int64_t symbol) {
    switch (symbol) {
        case 0: return engine::ResourceCache::load<engine::Texture>(reward_icons::CUBES);
        case 2: return engine::ResourceCache::load<engine::Texture>(reward_icons::BURSTS);
        case 3: return engine::ResourceCache::load<engine::Texture>(reward_icons::GEMS);
        case 1:
        case 4: return reward_icons::texture("warden_keys");
        default: return nullptr;
    }
}

}  // namespace

void MiningReels::prepare(int64_t seed, int64_t version) {
    result_ = minigame_progress::mining_result(seed, version);
    version_ = version;
    has_result_ = true;
    time_ = 0.0;
}

bool MiningReels::advance(double delta, bool reduced_motion) {
    time_ += delta;
    return time_ >= (reduced_motion ? REDUCED_SPIN_SECONDS : SPIN_SECONDS);
}

int64_t MiningReels::shown(size_t reel, bool spinning, bool reduced_motion) const {
    const auto index = static_cast<int64_t>(reel);
    // Until prepare has run, the reels show their own indices 0, 1 and 2.
    if (!has_result_) return index;
    // The reels stop at 1.0, 1.5 and 2.0 seconds. The last equals SPIN_SECONDS, so the two must
    // change together.
    if (spinning && !reduced_motion && time_ < 1.0 + 0.5 * static_cast<double>(reel)) {
        const int64_t symbols = version_ == 1 ? 4 : 5;
        // At 0.5 seconds reel 1 has floor(7.0) + 1 = 8, which is symbol 0 of 4 in version 1 and
        // symbol 3 of 5 in the others.
        return (static_cast<int64_t>(std::floor(time_ * SYMBOLS_PER_SECOND)) + index) % symbols;
    }
    return result_.symbols[reel];
}

void MiningReels::draw(engine::CanvasItem& canvas, engine::Rect2 arena, bool spinning, bool reduced_motion) const {
    // Three reels and two gaps of 8 take 3w + 16, so at least 8 of the arena's width stays free.
    const float w = std::min(90.0F, (arena.size.x - 24.0F) / 3.0F);
    const float h = std::min(120.0F, arena.size.y - 20.0F);
    const engine::Vector2 middle = arena.position + arena.size / 2.0F;
    const float side = std::max(0.0F, std::min(w - 16.0F, h - 16.0F));
    for (size_t reel = 0; reel < 3; ++reel) {
        const float x = middle.x + (static_cast<float>(reel) - 1.0F) * (w + 8.0F) - w / 2.0F;
        const engine::Rect2 body{x, middle.y - h / 2.0F, w, h};
        canvas.draw_rect(body, BODY);
        canvas.draw_rect({body.position + engine::Vector2{3, 3}, body.size - engine::Vector2{6, 6}}, INNER);
        canvas.draw_rect({body.position + engine::Vector2{1.5F, 1.5F}, body.size - engine::Vector2{3, 3}}, FRAME,
                         false, 3.0F);
        if (const std::shared_ptr<engine::Texture> art = symbol_art(shown(reel, spinning, reduced_motion))) {
            canvas.draw_texture_rect(art, {body.position + (body.size - engine::Vector2{side, side}) / 2.0F, {side, side}},
                                     false);
        }
    }
}
