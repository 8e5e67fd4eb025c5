// Bakes the Water caverns' scenery: the prop atlas, a 4 × 4 grid of standing pieces that replace the forest kinds on
// the cavern island (boulders, stalagmites, glowing mushrooms and crystals, cave ferns, fallen slabs), and the
// continuous cliff wall whose top quarter is also the cave roof. Drawn in art pixels and scaled up by a whole factor,
// lit from the upper left, without outline (the scenery shader draws it).

#include <string>

#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/noise.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/scenery.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Art;
using bake::canvas;
using bake::Ramp;
using engine::Image;
namespace ramps = bake::ramps;

constexpr int CELL = 64;  // art pixels of one atlas cell
constexpr int SCALE = 4;  // 256 px cells
constexpr Ramp SLATE{bake::rgb(0x1b2a30), bake::rgb(0x2f4a50), bake::rgb(0x4c7470), bake::rgb(0x86b4a8)};
constexpr Ramp MOSS{bake::rgb(0x123f45), bake::rgb(0x2c6a52), bake::rgb(0x4f9a6a), bake::rgb(0x8ad9a3)};

void stalagmite(Image& art, int cx, int bottom, int half, int height, const Ramp& stone) {
    for (int y = 0; y < height; ++y) {
        const int w = 1 + (half * y) / height;
        for (int x = -w; x <= w; ++x) {
            const engine::Color colour = x < -w / 2 ? stone.light : (x > w / 2 ? stone.dark : stone.mid);
            art.set_pixel(cx + x, bottom - height + y, colour);
        }
    }
    for (int y = bottom - height + 4; y < bottom - 2; y += 6) bake::rect(art, cx - 1, y, 1, 2, stone.highlight);
}

void crystal(Image& art, int cx, int bottom, int height, const Ramp& glow) {
    for (int y = 0; y < height; ++y) {
        const int w = y < 3 ? y : 3;
        for (int x = -w; x <= w; ++x) art.set_pixel(cx + x, bottom - height + y, x < 0 ? glow.light : glow.mid);
        art.set_pixel(cx, bottom - height + y, glow.highlight);
    }
}

void fern(Image& art, int cx, int bottom, const Ramp& leaves) {
    for (int i = -3; i <= 3; ++i) {
        bake::draw_line(art, {cx, bottom - 1}, {cx + i * 6, bottom - 16 + (i < 0 ? -i : i) * 2},
                        i < 0 ? leaves.light : leaves.mid, 2);
    }
    bake::rect(art, cx - 6, bottom - 3, 12, 3, leaves.dark);
}

// Cells 0..7 stand in for the forest kinds (see the cavern generator); 8..15 are the same families reshaped.
void prop_cell(Image& art, int cell) {
    const int cx = CELL / 2;
    const int bottom = CELL - 2;
    switch (cell % 8) {
        case 0:  // boulder
            bake::paint_blob(
                art, {{cx, bottom - 12, 12 + cell / 8 * 2}, {cx - 10, bottom - 7, 8}, {cx + 11, bottom - 6, 7}}, SLATE);
            bake::rect(art, cx - 16, bottom - 1, 32, 1, ramps::TEAL.highlight);
            break;
        case 1:  // broken stalagmite stump
            stalagmite(art, cx, bottom, 12, 22 + cell / 8 * 4, ramps::STONE);
            bake::rect(art, cx - 7, bottom - 22 - cell / 8 * 4, 14, 3, ramps::STONE.light);
            bake::paint_blob(art, {{cx - 12, bottom - 4, 4}, {cx + 12, bottom - 3, 3}}, SLATE);
            break;
        case 2:  // giant glowing mushroom (stands where trees stood)
            bake::paint_mushroom(art, {cx, bottom}, 40 - cell / 8 * 6, ramps::TEAL, 0.5F);
            break;
        case 3:  // tall stalagmite (stands where pines stood)
            stalagmite(art, cx, bottom, 10, 56, SLATE);
            stalagmite(art, cx + 12, bottom, 5, 26 + cell / 8 * 6, ramps::STONE);
            break;
        case 4:  // crystal cluster
            crystal(art, cx, bottom, 28 - cell / 8 * 4, ramps::VIOLET);
            crystal(art, cx - 9, bottom, 18, ramps::ICE);
            crystal(art, cx + 9, bottom, 14, ramps::VIOLET);
            bake::paint_blob(art, {{cx, bottom - 2, 6}}, SLATE);
            break;
        case 5:  // cluster of small glowing mushrooms
            bake::paint_mushroom(art, {cx - 10, bottom}, 14, ramps::ICE, 0.3F);
            bake::paint_mushroom(art, {cx + 8, bottom}, 18 - cell / 8 * 4, ramps::TEAL, 0.3F);
            bake::paint_mushroom(art, {cx, bottom - 2}, 10, ramps::ICE, 0.2F);
            break;
        case 6:  // cave fern
            fern(art, cx, bottom, cell < 8 ? MOSS : ramps::TEAL);
            break;
        default:  // fallen stone slab
            bake::block(art, cx - 26, bottom - 12 - cell / 8 * 2, 52, 12 + cell / 8 * 2, SLATE);
            bake::rect(art, cx - 20, bottom - 8, 3, 2, MOSS.mid);
            bake::rect(art, cx + 10, bottom - 6, 5, 2, MOSS.light);
            break;
    }
}

Art prop_atlas() {
    auto atlas = canvas(4 * CELL * SCALE, 4 * CELL * SCALE);
    for (int cell = 0; cell < 16; ++cell) {
        auto art = canvas(CELL, CELL);
        prop_cell(*art, cell);
        const Art big = bake::upscaled(*art, SCALE);
        atlas->blit_rect(*big, {0, 0, big->width(), big->height()},
                         {(cell % 4) * CELL * SCALE, (cell / 4) * CELL * SCALE});
    }
    return atlas;
}

// The cliff: a roof band of dark rock on top, then the lit cliff face, ending in a ragged foot with stalactite teeth so
// the lake shows between them.
Art continuous_cliff() {
    constexpr int W = 320;
    constexpr int H = 200;
    auto art = canvas(W, H);
    const bake::ValueNoise noise(2027);
    bake::paint_cave_rock(*art, noise, {0, 0, W, H / 4}, true);
    bake::paint_cave_rock(*art, noise, {0, H / 4, W, H - H / 4 - 24}, false);
    for (int x = 0; x < W; ++x) {
        const int tooth = (x * 7) % 23 < 9 ? 14 + (x * 13) % 10 : 4 + (x * 5) % 6;
        for (int y = H - 24; y < H - 24 + tooth; ++y)
            art->set_pixel(x, y, y > H - 24 + tooth - 3 ? SLATE.dark : SLATE.mid);
    }
    for (int x = 0; x < W; x += 37) bake::draw_line(*art, {x + 10, H / 4 + 8}, {x + 22, H - 34}, SLATE.dark, 1);
    bake::rect(*art, 0, H / 4, W, 2, SLATE.highlight);
    return bake::upscaled(*art, 2);
}

void bake_water_cavern_art(bake::BakeOutput& out) {
    out.write_picture("new map tileset/Water Cavern Prop Atlas.png", *prop_atlas());
    out.write_picture("new map tileset/Water Cavern Continuous Cliff.png", *continuous_cliff());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_water_cavern_art); }
