// Bakes the Sunken sands' scenery under "new map tileset/desert/": the dock pieces the dock geometry measures (walk,
// shore, landing with its pilings at the bottom, drawbridge, the sailing galleon) and the desert clutter (cacti,
// ruins, bones, pots, tumbleweed, rocks, dead shrubs). Drawn in art pixels and scaled by 2, lit from the upper left,
// without outline (the scenery shader draws it), standing on the bottom rows.

#include <string>

#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/scenery.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Art;
using bake::canvas;
using bake::Ramp;
using bake::rect;
using engine::Image;
namespace ramps = bake::ramps;

// Builds each prop on its own small canvas from rectangles, blocks, discs and lines, and returns
// it doubled in size. The painting order decides what lies in front, since later shapes cover
// earlier ones. planks serves the wooden dock pieces and blob_art the rounded props; the remaining
// props draw directly. bake_desert_props calls the drawing functions one after another and writes
// each result, and they share only the constant colour ramps, so their order does not matter.
constexpr Ramp CACTUS{bake::rgb(0x1f4a2c), bake::rgb(0x3a7d3a), bake::rgb(0x6db24a), bake::rgb(0xb5e07a)};
constexpr Ramp RUIN{bake::rgb(0x7a5a3a), bake::rgb(0xb98d5e), bake::rgb(0xd9b27f), bake::rgb(0xf0d9a8)};

// Planks running north-south, `width` × `height` art pixels, with dark seams and nail heads.
void planks(Image& art, int x0, int y0, int width, int height) {
    // Five columns make one plank: four of wood and a dark seam at x % 5 == 4. Mid and light
    // planks alternate, and a width that is no multiple of five ends in a partial plank, as the
    // last two columns of 27 do.
    for (int x = 0; x < width; ++x) {
        const int plank = x / 5;
        const engine::Color colour =
            x % 5 == 4 ? ramps::WOOD.dark : (plank % 2 == 0 ? ramps::WOOD.mid : ramps::WOOD.light);
        rect(art, x0 + x, y0, 1, height, colour);
    }
    // Cross lines start at row 3 and repeat every 12 rows, with the nails one row below. A height
    // of 12n + 4, such as 28, would put the last nails just past the planks; the heights used here
    // (50, 125 and 30) keep them inside.
    for (int y = y0 + 3; y < y0 + height; y += 12) {
        rect(art, x0, y, width, 1, ramps::WOOD.dark);
        // Offset 2 and step 5 place one nail in the middle of each plank's wooden columns.
        for (int x = x0 + 2; x < x0 + width; x += 5) art.set_pixel(x, y + 1, ramps::STONE.light);
    }
}

Art dock_walk() {
    auto art = canvas(31, 50);
    // 2 + 27 + 2 columns: the planks fill exactly the space between the two side beams.
    planks(*art, 2, 0, 27, 50);
    rect(*art, 0, 0, 2, 50, ramps::WOOD.dark);
    rect(*art, 29, 0, 2, 50, ramps::WOOD.dark);
    return bake::upscaled(*art, 2);
}

// The shore piece: a wide jetty start whose lower part lies on the sand (the generator fades it).
Art dock_shore() {
    auto art = canvas(40, 125);
    planks(*art, 5, 0, 30, 125);
    for (const int x : {0, 36}) {
        rect(*art, x, 0, 4, 125, ramps::WOOD.dark);
        // Light bands on the beams at rows 4, 34, 64 and 94; the limit of 120 keeps a fifth one
        // off the bottom edge.
        for (int y = 4; y < 120; y += 30) rect(*art, x, y, 4, 5, ramps::WOOD.light);
    }
    return bake::upscaled(*art, 2);
}

// The landing: a cross beam with two heavy footings, the bottom 22 art rows (44 px) their pilings.
Art dock_landing() {
    auto art = canvas(70, 50);
    rect(*art, 4, 10, 62, 8, ramps::WOOD.mid);
    rect(*art, 4, 10, 62, 2, ramps::WOOD.light);
    rect(*art, 4, 17, 62, 1, ramps::WOOD.dark);
    // The footings stand 6 columns from either edge of the 70 and are painted after the beam, so
    // they cover it where they cross.
    for (const int x : {6, 52}) {
        bake::block(*art, x, 6, 12, 22, RUIN);
        // Three posts, 3 wide and 4 apart, start at x + 1 and end at x + 12, which is the
        // footing's right edge. They begin at row 28, where the footing ends.
        for (int p = 0; p < 3; ++p)
            rect(*art, x + 1 + p * 4, 28, 3, 22, p % 2 == 0 ? ramps::WOOD.dark : ramps::WOOD.mid);
    }
    return bake::upscaled(*art, 2);
}

Art drawbridge() {
    auto art = canvas(20, 30);
    planks(*art, 0, 0, 20, 30);
    // Painted over the planks' top two rows, so it closes off their northern end.
    rect(*art, 0, 0, 20, 2, ramps::WOOD.dark);
    return bake::upscaled(*art, 2);
}

// The galleon under sail, seen from the south: hull, three masts and sails.
Art galleon() {
    auto art = canvas(270, 165);
    bake::fill_polygon(*art, std::vector<engine::Vector2>{{10, 110}, {260, 110}, {240, 160}, {30, 160}},
                       ramps::WOOD.mid);
    rect(*art, 10, 110, 250, 4, ramps::WOOD.light);
    // Starts at column 30 and spans 210, the hull's width at its lowest edge, so the strip stays
    // within the slanting sides.
    rect(*art, 30, 150, 210, 10, ramps::WOOD.dark);
    // Eight dark openings, at columns 40 to 208 in steps of 24.
    for (int x = 40; x < 230; x += 24) rect(*art, x, 124, 8, 6, bake::OUTLINE);
    // Each mast goes in before its sails and shows only above, between and below them. The masts
    // stand 65 apart and the upper sails are 68 wide, so each sail covers three columns of the one
    // to its left.
    for (const int x : {70, 135, 200}) {
        rect(*art, x - 2, 10, 4, 100, ramps::WOOD.dark);
        bake::fill_rounded_rect(*art, {x - 34, 20, 68, 34}, 6, ramps::BONE.light);
        bake::fill_rounded_rect(*art, {x - 30, 60, 60, 34}, 6, ramps::BONE.mid);
    }
    // Ends at row 10, where the middle mast begins, so it sits on the masthead.
    rect(*art, 133, 2, 8, 8, ramps::RED.mid);
    return bake::upscaled(*art, 2);
}

Art saguaro() {
    auto art = canvas(24, 37);
    bake::block(*art, 9, 2, 6, 35, CACTUS);
    // Each arm is a level piece touching the trunk and an upright one that overlaps it by a row,
    // so no gap shows at the elbow. The right arm sits four rows lower than the left.
    bake::block(*art, 2, 14, 7, 5, CACTUS);
    bake::block(*art, 2, 6, 5, 9, CACTUS);
    bake::block(*art, 15, 18, 6, 5, CACTUS);
    bake::block(*art, 17, 10, 5, 9, CACTUS);
    for (int y = 5; y < 35; y += 4) art->set_pixel(11, y, CACTUS.highlight);
    return bake::upscaled(*art, 2);
}

// Returns the blob at art size, not yet doubled, so that callers can add details in art pixels
// before they scale it.
Art blob_art(int w, int h, std::initializer_list<bake::Disc> discs, const Ramp& ramp) {
    auto art = canvas(w, h);
    bake::paint_blob(*art, discs, ramp);
    return art;
}

Art barrel_cactus() {
    auto art = blob_art(14, 13, {{7, 7, 6}}, CACTUS);
    for (int x = 3; x < 12; x += 3) rect(*art, x, 2, 1, 10, CACTUS.dark);
    rect(*art, 5, 0, 4, 2, ramps::RED.light);
    return bake::upscaled(*art, 2);
}

Art prickly_pear() {
    auto art = blob_art(20, 18, {{10, 12, 5}, {5, 7, 4}, {14, 5, 4}}, CACTUS);
    // The flowers sit on the top pixel of two pads: disc {5, 7, 4} peaks at row 7 - 4 = 3 and {14,
    // 5, 4} at row 1.
    for (const auto& [x, y] : {std::pair{5, 3}, std::pair{14, 1}}) art->set_pixel(x, y, ramps::RED.light);
    return bake::upscaled(*art, 2);
}

Art flower_cactus() {
    auto art = canvas(16, 20);
    bake::block(*art, 5, 4, 6, 16, CACTUS);
    bake::fill_circle(*art, {8, 3}, 2, ramps::VIOLET.light);
    art->set_pixel(8, 3, ramps::GOLD.light);
    return bake::upscaled(*art, 2);
}

Art skull() {
    auto art = blob_art(16, 14, {{8, 6, 5}, {8, 10, 3}}, ramps::BONE);
    rect(*art, 5, 6, 2, 2, bake::OUTLINE);
    rect(*art, 9, 6, 2, 2, bake::OUTLINE);
    rect(*art, 6, 11, 4, 1, ramps::BONE.dark);
    return bake::upscaled(*art, 2);
}

Art ribcage() {
    auto art = canvas(24, 17);
    rect(*art, 1, 13, 22, 2, ramps::BONE.mid);
    // Five ribs, 4 columns apart; the first and last end four rows lower than the others, which
    // rounds the cage. The extra pixel beside each tip bends the rib to the right.
    for (int i = 0; i < 5; ++i) {
        const int x = 3 + i * 4;
        bake::draw_line(*art, {x, 14}, {x + 1, 2 + (i == 0 || i == 4 ? 4 : 0)}, ramps::BONE.light, 1);
        art->set_pixel(x + 2, 3 + (i == 0 || i == 4 ? 4 : 0), ramps::BONE.mid);
    }
    return bake::upscaled(*art, 2);
}

Art bones() {
    auto art = canvas(18, 10);
    bake::draw_line(*art, {2, 7}, {15, 3}, ramps::BONE.light, 2);
    bake::draw_line(*art, {4, 2}, {13, 8}, ramps::BONE.mid, 1);
    for (const auto& [x, y] : {std::pair{1, 7}, std::pair{16, 3}})
        bake::fill_circle(*art, {x, y}, 1, ramps::BONE.highlight);
    return bake::upscaled(*art, 2);
}

Art fish_bones() {
    auto art = canvas(16, 8);
    rect(*art, 2, 4, 11, 1, ramps::BONE.light);
    // Ribs at columns 4, 6, 8 and 10, two rows above and two below the spine on row 4.
    for (int x = 4; x < 12; x += 2) rect(*art, x, 2, 1, 5, ramps::BONE.mid);
    bake::fill_polygon(*art, std::vector<engine::Vector2>{{12, 4}, {16, 1}, {16, 8}}, ramps::BONE.mid);
    bake::fill_circle(*art, {2, 4}, 1, ramps::BONE.highlight);
    return bake::upscaled(*art, 2);
}

Art pillar() {
    auto art = canvas(14, 34);
    bake::paint_column(*art, {7, 33}, 10, 33, false, RUIN);
    return bake::upscaled(*art, 2);
}

Art pillar_fallen() {
    auto art = canvas(34, 15);
    bake::block(*art, 1, 5, 30, 9, RUIN);
    for (int x = 6; x < 30; x += 6) rect(*art, x, 5, 1, 9, RUIN.dark);
    // Painted last and taller than the shaft, so it hides the shaft's right end and reads as the
    // wider end piece.
    bake::block(*art, 28, 3, 6, 12, RUIN);
    return bake::upscaled(*art, 2);
}

Art wall_ruin() {
    auto art = canvas(36, 25);
    bake::paint_stonework(*art, {0, 6, 36, 19}, RUIN, {6, 4}, 41);
    // Two uneven remnants stand on the stonework, which starts at row 6; columns 12 to 23 between
    // them stay open and make the broken top.
    rect(*art, 0, 0, 12, 6, RUIN.mid);
    rect(*art, 24, 2, 8, 4, RUIN.light);
    return bake::upscaled(*art, 2);
}

Art statue_head() {
    auto art = blob_art(20, 20, {{10, 9, 8}, {10, 15, 5}}, RUIN);
    rect(*art, 6, 8, 3, 2, RUIN.dark);
    rect(*art, 12, 8, 3, 2, RUIN.dark);
    rect(*art, 9, 11, 2, 4, RUIN.light);
    rect(*art, 7, 16, 6, 1, RUIN.dark);
    return bake::upscaled(*art, 2);
}

Art pot() {
    auto art = blob_art(12, 13, {{6, 8, 5}}, ramps::ORANGE);
    rect(*art, 4, 1, 4, 3, ramps::ORANGE.dark);
    rect(*art, 2, 8, 8, 1, ramps::ORANGE.highlight);
    return bake::upscaled(*art, 2);
}

Art tumbleweed() {
    auto art = canvas(12, 11);
    // The starts move right while the ends move left, so the six stalks cross: the first runs from
    // (1, 1) to (10, 10), the last from (11, 3) to (5, 9).
    for (int i = 0; i < 6; ++i) {
        bake::draw_line(*art, {1 + i * 2, 1 + (i % 3)}, {10 - i, 10 - (i % 2)},
                        i % 2 ? ramps::WOOD.light : ramps::SAND.dark, 1);
    }
    return bake::upscaled(*art, 2);
}

Art rocks() { return bake::upscaled(*blob_art(18, 13, {{6, 8, 5}, {12, 9, 4}, {9, 5, 3}}, RUIN), 2); }

Art dead_shrub() {
    auto art = canvas(18, 16);
    // Seven twigs fan out from one root at (9, 15). The middle one reaches row 3 and the outermost
    // only row 9, which gives the crown its rounded shape.
    for (int i = -3; i <= 3; ++i)
        bake::draw_line(*art, {9, 15}, {9 + i * 2, 3 + (i < 0 ? -i : i) * 2}, ramps::WOOD.mid, 1);
    rect(*art, 6, 14, 6, 2, ramps::WOOD.dark);
    return bake::upscaled(*art, 2);
}

void bake_desert_props(bake::BakeOutput& out) {
    // The trailing slash is needed, because the file names are appended as they are.
    const std::string dir = "new map tileset/desert/";
    out.write_picture(dir + "dock_walk.png", *dock_walk());
    out.write_picture(dir + "dock_shore.png", *dock_shore());
    out.write_picture(dir + "dock_landing.png", *dock_landing());
    out.write_picture(dir + "drawbridge.png", *drawbridge());
    out.write_picture(dir + "galleon.png", *galleon());
    out.write_picture(dir + "saguaro.png", *saguaro());
    out.write_picture(dir + "barrel_cactus.png", *barrel_cactus());
    out.write_picture(dir + "prickly_pear.png", *prickly_pear());
    out.write_picture(dir + "flower_cactus.png", *flower_cactus());
    out.write_picture(dir + "skull.png", *skull());
    out.write_picture(dir + "ribcage.png", *ribcage());
    out.write_picture(dir + "bones.png", *bones());
    out.write_picture(dir + "fish_bones.png", *fish_bones());
    out.write_picture(dir + "pillar.png", *pillar());
    out.write_picture(dir + "pillar_fallen.png", *pillar_fallen());
    out.write_picture(dir + "wall_ruin.png", *wall_ruin());
    out.write_picture(dir + "statue_head.png", *statue_head());
    out.write_picture(dir + "pot.png", *pot());
    out.write_picture(dir + "tumbleweed.png", *tumbleweed());
    out.write_picture(dir + "rocks.png", *rocks());
    out.write_picture(dir + "dead_shrub.png", *dead_shrub());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_desert_props); }
