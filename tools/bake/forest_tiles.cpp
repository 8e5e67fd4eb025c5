// Bakes "new map tileset/forest_ground_clean.png": the 512 × 512 ground atlas of the outdoor maps, sixteen 128 px
// tiles in a 4 × 4 grid, tile m at column m mod 4, row m div 4. A tile's corner mask m says which of its corners are
// road (bit 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left); the road fills where the corners' bilinear
// blend passes one half, so neighbouring tiles meet in smooth paths. Every road pixel has more red than green and
// no meadow pixel has, since the maps cut coast and pond shapes from that rule. Drawn at 32 art pixels a tile and
// scaled by 4 (the game shows the tiles at 32 px).

#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/parts.h"

namespace {

constexpr int ART = 32;

std::shared_ptr<engine::Image> tile(int mask) {
    auto art = engine::Image::create(ART, ART, engine::Image::Format::RGBA8);
    const auto corner = [mask](int bit) { return (mask >> bit) & 1 ? 1.0F : 0.0F; };
    for (int y = 0; y < ART; ++y) {
        for (int x = 0; x < ART; ++x) {
            const float u = (static_cast<float>(x) + 0.5F) / ART;
            const float v = (static_cast<float>(y) + 0.5F) / ART;
            const float road = corner(0) * (1 - u) * (1 - v) + corner(1) * u * (1 - v) + corner(2) * u * v +
                               corner(3) * (1 - u) * v;
            engine::Color colour = bake::meadow_texel(x, y);
            if (road > 0.5F) {
                colour = road < 0.56F ? bake::ramps::WOOD.dark : bake::dirt_texel(x, y);
            } else if (road > 0.44F) {
                colour = bake::ramps::MEADOW.dark;
            }
            art->set_pixel(x, y, colour);
        }
    }
    return bake::upscaled(*art, 4);
}

void bake_tiles(bake::BakeOutput& out) {
    auto atlas = engine::Image::create(512, 512, engine::Image::Format::RGBA8);
    for (int m = 0; m < 16; ++m) {
        const auto piece = tile(m);
        atlas->blit_rect(*piece, {0, 0, 128, 128}, {(m % 4) * 128, (m / 4) * 128});
    }
    out.write_picture("new map tileset/forest_ground_clean.png", *atlas);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_tiles); }
