// Bakes Frostmarch's scenery under "new map tileset/snow/": the trees, stumps, rocks, ice crystals and icicle
// spires of its clutter, the frozen ground details and camp leftovers, and the three causeway pieces (the shore
// piece, the middle planks and the platform before the portal). Drawn in art pixels and scaled by 2, lit from the
// upper left, without outline (the scenery shader draws it), standing on the bottom rows.

#include <string>
#include <vector>

#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/scenery.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Art;
using bake::canvas;
using bake::rect;
using bake::Ramp;
using engine::Image;
namespace ramps = bake::ramps;

// Four colours from darkest to lightest, shared by the pines and the shrub, so a change here
// recolours all the greenery together.
constexpr Ramp NEEDLES{bake::rgb(0x14333a), bake::rgb(0x24525a), bake::rgb(0x3f7a78), bake::rgb(0x79b0a4)};
// Shared by the bare tree, the stump and the log, and also by the causeway's stringers and posts,
// so a change here alters the bridge pieces too.
constexpr Ramp FROST_BARK{bake::rgb(0x3b2a26), bake::rgb(0x5d4438), bake::rgb(0x84675a), bake::rgb(0xb5a096)};

// Every drawing function returns through here, so their coordinates are art pixels and the written
// picture is twice the canvas: a 26 × 51 pine becomes 52 × 102.
Art done(const Art& art) { return bake::upscaled(*art, 2); }

// Three rows of snow: two of full width, then a bluish underside one pixel shorter at each end, so
// w = 8 leaves 6 px of ice. w must stay above 2 for the underside to have any width. Callers draw
// it after the object, so that it covers the top edge.
void snow_cap(Image& art, int x, int y, int w) {
    rect(art, x, y, w, 2, ramps::BONE.highlight);
    rect(art, x + 1, y + 2, w - 2, 1, ramps::ICE.highlight);
}

// The tree is anchored at the middle of the bottom row, {13, 50} for a 26 × 51 canvas, and its
// size follows from h, so both pines share this code.
Art pine(int w, int h) {
    auto art = canvas(w, h);
    bake::paint_pine(*art, {w / 2, h - 1}, h - 1, NEEDLES, true);
    return done(art);
}

// The trunk fills rows 14 to 41, down to the last row of the canvas. The three branches start
// inside it, so no gap shows where they join.
Art bare_tree() {
    auto art = canvas(30, 42);
    rect(*art, 13, 14, 4, 28, FROST_BARK.mid);
    rect(*art, 13, 14, 1, 28, FROST_BARK.light);
    bake::draw_line(*art, {15, 24}, {4, 8}, FROST_BARK.mid, 2);
    bake::draw_line(*art, {15, 20}, {26, 5}, FROST_BARK.dark, 2);
    bake::draw_line(*art, {15, 16}, {14, 1}, FROST_BARK.mid, 2);
    // Each strip of snow lies one row above a branch's end point, from one pixel left of x: the
    // branch ending at {4, 8} gets row 7, pixels 3 to 6. Move a branch and its pair here has to
    // move too.
    for (const auto& [x, y] : {std::pair{4, 7}, std::pair{25, 4}, std::pair{13, 0}}) rect(*art, x - 1, y, 4, 1, ramps::BONE.highlight);
    return done(art);
}

// The snowy top is painted after the block because it has to cover the block's straight upper
// edge, which starts at row 5 inside the ellipse's rows 2 to 6.
Art stump() {
    auto art = canvas(16, 14);
    bake::block(*art, 3, 5, 10, 9, FROST_BARK);
    bake::fill_ellipse(*art, {3, 2, 10, 5}, ramps::BONE.highlight);
    return done(art);
}

// The lobes are placed by fractions of the size with integer division: an 18 × 13 pile has them at
// x = 6, 12 and 9. A pile needs h of at least 12, or its snow would start above the picture.
Art boulder(int w, int h, bool pile) {
    auto art = canvas(w, h);
    if (pile) {
        bake::paint_blob(*art, {{w / 3, h - 5, 5}, {2 * w / 3, h - 4, 4}, {w / 2, h - 8, 4}}, ramps::STONE);
    } else {
        bake::paint_blob(*art, {{w / 2, h - h / 2, h / 2 - 1}, {w / 3, h - 6, 6}, {2 * w / 3, h - 5, 6}}, ramps::STONE);
    }
    snow_cap(*art, w / 3, pile ? h - 12 : 1, w / 3);
    return done(art);
}

// Three columns, each at most 5 px wide and set 5 px apart (x = 5, 10, 15), so they stand side by
// side without overlapping and their order doesn't matter.
Art ice_crystals() {
    auto art = canvas(20, 23);
    for (const auto& [x, height] : {std::pair{10, 22}, std::pair{5, 14}, std::pair{15, 16}}) {
        for (int y = 0; y < height; ++y) {
            // Tapers the tip: half is 0, 0 and 1 in the first three rows, then stays 2, which
            // gives widths of 1, 1, 3 and 5.
            const int half = y < 3 ? y / 2 : 2;
            for (int dx = -half; dx <= half; ++dx) {
                art->set_pixel(x + dx, 22 - height + y, dx < 0 ? ramps::ICE.highlight : ramps::ICE.light);
            }
            // Overwrites the rightmost pixel just painted, as the shaded edge; it has to follow
            // the loop over dx.
            art->set_pixel(x + half, 22 - height + y, ramps::ICE.mid);
        }
    }
    return done(art);
}

Art icicle_spire() {
    auto art = canvas(16, 31);
    for (int y = 0; y < 31; ++y) {
        // Multiplying before the integer division makes the width grow in steps: half is 1 at the
        // top and 1 + 180 / 31 = 6 in the last row, so the spire widens from 3 to 13 px.
        const int half = 1 + y * 6 / 31;
        for (int dx = -half; dx <= half; ++dx) art->set_pixel(8 + dx, y, dx < 0 ? ramps::ICE.light : ramps::ICE.mid);
        art->set_pixel(8 - half, y, ramps::ICE.highlight);
    }
    return done(art);
}

Art log() {
    auto art = canvas(34, 15);
    bake::block(*art, 2, 5, 28, 9, FROST_BARK);
    // The pale cut face covers the block's right end, so it must come after the block.
    bake::fill_ellipse(*art, {27, 5, 6, 9}, FROST_BARK.light);
    snow_cap(*art, 4, 3, 22);
    return done(art);
}

Art shrub() {
    auto art = canvas(18, 14);
    bake::paint_blob(*art, {{9, 9, 5}, {5, 10, 4}, {13, 10, 4}}, NEEDLES);
    snow_cap(*art, 5, 3, 8);
    return done(art);
}

Art frozen_grass() {
    auto art = canvas(14, 9);
    // Even blades lean one pixel left and odd ones stand straight, while the tips cycle through
    // rows 2, 3 and 4: blade 3 runs from {8, 8} to {8, 2}, blade 4 from {10, 8} to {9, 3}.
    for (int i = 0; i < 6; ++i) bake::draw_line(*art, {2 + i * 2, 8}, {1 + i * 2 + (i % 2), 2 + i % 3}, i % 2 ? ramps::ICE.light : bake::rgb(0x8fb3a4), 1);
    return done(art);
}

Art snowdrift() {
    auto art = canvas(24, 11);
    bake::fill_ellipse(*art, {0, 3, 24, 8}, ramps::BONE.light);
    // The brighter mound sits up and to the left on the wide one, which leaves the duller snow
    // showing on the side away from the light.
    bake::fill_ellipse(*art, {3, 1, 14, 7}, ramps::BONE.highlight);
    rect(*art, 4, 9, 16, 1, ramps::ICE.mid);
    return done(art);
}

Art barrel() {
    auto art = canvas(12, 15);
    bake::block(*art, 1, 2, 10, 13, ramps::WOOD);
    rect(*art, 1, 4, 10, 1, ramps::STONE.dark);
    rect(*art, 1, 11, 10, 1, ramps::STONE.dark);
    // The block starts at row 2, so the cap's two white rows stand above the lid and its icy row
    // falls on the lid's edge. The crate and the sign use the same offset.
    snow_cap(*art, 1, 0, 10);
    return done(art);
}

Art crate() {
    auto art = canvas(15, 15);
    bake::block(*art, 0, 2, 15, 13, ramps::WOOD);
    bake::draw_line(*art, {1, 3}, {13, 13}, ramps::WOOD.dark, 1);
    snow_cap(*art, 0, 0, 15);
    return done(art);
}

Art planks() {
    auto art = canvas(24, 8);
    bake::block(*art, 0, 1, 22, 3, ramps::WOOD);
    bake::block(*art, 3, 4, 21, 3, ramps::WOOD);
    rect(*art, 6, 1, 8, 1, ramps::BONE.highlight);
    return done(art);
}

Art rope() {
    auto art = canvas(16, 10);
    bake::fill_ellipse(*art, {1, 1, 14, 8}, ramps::SAND.mid);
    bake::fill_ellipse(*art, {4, 3, 8, 4}, ramps::SAND.dark);
    bake::fill_ellipse(*art, {6, 4, 4, 2}, ramps::BONE.light);
    // The coil is painted from the outside in. Its opening is filled with snow colour, not left
    // transparent.
    return done(art);
}

Art sign() {
    auto art = canvas(16, 18);
    // The post starts at row 6, behind the board, which is painted next and hides the post's upper
    // end.
    rect(*art, 7, 6, 2, 12, ramps::WOOD.dark);
    bake::block(*art, 1, 2, 14, 7, ramps::WOOD);
    snow_cap(*art, 1, 0, 14);
    return done(art);
}

// Planks across the causeway between two dark stringers, `posts` on the sides.
Art causeway(int w, int h, bool posts) {
    auto art = canvas(w, h);
    for (int y = 0; y < h; ++y) {
        // Planks are four rows and a dark seam, alternating in tone, so the pattern repeats every
        // 10 rows: row 7 lies in plank 1 and is light, row 9 is a seam. The 40-row pieces hold
        // whole repeats and can be stacked without a break.
        const engine::Color colour = y % 5 == 4 ? ramps::WOOD.dark : (y / 5 % 2 == 0 ? ramps::WOOD.mid : ramps::WOOD.light);
        rect(*art, 3, y, w - 6, 1, colour);
    }
    rect(*art, 0, 0, 3, h, FROST_BARK.dark);
    rect(*art, w - 3, 0, 3, h, FROST_BARK.dark);
    // Starting at 2 and stepping by 10 puts the frost on the middle row of the darker planks only;
    // change the plank height and this step must change with it.
    for (int y = 2; y < h; y += 10) rect(*art, 6, y, w - 12, 1, ramps::BONE.highlight);
    if (posts) {
        // The posts are 4 px wide against the stringers' 3, so they must be painted later to stand
        // out by a pixel on the inner side.
        for (const int x : {0, w - 4}) rect(*art, x, 0, 4, 6, FROST_BARK.mid);
    }
    return done(art);
}

// Sizes here are art pixels, doubled in the file: the platform's 60 × 40 is written as 120 × 80.
void bake_snow_props(bake::BakeOutput& out) {
    const std::string dir = "new map tileset/snow/";
    out.write_picture(dir + "pine.png", *pine(26, 51));
    out.write_picture(dir + "pine_small.png", *pine(20, 35));
    out.write_picture(dir + "bare_tree.png", *bare_tree());
    out.write_picture(dir + "stump.png", *stump());
    out.write_picture(dir + "rock.png", *boulder(30, 24, false));
    out.write_picture(dir + "rocks.png", *boulder(18, 13, true));
    out.write_picture(dir + "ice_crystals.png", *ice_crystals());
    out.write_picture(dir + "icicle_spire.png", *icicle_spire());
    out.write_picture(dir + "log.png", *log());
    out.write_picture(dir + "shrub.png", *shrub());
    out.write_picture(dir + "frozen_grass.png", *frozen_grass());
    out.write_picture(dir + "snowdrift.png", *snowdrift());
    out.write_picture(dir + "barrel.png", *barrel());
    out.write_picture(dir + "crate.png", *crate());
    out.write_picture(dir + "planks.png", *planks());
    out.write_picture(dir + "rope.png", *rope());
    out.write_picture(dir + "sign.png", *sign());
    out.write_picture(dir + "bridge_shore.png", *causeway(50, 36, false));
    out.write_picture(dir + "bridge_middle.png", *causeway(44, 40, false));
    out.write_picture(dir + "bridge_platform.png", *causeway(60, 40, true));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_snow_props); }
