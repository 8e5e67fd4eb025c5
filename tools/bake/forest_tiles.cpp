// Bakes the ground atlases of the outdoor maps, each 512 × 512 with sixteen 128 px tiles in a 4 × 4 grid, tile m at
// column m mod 4, row m div 4. A tile's corner mask m says which of its corners are inside (bit 0 top-left, 1
// top-right, 2 bottom-right, 3 bottom-left); the inside fills where the corners' bilinear blend passes one half, so
// neighbouring tiles meet in smooth shapes. Drawn at 32 art pixels a tile and scaled by 4 (the game shows the tiles
// at 32 px).
// - "forest_ground_clean.png": meadow with dirt roads inside. Every road pixel has more red than green and no
//   meadow pixel has, since the maps cut coast and pond shapes from that rule.
// - "desert_trail_clean.png": sand with trodden trails; "desert_ground_clean.png": sand with oasis water inside.
#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/parts.h"

namespace {

constexpr int ART = 32;

using Texel = engine::Color (*)(int x, int y);

// Inside where the corners' blend passes one half, with a rim of `inner_rim` just inside and `outer_rim` outside.
std::shared_ptr<engine::Image> tile(int mask, Texel outside, Texel inside, engine::Color inner_rim,
                                    engine::Color outer_rim) {
    auto art = engine::Image::create(ART, ART, engine::Image::Format::RGBA8);
    const auto corner = [mask](int bit) { return (mask >> bit) & 1 ? 1.0F : 0.0F; };
    for (int y = 0; y < ART; ++y) {
        for (int x = 0; x < ART; ++x) {
            const float u = (static_cast<float>(x) + 0.5F) / ART;
            const float v = (static_cast<float>(y) + 0.5F) / ART;
            const float road =
                corner(0) * (1 - u) * (1 - v) + corner(1) * u * (1 - v) + corner(2) * u * v + corner(3) * (1 - u) * v;
            engine::Color colour = outside(x, y);
            if (road > 0.5F) {
                colour = road < 0.56F ? inner_rim : inside(x, y);
            } else if (road > 0.44F) {
                colour = outer_rim;
            }
            art->set_pixel(x, y, colour);
        }
    }
    return bake::upscaled(*art, 4);
}

std::shared_ptr<engine::Image> atlas(Texel outside, Texel inside, engine::Color inner_rim, engine::Color outer_rim) {
    auto sheet = engine::Image::create(512, 512, engine::Image::Format::RGBA8);
    for (int m = 0; m < 16; ++m) {
        const auto piece = tile(m, outside, inside, inner_rim, outer_rim);
        sheet->blit_rect(*piece, {0, 0, 128, 128}, {(m % 4) * 128, (m / 4) * 128});
    }
    return sheet;
}

uint32_t hash(int x, int y, uint32_t salt) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393U + static_cast<uint32_t>(y) * 668265263U + salt * 2246822519U;
    h = (h ^ (h >> 13)) * 1274126177U;
    return h ^ (h >> 16);
}

// Dune sand: the sand ramp with wind streaks and a sparse scatter of grains.
engine::Color dune_texel(int x, int y) {
    x &= 31;
    y &= 31;
    const uint32_t h = hash(x, y, 3) % 100;
    if (h < 5) return bake::ramps::SAND.highlight;
    if (h < 9) return bake::ramps::SAND.mid;
    if ((y + (x / 8)) % 11 == 0 && h < 70) return bake::rgb(0xd7ae78);
    return bake::ramps::SAND.light;
}
// A trodden trail: darker, packed sand with footprints.
engine::Color trodden_texel(int x, int y) {
    x &= 31;
    y &= 31;
    const uint32_t h = hash(x, y, 7) % 100;
    if (h < 6) return bake::ramps::SAND.dark;
    if ((x % 8 == 2 || x % 8 == 3) && y % 10 < 2) return bake::ramps::WOOD.light;
    return bake::ramps::SAND.mid;
}
// Oasis water: teal with a few glints.
engine::Color oasis_texel(int x, int y) {
    x &= 31;
    y &= 31;
    const uint32_t h = hash(x, y, 11) % 100;
    if (h < 3) return bake::ramps::TEAL.highlight;
    if ((y * 3 + x) % 17 == 0) return bake::ramps::TEAL.light;
    return bake::ramps::TEAL.mid;
}

void bake_tiles(bake::BakeOutput& out) {
    out.write_picture("new map tileset/forest_ground_clean.png",
                      *atlas(bake::meadow_texel, bake::dirt_texel, bake::ramps::WOOD.dark, bake::ramps::MEADOW.dark));
    out.write_picture("new map tileset/desert_trail_clean.png",
                      *atlas(dune_texel, trodden_texel, bake::ramps::SAND.dark, bake::ramps::SAND.mid));
    out.write_picture("new map tileset/desert_ground_clean.png",
                      *atlas(dune_texel, oasis_texel, bake::ramps::TEAL.dark, bake::ramps::SAND.mid));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_tiles); }
