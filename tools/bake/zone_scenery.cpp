// Bakes the default scenery pictures of the zones, "stages/processed/<zone>_<kind>.png": every forest kind of the
// Castle grounds (the generated maps place them without pictures of their own) and the pieces of the fixed maps of
// the caverns, the sands and the frostmarch, each in its zone's palette. Drawn in art pixels and scaled by 2, lit
// from the upper left, no outline (the scenery shader draws it), standing on the bottom rows.

#include <functional>
#include <string>

#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/scenery.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Art;
using bake::block;
using bake::canvas;
using bake::Ramp;
using engine::Color;
using engine::Image;
namespace ramps = bake::ramps;

// Draws each scenery piece on a small canvas of its own and hands it to a local helper, put, which
// doubles it and writes it under its zone number and kind. The barrel, dead tree and rock shapes
// are functions because several pictures use them, recoloured through the ramp or resized through
// the arguments they get. Within a zone's block the variable art is reused for one canvas after
// another, so a picture must be put before art is assigned again. Details such as berries or lids
// are painted after the body they lie on.
void barrel(Image& art, int cx, int bottom, const Ramp& wood) {
    for (int y = 0; y < 24; ++y) {
        // The half width is 8, or 7 in rows 0 to 2 and 21 to 23, which rounds both ends. A full
        // row is 17 pixels: five light, seven mid, five dark.
        const int w = 8 - (y < 3 || y > 20 ? 1 : 0);
        for (int x = -w; x <= w; ++x) art.set_pixel(cx + x, bottom - 24 + y, x < -3 ? wood.light : (x > 3 ? wood.dark : wood.mid));
    }
    // The hoops lie on rows 3 and 20 of the barrel, the first and last at full width, so their 17
    // pixels end flush with the wood.
    for (const int y : {bottom - 21, bottom - 4}) art.fill_rect({cx - 8, y, 17, 1}, ramps::STONE.dark);
}

Art dead_tree(const Ramp& bark) {
    auto art = canvas(42, 68);
    art->fill_rect({19, 24, 5, 42}, bark.mid);
    art->fill_rect({19, 24, 1, 42}, bark.light);
    // The branches start at x = 21, inside the trunk's columns 19 to 23, so they grow out of it
    // without a gap.
    bake::draw_line(*art, {21, 34}, {8, 14}, bark.mid, 2);
    bake::draw_line(*art, {21, 30}, {35, 10}, bark.dark, 2);
    bake::draw_line(*art, {21, 26}, {20, 4}, bark.mid, 2);
    return art;
}

Art rock(int w, int h, const Ramp& stone) {
    auto art = canvas(w, h);
    // Three overlapping circles, derived from the size by whole-number division. For 38 by 32 they
    // are (19, 22) with radius 11, (12, 24) with 9 and (26, 24) with 8, which reach the canvas's
    // lower edge, so the rock sits flat on the ground.
    bake::paint_blob(*art, {{w / 2, h - h / 3, h / 3 + 1}, {w / 3, h - h / 4, h / 4 + 1}, {w - w / 3, h - h / 4, h / 4}}, stone);
    return art;
}

void bake_zone_scenery(bake::BakeOutput& out) {
    const auto put = [&](int zone, const std::string& kind, const Art& art) {
        // put(2, "rock", ...) writes stages/processed/2_rock.png, and a 38 by 32 canvas becomes 76
        // by 64.
        out.write_picture("stages/processed/" + std::to_string(zone) + "_" + kind + ".png", *bake::upscaled(*art, 2));
    };
    // Castle grounds.
    {
        auto art = canvas(50, 70);
        bake::paint_tree(*art, {25, 68}, 20, ramps::MEADOW, ramps::WOOD);
        put(0, "tree", art);
        art = canvas(58, 71);
        bake::paint_tree(*art, {29, 69}, 23, ramps::OLIVE, ramps::WOOD);
        put(0, "tree2", art);
        art = canvas(50, 74);
        bake::paint_pine(*art, {25, 72}, 68, ramps::MEADOW, false);
        put(0, "pine", art);
        put(0, "deadtree", dead_tree(ramps::WOOD));
        art = canvas(38, 36);
        bake::paint_blob(*art, {{19, 20, 13}, {9, 25, 7}, {29, 25, 7}}, ramps::MEADOW);
        for (const auto& [x, y] : {std::pair{12, 15}, {20, 11}, {26, 18}, {15, 24}, {27, 26}}) art->fill_rect({x, y, 2, 2}, ramps::RED.light);
        put(0, "bush_berry", art);
        art = canvas(38, 38);
        bake::paint_blob(*art, {{19, 21, 13}, {9, 26, 7}, {29, 26, 7}}, ramps::MEADOW);
        for (const auto& [x, y] : {std::pair{12, 16}, {21, 12}, {27, 19}, {16, 25}}) art->fill_rect({x, y, 2, 2}, ramps::GOLD.highlight);
        put(0, "bush_flower", art);
        art = canvas(36, 34);
        bake::paint_blob(*art, {{18, 19, 12}, {8, 24, 7}, {28, 24, 7}}, ramps::MEADOW);
        put(0, "bush", art);
        art = canvas(36, 40);
        for (int frond = -3; frond <= 3; ++frond) {
            // Seven fronds fan out from (18, 38). The outer ones end lower: frond 0 reaches (18,
            // 6), frond -3 (3, 18) and frond 3 (33, 18).
            bake::draw_line(*art, {18, 38}, {18 + frond * 5, 6 + std::abs(frond) * 4}, frond < 0 ? ramps::MEADOW.light : ramps::MEADOW.mid, 2);
        }
        put(0, "fern", art);
        put(0, "rock_big", rock(52, 46, ramps::STONE));
        put(0, "rock", rock(38, 32, ramps::STONE));
        art = canvas(78, 32);
        block(*art, 4, 12, 66, 16, ramps::WOOD);
        // The cut end covers the block's right edge, so the log looks round there.
        bake::fill_ellipse(*art, {64, 11, 12, 18}, ramps::WOOD.light);
        bake::fill_ellipse(*art, {67, 15, 6, 10}, ramps::WOOD.mid);
        put(0, "log", art);
        art = canvas(40, 28);
        block(*art, 8, 10, 24, 16, ramps::WOOD);
        // The lid spans rows 6 to 13 and so hides the block's straight top edge at row 10.
        bake::fill_ellipse(*art, {8, 6, 24, 8}, ramps::WOOD.light);
        put(0, "stump", art);
        art = canvas(24, 30);
        barrel(*art, 12, 28, ramps::WOOD);
        put(0, "wood_barrel", art);
        art = canvas(60, 30);
        for (const int x : {4, 28, 52}) block(*art, x, 4, 5, 24, ramps::WOOD);
        // The rails are 53 long to end flush with the last post, whose columns are 52 to 56.
        art->fill_rect({4, 10, 53, 3}, ramps::WOOD.light);
        art->fill_rect({4, 19, 53, 3}, ramps::WOOD.mid);
        put(0, "fence", art);
        art = canvas(28, 28);
        block(*art, 2, 4, 24, 22, ramps::WOOD);
        bake::draw_line(*art, {3, 5}, {24, 24}, ramps::WOOD.light);
        put(0, "crate", art);
    }
    // Water caverns.
    {
        put(2, "rock_big", rock(52, 46, bake::scenery_ramps::DARK_WATER));
        put(2, "rock", rock(38, 32, ramps::TEAL));
        auto art = canvas(30, 36);
        bake::paint_mushroom(*art, {15, 34}, 22, ramps::TEAL, 0.6F);
        put(2, "mushroom", art);
    }
    // Sunken sands.
    {
        auto art = canvas(56, 86);
        bake::paint_palm(*art, {24, 84}, 76, 6, ramps::OLIVE, ramps::WOOD);
        put(3, "palm", art);
        art = canvas(48, 56);
        bake::paint_column(*art, {12, 54}, 10, 40, false, {ramps::SAND.dark, ramps::SAND.mid, ramps::SAND.light, ramps::SAND.highlight});
        bake::paint_column(*art, {34, 54}, 10, 22, true, {ramps::SAND.dark, ramps::SAND.mid, ramps::SAND.light, ramps::SAND.highlight});
        // The plinth is painted last, over rows 48 to 53, to hide the feet of both columns.
        block(*art, 4, 48, 40, 6, {ramps::ORANGE.dark, ramps::SAND.mid, ramps::SAND.light, ramps::SAND.highlight});
        put(3, "ruin", art);
        art = canvas(24, 30);
        barrel(*art, 12, 28, ramps::WOOD);
        put(3, "barrel", art);
    }
    // Frostmarch.
    {
        auto art = canvas(50, 74);
        bake::paint_pine(*art, {25, 72}, 68, ramps::TEAL, true);
        put(4, "pine", art);
        put(4, "rock", rock(38, 32, ramps::ICE));
        // The castle's dead tree again, in stone colours.
        put(4, "deadtree", dead_tree(ramps::STONE));
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_zone_scenery); }
