// Bakes "new map tileset/details/<kind>.png", the small pieces the outdoor maps scatter: flowers, grass, plants,
// mushrooms, leaves and pebbles lie flat on the ground; barrels, crates, fences and a sign stand with collision.
// Each is drawn at the size the map shows it (a flower 7 art pixels tall is shown 14 canvas pixels tall) and scaled
// by 2. No outline: the scenery shader draws it.

#include <array>
#include <string>

#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Ramp;
using engine::Image;
namespace ramps = bake::ramps;
using bake::canvas;

// n picks the petal colour and must be 0 to 5, since the array access is not checked.
std::shared_ptr<Image> flower(int n) {
    static const std::array<Ramp, 6> petals{ramps::RED, ramps::GOLD, ramps::VIOLET, ramps::BONE, ramps::BLUE,
                                            ramps::ORANGE};
    const Ramp& p = petals[static_cast<size_t>(n)];
    auto art = canvas(7, 7);
    art->fill_rect({3, 3, 1, 4}, ramps::MEADOW.dark);
    art->set_pixel(2, 5, ramps::MEADOW.mid);
    art->set_pixel(4, 4, ramps::MEADOW.mid);
    for (const auto& [x, y] : {std::pair{3, 0}, std::pair{2, 1}, std::pair{4, 1}, std::pair{3, 2}}) {
        // The four petals surround the centre at (3, 1). The top and left ones take the light
        // shade and the right and bottom ones the middle shade, so the light comes from the upper
        // left.
        art->set_pixel(x, y, y == 0 || x == 2 ? p.light : p.mid);
    }
    art->set_pixel(3, 1, ramps::GOLD.highlight);
    // Odd flowers get two more dark petals low at the sides, so they differ in shape as well as
    // colour.
    if (n % 2 == 1) {
        art->set_pixel(1, 2, p.dark);
        art->set_pixel(5, 2, p.dark);
    }
    return art;
}

// Variants come from arithmetic on n: even ones use MEADOW with 3 blades, odd ones OLIVE with 4,
// and from n = 2 on the odd blades move one column right.
std::shared_ptr<Image> grass(int n) {
    auto art = canvas(6, 6);
    const Ramp& g = n % 2 == 0 ? ramps::MEADOW : ramps::OLIVE;
    for (int blade = 0; blade < 3 + n % 2; ++blade) {
        const int x = 1 + blade + (n > 1 ? blade % 2 : 0);
        const int top = (blade + n) % 3;
        // Only a blade whose top is row 1 leans, to the left for an even blade and to the right
        // for an odd one. In grass(3) the tops are 0, 1, 2 and 0, so just the second blade leans,
        // from x = 3 to x = 4.
        bake::draw_line(*art, {x, 5}, {x + (blade % 2 == 0 ? -1 : 1) * (top % 2), top}, blade == 0 ? g.light : g.mid);
    }
    // Painted last, so the dark ground row covers the feet of the blades.
    art->fill_rect({1, 5, 4, 1}, g.dark);
    return art;
}

std::shared_ptr<Image> plant(int n) {
    auto art = canvas(8, 8);
    const Ramp& g = n == 2 ? ramps::OLIVE : ramps::MEADOW;
    // Each triple is a disc: centre x, centre y, radius. Variant 1 shrinks the top disc to radius
    // 1, and the red bud below is then set at (4, 1), on its upper edge.
    bake::paint_blob(*art, {{2, 4, 2}, {5, 4, 2}, {4, 2, 2 - (n == 1 ? 1 : 0)}}, g);
    art->fill_rect({3, 6, 2, 2}, g.dark);
    if (n == 1) art->set_pixel(4, 1, ramps::RED.light);
    return art;
}

// n must be 0 to 3, as it indexes caps unchecked. The stem is painted first, and the cap with its
// dark rim on row 3 then covers the stem's top, so that only rows 4 and 5 of it show.
std::shared_ptr<Image> mushroom(int n) {
    static const std::array<Ramp, 4> caps{ramps::RED, ramps::WOOD, ramps::GOLD, ramps::VIOLET};
    const Ramp& cap = caps[static_cast<size_t>(n)];
    auto art = canvas(6, 6);
    art->fill_rect({2, 3, 2, 3}, ramps::BONE.light);
    art->set_pixel(3, 5, ramps::BONE.mid);
    bake::fill_ellipse(*art, {0, 0, 6, 4}, cap.mid);
    art->fill_rect({1, 0, 3, 1}, cap.light);
    art->fill_rect({0, 3, 6, 1}, cap.dark);
    if (n == 0) {
        art->set_pixel(2, 1, ramps::BONE.highlight);
        art->set_pixel(4, 2, ramps::BONE.highlight);
    }
    return art;
}

std::shared_ptr<Image> leaves(int n) {
    static const std::array<Ramp, 4> tints{ramps::ORANGE, ramps::GOLD, ramps::RED, ramps::OLIVE};
    const Ramp& t = tints[static_cast<size_t>(n)];
    auto art = canvas(6, 5);
    // Two leaves of 3 × 2 pixels lie side by side, the right one a row lower and darker, with a
    // loose scrap under them.
    art->fill_rect({0, 1, 3, 2}, t.mid);
    art->set_pixel(0, 1, t.light);
    art->fill_rect({3, 2, 3, 2}, t.dark);
    art->set_pixel(4, 2, t.light);
    art->set_pixel(2, 4, t.mid);
    return art;
}

std::shared_ptr<Image> pebble(int n) {
    auto art = canvas(6, 4);
    // Variant 1 has a larger left stone, radius 2 instead of 1; variant 2 keeps the small one and
    // adds a chip in the corner.
    bake::paint_blob(*art, {{2, 2, 1 + (n == 1 ? 1 : 0)}, {4, 2, 1}}, ramps::STONE);
    if (n == 2) art->set_pixel(5, 3, ramps::STONE.mid);
    return art;
}

// Whole and broken barrels share this code: everything is placed from w, h and top. A whole one is
// 10 × 15 with staves from row 1, a broken one 11 × 13 with staves from row 3, which leaves room
// above for the splinters.
std::shared_ptr<Image> barrel(bool moss, bool broken) {
    auto art = canvas(broken ? 11 : 10, broken ? 13 : 15);
    const int w = art->width();
    const int h = art->height();
    const int top = broken ? 3 : 1;
    art->fill_rect({1, top, w - 2, h - top}, ramps::WOOD.mid);
    art->fill_rect({1, top, 2, h - top}, ramps::WOOD.light);
    art->fill_rect({w - 3, top, 2, h - top}, ramps::WOOD.dark);
    // The hoops span the full width, one pixel past the staves on either side. They sit on rows 3
    // and 12 of a whole barrel, 5 and 10 of a broken one.
    art->fill_rect({0, top + 2, w, 1}, ramps::STONE.mid);
    art->fill_rect({0, h - 3, w, 1}, ramps::STONE.mid);
    art->fill_rect({1, top, w - 2, 1}, broken ? ramps::WOOD.dark : ramps::WOOD.highlight);
    if (broken) {
        art->fill_rect({2, 1, 2, 2}, ramps::WOOD.mid);
        art->fill_rect({6, 2, 1, 1}, ramps::WOOD.mid);
    }
    // Moss comes last because it grows over the rim and the upper hoop; its second patch starts on
    // the hoop's own row.
    if (moss) {
        art->fill_rect({1, top, 4, 2}, ramps::MEADOW.mid);
        art->fill_rect({1, top + 2, 2, 3}, ramps::MEADOW.dark);
    }
    return art;
}

// Paints a square crate of side s with its upper left corner at (x, y). The plank line and the
// highlight stay one pixel inside the border: for s = 14 the diagonal runs from (1, 1) to (12,
// 12).
void crate_at(Image& art, int x, int y, int s) {
    art.fill_rect({x, y, s, s}, ramps::WOOD.light);
    bake::stroke_rect(art, {x, y, s, s}, ramps::WOOD.dark);
    bake::draw_line(art, {x + 1, y + 1}, {x + s - 2, y + s - 2}, ramps::WOOD.mid);
    art.fill_rect({x + 1, y + 1, s - 2, 1}, ramps::WOOD.highlight);
}

std::shared_ptr<Image> crate() {
    auto art = canvas(14, 14);
    crate_at(*art, 0, 0, 14);
    return art;
}

std::shared_ptr<Image> crates() {
    auto art = canvas(18, 19);
    // The order makes the stack. Both lower crates end on row 18, the last one; the second
    // overlaps the first, and the top crate, on rows 0 to 9, covers the upper edges of both.
    crate_at(*art, 0, 8, 11);
    crate_at(*art, 7, 9, 10);
    crate_at(*art, 3, 0, 10);
    return art;
}

// Style 0 is whole, 1 lacks the middle post and most of its upper rail, and 2 leans.
std::shared_ptr<Image> fence(int style) {
    auto art = canvas(23, 12);
    for (const int x : {1, 11, 20}) {
        if (style == 1 && x == 11) continue;
        // Integer division rounds towards zero: the left post gets -10 / 4 = -2, the middle one 0
        // and the right one 9 / 4 = 2, so the outer posts splay apart.
        const int lean = style == 2 ? (x - 11) / 4 : 0;
        bake::draw_line(*art, {x, 11}, {x + lean, 1}, ramps::WOOD.mid, 2);
        // The left post leans off the picture; its cap has no pixel there.
        if (x + lean >= 0) art->set_pixel(x + lean, 1, ramps::WOOD.light);
    }
    for (const int y : {3, 7}) {
        const int end = style == 1 && y == 3 ? 9 : 22;
        // Rails are drawn after the posts and so pass in front of them. In the leaning style their
        // left end is one row lower, so the upper rail runs from (0, 4) to (22, 3).
        bake::draw_line(*art, {0, y + (style == 2 ? 1 : 0)}, {end, y}, ramps::WOOD.light);
        bake::draw_line(*art, {0, y + 1 + (style == 2 ? 1 : 0)}, {end, y + 1}, ramps::WOOD.dark);
    }
    return art;
}

std::shared_ptr<Image> sign() {
    auto art = canvas(12, 17);
    art->fill_rect({5, 6, 2, 11}, ramps::WOOD.dark);
    // The board covers the top two rows of the post, which starts at row 6, so the two join
    // without a gap.
    art->fill_rect({0, 1, 12, 7}, ramps::WOOD.light);
    bake::stroke_rect(*art, {0, 1, 12, 7}, ramps::WOOD.dark);
    art->fill_rect({2, 3, 8, 1}, ramps::WOOD.dark);
    art->fill_rect({2, 5, 5, 1}, ramps::WOOD.dark);
    return art;
}

void bake_details(bake::BakeOutput& out) {
    const auto write = [&](const std::string& kind, const std::shared_ptr<Image>& art) {
        out.write_picture("new map tileset/details/" + kind + ".png", *bake::upscaled(*art, 2));
    };
    // The loop bounds match the arrays in flower(), mushroom() and leaves(); raising one needs
    // another ramp there first. The number also becomes part of the file name.
    for (int n = 0; n < 6; ++n) write("flower_" + std::to_string(n), flower(n));
    for (int n = 0; n < 4; ++n) write("grass_" + std::to_string(n), grass(n));
    for (int n = 0; n < 3; ++n) write("plant_" + std::to_string(n), plant(n));
    for (int n = 0; n < 4; ++n) write("mushroom_" + std::to_string(n), mushroom(n));
    for (int n = 0; n < 4; ++n) write("leaves_" + std::to_string(n), leaves(n));
    for (int n = 0; n < 3; ++n) write("pebble_" + std::to_string(n), pebble(n));
    write("barrel", barrel(false, false));
    write("barrel_moss", barrel(true, false));
    write("barrel_broken", barrel(false, true));
    write("crate", crate());
    write("crates", crates());
    write("fence", fence(0));
    write("fence_broken", fence(1));
    write("fence_leaning", fence(2));
    write("sign", sign());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_details); }
