// Bakes "new map tileset/shoreline tileset.png": a 1024 × 1024 atlas of 16 × 16 cells of 64 px from which the radial
// island cuts its coast strips. Each cell runs from inland at the top to the sea at the bottom: cell (2, 1) is the
// land edge (meadow giving way to sand), cell (11, 4) the water edge (wet sand, a foam line, shallows). The other
// cells hold plain meadow, sand, shallows and deep water by row, so the atlas reads as one family.

#include <cmath>

#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/output.h"

namespace {

namespace ramps = bake::ramps;
constexpr int CELL = 64;

engine::Color land_edge(int x, int y) {
    const int edge = 26 + static_cast<int>(std::lround(3.0 * std::sin(x * 0.2)));
    if (y < edge) return bake::meadow_texel(x, y);
    if (y < edge + 2) return ramps::OLIVE.mid;
    return y > 56 ? ramps::SAND.mid : bake::sand_texel(x, y);
}

engine::Color water_edge(int x, int y) {
    const int foam = 24 + static_cast<int>(std::lround(2.0 * std::sin(x * 0.3)));
    if (y < foam - 6) return ramps::SAND.mid;
    if (y < foam) return ramps::SAND.dark;
    if (y < foam + 3) return (x + y) % 4 == 0 ? ramps::TEAL.highlight : bake::rgb(0xb4dfcb);
    return bake::shallow_texel(x, y);
}

engine::Color plain(int row, int x, int y) {
    if (row < 4) return bake::meadow_texel(x, y);
    if (row < 8) return bake::sand_texel(x, y);
    if (row < 12) return bake::shallow_texel(x, y);
    return bake::open_sea_texel(x, y);
}

void bake_shoreline(bake::BakeOutput& out) {
    auto atlas = engine::Image::create(16 * CELL, 16 * CELL, engine::Image::Format::RGBA8);
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            for (int y = 0; y < CELL; ++y) {
                for (int x = 0; x < CELL; ++x) {
                    engine::Color colour = plain(row, x, y);
                    if (column == 2 && row == 1) colour = land_edge(x, y);
                    if (column == 11 && row == 4) colour = water_edge(x, y);
                    atlas->set_pixel(column * CELL + x, row * CELL + y, colour);
                }
            }
        }
    }
    out.write_picture("new map tileset/shoreline tileset.png", *atlas);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_shoreline); }
