// Bakes the ground atlases of the outdoor maps, each 512 × 512 with sixteen 128 px tiles in a 4 × 4 grid, tile m at
// column m mod 4, row m div 4. A tile's corner mask m says which of its corners are inside (bit 0 top-left, 1
// top-right, 2 bottom-right, 3 bottom-left); the inside fills where the corners' bilinear blend passes one half, so
// neighbouring tiles meet in smooth shapes. Drawn at 32 art pixels a tile and scaled by 4 (the game shows the tiles
// at 32 px).
// - "forest_ground_clean.png": meadow with dirt roads inside. Every road pixel has more red than green and no
//   meadow pixel has, since the maps cut coast and pond shapes from that rule.
// - "desert_trail_clean.png": sand with trodden trails; "desert_ground_clean.png": sand with oasis water inside.
// - "snow_trail_clean.png": snow with trodden trails; "snow_ice_clean.png": snow with clear ice inside;
//   "snow_coast_clean.png": a snowy shore with cold sea inside, so tile 0 is all shore and tile 15 all sea.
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

// Snow: white with blue hollows and sparkles.
engine::Color snow_texel(int x, int y) {
    x &= 31;
    y &= 31;
    const uint32_t h = hash(x, y, 13) % 100;
    if (h < 4) return bake::ramps::BONE.mid;
    if (h < 6) return bake::rgb(0xffffff);
    if ((x + 2 * y) % 19 == 0) return bake::ramps::ICE.highlight;
    return bake::ramps::BONE.highlight;
}
// Trodden snow: greyer, with boot prints.
engine::Color trodden_snow_texel(int x, int y) {
    x &= 31;
    y &= 31;
    const uint32_t h = hash(x, y, 17) % 100;
    if (h < 8) return bake::ramps::BONE.dark;
    if ((x % 8 == 1 || x % 8 == 2) && y % 9 < 2) return bake::ramps::BONE.dark;
    return bake::ramps::BONE.light;
}
// Clear ice: pale blue with long cracks.
engine::Color ice_texel(int x, int y) {
    x &= 31;
    y &= 31;
    if ((x + y) % 23 == 0 || (x * 3 + 31 - y) % 29 == 0) return bake::ramps::ICE.highlight;
    return hash(x, y, 19) % 100 < 6 ? bake::ramps::ICE.mid : bake::ramps::ICE.light;
}
// The cold sea: deep blue with pale wave crests.
engine::Color cold_sea_texel(int x, int y) {
    x &= 31;
    y &= 31;
    if ((y * 2 + (x / 6)) % 13 == 0 && hash(x, y, 23) % 3 != 0) return bake::ramps::ICE.mid;
    return hash(x, y, 29) % 100 < 8 ? bake::ramps::BLUE.mid : bake::ramps::ICE.dark;
}
// A snowy shore of packed snow and grey shingle.
engine::Color shore_snow_texel(int x, int y) {
    x &= 31;
    y &= 31;
    const uint32_t h = hash(x, y, 31) % 100;
    if (h < 10) return bake::ramps::STONE.light;
    if (h < 14) return bake::ramps::STONE.mid;
    return bake::ramps::BONE.light;
}

void bake_tiles(bake::BakeOutput& out) {
    out.write_picture("new map tileset/forest_ground_clean.png",
                      *atlas(bake::meadow_texel, bake::dirt_texel, bake::ramps::WOOD.dark, bake::ramps::MEADOW.dark));
    out.write_picture("new map tileset/desert_trail_clean.png",
                      *atlas(dune_texel, trodden_texel, bake::ramps::SAND.dark, bake::ramps::SAND.mid));
    out.write_picture("new map tileset/desert_ground_clean.png",
                      *atlas(dune_texel, oasis_texel, bake::ramps::TEAL.dark, bake::ramps::SAND.mid));
    out.write_picture("new map tileset/snow_trail_clean.png",
                      *atlas(snow_texel, trodden_snow_texel, bake::ramps::BONE.mid, bake::ramps::BONE.light));
    out.write_picture("new map tileset/snow_ice_clean.png",
                      *atlas(snow_texel, ice_texel, bake::ramps::ICE.mid, bake::ramps::BONE.mid));
    out.write_picture("new map tileset/snow_coast_clean.png",
                      *atlas(shore_snow_texel, cold_sea_texel, bake::ramps::ICE.highlight, bake::ramps::STONE.mid));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_tiles); }
