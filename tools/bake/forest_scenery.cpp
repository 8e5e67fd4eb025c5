// Bakes the varied scenery art of the Castle grounds: "new map tileset/undergrowth/<variant>.png" (bushes, ferns,
// ground cover and the lily pads of the ponds) and "new map tileset/woodland/<variant>.png" (oaks, slender trees,
// pines, logs and rocks). The map fits each picture into its piece's size, so only the proportions matter; every
// piece stands on its bottom row. Drawn in art pixels and scaled by 2, lit from the upper left, no outline.

#include <string>

#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/map_art.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/scenery.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Disc;
using bake::Ramp;
using engine::Image;
namespace ramps = bake::ramps;
using bake::canvas;

// Each point becomes a mark two pixels wide, so x + 1 must lie on the picture too. Nothing checks
// what is underneath, so the points have to be chosen to fall on the foliage.
void dots(Image& art, std::initializer_list<std::pair<int, int>> at, const engine::Color& colour) {
    for (const auto& [x, y] : at) {
        art.set_pixel(x, y, colour);
        art.set_pixel(x + 1, y, colour);
    }
}

// The variant's name selects the drawing. "weeds" is not tested for: any name without a branch of
// its own reaches the end and gets that picture.
std::shared_ptr<Image> bush(const std::string& variant) {
    if (variant == "bush_spreading") {
        auto art = canvas(36, 24);
        // All discs go into one call and form a single bush. The lowest of them end on row 23, the
        // picture's last (15 + 8, 17 + 6, 18 + 5), so the bush touches the ground.
        bake::paint_blob(*art, {{8, 15, 8}, {18, 12, 10}, {28, 15, 7}, {14, 17, 6}, {24, 18, 5}}, ramps::MEADOW);
        return art;
    }
    if (variant == "bush_medium") {
        auto art = canvas(28, 26);
        bake::paint_blob(*art, {{14, 13, 11}, {7, 17, 6}, {21, 17, 6}}, ramps::MEADOW);
        return art;
    }
    if (variant == "bush_tall") {
        auto art = canvas(24, 34);
        bake::paint_blob(*art, {{12, 10, 8}, {11, 20, 10}, {14, 26, 7}}, ramps::MEADOW);
        return art;
    }
    if (variant == "shrub") {
        auto art = canvas(26, 22);
        bake::paint_blob(*art, {{13, 12, 9}, {6, 15, 5}, {20, 15, 5}}, ramps::OLIVE);
        return art;
    }
    if (variant == "bush_berry") {
        auto art = canvas(30, 28);
        bake::paint_blob(*art, {{15, 14, 12}, {7, 19, 6}, {23, 19, 6}}, ramps::MEADOW);
        // Berries are painted after the blob, which would otherwise cover them.
        dots(*art, {{9, 10}, {15, 7}, {20, 12}, {12, 17}, {22, 19}, {7, 20}}, ramps::RED.light);
        return art;
    }
    if (variant == "bush_tiny") {
        auto art = canvas(18, 16);
        bake::paint_blob(*art, {{9, 9, 6}, {5, 11, 4}, {13, 11, 4}}, ramps::MEADOW);
        dots(*art, {{6, 8}, {11, 10}}, ramps::RED.light);
        return art;
    }
    if (variant == "bush_flower") {
        auto art = canvas(30, 30);
        bake::paint_blob(*art, {{15, 16, 12}, {7, 21, 6}, {23, 21, 6}}, ramps::MEADOW);
        dots(*art, {{9, 11}, {16, 8}, {21, 14}, {12, 18}, {20, 21}, {6, 20}}, ramps::VIOLET.highlight);
        dots(*art, {{14, 13}, {24, 17}}, ramps::GOLD.highlight);
        return art;
    }
    if (variant == "fern") {
        auto art = canvas(30, 32);
        // Seven fronds fan out from one root at (15, 31). The middle one is tallest, with its tip
        // at (15, 4); each step outwards moves the tip 4 columns aside and 4 rows down, so the
        // outermost end at (3, 16) and (27, 16).
        for (int frond = -3; frond <= 3; ++frond) {
            const int tip_x = 15 + frond * 4;
            const int tip_y = 4 + std::abs(frond) * 4;
            bake::draw_line(*art, {15, 31}, {tip_x, tip_y}, frond < 0 ? ramps::MEADOW.light : ramps::MEADOW.mid, 2);
            // A dark line under each frond gives it depth. Its tip is drawn 2 columns towards the
            // middle and 3 rows lower: for frond -3 it runs from (12, 28) to (5, 19).
            bake::draw_line(*art, {15 + frond, 28}, {tip_x + (frond < 0 ? 2 : -2), tip_y + 3}, ramps::MEADOW.dark);
        }
        return art;
    }
    if (variant == "grass") {
        auto art = canvas(28, 22);
        for (int blade = 0; blade < 12; ++blade) {
            const int x = 2 + blade * 2;
            // The remainders scatter the blades without random numbers, so each run draws the same
            // tuft. The lean cycles through -1, 0 and 1, and the tops fall on rows 4 to 12; as 7
            // and 9 share no factor, a height returns only after nine blades.
            bake::draw_line(*art, {x, 21}, {x + (blade % 3) - 1, 4 + (blade * 7) % 9},
                            blade % 2 == 0 ? ramps::OLIVE.light : ramps::MEADOW.mid);
        }
        return art;
    }
    if (variant == "groundcover") {
        auto art = canvas(34, 16);
        bake::paint_blob(*art, {{7, 10, 5}, {16, 9, 7}, {26, 10, 6}, {12, 12, 4}, {21, 12, 4}}, ramps::OLIVE);
        dots(*art, {{10, 7}, {20, 6}, {27, 9}}, ramps::GOLD.highlight);
        return art;
    }
    auto art = canvas(26, 24);  // weeds
    for (int stalk = 0; stalk < 7; ++stalk) {
        const int x = 3 + stalk * 3;
        // The same trick with other numbers: stalks lean 2 columns left and right in turn, with
        // tops on rows 6 to 13. Stalk 5 goes from (18, 23) to (20, 7), right beside the flower at
        // (21, 7).
        bake::draw_line(*art, {x, 23}, {x + (stalk % 2 == 0 ? -2 : 2), 6 + (stalk * 5) % 8},
                        stalk % 2 == 0 ? ramps::OLIVE.mid : ramps::OLIVE.light);
    }
    dots(*art, {{4, 6}, {15, 8}, {21, 7}}, ramps::BONE.highlight);
    return art;
}

// "lilypad_pair" and "lilypad_cluster" return early; the code after them draws a single pad and
// adds the bloom for "lilypad_flower". Another name gives the plain pad.
std::shared_ptr<Image> lilypad(const std::string& kind) {
    const auto pad = [](Image& art, int x, int y, int r) {
        bake::paint_blob(art, {{x, y, r}}, ramps::MEADOW);
        // The dark line from the centre to the right edge, rising one row, is the slit in the
        // leaf.
        bake::draw_line(art, {x, y}, {x + r, y - 1}, ramps::MEADOW.dark);
    };
    if (kind == "lilypad_pair") {
        auto art = canvas(18, 12);
        pad(*art, 5, 6, 4);
        // The second pad starts at column 7 and the first ends at column 9, so this one overlaps
        // it and must be painted after it.
        pad(*art, 12, 6, 5);
        return art;
    }
    if (kind == "lilypad_cluster") {
        auto art = canvas(20, 16);
        pad(*art, 6, 5, 4);
        pad(*art, 14, 6, 4);
        pad(*art, 9, 11, 4);
        return art;
    }
    auto art = canvas(kind == "lilypad_flower" ? 14 : 12, kind == "lilypad_flower" ? 12 : 10);
    pad(*art, 6, 5, 4);
    if (kind == "lilypad_flower") {
        // The bloom sits right of the pad's centre, over the outer part of the slit, and reaches
        // column 11, hence the wider picture.
        bake::fill_circle(*art, {9, 5}, 2, ramps::RED.highlight);
        art->set_pixel(9, 5, ramps::GOLD.highlight);
    }
    return art;
}

// Picks the tree by name; a name without a branch gets the mature pine at the end. Oaks and pines
// are given a foot point at half the width and on the last row, such as (20, 55) in a 40 × 56
// picture, so a new canvas size needs a new foot point.
std::shared_ptr<Image> tree(const std::string& variant) {
    if (variant == "oak_small") {
        auto art = canvas(40, 56);
        bake::paint_tree(*art, {20, 55}, 14, ramps::MEADOW, ramps::WOOD);
        return art;
    }
    if (variant == "oak_broad") {
        auto art = canvas(52, 60);
        bake::paint_tree(*art, {26, 59}, 18, ramps::MEADOW, ramps::WOOD);
        return art;
    }
    if (variant == "oak_old") {
        auto art = canvas(48, 64);
        bake::paint_tree(*art, {24, 63}, 17, ramps::OLIVE, ramps::WOOD);
        return art;
    }
    // Both trees share one build and differ in width, in colours and in the bark marks. Everything
    // is placed from mid, 17 for the birch and 16 for the other.
    if (variant == "tree_slender" || variant == "birch") {
        const bool birch = variant == "birch";
        auto art = canvas(birch ? 34 : 32, 62);
        const int mid = art->width() / 2;
        art->fill_rect({mid - 1, 24, 3, 38}, birch ? ramps::BONE.light : ramps::WOOD.mid);
        // Darkens the right one of the trunk's three columns, the side away from the light.
        art->fill_rect({mid + 1, 24, 1, 38}, birch ? ramps::BONE.mid : ramps::WOOD.dark);
        if (birch) {
            // Marks fall on every fifth row from 28 to 58 and are 2 wide, so they leave the shaded
            // column alone.
            for (int y = 28; y < 60; y += 5) art->fill_rect({mid - 1, y, 2, 1}, ramps::STONE.dark);
        }
        // The crown follows the trunk to hide its top: the trunk starts at row 24, and the two
        // lower discs reach down to row 32.
        bake::paint_blob(*art, {{mid, 14, 10}, {mid - 4, 24, 8}, {mid + 4, 24, 8}},
                         birch ? ramps::OLIVE : ramps::MEADOW);
        return art;
    }
    if (variant == "tree_multistem") {
        auto art = canvas(46, 60);
        // Three stems share the foot at (23, 59) and spread to x = 16, 23 and 30. The outer two
        // end inside the side discs of the crown, which is painted over them.
        for (const int x : {16, 23, 30}) bake::draw_line(*art, {23, 59}, {x, 28}, ramps::WOOD.mid, 3);
        bake::paint_blob(*art, {{13, 22, 10}, {23, 14, 11}, {33, 22, 10}}, ramps::MEADOW);
        return art;
    }
    if (variant == "pine_young") {
        auto art = canvas(30, 52);
        bake::paint_pine(*art, {15, 51}, 50, ramps::MEADOW, false);
        return art;
    }
    auto art = canvas(40, 66);  // pine_mature
    bake::paint_pine(*art, {20, 65}, 64, ramps::MEADOW, false);
    return art;
}

// One trunk drawing serves all four logs; the name sets the size, the core's colour and the
// extras.
std::shared_ptr<Image> log_art(const std::string& variant) {
    const int w = variant == "log_short" ? 50 : variant == "log_branched" ? 64 : 60;
    const int h = variant == "log_short" ? 22 : variant == "log_mossy" ? 24 : variant == "log_hollow" ? 26 : 28;
    auto art = canvas(w, h);
    // The trunk is 14 rows high and placed from the bottom, so extra height becomes room above it:
    // 6 rows for the short log, 12 for the branched one, whose branches need it.
    const int top = h - 16;
    art->fill_rect({6, top, w - 12, 14}, ramps::WOOD.mid);
    art->fill_rect({6, top, w - 12, 3}, ramps::WOOD.light);
    art->fill_rect({6, top + 11, w - 12, 3}, ramps::WOOD.dark);
    // Short grain marks, one every 9 columns. In the 64 wide log the last begins at 48 and ends on
    // column 52, where the cut face begins, so the face is painted afterwards.
    for (int x = 12; x < w - 12; x += 9) art->fill_rect({x, top + 5, 5, 1}, ramps::WOOD.dark);
    bake::fill_ellipse(*art, {w - 12, top, 10, 14}, ramps::SAND.light);
    // The core is centred in the cut face, with 3 columns free on either side and 4 rows above and
    // below. Painting it dark is what makes the hollow log look hollow.
    bake::fill_ellipse(*art, {w - 9, top + 4, 4, 6}, variant == "log_hollow" ? ramps::WOOD.dark : ramps::SAND.mid);
    if (variant == "log_mossy") {
        // The moss starts one row above the trunk and the lighter patch another row higher, so it
        // breaks the straight upper edge.
        art->fill_rect({10, top - 1, 26, 4}, ramps::MEADOW.mid);
        art->fill_rect({14, top - 2, 10, 2}, ramps::MEADOW.light);
    }
    if (variant == "log_branched") {
        bake::draw_line(*art, {24, top}, {18, 1}, ramps::WOOD.mid, 3);
        bake::draw_line(*art, {38, top}, {44, 4}, ramps::WOOD.light, 2);
    }
    return art;
}

// Selects by name like the functions above; "rock_tall" is the drawing left for a name that
// matches no branch.
std::shared_ptr<Image> rock(const std::string& variant) {
    if (variant == "stones") {
        auto art = canvas(30, 18);
        // Three calls with one disc each keep these as separate stones, where the other rocks pass
        // their discs together to make one mass.
        bake::paint_blob(*art, {{8, 11, 6}}, ramps::STONE);
        bake::paint_blob(*art, {{19, 12, 5}}, ramps::STONE);
        bake::paint_blob(*art, {{25, 14, 3}}, ramps::STONE);
        return art;
    }
    if (variant == "boulder_mossy") {
        auto art = canvas(36, 30);
        bake::paint_blob(*art, {{18, 17, 12}, {10, 21, 8}, {27, 21, 8}}, ramps::STONE);
        // The moss follows the boulder's top, which is at row 17 - 12 = 5: a narrow light band on
        // rows 5 and 6 and a wider one on rows 7 to 9.
        art->fill_rect({10, 7, 14, 3}, ramps::MEADOW.mid);
        art->fill_rect({13, 5, 8, 2}, ramps::MEADOW.light);
        return art;
    }
    if (variant == "rock_cracked") {
        auto art = canvas(32, 26);
        bake::paint_blob(*art, {{16, 15, 10}, {8, 18, 7}, {24, 18, 7}}, ramps::STONE);
        bake::draw_line(*art, {15, 6}, {18, 14}, ramps::STONE.dark);
        // Starts where the line before it ended, at (18, 14), so the two make one bent crack.
        bake::draw_line(*art, {18, 14}, {14, 22}, ramps::STONE.dark);
        return art;
    }
    auto art = canvas(26, 34);  // rock_tall
    bake::paint_blob(*art, {{13, 12, 8}, {13, 22, 11}}, ramps::STONE);
    return art;
}

void bake_scenery(bake::BakeOutput& out) {
    const auto write = [&](const std::string& path, const std::shared_ptr<Image>& art) {
        out.write_picture("new map tileset/" + path + ".png", *bake::upscaled(*art, 2));
    };
    // Each name is both the selector and the file name, so a new variant needs an entry here and a
    // branch in its function. Without the branch, the new file would hold the fallback picture.
    for (const char* v : {"bush_spreading", "bush_medium", "bush_tall", "shrub", "bush_berry", "bush_tiny",
                          "bush_flower", "fern", "grass", "groundcover", "weeds"}) {
        // The folder has to be a std::string first, as two plain character pointers cannot be
        // joined with +.
        write(std::string("undergrowth/") + v, bush(v));
    }
    for (const char* v : {"lilypad", "lilypad_pair", "lilypad_cluster", "lilypad_flower"}) {
        write(std::string("undergrowth/") + v, lilypad(v));
    }
    for (const char* v : {"oak_small", "oak_broad", "oak_old", "tree_slender", "birch", "tree_multistem", "pine_young",
                          "pine_mature"}) {
        write(std::string("woodland/") + v, tree(v));
    }
    for (const char* v : {"log_short", "log_mossy", "log_hollow", "log_branched"}) {
        write(std::string("woodland/") + v, log_art(v));
    }
    for (const char* v : {"stones", "boulder_mossy", "rock_cracked", "rock_tall"}) {
        write(std::string("woodland/") + v, rock(v));
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_scenery); }
