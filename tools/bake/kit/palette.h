#pragma once
// The one palette of the game's art: a ramp per hue for characters, items and scenery, the outline of characters
// and items, and the interface colours of the game's own tables. Shading steps along a ramp, never between ramps.

#include <array>
#include <cstdint>

#include "engine/core/geometry.h"

namespace bake {

constexpr engine::Color rgb(uint32_t hex) {
    return engine::Color::from_rgba8(static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
                                     static_cast<uint8_t>(hex));
}

// Four steps of one hue, from the side turned away from the light to the edge that catches it.
struct Ramp {
    engine::Color dark;
    engine::Color mid;
    engine::Color light;
    engine::Color highlight;
};

namespace ramps {
inline constexpr Ramp RED{rgb(0x5a1a22), rgb(0xa3303a), rgb(0xd95a4e), rgb(0xf59a82)};
inline constexpr Ramp ORANGE{rgb(0x6b2f14), rgb(0xb9582a), rgb(0xe88a3c), rgb(0xf9c27a)};
inline constexpr Ramp GOLD{rgb(0x6a4a12), rgb(0xb98a26), rgb(0xe8c049), rgb(0xfbe9a0)};
inline constexpr Ramp MEADOW{rgb(0x1f4a2c), rgb(0x3a7d3a), rgb(0x6db24a), rgb(0xb5e07a)};
inline constexpr Ramp OLIVE{rgb(0x3b3f1c), rgb(0x66702e), rgb(0x97a047), rgb(0xc9cf7f)};
inline constexpr Ramp TEAL{rgb(0x123f45), rgb(0x1f6f6e), rgb(0x3aa597), rgb(0x8ad9c3)};
inline constexpr Ramp BLUE{rgb(0x1b2a5a), rgb(0x2f4f9a), rgb(0x4f83d1), rgb(0x9cc6f2)};
inline constexpr Ramp ICE{rgb(0x1e4f6a), rgb(0x3a8fb0), rgb(0x6fd0e0), rgb(0xc8f4f6)};
inline constexpr Ramp VIOLET{rgb(0x321c52), rgb(0x5e3592), rgb(0x9156cc), rgb(0xc37bff)};
inline constexpr Ramp WOOD{rgb(0x3b2418), rgb(0x6b4429), rgb(0x9c6a3e), rgb(0xcf9f68)};
inline constexpr Ramp STONE{rgb(0x2c2d33), rgb(0x55575f), rgb(0x8a8c92), rgb(0xc4c5c7)};
inline constexpr Ramp SAND{rgb(0x7a5a3a), rgb(0xb98d5e), rgb(0xe2c08d), rgb(0xf6e6c0)};
inline constexpr Ramp BONE{rgb(0x6f7686), rgb(0xa4acb9), rgb(0xd6dce4), rgb(0xfbfcfd)};
}  // namespace ramps

// The master palette, ramp by ramp.
inline constexpr std::array<Ramp, 13> MASTER_RAMPS{
    ramps::RED,  ramps::ORANGE, ramps::GOLD,  ramps::MEADOW, ramps::OLIVE, ramps::TEAL, ramps::BLUE,
    ramps::ICE,  ramps::VIOLET, ramps::WOOD,  ramps::STONE,  ramps::SAND,  ramps::BONE,
};

// The 1-art-pixel outline of characters and items (scenery gets its outline from a shader instead).
inline constexpr engine::Color OUTLINE = rgb(0x211c21);
// Text on dark panels.
inline constexpr engine::Color LIGHT_TEXT = rgb(0xfff1c6);

struct BorderTier {
    engine::Color background;
    engine::Color panel;
    engine::Color edge;
    engine::Color accent;
    engine::Color muted;
};

namespace border_tiers {
inline constexpr BorderTier WOOD{rgb(0x21150e), rgb(0x302319), rgb(0x76563a), rgb(0xf6d299), rgb(0xd3b996)};
inline constexpr BorderTier IRON{rgb(0x171b1c), rgb(0x293032), rgb(0x687578), rgb(0xe1e6da), rgb(0xadbabc)};
inline constexpr BorderTier GOLD{rgb(0x241d0c), rgb(0x38301b), rgb(0xad8535), rgb(0xffe395), rgb(0xd4bd79)};
inline constexpr BorderTier DIAMOND{rgb(0x101e24), rgb(0x20353f), rgb(0x518c9b), rgb(0xb9f5f0), rgb(0x96c3cf)};
inline constexpr BorderTier BLOODMETAL{rgb(0x230f13), rgb(0x391e26), rgb(0x914654), rgb(0xffbcc0), rgb(0xcc939f)};
}  // namespace border_tiers

// Wood, iron, gold, diamond, bloodmetal.
inline constexpr std::array<BorderTier, 5> BORDER_TIERS{border_tiers::WOOD, border_tiers::IRON, border_tiers::GOLD,
                                                        border_tiers::DIAMOND, border_tiers::BLOODMETAL};
// Set gear, COMMON to LEGENDARY.
inline constexpr std::array<engine::Color, 5> SET_GEAR_TIERS{rgb(0xaaa9a4), rgb(0x6bd685), rgb(0x70aaff),
                                                             rgb(0xcc8aff), rgb(0xffd66b)};
// Run items, Common to Legendary.
inline constexpr std::array<engine::Color, 5> RUN_ITEM_TIERS{rgb(0xa7a7a7), rgb(0x55c96b), rgb(0x4d91ff),
                                                             rgb(0xb76bdf), rgb(0xf29a38)};

}  // namespace bake
