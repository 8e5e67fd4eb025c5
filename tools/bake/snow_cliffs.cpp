// Bakes "new map tileset/snow_cliff_edges.png", the 512 × 24 strip Frostmarch paints around its shore: four 128 px
// faces, one per facing (sea below, left, above, right), each 24 rows from the inland snow cap (top) down the rock
// face to the dark foot at the water (the generator reads row 15 at the waterline). Faces turned from the upper-left
// light are darker; vertical cracks repeat every 128 px so the band tiles along the coast.

#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"

namespace {

using bake::Ramp;
namespace ramps = bake::ramps;

constexpr Ramp FACE{bake::rgb(0x1e3346), bake::rgb(0x3b5a72), bake::rgb(0x6a8ca3), bake::rgb(0xa9c6d6)};

void bake_snow_cliffs(bake::BakeOutput& out) {
    auto strip = bake::canvas(512, 24);
    for (int facing = 0; facing < 4; ++facing) {
        const int lit = facing == 1 || facing == 2 ? 1 : 0;  // faces towards the upper left catch the light
        for (int x = 0; x < 128; ++x) {
            const int column = facing * 128 + x;
            const int cap = 5 + (x * 7 % 11 < 4 ? 1 : 0);
            for (int y = 0; y < 24; ++y) {
                engine::Color colour;
                if (y < cap) {
                    colour = y == cap - 1 ? ramps::ICE.highlight : ramps::BONE.highlight;
                } else if (y < 17) {
                    const bool crack = x % 19 == 3 || (x % 31 == 11 && y > 9);
                    colour = crack ? FACE.dark : (y < 9 ? (lit ? FACE.highlight : FACE.light) : (lit ? FACE.light : FACE.mid));
                } else {
                    colour = y < 20 ? FACE.dark : ramps::BLUE.dark;
                }
                strip->set_pixel(column, y, colour);
            }
        }
    }
    out.write_picture("new map tileset/snow_cliff_edges.png", *strip);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_snow_cliffs); }
