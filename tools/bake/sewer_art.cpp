// Bakes the sewer stage's six sheets: the 4 × 4 corner-tile atlas of mossy stone and green water, the bridge and
// trapdoor sheet, the clutter sheet, and three loose sheets (dungeon pieces, water pieces, the exit gate) whose
// drawings each sit inside the rectangle the stage cuts them from. Mossy grey stone, dark green water, rusty iron,
// slime light; lit from the upper left, no outline (the scenery shader draws it). Drawn in art pixels and scaled by 4.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "Scripts/maps/sewer/sewer_sheets.h"
#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/output.h"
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

// Painters work in art pixels, while the sheets' rectangles are in sheet pixels. A tile drawn 32
// pixels wide therefore fills a cell of 128.
constexpr int SCALE = 4;
// Water the stage reads as water: little red, more green than red, no bluer than green.
constexpr Ramp WATER{bake::rgb(0x0c2419), bake::rgb(0x123424), bake::rgb(0x1a4530), bake::rgb(0x2a5c40)};
constexpr Ramp MOSS{bake::rgb(0x3f4a2a), ramps::OLIVE.mid, ramps::OLIVE.light, ramps::OLIVE.highlight};
constexpr Ramp IRON{bake::rgb(0x2e2a2a), bake::rgb(0x4f4640), bake::rgb(0x7a6a58), bake::rgb(0xa89478)};
// Colours run from dark to highlight. RUST takes ORANGE one step down, ORANGE's dark serving as
// its mid, over a deeper brown of its own.
constexpr Ramp RUST{bake::rgb(0x4a2416), ramps::ORANGE.dark, ramps::ORANGE.mid, ramps::ORANGE.light};
constexpr Ramp COPPER{bake::rgb(0x2f5a4a), bake::rgb(0x3f8a6a), bake::rgb(0x6ab58a), bake::rgb(0xb5e0b0)};
constexpr Ramp SLIME{bake::rgb(0x3a6a1a), bake::rgb(0x6aa82a), bake::rgb(0x9ee04a), bake::rgb(0xd6f78a)};
constexpr Color VOID{0.03F, 0.04F, 0.03F};

// A hash of a position and a salt, used instead of a random generator so that every bake scatters
// moss, speckles and rubble identically. The arithmetic is unsigned because the products overflow
// and must wrap. Callers reduce the result with a modulus, and a different salt gives another
// pattern over the same positions.
uint32_t mix(int x, int y, int salt) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093U ^ static_cast<uint32_t>(y) * 19349663U ^
                 static_cast<uint32_t>(salt) * 83492791U;
    h ^= h >> 13;
    h *= 0x5bd1e995U;
    return h ^ (h >> 15);
}

// Works on a duplicate, so the drawing passed in keeps its size. Nearest sampling turns each art
// pixel into a hard 4 × 4 square; a smoothing filter would blur the pixel edges.
Art upscaled(const Image& art) {
    Art big = art.duplicate();
    big->resize(art.width() * SCALE, art.height() * SCALE, Image::Interpolation::Nearest);
    return big;
}

// A drawing of `size` art pixels centred in the sheet rectangle.
void place(Image& sheet, const Rect2i& area, Vector2i size, const std::function<void(Image&)>& paint) {
    // The painter sees only its own small canvas, with the origin at its top-left, and knows
    // nothing of the sheet or its position there.
    const Art art = canvas(size.x, size.y);
    paint(*art);
    const Art big = upscaled(*art);
    // Half of the space left over goes before the drawing. A 26-pixel drawing becomes 104, so in a
    // 112-pixel area it starts 4 pixels in; a 32-pixel tile in a 128-pixel cell starts at 0.
    sheet.blit_rect(*big, {{0, 0}, big->size()},
                    area.position + Vector2i{(area.size.x - big->width()) / 2, (area.size.y - big->height()) / 2});
}

// A drawing that fills its rectangle less a clear margin of 2 art pixels.
void loose(Image& sheet, const Rect2i& area, const std::function<void(Image&)>& paint) {
    // Both divisions round down, and the remainder widens the margin. An area 100 wide gives 25 −
    // 4 = 21 art pixels, or 84 on the sheet, with 8 clear on each side; one of 103 gives the same
    // 84, placed 9 in. A side under 20 would leave no drawing at all.
    place(sheet, area, {area.size.x / SCALE - 4, area.size.y / SCALE - 4}, paint);
}

// ---------------------------------------------------------------- shared painters

void stone_wall(Image& art, int x, int y, int w, int h, int seed) {
    block(art, x, y, w, h, ramps::STONE);
    // Courses are 5 pixels high and bricks 8 wide, with odd courses shifted by 4 so that the
    // upright joints do not line up. The last course may be cut short: with h = 12 the third one
    // starts at 10, and min() trims its joints to 2 pixels so that they stay inside the wall.
    for (int row = 0; row * 5 < h; ++row) {
        const int py = y + row * 5;
        rect(art, x, py, w, 1, ramps::STONE.dark);
        for (int px = x + (row % 2) * 4; px < x + w; px += 8) rect(art, px, py, 1, std::min(5, y + h - py), ramps::STONE.dark);
        // Moss settles right under a course line, on about one pixel in nine. The bounds check
        // keeps it from being painted below a wall whose last course is a single row.
        for (int px = x; px < x + w; ++px) {
            if (py + 1 < y + h && mix(px, py, seed) % 9 == 0) art.set_pixel(px, py + 1, MOSS.mid);
        }
    }
    // The dark foot comes after the bricks and covers the joints and moss in the last two rows.
    rect(art, x, y + h - 2, w, 2, ramps::STONE.dark);
    for (int px = x; px < x + w; ++px) {
        // About a third of the columns carry moss hanging 1 to 3 pixels from the top. Salt 3
        // decides whether a column has any and salt 5 how long it is, so length does not follow
        // from presence.
        if (mix(px, seed, 3) % 3 == 0) rect(art, px, y, 1, 1 + static_cast<int>(mix(px, seed, 5) % 3), MOSS.light);
    }
}

// The lamp is placed by its glass and takes 7 × 7 pixels around that point: 3 to the left and
// right, 4 up to the cap and 2 down. Callers leave that much room.
void lamp(Image& art, int cx, int cy) {
    rect(art, cx - 2, cy - 3, 5, 6, IRON.dark);
    rect(art, cx - 1, cy - 2, 3, 4, ramps::GOLD.light);
    art.set_pixel(cx, cy - 1, ramps::GOLD.highlight);
    rect(art, cx - 3, cy - 4, 7, 1, IRON.mid);
}

void barrel(Image& art, int x, int y, int w, int h, bool broken) {
    for (int py = 0; py < h; ++py) {
        const float t = std::abs(static_cast<float>(py) / static_cast<float>(h - 1) - 0.5F);
        // The inset grows with the square of the distance from the middle row, which gives the
        // staves their bulge. With h = 21 it is 2 in the first row, 1 in the next two and 0 from
        // the fourth, mirrored at the bottom. The division needs h to be at least 2.
        const int inset = static_cast<int>(t * t * 4.0F * 2.0F);
        for (int px = inset; px < w - inset; ++px) {
            const float u = static_cast<float>(px) / static_cast<float>(w);
            art.set_pixel(x + px, y + py, u < 0.3F ? ramps::WOOD.light : (u > 0.75F ? ramps::WOOD.dark : ramps::WOOD.mid));
        }
    }
    for (const int py : {y + 2, y + h / 2, y + h - 3}) rect(art, x + 1, py, w - 2, 1, IRON.mid);
    rect(art, x + 2, y, w - 4, 1, ramps::WOOD.highlight);
    if (broken) {
        // The break is cut by painting with a fully transparent colour, so it depends on the fill
        // replacing pixels rather than blending. It comes after the hoops and the top rim because
        // those must be cut away with the staves.
        bake::fill_polygon(art, std::vector<engine::Vector2>{{float(x + w / 2), float(y)}, {float(x + w), float(y)},
                                                             {float(x + w), float(y + h / 2)}, {float(x + w / 2 + 2), float(y + h / 3)}},
                           Color(0, 0, 0, 0));
        rect(art, x + 2, y + h / 3, w / 3, 1, ramps::WOOD.dark);
    }
}

void crate(Image& art, int x, int y, int w, int h) {
    block(art, x, y, w, h, ramps::WOOD);
    for (int py = y + 3; py < y + h - 1; py += 4) rect(art, x + 1, py, w - 2, 1, ramps::WOOD.dark);
    bake::draw_line(art, {x + 1, y + 1}, {x + w - 2, y + h - 2}, ramps::WOOD.light);
    // The frame goes on last, over the ends of the board seams and around the diagonal brace,
    // which stops one pixel short of it.
    bake::stroke_rect(art, {x, y, w, h}, ramps::WOOD.dark);
}

void pillar(Image& art, int x, int y, int w, int h, const Ramp& r, bool broken) {
    block(art, x + 1, y + 3, w - 2, h - 6, r);
    block(art, x, y + h - 4, w, 4, r);
    if (!broken) {
        block(art, x, y, w, 4, r);
    } else {
        for (int px = x + 1; px < x + w - 1; ++px) {
            // A broken pillar has no capital. Each column of the shaft loses 2 to 6 pixels from
            // its top instead, which leaves a ragged edge; the hash keeps that edge the same in
            // every bake.
            const int cut = static_cast<int>(mix(px, y, 7) % 5);
            rect(art, px, y + 3, 1, cut + 2, Color(0, 0, 0, 0));
        }
    }
    for (int py = y + 6; py < y + h - 5; py += 6) rect(art, x + 2, py, w - 4, 1, r.dark);
    rect(art, x + 2, y + h / 2, 2, 3, MOSS.light);
}

void puddle(Image& art, int variant) {
    const int w = art.width();
    const int h = art.height();
    // Both dark ellipses are painted before either of the lighter ones. Each lighter ellipse is
    // inset by 2, so a dark rim remains around the joined outline, but none crosses the middle
    // where the two overlap. Painting them pair by pair would leave a dark seam there.
    bake::fill_ellipse(art, {0, h / 5, w * 3 / 4, h * 3 / 4}, SLIME.dark);
    bake::fill_ellipse(art, {w / 3, 0, w * 2 / 3, h * 2 / 3 + variant % 3}, SLIME.dark);
    bake::fill_ellipse(art, {2, h / 5 + 2, w * 3 / 4 - 4, h * 3 / 4 - 4}, SLIME.mid);
    bake::fill_ellipse(art, {w / 3 + 2, 2, w * 2 / 3 - 4, h * 2 / 3 - 4}, SLIME.mid);
    rect(art, w / 3, h / 3, 3 + variant, 1, SLIME.highlight);
}

// `shape` picks the mouth: 0 is an arch in a stone wall, and the others are a round pipe in the
// ramp `r`. Of those, 2 adds bars, 4 a bright lug on the left and 5 a block on top, while 1 and 3
// have no extra and differ only by ramp. The falling slime is common to all.
void outflow(Image& art, const Ramp& r, int shape) {
    const int w = art.width();
    const int h = art.height();
    const int mouth_h = h * 2 / 5;
    // The pipe's rim on the wall, then the goo falling from it.
    if (shape == 0) {
        stone_wall(art, 0, 0, w, mouth_h + 6, 11);
        bake::fill_ellipse(art, {w / 5, 2, w * 3 / 5, mouth_h * 2}, ramps::STONE.dark);
        bake::fill_ellipse(art, {w / 5 + 3, 5, w * 3 / 5 - 6, mouth_h * 2}, VOID);
        rect(art, 0, mouth_h + 2, w, 4, Color(0, 0, 0, 0));
    } else {
        bake::fill_ellipse(art, {w / 6, 1, w * 2 / 3, mouth_h}, r.mid);
        bake::fill_ellipse(art, {w / 6 + 3, 4, w * 2 / 3 - 6, mouth_h - 6}, VOID);
        bake::stroke_rect(art, {w / 6, mouth_h / 2 - 1, w * 2 / 3, 2}, r.light);
        if (shape == 2) {
            for (int px = w / 6 + 4; px < w * 5 / 6 - 3; px += 4) rect(art, px, 4, 1, mouth_h - 6, IRON.light);
        }
        if (shape == 4) rect(art, w / 6 - 2, mouth_h / 2 - 3, 3, 6, r.highlight);
        if (shape == 5) block(art, w / 3, 0, w / 3, 5, r);
    }
    const int fall_w = w / 4;
    for (int py = mouth_h - 2; py < h; ++py) {
        // The fall widens by one pixel on each side every 6 rows. With w = 40 it starts 10 wide
        // and is 14 wide 12 rows below the mouth. In the two rows above mouth_h the negative
        // difference divides to 0, so the fall starts there at its plain width.
        const int spread = (py - mouth_h) / 6;
        rect(art, w / 2 - fall_w / 2 - spread, py, fall_w + 2 * spread, 1, py % 5 == 0 ? SLIME.light : SLIME.mid);
    }
    rect(art, w / 2 - 1, mouth_h, 2, h - mouth_h, SLIME.highlight);
}

// ---------------------------------------------------------------- the corner tiles

void tile(Image& art, int index) {
    const int n = art.width();
    // The tile's index is a mask of its stone corners: bit 0 is top left, bit 1 top right, bit 2
    // bottom left and bit 3 bottom right. Index 5 sets bits 0 and 2, so its left side is stone and
    // its right side water. Index 0 is all water and 15 all stone.
    const float corner[4] = {(index & 1) ? 1.0F : 0.0F, (index & 2) ? 1.0F : 0.0F, (index & 4) ? 1.0F : 0.0F,
                             (index & 8) ? 1.0F : 0.0F};
    const auto stone_at = [&](int x, int y) {
        const float u = (static_cast<float>(x) + 0.5F) / static_cast<float>(n);
        const float v = (static_cast<float>(y) + 0.5F) / static_cast<float>(n);
        const float top = corner[0] * (1 - u) + corner[1] * u;
        const float bottom = corner[2] * (1 - u) + corner[3] * u;
        // The corners are blended across the tile and stone is where the blend exceeds one half.
        // For index 5 the value is 1 − u, which puts the shore near the middle column.
        const float value = top * (1 - v) + bottom * v;
        // The wobble bends the shore so that it is not a ruled curve. Its last two sines fall to
        // zero at the tile's borders, so the shore still meets each border at the midpoint and
        // joins a neighbour of another index. It stays within 0.12, too little to put stone in
        // tile 0 or water in tile 15.
        const float wobble = 0.12F * std::sin(u * 9.0F + static_cast<float>(index)) * std::cos(v * 7.0F) *
                             std::sin(u * 3.14159F) * std::sin(v * 3.14159F);
        return value + wobble > 0.5F;
    };
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (!stone_at(x, y)) {
                const uint32_t h = mix(x, y, 17);
                // The speckle depends on the position alone and not on the index, so all sixteen
                // tiles carry the same water pattern.
                art.set_pixel(x, y, h % 11 == 0 ? WATER.light : (h % 3 == 0 ? WATER.dark : WATER.mid));
                continue;
            }
            bool rim = false;
            for (const Vector2i d : {Vector2i{1, 0}, Vector2i{-1, 0}, Vector2i{0, 1}, Vector2i{0, -1}}) {
                const int qx = x + d.x;
                const int qy = y + d.y;
                // Neighbours beyond the tile's border are skipped. Counting them as water would
                // draw a bright rim along every tile border where the stone goes on into the next
                // tile.
                if (qx >= 0 && qy >= 0 && qx < n && qy < n && !stone_at(qx, qy)) rim = true;
            }
            Color c = ramps::STONE.mid;
            // Joints fall on multiples of 8, which divides the 32-pixel tile, so the paving runs
            // on across tiles. Later choices override earlier ones: moss covers joints, and the
            // rim covers moss so that the shoreline stays unbroken.
            if (x % 8 == 0 || (y % 8 == 0)) c = ramps::STONE.dark;
            else if (x % 8 == 1 || y % 8 == 1) c = ramps::STONE.light;
            if (mix(x, y, 29) % 13 == 0) c = MOSS.mid;
            if (rim) c = ramps::STONE.highlight;
            art.set_pixel(x, y, c);
        }
    }
}

// ---------------------------------------------------------------- the bridge and trapdoor sheet

void stone_bridge(Image& art, bool vertical, int cap) {
    // Drawn running down: rails in the outer columns, the deck between; caps end in posts.
    Art strip = canvas(vertical ? art.width() : art.height(), vertical ? art.height() : art.width());
    Image& s = *strip;
    const int w = s.width();
    const int h = s.height();
    // The rails take 28 percent of the width each. On a canvas 26 wide that is 7, which leaves a
    // deck of 12.
    const int rail = w * 28 / 100;
    rect(s, rail, 0, w - 2 * rail, h, ramps::STONE.mid);
    for (int py = 0; py < h; py += 4) rect(s, rail, py, w - 2 * rail, 1, ramps::STONE.dark);
    for (const int x0 : {0, w - rail}) {
        block(s, x0, 0, rail, h, ramps::STONE);
        rect(s, x0 + 1, 0, 1, h, ramps::STONE.highlight);
        // `cap` is 0 for a middle piece, 1 for iron posts at the top end and 2 for posts at the
        // bottom end. A post is two fifths of the length, 10 of 26 pixels.
        if (cap == 1) block(s, x0 - 0, 0, rail, h * 2 / 5, IRON);
        if (cap == 2) block(s, x0 - 0, h - h * 2 / 5, rail, h * 2 / 5, IRON);
    }
    rect(s, rail + 2, h / 2, 3, 2, MOSS.light);
    // A horizontal bridge is drawn on a canvas with swapped sides and then turned, which gives it
    // the size of `art` again. The counterclockwise turn brings the top end to the left, so cap 1
    // serves both bridge_v_top and bridge_h_left.
    if (!vertical) strip->rotate_90_counterclockwise();
    art.blit_rect(*strip, {{0, 0}, strip->size()}, {0, 0});
}

void plank_bridge(Image& art, bool vertical) {
    Art strip = canvas(vertical ? art.width() : art.height(), vertical ? art.height() : art.width());
    Image& s = *strip;
    const int w = s.width();
    const int h = s.height();
    const int rail = w * 28 / 100;
    for (int py = 0; py < h; py += 3) {
        // A plank is two rows of wood and one dark row for the gap, in two alternating shades. The
        // deck reuses the stone bridge's measure and is one pixel wider on each side.
        rect(s, rail - 1, py, w - 2 * rail + 2, 2, (py / 3) % 2 == 0 ? ramps::WOOD.mid : ramps::WOOD.light);
        rect(s, rail - 1, py + 2, w - 2 * rail + 2, 1, ramps::WOOD.dark);
    }
    // The two ropes mirror each other: on a width of 26 they run at columns 3 and 22, each with 3
    // pixels outside it.
    for (const int x0 : {rail / 2, w - rail / 2 - 1}) {
        rect(s, x0, 0, 1, h, ramps::SAND.mid);
        for (int py = 1; py < h; py += 6) rect(s, x0 - 1, py, 3, 3, ramps::WOOD.dark);
    }
    if (!vertical) strip->rotate_90_counterclockwise();
    art.blit_rect(*strip, {{0, 0}, strip->size()}, {0, 0});
}

void round_grate(Image& art) {
    const int n = art.width();
    bake::fill_ellipse(art, {0, 0, n, n}, IRON.dark);
    bake::fill_ellipse(art, {2, 2, n - 4, n - 4}, VOID);
    for (int p = 4; p < n - 4; p += 4) rect(art, p, 3, 2, n - 6, IRON.light);
    bake::fill_ellipse(art, {1, 1, 4, 4}, IRON.highlight);
}

void hatch(Image& art, const Ramp& r, bool boards) {
    const int n = art.width();
    block(art, 0, 0, n, n, r);
    bake::stroke_rect(art, {0, 0, n, n}, IRON.dark, 2);
    if (boards) {
        for (int py = 3; py < n - 3; py += 6) block(art, 2, py, n - 4, 4, ramps::WOOD);
        bake::draw_line(art, {3, 3}, {n - 4, n - 4}, ramps::WOOD.dark, 2);
    } else {
        rect(art, n / 2 - 3, n / 2 - 1, 6, 2, IRON.highlight);
        // The rivets are 2 pixels wide, so starting them at 3 and n − 5 leaves the same 3 pixels
        // to either edge.
        for (const int c : {3, n - 5}) {
            for (const int d : {3, n - 5}) rect(art, c, d, 2, 2, IRON.light);
        }
    }
}

void square_drain(Image& art) {
    const int n = art.width();
    block(art, 0, 0, n, n, ramps::STONE);
    rect(art, 3, 3, n - 6, n - 6, VOID);
    for (int px = 4; px < n - 4; px += 3) rect(art, px, 3, 1, n - 6, IRON.mid);
    rect(art, 4, n - 6, n - 8, 2, SLIME.mid);
}

void rubble_heap(Image& art) {
    const int w = art.width();
    const int h = art.height();
    for (int i = 0; i < 9; ++i) {
        // Stones are at most 8 wide, and the modulus w − 8 keeps the widest inside the canvas: at
        // w = 26 the start is at most 17 and the end at most 25. The canvas must be wider than 8,
        // or the modulus would be zero or wrap. The second argument, 1 or 2, separates the
        // horizontal from the vertical scatter.
        const int sx = static_cast<int>(mix(i, 1, 3) % static_cast<uint32_t>(w - 8));
        const int sy = h / 3 + static_cast<int>(mix(i, 2, 3) % static_cast<uint32_t>(h / 2));
        block(art, sx, sy, 6 + i % 3, 4 + i % 2, ramps::STONE);
    }
    rect(art, 2, h - 3, w - 4, 2, ramps::STONE.dark);
}

// ---------------------------------------------------------------- the clutter sheet

void clutter_piece(Image& art, const std::string& name) {
    // Sizes follow the canvas, which is 26 × 26 here. A name that matches none of the tests below
    // leaves the cell as the empty canvas, without an error.
    const int n = art.width();
    if (name == "barrel" || name == "barrel_broken") barrel(art, 5, 3, n - 10, n - 5, name == "barrel_broken");
    if (name == "crate") crate(art, 3, 7, n - 6, n - 9);
    if (name == "crate_stack") {
        crate(art, 2, n / 2, n / 2, n / 2 - 1);
        crate(art, n / 2, n / 2 + 2, n / 2 - 2, n / 2 - 3);
        // The upper crate is drawn last so that it overlaps the two it rests on.
        crate(art, n / 4, 2, n / 2, n / 2 - 2);
    }
    if (name == "sacks") {
        for (const auto& [x, y] : {std::pair{2, 10}, std::pair{n / 2 - 2, 12}, std::pair{n / 4, 2}}) {
            // The height is taken from y so that all three sacks end on the same ground line, n −
            // 2, however high their tops are.
            bake::fill_ellipse(art, {x, y, n / 2, n - y - 2}, ramps::SAND.mid);
            bake::fill_ellipse(art, {x + 2, y + 2, n / 4, n / 3}, ramps::SAND.light);
            rect(art, x + n / 4 - 1, y, 3, 2, ramps::SAND.dark);
        }
    }
    if (name == "pillar" || name == "pillar_broken") pillar(art, n / 4, 0, n / 2, n - 1, ramps::STONE, name == "pillar_broken");
    if (name == "lantern") {
        rect(art, n / 2 - 1, 2, 2, n - 4, IRON.dark);
        block(art, n / 2 - 6, n - 5, 12, 4, IRON);
        rect(art, n / 2, 4, n / 4, 1, IRON.mid);
        // The lamp's cap lies 4 rows above its centre, so a centre at row 8 puts the cap on the
        // arm at row 4.
        lamp(art, n / 2 + n / 4, 8);
    }
    if (name == "bones") {
        for (int i = 0; i < 4; ++i) {
            const int y = n / 3 + i * 4;
            bake::draw_line(art, {3 + i * 2, y}, {n - 6 - i, y + (i % 2 == 0 ? 3 : -2)}, ramps::BONE.light, 2);
        }
        bake::fill_circle(art, {n / 2, n / 3 - 2}, 4, ramps::BONE.mid);
        rect(art, n / 2 - 2, n / 3 - 3, 1, 2, ramps::STONE.dark);
        rect(art, n / 2 + 1, n / 3 - 3, 1, 2, ramps::STONE.dark);
    }
    if (name == "slime") {
        bake::fill_ellipse(art, {2, n / 3, n - 4, n / 2}, SLIME.mid);
        bake::fill_ellipse(art, {n / 4, n / 4, n / 2, n / 3}, SLIME.light);
        rect(art, n / 3, n / 3, 3, 2, SLIME.highlight);
    }
    if (name == "chain") {
        // Links are 4 wide at a pitch of 3, so neighbours share a column and read as joined. The
        // seventh ends at column 24, just inside the 26.
        for (int i = 0; i < 7; ++i) bake::stroke_rect(art, {3 + i * 3, n / 2 - 2 + (i % 2) * 2, 4, 3}, IRON.light);
    }
    if (name == "planks") {
        for (int i = 0; i < 3; ++i) block(art, 2 + i, 6 + i * 6, n - 6, 5, ramps::WOOD);
        bake::draw_line(art, {4, n - 4}, {n - 4, 8}, ramps::WOOD.dark, 2);
    }
    if (name == "ladder") {
        for (const int x : {n / 4, n * 3 / 4 - 2}) block(art, x, 0, 3, n - 1, ramps::WOOD);
        for (int y = 3; y < n - 2; y += 5) rect(art, n / 4, y, n / 2, 2, ramps::WOOD.light);
    }
    if (name == "mushrooms") {
        for (const auto& [x, h] : {std::pair{5, 10}, std::pair{n / 2, 14}, std::pair{n - 10, 8}}) {
            rect(art, x + 2, n - h, 2, h - 2, ramps::BONE.mid);
            // The cap reaches 2 rows below the top of the stem, so no gap shows between them.
            bake::fill_ellipse(art, {x - 2, n - h - 4, 10, 6}, ramps::TEAL.light);
            rect(art, x, n - h - 3, 2, 1, ramps::TEAL.highlight);
        }
    }
    if (name == "rat_nest") {
        bake::fill_ellipse(art, {2, n / 3, n - 4, n / 2}, ramps::WOOD.dark);
        for (int i = 0; i < 10; ++i) {
            bake::draw_line(art, {3 + i * 2, n / 3 + 2}, {n - 4 - i, n / 2 + i % 4}, ramps::SAND.dark);
        }
        bake::fill_ellipse(art, {n / 2 - 3, n / 2 - 2, 7, 5}, ramps::STONE.light);
        art.set_pixel(n / 2 + 2, n / 2 - 1, ramps::RED.mid);
    }
    if (name == "stone_block") {
        block(art, 2, n / 4, n - 4, n * 3 / 4 - 2, ramps::STONE);
        rect(art, 2, n / 4, n - 4, 2, MOSS.light);
        rect(art, n / 2, n / 2, 1, n / 4, ramps::STONE.dark);
    }
}

// ---------------------------------------------------------------- the loose sheets

void wall_piece(Image& art, const std::string& kind) {
    const int w = art.width();
    const int h = art.height();
    // The length of the name serves as the seed. Kinds with names of equal length, such as
    // wall_drain and wall_chain, get the same rule for their moss; renaming a kind can change its
    // wall.
    stone_wall(art, 0, 0, w, h, static_cast<int>(kind.size()));
    if (kind == "wall_drain") {
        // The ellipse is as tall as the whole canvas but starts a third of the way down, so its
        // lower part falls outside and an arch open at the foot remains.
        bake::fill_ellipse(art, {w / 4, h / 3, w / 2, h}, ramps::STONE.dark);
        bake::fill_ellipse(art, {w / 4 + 3, h / 3 + 3, w / 2 - 6, h}, VOID);
        for (int px = w / 4 + 5; px < w * 3 / 4 - 4; px += 5) rect(art, px, h / 3 + 4, 2, h, IRON.mid);
        rect(art, w / 4 + 3, h - 6, w / 2 - 6, 6, SLIME.mid);
        lamp(art, w * 11 / 100, h * 54 / 100);
        lamp(art, w * 88 / 100, h * 54 / 100);
    }
    if (kind == "wall_lamps") {
        lamp(art, w * 11 / 100, h * 56 / 100);
        lamp(art, w * 89 / 100, h * 56 / 100);
    }
    if (kind == "wall_lamp") lamp(art, w * 15 / 100, h * 58 / 100);
    if (kind == "wall_chain") {
        for (const int x : {w / 3, w * 2 / 3}) {
            // Links are 4 high at a pitch of 3 and share a row, which makes the chain continuous.
            for (int y = 2; y < h * 2 / 3; y += 3) bake::stroke_rect(art, {x, y, 3, 4}, IRON.light);
        }
    }
    if (kind == "wall_valve") {
        bake::fill_circle(art, {w / 2, h / 2}, h / 4, RUST.mid);
        bake::fill_circle(art, {w / 2, h / 2}, h / 4 - 2, Color(0, 0, 0, 0));
        stone_wall(art, w / 2 - h / 4 + 2, h / 2 - h / 4 + 2, h / 2 - 4, h / 2 - 4, 5);
        bake::draw_line(art, {w / 2 - h / 4, h / 2}, {w / 2 + h / 4, h / 2}, RUST.light, 2);
        bake::draw_line(art, {w / 2, h / 2 - h / 4}, {w / 2, h / 2 + h / 4}, RUST.light, 2);
        block(art, 0, h * 3 / 4, w, 4, COPPER);
    }
}

void loose_piece(Image& art, const std::string& name) {
    const int w = art.width();
    const int h = art.height();
    // rfind with position 0 tests for a prefix. The branches return as soon as one has drawn, and
    // a name that none of them knows leaves the canvas empty.
    if (name.rfind("flag_", 0) == 0) {
        block(art, 0, 0, w, h, ramps::STONE);
        // The last letter moves the upright joint so that the flagstones differ: flag_a puts it 2
        // pixels left of the middle, flag_c on it and flag_d 1 to the right. Names must end in a
        // lowercase letter near the start of the alphabet to keep the joint on the stone.
        const int split = w / 2 + static_cast<int>(name.back() - 'a') - 2;
        rect(art, split, 0, 1, h, ramps::STONE.dark);
        rect(art, 0, h / 2, w, 1, ramps::STONE.dark);
        rect(art, 3, 3, 3, 2, MOSS.light);
        return;
    }
    // Only names that begin with wall_ go there; broken_wall and ladder_wall are handled below.
    if (name.rfind("wall_", 0) == 0) return wall_piece(art, name);
    if (name == "column" || name == "column_ring" || name == "pipe_column") {
        pillar(art, 0, 0, w, h, ramps::STONE, false);
        if (name == "column_ring") {
            for (const int y : {h / 3, h * 2 / 3}) block(art, 0, y, w, 3, IRON);
        }
        if (name == "pipe_column") block(art, w / 2, 2, w / 2 - 1, h - 4, COPPER);
        return;
    }
    if (name == "lamp_post") {
        block(art, w / 2 - 2, h / 5, 4, h * 4 / 5, IRON);
        block(art, w / 2 - 5, h - 4, 10, 4, IRON);
        lamp(art, w / 2, h / 5);
        return;
    }
    if (name == "broken_wall") {
        stone_wall(art, 0, h / 4, w, h * 3 / 4, 9);
        for (int px = 0; px < w; ++px) {
            // The bites follow the sine's absolute value, so the broken top is a row of arcs about
            // 21 pixels wide. They are at most h / 3 deep in a wall 3h / 4 high, so masonry
            // remains under each one.
            const int bite = static_cast<int>(std::abs(std::sin(px * 0.15)) * h / 3.0);
            rect(art, px, h / 4, 1, bite, Color(0, 0, 0, 0));
        }
        return;
    }
    if (name == "railing") {
        block(art, 0, h / 4, w, 3, IRON);
        block(art, 0, h * 3 / 5, w, 2, IRON);
        for (int px = 1; px < w; px += 6) block(art, px, h / 4, 2, h * 3 / 4, IRON);
        return;
    }
    if (name == "minecart") {
        for (const int x : {w / 4, w * 3 / 4 - 2}) rect(art, x, 0, 2, h, IRON.dark);
        for (int y = 2; y < h; y += 5) rect(art, 1, y, w - 2, 2, ramps::WOOD.mid);
        // The tub is drawn over the rails and sleepers, which stay visible above and below it.
        block(art, 2, h / 3, w - 4, h / 3, RUST);
        rect(art, 4, h / 3 + 2, w - 8, 3, ramps::STONE.dark);
        return;
    }
    if (name == "dirt_cart") {
        block(art, 1, h / 4, w - 2, h / 2, ramps::WOOD);
        bake::fill_ellipse(art, {3, 1, w - 6, h / 2}, ramps::SAND.dark);
        for (const int x : {w / 5, w * 4 / 5}) {
            bake::fill_circle(art, {x, h * 3 / 4}, h / 6, IRON.dark);
            bake::fill_circle(art, {x, h * 3 / 4}, h / 12, IRON.light);
        }
        return;
    }
    if (name == "stairs") {
        const int steps = 6;
        for (int i = 0; i < steps; ++i) {
            // Each step is w / 6 narrower than the one above and stays centred: at w = 60 the
            // fourth starts at 15 and is 30 wide. The extra row of height closes gaps left by
            // rounding. With h = 40 the tops lie at 0, 6, 13, 20, 26 and 33, and a height of 7
            // reaches each next top.
            block(art, i * w / (2 * steps), i * h / steps, w - i * w / steps, h / steps + 1, ramps::STONE);
        }
        rect(art, 0, h - 2, w, 2, ramps::STONE.dark);
        return;
    }
    if (name == "ladder_wall") {
        stone_wall(art, 0, 0, w, h * 2 / 3, 4);
        for (const int x : {w / 3, w * 2 / 3 - 2}) block(art, x, 0, 3, h, RUST);
        for (int y = 3; y < h; y += 5) rect(art, w / 3, y, w / 3, 2, RUST.light);
        return;
    }
    if (name == "grate_floor" || name == "grate_small" || name == "bank_grate") {
        block(art, 0, 0, w, h, IRON);
        rect(art, 2, 2, w - 4, h - 4, VOID);
        for (int px = 3; px < w - 3; px += 3) rect(art, px, 2, 1, h - 4, IRON.light);
        if (name == "bank_grate") {
            for (int y = h - 6; y < h; ++y) rect(art, 3, y, w - 6, 1, SLIME.mid);
        }
        return;
    }
    if (name == "float_planks") {
        for (int i = 0; i < 3; ++i) block(art, 1 + i * 2, 2 + i * (h / 3), w - 6, h / 4, ramps::WOOD);
        return;
    }
    if (name == "float_crate") return crate(art, 1, 1, w - 2, h - 2);
    if (name == "float_barrel") return barrel(art, 1, 1, w - 2, h - 2, false);
    if (name.rfind("outflow_", 0) == 0) {
        // The number is the `shape` that outflow() takes, and the ramp colours the pipe. A new
        // outflow name needs a row here, since an unlisted one draws nothing.
        static const std::pair<const char*, std::pair<int, Ramp>> SHAPES[] = {
            {"outflow_arch", {0, ramps::STONE}}, {"outflow_open", {1, IRON}}, {"outflow_grate", {2, IRON}},
            {"outflow_pipe", {3, ramps::STONE}}, {"outflow_copper", {4, COPPER}}, {"outflow_elbow", {5, RUST}}};
        for (const auto& [kind, shape] : SHAPES) {
            if (name == kind) outflow(art, shape.second, shape.first);
        }
        return;
    }
    if (name == "gate_barred" || name == "gate_open") {
        stone_wall(art, 0, 0, w, h, 21);
        const Rect2i arch{w / 6, h / 5, w * 2 / 3, h * 4 / 5};
        // An arch is a circle as wide as the opening with a rectangle from its middle down. The
        // stone surround is the same figure grown by 4 pixels and must come first, so that the
        // dark opening leaves only its edge.
        bake::fill_ellipse(art, {arch.position.x - 4, arch.position.y - 4, arch.size.x + 8, arch.size.x}, ramps::STONE.light);
        rect(art, arch.position.x - 4, arch.position.y + arch.size.x / 2, arch.size.x + 8, arch.size.y, ramps::STONE.light);
        bake::fill_ellipse(art, {arch.position.x, arch.position.y, arch.size.x, arch.size.x}, VOID);
        rect(art, arch.position.x, arch.position.y + arch.size.x / 2, arch.size.x, arch.size.y, VOID);
        for (int y = arch.position.y + arch.size.x / 2; y < h; y += 6) {
            rect(art, arch.position.x, y, arch.size.x, 1, Color(0.05F, 0.08F, 0.05F));
        }
        if (name == "gate_barred") {
            for (int px = arch.position.x + 4; px < arch.end().x - 2; px += 10) block(art, px, arch.position.y + 6, 4, h - arch.position.y - 6, RUST);
            block(art, arch.position.x, arch.position.y + arch.size.y / 2, arch.size.x, 4, RUST);
        } else {
            for (int px = arch.position.x + 4; px < arch.end().x - 2; px += 10) block(art, px, arch.position.y + 6, 4, 10, RUST);
            bake::fill_ellipse(art, {w / 3, h * 2 / 3, w / 3, h / 4}, SLIME.dark);
        }
        // The sill comes last and covers the feet of the bars and of the opening.
        rect(art, 0, h - 6, w, 6, ramps::STONE.dark);
        return;
    }
    // The last letter becomes the variant, so puddle_a is 0 with a highlight 3 pixels long and
    // puddle_c is 2 with one of 5.
    if (name.rfind("puddle_", 0) == 0) return puddle(art, name.back() - 'a');
}

void prop_piece(Image& art, const std::string& name) {
    if (name == "bridge_h") return stone_bridge(art, false, 0);
    if (name == "bridge_h_left") return stone_bridge(art, false, 1);
    if (name == "bridge_h_right") return stone_bridge(art, false, 2);
    if (name == "bridge_v") return stone_bridge(art, true, 0);
    if (name == "bridge_v_top") return stone_bridge(art, true, 1);
    if (name == "bridge_v_bottom") return stone_bridge(art, true, 2);
    if (name == "plank_h") return plank_bridge(art, false);
    if (name == "plank_v") return plank_bridge(art, true);
    if (name == "grate_round") return round_grate(art);
    if (name == "hatch") return hatch(art, IRON, false);
    if (name == "drain") return square_drain(art);
    if (name == "boarded") return hatch(art, ramps::WOOD, true);
    // The gate is redrawn at this sheet's size, not scaled down. The arch shrinks with the canvas,
    // but the bars keep their width of 4 and pitch of 10: at 26 wide the arch runs from 4 to 21
    // and holds two bars, at 8 and 18.
    if (name == "exit_closed" || name == "exit_open") return loose_piece(art, name == "exit_open" ? "gate_open" : "gate_barred");
    if (name == "pipe") return outflow(art, IRON, 3);
    if (name == "rubble") return rubble_heap(art);
}

void bake_sewer_art(bake::BakeOutput& out) {
    {
        const Art atlas = canvas(512, 512);
        // The cell number, counted row by row, is the corner mask that tile() takes. At 32 art
        // pixels a tile fills its cell with no margin, as it must to meet its neighbours without a
        // gap.
        for (int i = 0; i < 16; ++i) place(*atlas, {(i % 4) * 128, (i / 4) * 128, 128, 128}, {32, 32}, [i](Image& art) { tile(art, i); });
        out.write_picture(sewer_sheets::TILE_ATLAS, *atlas);
    }
    for (const auto& [path, names, painter] :
         {std::tuple{sewer_sheets::PROP_SHEET, sewer_sheets::PROP_NAMES, &prop_piece},
          std::tuple{sewer_sheets::CLUTTER_SHEET, sewer_sheets::CLUTTER_NAMES, &clutter_piece}}) {
        const Art sheet = canvas(512, 512);
        for (int i = 0; i < 16; ++i) {
            const std::string name = names[static_cast<size_t>(i)];
            // The painter is copied into a plain pointer because a lambda cannot capture a
            // structured binding before C++20.
            void (*const paint)(Image&, const std::string&) = painter;
            // Cell 6 is in column 2 of row 1, so its area starts at (264, 136). The 104-pixel
            // drawing is centred in the 112, which leaves 12 clear pixels on every side of the
            // cell.
            place(*sheet, {(i % 4) * 128 + 8, (i / 4) * 128 + 8, 112, 112}, {26, 26},
                  [&name, paint](Image& art) { paint(art, name); });
        }
        out.write_picture(path, *sheet);
    }
    // One size per loose sheet, in the order of LOOSE_SHEETS and of the numbers in piece.sheet.
    // The rectangles in LOOSE_ART must fit inside these.
    constexpr std::array<Vector2i, 3> SIZES{Vector2i{1408, 1008}, Vector2i{1600, 880}, Vector2i{1500, 880}};
    for (int s = 0; s < 3; ++s) {
        const Art sheet = canvas(SIZES[static_cast<size_t>(s)].x, SIZES[static_cast<size_t>(s)].y);
        for (const sewer_sheets::LooseArt& piece : sewer_sheets::LOOSE_ART) {
            if (piece.sheet != s) continue;
            const std::string name = piece.name;
            // Capturing the name by reference is sound because loose() runs the painter before it
            // returns and does not keep it.
            loose(*sheet, piece.rect, [&name](Image& art) { loose_piece(art, name); });
        }
        out.write_picture(sewer_sheets::LOOSE_SHEETS[static_cast<size_t>(s)], *sheet);
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_sewer_art); }
