// Bakes the art of the throne halls: the two square castle atlases (cut stone floor, burgundy carpet with gold
// trim), the throne and the trapdoor, and every scenery and ground piece the hall planner places
// ("stages/processed/1_<kind>.png", and the broken box of "stages/processed/2_box_broken.png"). Dark cut stone, red
// carpet, gold trim and torchlight; lit from the upper left, no outline (the scenery shader draws it). Drawn in art
// pixels and scaled by 2; every standing piece rests on its bottom rows with a few clear pixels round it, so that
// the outline has room.

#include <functional>
#include <map>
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
using bake::rect;
using engine::Color;
using engine::Image;
using engine::Rect2i;
using engine::Vector2i;
namespace ramps = bake::ramps;

// A local name for the shared scenery tones, so that pillars, plinths, the throne's step and the
// wall cells keep to one stone.
constexpr Ramp HALL_STONE = bake::scenery_ramps::HALL_STONE;
// Takes three tones of RED and leaves out its highlight, with one deeper red ahead of them, so
// cloth stays duller than the plain RED used for small accents such as eyes and the throne's
// jewel.
constexpr Ramp CARPET{bake::rgb(0x4c171d), ramps::RED.dark, ramps::RED.mid, ramps::RED.light};

// A crate with its planks and a cross brace.
void crate(Image& art, int x, int y, int w, int h) {
    block(art, x, y, w, h, ramps::WOOD);
    // Plank joints every fourth row, stopping short of the bottom edge: a crate at y 4 with h 20
    // gets rows 7, 11, 15 and 19. The brace comes after them so that no joint cuts through it.
    for (int py = y + 3; py < y + h - 1; py += 4) rect(art, x + 1, py, w - 2, 1, ramps::WOOD.dark);
    bake::draw_line(art, {x + 1, y + 1}, {x + w - 2, y + h - 2}, ramps::WOOD.light);
    rect(art, x, y, w, 2, ramps::WOOD.light);
}

// A round body standing on its base: barrels, urns, pots, buckets, sacks.
void vessel(Image& art, int cx, int bottom, int half, int height, const Ramp& r, bool hoops) {
    // Fills rows bottom - height to bottom - 1, so `bottom` is the first row below the body: the
    // barrel with bottom 26 and height 23 covers rows 3 to 25. The height must be at least 2,
    // because t divides by height - 1.
    for (int y = 0; y < height; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(height - 1);
        // Full width at mid-height, a quarter narrower at the rim and the base. With half 8 the
        // end rows get 8 - 2 = 6 and the middle row 8. The cut is truncated, so a small body stays
        // straight: half 2 loses at most 0.5, which becomes 0.
        const int w = half - static_cast<int>(std::abs(t - 0.5F) * 2.0F * static_cast<float>(half) * 0.25F);
        for (int x = -w; x <= w; ++x) {
            const Color c = x < -w / 2 ? r.light : (x > w / 2 ? r.dark : r.mid);
            art.set_pixel(cx + x, bottom - height + y, c);
        }
    }
    // Hoops use the full half width, not the row's own. On the barrel they fall on rows 5 and 23,
    // where the body is only 7 wide to each side, so they stand out by one pixel; on the bucket
    // they lie flush.
    if (hoops) {
        for (const int y : {bottom - height + 2, bottom - 3}) rect(art, cx - half, y, 2 * half + 1, 1, ramps::STONE.dark);
    }
}

// Three layers from wide and dark to thin and bright, each drawn over the last and reaching
// higher. The flame covers rows base - 8 to base - 1 and two columns either side of cx, so `base`
// is the row of whatever it burns on, and the canvas needs eight rows above it.
void flame(Image& art, int cx, int base) {
    rect(art, cx - 2, base - 4, 5, 4, ramps::ORANGE.mid);
    rect(art, cx - 1, base - 6, 3, 5, ramps::ORANGE.light);
    rect(art, cx, base - 8, 1, 4, ramps::GOLD.highlight);
}

// One drawing serves six kinds: the name picks the height, then adds a banner or a torch. A name
// that matches none of the tests yields a plain tall pillar, not null.
Art pillar(const std::string& kind) {
    const bool short_one = kind == "pillar_block";
    auto art = canvas(24, short_one ? 44 : 64);
    const int h = art->height();
    block(*art, 3, h - 8, 18, 6, HALL_STONE);  // base
    // The shaft runs from row 8 down to the base at h - 8, so its length follows the canvas
    // height. The capital is drawn later and covers the shaft's first row.
    block(*art, 5, 8, 14, h - 16, HALL_STONE);
    for (int x = 8; x < 18; x += 4) rect(*art, x, 10, 1, h - 20, ramps::STONE.dark);
    block(*art, 3, 4, 18, 5, HALL_STONE);  // capital
    if (kind.starts_with("pillar_banner")) {
        // Only the b and c banners are named; plain "pillar_banner" falls through to the carpet
        // red.
        const Ramp cloth = kind == "pillar_banner_b" ? ramps::BLUE : (kind == "pillar_banner_c" ? ramps::OLIVE : CARPET);
        rect(*art, 7, 10, 10, 26, cloth.mid);
        rect(*art, 7, 10, 2, 26, cloth.light);
        rect(*art, 7, 10, 10, 2, ramps::GOLD.mid);
        // The pointed end of the cloth. Halving i puts two strips on a row and the wider one
        // decides what shows: row 36 is 10 wide, row 37 is 6 and row 38 is 2.
        for (int i = 0; i < 5; ++i) rect(*art, 7 + i, 36 + i / 2, 10 - 2 * i, 1, cloth.mid);
        rect(*art, 11, 18, 2, 8, ramps::GOLD.light);
        rect(*art, 9, 21, 6, 2, ramps::GOLD.light);
    }
    if (kind == "pillar_torch") {
        rect(*art, 10, 30, 4, 3, ramps::STONE.dark);
        rect(*art, 9, 27, 6, 3, ramps::WOOD.mid);
        // Base 27 is the top row of the wooden cup, so the flame fills rows 19 to 26 and sits
        // right on it.
        flame(*art, 12, 27);
    }
    return art;
}

// Both kinds share the canvas, bowl and flame and differ only in pole and foot, so the fire sits
// at the same height in either picture.
Art standing_torch(bool wall_kind) {
    auto art = canvas(14, 40);
    if (wall_kind) {
        rect(*art, 6, 12, 2, 26, ramps::STONE.dark);
        rect(*art, 3, 36, 8, 3, HALL_STONE.mid);
    } else {
        rect(*art, 6, 12, 2, 25, ramps::WOOD.dark);
        rect(*art, 2, 36, 10, 3, ramps::STONE.mid);
    }
    rect(*art, 3, 10, 8, 3, ramps::GOLD.dark);
    rect(*art, 4, 9, 6, 1, ramps::GOLD.mid);
    // Drawn last because its bottom row is row 9, the same as the bowl's gold rim, and the flame
    // has to lie in front.
    flame(*art, 7, 10);
    return art;
}

// Everything is placed from the canvas size: the stem at the middle column, the arm from column 3
// to w - 4, the foot at the bottom. A new size needs only a new canvas.
Art candelabra(bool small) {
    auto art = canvas(small ? 16 : 22, small ? 28 : 40);
    const int w = art->width();
    const int h = art->height();
    const int cx = w / 2;
    rect(*art, cx - 4, h - 3, 9, 2, ramps::GOLD.dark);
    rect(*art, cx, 10, 1, h - 12, ramps::GOLD.mid);
    rect(*art, 3, 12, w - 6, 1, ramps::GOLD.mid);
    // Candles stand on the two ends of the arm and on the stem: columns 3, 11 and 18 on the large
    // one, 3, 8 and 12 on the small one. They start at row 8, so the flames use rows 0 to 7 and
    // the candles cannot move up without a taller canvas.
    for (const int x : {3, cx, w - 4}) {
        rect(*art, x, 8, 1, 4, ramps::BONE.light);
        flame(*art, x, 8);
    }
    return art;
}

// Both figures share the plinth, whose top is row 40; the knight's body ends on row 39 so that it
// stands on it.
Art statue(bool knight) {
    auto art = canvas(24, 48);
    block(*art, 3, 40, 18, 6, HALL_STONE);
    if (knight) {
        block(*art, 8, 16, 8, 24, ramps::STONE);
        bake::fill_circle(*art, {12, 11}, 5, ramps::STONE.mid);
        rect(*art, 9, 11, 6, 1, ramps::STONE.dark);
        rect(*art, 17, 6, 1, 32, ramps::STONE.light);  // sword
        rect(*art, 15, 20, 5, 1, ramps::STONE.light);
    } else {
        // Order matters here: the wings go over the body, and the eyes and horns come last so that
        // neither blob hides them.
        bake::paint_blob(*art, {{12, 30, 8}, {12, 18, 6}}, ramps::STONE);
        bake::paint_blob(*art, {{5, 18, 4}, {19, 18, 4}}, HALL_STONE);  // wings
        rect(*art, 9, 15, 2, 2, ramps::RED.light);
        rect(*art, 13, 15, 2, 2, ramps::RED.light);
        rect(*art, 9, 10, 1, 3, ramps::STONE.light);
        rect(*art, 14, 10, 1, 3, ramps::STONE.light);
    }
    return art;
}

// Variants 0 to 2 choose the heap. Any other number would leave just the small dark chip, which is
// drawn for all of them.
Art rubble(int variant) {
    auto art = canvas(28, 16);
    if (variant == 0) bake::paint_blob(*art, {{8, 10, 5}, {17, 9, 6}, {23, 12, 3}}, ramps::STONE);
    if (variant == 1) bake::paint_blob(*art, {{7, 11, 4}, {14, 10, 5}, {21, 11, 4}}, HALL_STONE);
    if (variant == 2) bake::paint_blob(*art, {{10, 11, 4}, {18, 12, 3}}, ramps::STONE);
    rect(*art, 5, 13, 3, 2, ramps::STONE.dark);
    return art;
}

// Each kind has its own canvas, sized to the piece. An unknown name gives null, so a kind added to
// the list in bake_castle_art needs a branch here too.
Art furniture(const std::string& kind) {
    if (kind == "table") {
        auto art = canvas(40, 26);
        block(*art, 2, 6, 36, 8, ramps::WOOD);
        rect(*art, 4, 14, 3, 10, ramps::WOOD.dark);
        rect(*art, 33, 14, 3, 10, ramps::WOOD.dark);
        // The goblet's bottom is 6, the table top's first row, so it fills rows 2 to 5 and stands
        // on the wood.
        vessel(*art, 14, 6, 2, 4, ramps::GOLD, false);
        return art;
    }
    if (kind == "bench") {
        auto art = canvas(36, 16);
        block(*art, 2, 4, 32, 5, ramps::WOOD);
        rect(*art, 4, 9, 3, 6, ramps::WOOD.dark);
        rect(*art, 29, 9, 3, 6, ramps::WOOD.dark);
        return art;
    }
    if (kind == "chair_broken") {
        auto art = canvas(18, 28);
        rect(*art, 4, 2, 3, 22, ramps::WOOD.mid);
        block(*art, 4, 14, 11, 4, ramps::WOOD);
        rect(*art, 12, 18, 2, 8, ramps::WOOD.dark);
        bake::draw_line(*art, {6, 24}, {13, 27}, ramps::WOOD.dark);
        return art;
    }
    if (kind == "bookshelf_collapsed") {
        auto art = canvas(40, 30);
        block(*art, 3, 8, 34, 18, ramps::WOOD);
        for (int y = 12; y < 24; y += 6) rect(*art, 4, y, 32, 1, ramps::WOOD.dark);
        const std::array<Color, 4> spines{ramps::RED.mid, ramps::BLUE.mid, ramps::OLIVE.mid, ramps::GOLD.mid};
        // Even books go on the upper shelf at row 13, odd ones on the lower at row 19, each five
        // tall to fit between the shelf lines at 12 and 18. From the seventh book on, 4 is added
        // to x: book 5 starts at column 15 and book 6 at 21, which leaves a gap in the middle.
        for (int i = 0; i < 12; ++i) rect(*art, 5 + i * 2 + (i / 6) * 4, 13 + (i % 2) * 6, 2, 5, spines[static_cast<size_t>(i % 4)]);
        bake::draw_line(*art, {6, 27}, {34, 24}, ramps::WOOD.dark);
        rect(*art, 8, 27, 4, 2, ramps::RED.dark);
        return art;
    }
    if (kind == "weapon_rack") {
        auto art = canvas(32, 32);
        block(*art, 2, 24, 28, 4, ramps::WOOD);
        rect(*art, 3, 8, 2, 18, ramps::WOOD.dark);
        rect(*art, 27, 8, 2, 18, ramps::WOOD.dark);
        rect(*art, 3, 10, 26, 2, ramps::WOOD.mid);
        for (const int x : {9, 15, 21}) {
            rect(*art, x, 4, 1, 21, ramps::STONE.light);
            rect(*art, x - 1, 3, 3, 2, ramps::BONE.light);
        }
        return art;
    }
    if (kind == "shield_broken") {
        auto art = canvas(20, 20);
        bake::fill_ellipse(*art, {2, 4, 16, 14}, ramps::RED.mid);
        bake::fill_ellipse(*art, {4, 6, 12, 10}, ramps::GOLD.mid);
        // A fully transparent line is the crack. It depends on draw_line replacing pixels, since
        // blending a colour of zero alpha would leave the shield whole.
        bake::draw_line(*art, {11, 4}, {8, 17}, Color{0, 0, 0, 0});
        // Comes after the crack and closes it again on rows 8 to 12, so the split shows above and
        // below this dark mark.
        rect(*art, 9, 8, 2, 5, ramps::RED.dark);
        return art;
    }
    if (kind == "armour_fallen") {
        auto art = canvas(30, 16);
        bake::paint_blob(*art, {{10, 9, 5}, {20, 10, 4}}, ramps::STONE);
        bake::fill_circle(*art, {25, 7}, 3, ramps::STONE.light);
        rect(*art, 4, 12, 8, 2, ramps::STONE.mid);
        return art;
    }
    if (kind == "throne_broken") {
        auto art = canvas(28, 34);
        block(*art, 6, 2, 16, 20, ramps::GOLD);
        rect(*art, 8, 4, 12, 16, CARPET.mid);
        block(*art, 3, 20, 22, 6, ramps::GOLD);
        rect(*art, 5, 26, 3, 6, ramps::GOLD.dark);
        // Cut last, two pixels thick, so that the break goes through both the gold back and the
        // red cloth.
        bake::draw_line(*art, {17, 2}, {21, 10}, Color{0, 0, 0, 0}, 2);
        return art;
    }
    if (kind == "chandelier_fallen") {
        auto art = canvas(40, 20);
        bake::fill_ellipse(*art, {4, 8, 32, 9}, ramps::GOLD.dark);
        // Clearing the inside turns the disc into a ring. The candles and the chain are drawn
        // afterwards, or this would bite into their lower ends.
        bake::fill_ellipse(*art, {7, 9, 26, 6}, Color{0, 0, 0, 0});
        for (const int x : {6, 14, 24, 33}) rect(*art, x, 5, 2, 5, ramps::BONE.light);
        rect(*art, 19, 2, 2, 8, ramps::STONE.dark);
        return art;
    }
    // put dereferences what it is handed, so this null must never reach it: the names in the
    // calling list and the branches above have to match exactly.
    return nullptr;
}

// The crates and vessels end two rows above the canvas bottom, which keeps the clear edge the
// outline needs: crate_big fills rows 4 to 23 of 26. Change a body's size and its canvas together.
// An unknown name gives null, as in furniture.
Art storage(const std::string& kind) {
    if (kind == "crate_big") { auto art = canvas(28, 26); crate(*art, 2, 4, 24, 20); return art; }
    if (kind == "crate_small") { auto art = canvas(20, 18); crate(*art, 2, 4, 16, 12); return art; }
    if (kind == "crate_tall") { auto art = canvas(20, 34); crate(*art, 2, 2, 16, 30); return art; }
    if (kind == "castle_barrel") { auto art = canvas(22, 28); vessel(*art, 11, 26, 8, 23, ramps::WOOD, true); return art; }
    if (kind == "sack" || kind == "sack_b") {
        auto art = canvas(22, 22);
        bake::paint_blob(*art, {{11, 13, 8}, {11, 6, 3}}, kind == "sack" ? ramps::SAND : ramps::OLIVE);
        rect(*art, 9, 7, 5, 1, ramps::WOOD.dark);
        return art;
    }
    if (kind == "rope_coil") {
        auto art = canvas(22, 14);
        bake::fill_ellipse(*art, {2, 3, 18, 9}, ramps::SAND.mid);
        bake::fill_ellipse(*art, {6, 5, 10, 5}, ramps::SAND.dark);
        bake::fill_ellipse(*art, {8, 6, 6, 3}, Color{0, 0, 0, 0});
        return art;
    }
    if (kind == "urn_cracked") {
        auto art = canvas(18, 26);
        vessel(*art, 9, 24, 6, 18, ramps::ORANGE, false);
        // The neck fills rows 3 to 5 and the body starts at 24 - 18 = 6, so the two meet without a
        // gap.
        rect(*art, 6, 3, 7, 3, ramps::ORANGE.dark);
        bake::draw_line(*art, {8, 9}, {11, 17}, ramps::STONE.dark);
        return art;
    }
    if (kind == "pot" || kind == "pot_b") {
        auto art = canvas(16, 16);
        vessel(*art, 8, 14, 5, 10, kind == "pot" ? ramps::ORANGE : ramps::TEAL, false);
        return art;
    }
    if (kind == "bucket") {
        auto art = canvas(16, 16);
        vessel(*art, 8, 14, 5, 10, ramps::WOOD, true);
        bake::draw_line(*art, {3, 5}, {8, 1}, ramps::STONE.mid);
        bake::draw_line(*art, {8, 1}, {13, 5}, ramps::STONE.mid);
        return art;
    }
    if (kind == "box_broken") {
        auto art = canvas(26, 20);
        crate(*art, 3, 6, 18, 12);
        // The gap is cut after the whole crate is drawn, so it runs through planks, brace and body
        // alike; the loose board beside it is added later and stays whole.
        bake::draw_line(*art, {6, 6}, {12, 12}, Color{0, 0, 0, 0}, 2);
        rect(*art, 19, 16, 6, 2, ramps::WOOD.mid);
        return art;
    }
    return nullptr;
}

// Flat pieces on the floor.
Art decal(const std::string& kind) {
    if (kind == "pottery_shards") {
        auto art = canvas(16, 10);
        rect(*art, 2, 5, 4, 2, ramps::ORANGE.mid);
        rect(*art, 8, 3, 3, 2, ramps::ORANGE.dark);
        rect(*art, 11, 6, 3, 2, ramps::ORANGE.light);
        return art;
    }
    if (kind == "chains") {
        auto art = canvas(20, 10);
        // Links four wide at a step of four, every other one a pixel lower. The fifth starts at
        // column 17 and ends on 20, the canvas width, so a sixth would need a wider canvas.
        for (int i = 0; i < 5; ++i) bake::stroke_rect(*art, {1 + i * 4, 3 + (i % 2), 4, 3}, ramps::STONE.light);
        return art;
    }
    if (kind == "bones") {
        auto art = canvas(18, 10);
        rect(*art, 3, 4, 12, 2, ramps::BONE.light);
        for (const int x : {2, 14}) rect(*art, x, 3, 2, 4, ramps::BONE.highlight);
        bake::fill_circle(*art, {9, 8}, 1, ramps::BONE.mid);
        return art;
    }
    if (kind == "puddle") {
        auto art = canvas(24, 12);
        bake::fill_ellipse(*art, {1, 2, 22, 8}, ramps::BLUE.dark);
        rect(*art, 6, 4, 6, 1, ramps::BLUE.light);
        return art;
    }
    if (kind == "tapestry_torn") {
        auto art = canvas(20, 14);
        rect(*art, 2, 2, 16, 9, CARPET.mid);
        rect(*art, 2, 2, 16, 1, ramps::GOLD.mid);
        // Threads hang on rows 11 and 12, directly below the cloth, which ends on row 10.
        for (int x = 3; x < 18; x += 3) rect(*art, x, 11, 1, 2, CARPET.dark);
        return art;
    }
    if (kind == "floor_hole") {
        auto art = canvas(24, 16);
        bake::fill_ellipse(*art, {1, 1, 22, 14}, ramps::STONE.dark);
        bake::fill_ellipse(*art, {4, 3, 16, 10}, bake::OUTLINE);
        return art;
    }
    return nullptr;
}

// The atlases: 4 × 4 grids of 128-pixel cells; the game cuts the all-land cell (bottom right) of the coast atlas
// as its floor tile and the bottom-right carpet cell, less an 18-pixel margin, as the carpet fill.
Art coast_atlas() {
    auto art = canvas(512, 512);
    for (int cy = 0; cy < 4; ++cy) {
        for (int cx = 0; cx < 4; ++cx) {
            const Rect2i cell{cx * 128, cy * 128, 128, 128};
            // The last argument runs from 900 to 915, a different number for each cell.
            bake::paint_stonework(*art, cell, HALL_STONE, {32, 32}, 900 + cy * 4 + cx);
            // Only cell 15, column 3 and row 3, goes on to be repainted. The loop below sets every
            // one of its pixels, so nothing of the stonework just painted there remains.
            if (cx + cy * 4 != 15) continue;
            // Flagstones four to a 32-pixel floor cell: dark joints, lit edges and worn spots.
            for (int y = 0; y < 128; ++y) {
                for (int x = 0; x < 128; ++x) {
                    const int lx = x % 64;
                    const int ly = y % 64;
                    // Gives 0 and 1 for the upper two stones, 3 and 0 for the lower two. Only odd
                    // or even counts, so the two greys form a checkerboard.
                    const int stone = (x / 64 + (y / 64) * 3) % 4;
                    Color c = stone % 2 == 0 ? ramps::STONE.mid : bake::rgb(0x4a4650);
                    if (lx < 4 || ly < 4) c = ramps::STONE.light;
                    // Later tests win: where a lit edge meets a dark joint, as at lx 62 and ly 1,
                    // the joint shows. The four dark pixels end one stone just before the four
                    // light ones of the next begin.
                    if (lx >= 60 || ly >= 60) c = ramps::STONE.dark;
                    // A fixed scatter without random numbers, so each bake gives the same floor.
                    // Along a row the spots are 97 pixels apart, and the 13 shifts them from row
                    // to row.
                    if ((x * 7 + y * 13) % 97 == 0) c = ramps::STONE.dark;
                    art->set_pixel(384 + x, 384 + y, c);
                }
            }
        }
    }
    return art;
}

Art carpet_atlas() {
    auto art = canvas(512, 512);
    for (int y = 0; y < 512; ++y) {
        for (int x = 0; x < 512; ++x) {
            // A woven field with gold diamonds every 46 pixels, so that the fill cut from a cell repeats.
            const int lx = (x - 402 + 4600) % 46;
            // The fill starts at 384 + 18 = 402 and, with the margin on both sides, is 92 pixels
            // wide: exactly two periods of 46, so the diamonds join up when it repeats. Adding
            // 4600, a hundred periods, keeps the value positive, as % on a negative number gives a
            // negative remainder: 0 becomes 4198, and 4198 % 46 is 12.
            const int ly = (y - 402 + 4600) % 46;
            // Distance counted in steps along rows and columns, whose equal values form diamonds.
            // Values under 4 fill the heart and 10 to 11 draw the ring; both stay well inside the
            // half period of 23, so neighbours never touch.
            const int d = std::abs(lx - 23) + std::abs(ly - 23);
            Color c = (x + y) % 8 < 4 ? CARPET.mid : CARPET.light;
            if (d == 10 || d == 11) c = ramps::GOLD.mid;
            if (d < 4) c = ramps::GOLD.light;
            // A dark band on the left and top of each cell. It is 10 pixels wide, less than the
            // 18-pixel margin, so it does not enter the fill.
            if ((x % 128) < 10 || (y % 128) < 10) c = CARPET.dark;
            art->set_pixel(x, y, c);
        }
    }
    return art;
}

// Built from back to front: the back with its cloth and knobs, then the seat over the back's foot,
// then the legs.
Art throne() {
    auto art = canvas(44, 60);
    block(*art, 10, 2, 24, 34, ramps::GOLD);
    rect(*art, 13, 6, 18, 28, CARPET.mid);
    rect(*art, 13, 6, 3, 28, CARPET.light);
    for (const int x : {10, 31}) bake::fill_circle(*art, {x + 1, 3}, 3, ramps::GOLD.light);
    bake::fill_circle(*art, {22, 3}, 3, ramps::RED.light);
    block(*art, 4, 30, 36, 10, ramps::GOLD);
    rect(*art, 8, 32, 28, 5, CARPET.mid);
    block(*art, 4, 40, 6, 16, ramps::GOLD);
    block(*art, 34, 40, 6, 16, ramps::GOLD);
    // The step comes last because the legs run down to row 55 and it has to cover their ends from
    // row 54.
    block(*art, 2, 54, 40, 4, HALL_STONE);
    return art;
}

// Trapdoors: the frame fills the picture's width, 661 art pixels closed and 798 open (the open lid reaches past
// the frame's height only).
Art trapdoor(bool open) {
    auto art = canvas(open ? 100 : 83, open ? 100 : 83);
    // The frame is 81 square in both states; open, it moves down 17 rows to make room for the lid
    // above it.
    block(*art, 1, open ? 18 : 1, 81, 81, ramps::STONE);
    if (open) {
        rect(*art, 8, 25, 67, 67, bake::OUTLINE);
        // Eight rungs, at rows 30 to 86, fade into the dark of the shaft.
        for (int y = 30; y < 90; y += 8) rect(*art, 12, y, 59, 3, ramps::STONE.dark);
        block(*art, 8, 1, 67, 18, ramps::WOOD);
    } else {
        block(*art, 8, 8, 67, 67, ramps::WOOD);
        for (int x = 16; x < 72; x += 12) rect(*art, x, 9, 1, 65, ramps::WOOD.dark);
        rect(*art, 8, 22, 67, 3, ramps::STONE.dark);
        rect(*art, 8, 58, 67, 3, ramps::STONE.dark);
        bake::fill_circle(*art, {41, 41}, 4, ramps::GOLD.mid);
    }
    auto scaled = bake::upscaled(*art, 8);
    // The enlarged picture is 664 or 800 pixels square and is trimmed to the exact size by nearest
    // sampling, which keeps hard pixel edges. The two scales are almost equal, so the frame
    // measures about 645 pixels closed and 646 open and hardly shifts when the trapdoor changes
    // state.
    scaled->resize(open ? 798 : 661, open ? 798 : 661, Image::Interpolation::Nearest);
    return scaled;
}

void bake_castle_art(bake::BakeOutput& out) {
    out.write_picture("new map tileset/Pixel-Art Castle Seaside Tileset Atlas.png", *coast_atlas());
    out.write_picture("new map tileset/Pixel-Art Burgundy Royal Carpet Tileset.png", *carpet_atlas());
    out.write_picture("new map tileset/throne_room/throne.png", *bake::upscaled(*throne(), 2));
    // Trapdoors already come back at full size, so unlike the throne they are not doubled here.
    out.write_picture("new map tileset/throne_room/trapdoor_closed.png", *trapdoor(false));
    out.write_picture("new map tileset/throne_room/trapdoor_open.png", *trapdoor(true));
    // Takes a picture in art pixels and doubles it, so callers must hand over the unscaled
    // drawing, and one that is not null.
    const auto put = [&](const std::string& kind, const Art& art) {
        out.write_picture("stages/processed/1_" + kind + ".png", *bake::upscaled(*art, 2));
    };
    for (const char* kind : {"pillar", "pillar_banner", "pillar_banner_b", "pillar_banner_c", "pillar_block", "pillar_torch"}) {
        put(kind, pillar(kind));
    }
    put("torch", standing_torch(false));
    put("torch_b", standing_torch(true));
    put("candelabra", candelabra(false));
    put("candelabra_small", candelabra(true));
    put("gargoyle", statue(false));
    put("knight", statue(true));
    put("rubble", rubble(0));
    put("rubble_b", rubble(1));
    put("rubble_c", rubble(2));
    {
        auto broken = canvas(24, 40);
        bake::paint_column(*broken, {12, 38}, 12, 26, true, HALL_STONE);
        put("pillar_broken", broken);
        auto column = canvas(40, 20);
        block(*column, 3, 8, 32, 9, HALL_STONE);
        // The pale ellipse overlaps the right end of the shaft, which reads as the round broken
        // face of the column.
        bake::fill_ellipse(*column, {31, 6, 7, 12}, ramps::STONE.light);
        put("column_broken", column);
    }
    for (const char* kind : {"table", "bench", "chair_broken", "bookshelf_collapsed", "weapon_rack", "shield_broken",
                             "armour_fallen", "throne_broken", "chandelier_fallen"}) {
        put(kind, furniture(kind));
    }
    for (const char* kind : {"crate_big", "crate_small", "crate_tall", "castle_barrel", "sack", "sack_b", "rope_coil",
                             "urn_cracked", "pot", "pot_b", "bucket"}) {
        put(kind, storage(kind));
    }
    // Written apart from the list above because its file name starts with 2_, which put cannot
    // produce.
    out.write_picture("stages/processed/2_box_broken.png", *bake::upscaled(*storage("box_broken"), 2));
    for (const char* kind : {"pottery_shards", "chains", "bones", "puddle", "tapestry_torn", "floor_hole"}) {
        put(kind, decal(kind));
    }
    // The fixed hall's barrel.
    auto barrel = canvas(22, 28);
    // The same numbers as castle_barrel in storage; change both if the two barrels are to stay
    // alike.
    vessel(*barrel, 11, 26, 8, 23, ramps::WOOD, true);
    put("wood_barrel", barrel);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_castle_art); }
