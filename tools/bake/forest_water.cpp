// Bakes "new map tileset/forest_water_clean.png": the 512 × 128 strip of the four island materials, each 128 px
// square and repeating: sand (coasts without a beach colour), shallow sea, open sea (also tiled over the whole
// map) and pond water. Flat palette steps with ripple bands, so water reads apart from land and the deep sea
// from the shallows.

#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/output.h"

namespace {

void bake_water(bake::BakeOutput& out) {
    auto strip = engine::Image::create(512, 128, engine::Image::Format::RGBA8);
    engine::Color (*const materials[4])(int, int) = {bake::sand_texel, bake::shallow_texel, bake::open_sea_texel,
                                                     bake::pond_texel};
    for (int m = 0; m < 4; ++m) {
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) strip->set_pixel(m * 128 + x, y, materials[m](x, y));
        }
    }
    out.write_picture("new map tileset/forest_water_clean.png", *strip);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_water); }
