// Bakes the exit structures' sheets in "new map tileset/": the seaside castle (closed, and open with golden light),
// the stone bridge pieces, the red fleur-de-lis flag strip, the mossy portcullis gate (shut, and raised), the golden
// padlock sparkle, and the throne halls' royal gate, the causeway pieces and the palace in "royal_gate/"; the outdoor
// exits' art: the dock gate, moored ship and gangplank ("desert/"), the frozen portal, its exit lights and the sea
// landmarks ("snow/"), and the caverns' exit atlas with the tunnel mouth and the rockfall. Each gate sheet is drawn
// in art pixels at about one art pixel per displayed island pixel and scaled up by a whole factor; the pieces stand
// where the exit scenes cut them.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/bake/kit/canvas.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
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
using engine::Vector2;
namespace ramps = bake::ramps;

constexpr Ramp ROOF = ramps::BLUE;
constexpr Ramp WALL = ramps::STONE;
constexpr Ramp MOSS = ramps::MEADOW;
constexpr Color DOORWAY = bake::rgb(0x120d12);

// Staggered courses of stone over a block.
void masonry(Image& art, int x, int y, int w, int h, const Ramp& r, int course = 4) {
    block(art, x, y, w, h, r);
    for (int row = y + course; row < y + h - 1; row += course) {
        rect(art, x + 1, row, w - 2, 1, r.dark);
        const int shift = ((row - y) / course) % 2 == 0 ? 0 : course;
        for (int col = x + 2 + shift; col < x + w - 2; col += 2 * course) rect(art, col, row - course + 1, 1, course - 1, r.dark);
    }
}

void poly(Image& art, std::initializer_list<Vector2> points, const Color& c) {
    const std::vector<Vector2> list(points);
    bake::fill_polygon(art, list, c);
}

// Art scaled up by the factor and cut to the sheet's exact size.
Art sheet(const Image& art, int factor, int width, int height) {
    Art big = bake::upscaled(art, factor);
    big->crop(width, height);
    return big;
}

// The sheet regions the scenes cut, in art pixels of the given factor.
struct Region {
    int x, y, w, h;
};
Region at(Region sheet_region, int factor) {
    return {sheet_region.x / factor, sheet_region.y / factor, sheet_region.w / factor, sheet_region.h / factor};
}

// ------------------------------------------------------------------ bridge

constexpr int BRIDGE_F = 6;

void bridge_piece(Image& art, Region r, bool south_cap, bool north_cap) {
    const int deck = 422 * r.w / (r.w * BRIDGE_F / BRIDGE_F) / BRIDGE_F;  // the deck's art width
    const int x0 = r.x + (r.w - deck) / 2;
    rect(art, x0, r.y, deck, r.h, WALL.mid);
    for (int y = r.y + 3; y < r.y + r.h; y += 4) rect(art, x0 + 2, y, deck - 4, 1, WALL.dark);
    for (int y = r.y; y < r.y + r.h; y += 8) {
        for (int x = x0 + 4 + (y / 8 % 2) * 3; x < x0 + deck - 4; x += 7) rect(art, x, y, 1, 4, WALL.dark);
    }
    // Parapets along both sides.
    for (const int side : {x0, x0 + deck - 4}) {
        block(art, side, r.y, 4, r.h, WALL);
        for (int y = r.y + 1; y < r.y + r.h; y += 6) rect(art, side + 1, y, 2, 1, WALL.highlight);
    }
    if (south_cap) {
        // Steps down to the shore and two squat newel posts.
        for (int i = 0; i < 4; ++i) rect(art, x0 - i, r.y + r.h - 12 + 3 * i, deck + 2 * i, 3, i % 2 == 0 ? WALL.light : WALL.mid);
        block(art, x0 - 4, r.y + r.h - 22, 8, 12, WALL);
        block(art, x0 + deck - 4, r.y + r.h - 22, 8, 12, WALL);
        rect(art, x0 + 6, r.y + r.h - 30, 3, 3, MOSS.mid);
    }
    if (north_cap) {
        rect(art, x0 + 4, r.y, deck - 8, 4, WALL.light);
        block(art, x0 - 3, r.y + 2, 7, 10, WALL);
        block(art, x0 + deck - 4, r.y + 2, 7, 10, WALL);
    }
}

Art bridge_sheet() {
    auto art = canvas(2100 / BRIDGE_F + 1, 700 / BRIDGE_F + 1);
    bridge_piece(*art, at({1552, 268, 520, 424}, BRIDGE_F), true, false);
    bridge_piece(*art, at({845, 268, 480, 205}, BRIDGE_F), false, false);
    bridge_piece(*art, at({133, 42, 480, 226}, BRIDGE_F), false, true);
    return sheet(*art, BRIDGE_F, 2100, 700);
}

// ------------------------------------------------------------------ castle

constexpr int CASTLE_F = 4;

void roof(Image& art, int cx, int base, int half, int height) {
    poly(art, {Vector2(cx - half, base), Vector2(cx, base - height), Vector2(cx + half, base)}, ROOF.mid);
    poly(art, {Vector2(cx - half, base), Vector2(cx - 1, base - height + 2), Vector2(cx - half / 3, base)}, ROOF.light);
    poly(art, {Vector2(cx + half / 3, base), Vector2(cx + 1, base - height + 2), Vector2(cx + half, base)}, ROOF.dark);
    rect(art, cx - half, base, 2 * half + 1, 1, ROOF.dark);
}

void tower(Image& art, int cx, int top, int bottom, int half, int roof_height) {
    masonry(art, cx - half, top, 2 * half, bottom - top, WALL);
    for (int w = 0; w < 2; ++w) {
        rect(art, cx - 2, top + 10 + 14 * w, 4, 6, DOORWAY);
        rect(art, cx - 2, top + 10 + 14 * w, 4, 1, WALL.dark);
    }
    roof(art, cx, top, half + 3, roof_height);
}

// Castle sheet in art pixels; the region (215, 10, 1105, 990) holds the castle, the poles' tops where the flags hang.
Art castle_sheet(bool open) {
    auto art = canvas(1320 / CASTLE_F + 1, 1000 / CASTLE_F + 1);
    const int left = 215 / CASTLE_F;
    const int top = 10 / CASTLE_F;
    const int w = 1105 / CASTLE_F;
    const int bottom = top + 990 / CASTLE_F - 1;
    const int cx = left + w / 2;
    // Curtain wall with battlements and the keep behind it.
    masonry(*art, left + 30, top + 120, w - 60, bottom - top - 120, WALL);
    for (int x = left + 30; x < left + w - 30; x += 8) block(*art, x, top + 114, 5, 7, WALL);
    masonry(*art, cx - 44, top + 60, 88, 80, WALL);
    for (int x = cx - 44; x < cx + 44; x += 8) block(*art, x, top + 54, 5, 7, WALL);
    roof(*art, cx, top + 60, 50, 52);
    rect(*art, 768 / CASTLE_F, 20 / CASTLE_F, 1, 4, WALL.dark);
    // Side towers under the two lower poles.
    tower(*art, 345 / CASTLE_F, top + 110, bottom, 22, 40);
    tower(*art, 1190 / CASTLE_F, top + 110, bottom, 22, 40);
    // The gatehouse door at the foot, facing the bridge.
    const int door_w = 26;
    const int door_top = bottom - 44;
    masonry(*art, cx - 24, door_top - 10, 48, 54, WALL);
    bake::fill_circle(*art, {cx, door_top + 6}, door_w / 2, open ? ramps::GOLD.light : ramps::WOOD.dark);
    rect(*art, cx - door_w / 2, door_top + 6, door_w, bottom - door_top - 6, open ? ramps::GOLD.light : ramps::WOOD.mid);
    if (open) {
        rect(*art, cx - door_w / 2 + 3, door_top + 8, door_w - 6, bottom - door_top - 8, ramps::GOLD.highlight);
        rect(*art, cx - door_w / 2 - 4, door_top + 8, 4, bottom - door_top - 8, ramps::WOOD.mid);
        rect(*art, cx + door_w / 2, door_top + 8, 4, bottom - door_top - 8, ramps::WOOD.mid);
    } else {
        for (int x = cx - door_w / 2 + 3; x < cx + door_w / 2; x += 5) rect(*art, x, door_top + 2, 1, bottom - door_top - 2, ramps::WOOD.dark);
        rect(*art, cx - 1, door_top + 22, 2, 3, ramps::GOLD.mid);
    }
    // Moss at the foot of the walls.
    for (int x = left + 32; x < left + w - 32; x += 5) rect(*art, x, bottom - 2 - (x * 7 % 3), 3, 2 + (x * 7 % 3), MOSS.dark);
    return sheet(*art, CASTLE_F, 1320, 1000);
}

// ------------------------------------------------------------------ flags

constexpr int FLAG_F = 5;
constexpr std::array<int, 6> FLAG_STARTS{28, 390, 752, 1114, 1476, 1838};

Art flag_strip() {
    auto art = canvas(2200 / FLAG_F + 1, 500 / FLAG_F + 1);
    for (size_t frame = 0; frame < FLAG_STARTS.size(); ++frame) {
        const int x0 = (FLAG_STARTS[frame] + 60) / FLAG_F;
        const int y0 = 245 / FLAG_F;
        const int w = 245 / FLAG_F;
        const int h = 210 / FLAG_F;
        rect(*art, x0, y0, 2, h, ramps::WOOD.dark);
        const double phase = static_cast<double>(frame) / 6.0 * 2.0 * M_PI;
        for (int x = 2; x < w; ++x) {
            const int wave = static_cast<int>(std::lround(2.5 * std::sin(phase + x * 0.35) * x / w));
            const int top = y0 + 2 + wave;
            const int height = h * 2 / 3 - (x * 6 / w);
            const Ramp& red = ramps::RED;
            const Color shade = std::sin(phase + x * 0.35) > 0.3 ? red.light : std::sin(phase + x * 0.35) < -0.3 ? red.dark : red.mid;
            rect(*art, x0 + x, top, 1, height, shade);
        }
        // The gold fleur-de-lis in the middle of the cloth.
        const int fx = x0 + w / 2;
        const int fy = y0 + h / 3;
        rect(*art, fx - 1, fy - 5, 2, 10, ramps::GOLD.light);
        rect(*art, fx - 4, fy, 8, 2, ramps::GOLD.mid);
        rect(*art, fx - 4, fy - 3, 2, 3, ramps::GOLD.mid);
        rect(*art, fx + 2, fy - 3, 2, 3, ramps::GOLD.mid);
    }
    return sheet(*art, FLAG_F, 2200, 500);
}

// ------------------------------------------------------------------ portcullis gate

constexpr int GATE_F = 7;

Art gate_sheet(bool open) {
    auto art = canvas(1300 / GATE_F + 1, 1070 / GATE_F + 1);
    const int left = 75 / GATE_F;
    const int top = 125 / GATE_F;
    const int w = 1225 / GATE_F;
    const int bottom = top + 935 / GATE_F - 1;
    const int cx = left + w / 2;
    const int arch_half = w * 34 / 176;
    // Two towers and the arch between them.
    masonry(*art, left + 2, top + 14, cx - arch_half - left - 2, bottom - top - 14, WALL);
    masonry(*art, cx + arch_half, top + 14, left + w - 2 - cx - arch_half, bottom - top - 14, WALL);
    masonry(*art, cx - arch_half, top + 24, 2 * arch_half, 26, WALL);
    for (int x = left + 2; x < left + w - 4; x += 8) block(*art, x, top + 8, 5, 7, WALL);
    const int arch_top = top + 50;
    rect(*art, cx - arch_half, arch_top, 2 * arch_half, bottom - arch_top + 1, DOORWAY);
    bake::fill_circle(*art, {cx, arch_top}, arch_half, DOORWAY);
    masonry(*art, cx - arch_half - 4, top + 24, 4, bottom - top - 24, WALL);
    masonry(*art, cx + arch_half, top + 24, 4, bottom - top - 24, WALL);
    // The portcullis: a grid of iron bars, down across the doorway or raised into the arch.
    const int bars_bottom = open ? arch_top + 4 : bottom;
    for (int x = cx - arch_half + 2; x < cx + arch_half; x += 5) rect(*art, x, arch_top - arch_half + 4, 2, bars_bottom - arch_top + arch_half - 4, ramps::STONE.dark);
    for (int y = arch_top - arch_half + 8; y < bars_bottom; y += 6) rect(*art, cx - arch_half + 1, y, 2 * arch_half - 2, 1, ramps::STONE.dark);
    if (!open) {
        for (int x = cx - arch_half + 2; x < cx + arch_half; x += 5) rect(*art, x, bottom - 2, 2, 3, ramps::STONE.light);
        // The golden padlock at (688, 810) of the sheet.
        const int lx = 688 / GATE_F;
        const int ly = 810 / GATE_F;
        rect(*art, lx - 4, ly - 2, 8, 7, ramps::GOLD.mid);
        rect(*art, lx - 4, ly - 2, 8, 1, ramps::GOLD.light);
        rect(*art, lx - 3, ly - 6, 1, 4, ramps::GOLD.dark);
        rect(*art, lx + 2, ly - 6, 1, 4, ramps::GOLD.dark);
        rect(*art, lx - 2, ly - 7, 4, 1, ramps::GOLD.dark);
        rect(*art, lx, ly + 1, 1, 2, bake::OUTLINE);
    } else {
        // The apron: worn stone leading in, which the scene dissolves into the ground.
        rect(*art, cx - arch_half, bottom - 20, 2 * arch_half, 21, WALL.mid);
        for (int y = bottom - 18; y <= bottom; y += 4) rect(*art, cx - arch_half + 1, y, 2 * arch_half - 2, 1, WALL.dark);
    }
    // Moss creeping over the stones.
    for (int i = 0; i < 90; ++i) {
        const int x = left + 3 + (i * 37) % (w - 6);
        const int y = top + 20 + (i * 53) % (bottom - top - 22);
        if (x > cx - arch_half - 5 && x < cx + arch_half + 4 && y > top + 24) continue;
        rect(*art, x, y, 2 + i % 2, 1 + i % 2, i % 3 == 0 ? MOSS.mid : MOSS.dark);
    }
    return sheet(*art, GATE_F, 1300, 1070);
}

// ------------------------------------------------------------------ sparkle

constexpr int SPARKLE_F = 5;
constexpr std::array<int, 6> SPARKLE_CENTERS{193, 543, 888, 1260, 1618, 1987};

Art sparkle_sheet() {
    auto art = canvas(2200 / SPARKLE_F + 1, 700 / SPARKLE_F + 1);
    for (size_t frame = 0; frame < SPARKLE_CENTERS.size(); ++frame) {
        const int cx = SPARKLE_CENTERS[frame] / SPARKLE_F;
        const int cy = (340 + 160) / SPARKLE_F;
        const int grow = static_cast<int>(frame < 3 ? 8 + 8 * frame : 32 - 6 * (frame - 3));
        const Color ray = frame < 4 ? ramps::GOLD.highlight : ramps::GOLD.light;
        rect(*art, cx - grow, cy, 2 * grow + 1, 1, ray);
        rect(*art, cx, cy - grow, 1, 2 * grow + 1, ray);
        for (int d = 1; d < grow * 2 / 3; ++d) {
            for (const int sx : {-1, 1}) {
                for (const int sy : {-1, 1}) rect(*art, cx + sx * d, cy + sy * d, 1, 1, ramps::GOLD.mid);
            }
        }
        bake::fill_circle(*art, {cx, cy}, std::max(1, 5 - static_cast<int>(frame) / 2), ramps::GOLD.highlight);
        for (int i = 0; i < static_cast<int>(frame) * 3; ++i) {
            const double a = i * 2.4 + static_cast<double>(frame);
            const int r = grow + 4 + i % 5;
            rect(*art, cx + static_cast<int>(r * std::cos(a)), cy + static_cast<int>(r * std::sin(a)), 2, 2, ramps::GOLD.light);
        }
    }
    return sheet(*art, SPARKLE_F, 2200, 700);
}

// ------------------------------------------------------------------ royal gate

constexpr int ROYAL_F = 2;
constexpr int ROYAL_W = 572;
constexpr int ROYAL_H = 420;

Art royal_gate(bool open) {
    auto art = canvas(ROYAL_W / ROYAL_F, ROYAL_H / ROYAL_F);
    const Ramp hall{bake::rgb(0x1d1b22), bake::rgb(0x34313b), bake::rgb(0x4f4b57), bake::rgb(0x736e7c)};
    const int bottom = ROYAL_H / ROYAL_F - 1;
    // Curtains outside the towers (cropped away by the stage), the two towers and the arch.
    rect(*art, 0, 20, 36, bottom - 20, ramps::RED.dark);
    rect(*art, 250, 20, 36, bottom - 20, ramps::RED.dark);
    masonry(*art, 36, 20, 62, bottom - 20, hall, 5);
    masonry(*art, 188, 20, 62, bottom - 20, hall, 5);
    masonry(*art, 98, 40, 90, bottom - 40, hall, 5);
    for (int x = 36; x < 250; x += 9) block(*art, x, 12, 6, 9, hall);
    rect(*art, 98, 40, 90, 2, ramps::GOLD.mid);
    // The arch opening (226, 214, 122, 140 in gate-art px).
    const int ax = 226 / ROYAL_F;
    const int ay = 214 / ROYAL_F;
    const int aw = 122 / ROYAL_F;
    rect(*art, ax, ay, aw, bottom - ay + 1, DOORWAY);
    bake::fill_circle(*art, {ax + aw / 2, ay}, aw / 2, DOORWAY);
    if (open) {
        rect(*art, ax + 4, ay, aw - 8, bottom - ay + 1, ramps::RED.mid);
        for (int y = ay; y <= bottom; y += 3) rect(*art, ax + 6, y, aw - 12, 1, ramps::RED.light);
    } else {
        block(*art, ax, ay - aw / 2 + 4, aw / 2, bottom - ay + aw / 2 - 3, ramps::WOOD);
        block(*art, ax + aw / 2, ay - aw / 2 + 4, aw - aw / 2, bottom - ay + aw / 2 - 3, ramps::WOOD);
        for (int y = ay - 10; y < bottom; y += 14) rect(*art, ax + 1, y, aw - 2, 2, ramps::GOLD.dark);
    }
    // Gold trim round the arch, the seal above it and the four torch sconces of the flame glows.
    for (int x = ax - 3; x < ax + aw + 3; ++x) rect(*art, x, ay - aw / 2 - 2, 1, 2, ramps::GOLD.mid);
    const int sx = 287 / ROYAL_F;
    const int sy = 288 / ROYAL_F;
    bake::fill_circle(*art, {sx, sy}, 6, open ? ramps::GOLD.highlight : ramps::GOLD.mid);
    bake::fill_circle(*art, {sx, sy}, 3, ramps::GOLD.dark);
    for (const Vector2 flame : {Vector2(128, 110), Vector2(444, 100), Vector2(129, 272), Vector2(445, 272)}) {
        const int fx = static_cast<int>(flame.x) / ROYAL_F;
        const int fy = static_cast<int>(flame.y) / ROYAL_F;
        rect(*art, fx - 3, fy + 3, 6, 3, ramps::GOLD.dark);
        poly(*art, {Vector2(fx - 3, fy + 3), Vector2(fx, fy - 6), Vector2(fx + 3, fy + 3)}, ramps::ORANGE.light);
        rect(*art, fx - 1, fy - 1, 2, 3, ramps::GOLD.highlight);
    }
    return sheet(*art, ROYAL_F, ROYAL_W, ROYAL_H);
}

// ------------------------------------------------------------------ royal causeway and palace

constexpr Ramp HALL{bake::rgb(0x1d1b22), bake::rgb(0x34313b), bake::rgb(0x4f4b57), bake::rgb(0x736e7c)};

// A standing brazier whose flame sits on the glow point (gate-art px).
void brazier(Image& art, Vector2 flame) {
    const int fx = static_cast<int>(flame.x) / ROYAL_F;
    const int fy = static_cast<int>(flame.y) / ROYAL_F;
    rect(art, fx - 1, fy + 3, 2, 5, ramps::GOLD.dark);
    rect(art, fx - 3, fy + 2, 6, 2, ramps::GOLD.mid);
    poly(art, {Vector2(fx - 3, fy + 2), Vector2(fx, fy - 5), Vector2(fx + 3, fy + 2)}, ramps::ORANGE.light);
    rect(art, fx - 1, fy - 1, 2, 3, ramps::GOLD.highlight);
}

// A causeway piece in art px of its own sheet: a stone deck with a red runner between two parapets, the deck's far
// edge on `far` and its near edge on `near` (sheet rows), braziers on the flame points.
Art causeway_piece(int width, int height, int far, int near, std::initializer_list<Vector2> flames) {
    auto art = canvas(width / ROYAL_F, height / ROYAL_F);
    const int w = width / ROYAL_F;
    const int top = far / ROYAL_F;
    const int bottom = near / ROYAL_F;
    // Piers under the deck, dark water-stained stone, so the piece reads as raised.
    masonry(*art, 4, top, w - 8, height / ROYAL_F - top, HALL, 5);
    masonry(*art, 2, top, w - 4, bottom - top + 1, ramps::STONE, 5);
    const int runner = w / 3;
    rect(*art, (w - runner) / 2, top, runner, bottom - top + 1, ramps::RED.mid);
    rect(*art, (w - runner) / 2, top, 1, bottom - top + 1, ramps::GOLD.mid);
    rect(*art, (w + runner) / 2 - 1, top, 1, bottom - top + 1, ramps::GOLD.mid);
    for (int y = top + 4; y < bottom; y += 6) rect(*art, (w - runner) / 2 + 2, y, runner - 4, 1, ramps::RED.dark);
    for (const int side : {0, w - 6}) {
        block(*art, side, top, 6, bottom - top + 1, HALL);
        for (int y = top + 3; y < bottom; y += 8) rect(*art, side + 1, y, 4, 1, ramps::GOLD.dark);
    }
    for (const Vector2 flame : flames) brazier(*art, flame);
    return sheet(*art, ROYAL_F, width, height);
}

constexpr int PALACE_W = 616;
constexpr int PALACE_H = 580;

// The palace at the causeway's end: a keep with gold-capped towers, its doors at the top of a flight of stairs whose
// foot lies on row 556; closed doors are barred wood, open ones spill golden light.
Art palace(bool open) {
    auto art = canvas(PALACE_W / ROYAL_F, PALACE_H / ROYAL_F);
    const int w = PALACE_W / ROYAL_F;
    const int cx = w / 2;
    const int foot = 556 / ROYAL_F;
    masonry(*art, 30, 120, w - 60, foot - 130, HALL, 5);
    for (int x = 30; x < w - 30; x += 9) block(*art, x, 112, 6, 9, HALL);
    masonry(*art, cx - 70, 60, 140, foot - 80, HALL, 5);
    for (int x = cx - 70; x < cx + 70; x += 9) block(*art, x, 52, 6, 9, HALL);
    rect(*art, cx - 70, 60, 140, 2, ramps::GOLD.mid);
    for (const int tx : {44, w - 44}) {
        masonry(*art, tx - 18, 70, 36, foot - 80, HALL, 5);
        poly(*art, {Vector2(tx - 21, 70), Vector2(tx, 30), Vector2(tx + 21, 70)}, ramps::GOLD.mid);
        poly(*art, {Vector2(tx - 21, 70), Vector2(tx - 1, 32), Vector2(tx - 8, 70)}, ramps::GOLD.light);
        rect(*art, tx - 3, 90, 6, 12, DOORWAY);
    }
    poly(*art, {Vector2(cx - 76, 60), Vector2(cx, 8), Vector2(cx + 76, 60)}, ramps::GOLD.mid);
    poly(*art, {Vector2(cx - 76, 60), Vector2(cx - 1, 10), Vector2(cx - 26, 60)}, ramps::GOLD.light);
    poly(*art, {Vector2(cx + 26, 60), Vector2(cx + 1, 10), Vector2(cx + 76, 60)}, ramps::GOLD.dark);
    // Stairs from the doors down to the foot, widening as they fall.
    const int door_foot = foot - 30;
    for (int i = 0; i < 6; ++i) {
        const int half = 34 + 4 * i;
        rect(*art, cx - half, door_foot + 5 * i, 2 * half, 5, i % 2 == 0 ? ramps::STONE.light : ramps::STONE.mid);
        rect(*art, cx - half, door_foot + 5 * i + 4, 2 * half, 1, ramps::STONE.dark);
    }
    rect(*art, cx - 12, door_foot, 24, foot - door_foot, ramps::RED.mid);
    // The doors: a tall arch over the stairs.
    const int door_half = 26;
    const int door_top = door_foot - 70;
    bake::fill_circle(*art, {cx, door_top}, door_half, DOORWAY);
    rect(*art, cx - door_half, door_top, 2 * door_half, door_foot - door_top, DOORWAY);
    if (open) {
        bake::fill_circle(*art, {cx, door_top}, door_half - 4, ramps::GOLD.light);
        rect(*art, cx - door_half + 4, door_top, 2 * door_half - 8, door_foot - door_top, ramps::GOLD.light);
        rect(*art, cx - door_half + 10, door_top, 2 * door_half - 20, door_foot - door_top, ramps::GOLD.highlight);
        for (const int side : {cx - door_half - 6, cx + door_half})
            rect(*art, side, door_top, 6, door_foot - door_top, ramps::WOOD.mid);
    } else {
        bake::fill_circle(*art, {cx, door_top}, door_half - 3, ramps::WOOD.mid);
        rect(*art, cx - door_half + 3, door_top, 2 * door_half - 6, door_foot - door_top, ramps::WOOD.mid);
        for (int x = cx - door_half + 6; x < cx + door_half - 3; x += 6)
            rect(*art, x, door_top - 16, 1, door_foot - door_top + 16, ramps::WOOD.dark);
        rect(*art, cx - 1, door_top - door_half + 3, 2, door_foot - door_top + door_half - 3, bake::OUTLINE);
        for (int y = door_top; y < door_foot; y += 18)
            rect(*art, cx - door_half + 3, y, 2 * door_half - 6, 2, ramps::GOLD.dark);
    }
    for (const Vector2 flame : {Vector2(238, 385), Vector2(378, 385), Vector2(206, 462), Vector2(412, 462),
                                Vector2(99, 270), Vector2(516, 270)}) {
        brazier(*art, flame);
    }
    return sheet(*art, ROYAL_F, PALACE_W, PALACE_H);
}

// ------------------------------------------------------------------ outdoor exits
// Drawn at one art pixel per canvas pixel, the size the zone generators show them at.

void planks(Image& art, int x, int y, int w, int h, const Ramp& r, bool across) {
    block(art, x, y, w, h, r);
    if (across) {
        for (int row = y + 5; row < y + h - 1; row += 6) rect(art, x + 1, row, w - 2, 1, r.dark);
    } else {
        for (int col = x + 5; col < x + w - 1; col += 6) rect(art, col, y + 1, 1, h - 2, r.dark);
    }
}

// The dock's gate on the shore: two posts under a crossbeam; locked, two barred doors chained with a gold padlock,
// open, the doors swung back against the posts.
Art dock_gate(bool open) {
    auto art = canvas(76, 60);
    planks(*art, 0, 2, 8, 58, ramps::WOOD, true);
    planks(*art, 68, 2, 8, 58, ramps::WOOD, true);
    planks(*art, 0, 4, 76, 8, ramps::WOOD, false);
    rect(*art, 2, 1, 4, 3, ramps::WOOD.light);
    rect(*art, 70, 1, 4, 3, ramps::WOOD.light);
    for (const int x : {2, 70}) rect(*art, x, 14, 4, 2, ramps::SAND.light);  // rope lashings
    if (open) {
        planks(*art, 8, 14, 7, 44, ramps::WOOD, true);
        planks(*art, 61, 14, 7, 44, ramps::WOOD, true);
        rect(*art, 9, 20, 5, 2, ramps::STONE.dark);
        rect(*art, 62, 20, 5, 2, ramps::STONE.dark);
        return art;
    }
    for (const int x : {8, 38}) {
        planks(*art, x, 14, 30, 44, ramps::WOOD, false);
        bake::draw_line(*art, {x + 2, 55}, {x + 27, 17}, ramps::WOOD.light, 2);
        rect(*art, x + 1, 20, 28, 2, ramps::STONE.dark);
        rect(*art, x + 1, 48, 28, 2, ramps::STONE.dark);
    }
    for (int x = 26; x < 50; x += 3) rect(*art, x, 32 + (x % 2), 2, 2, ramps::STONE.light);  // the chain
    rect(*art, 34, 34, 8, 7, ramps::GOLD.mid);
    rect(*art, 34, 34, 8, 1, ramps::GOLD.highlight);
    rect(*art, 35, 30, 1, 4, ramps::GOLD.dark);
    rect(*art, 40, 30, 1, 4, ramps::GOLD.dark);
    rect(*art, 37, 37, 2, 2, bake::OUTLINE);
    return art;
}

// Darkens every `step`-th row of the wood already drawn, so the strakes follow the hull's outline.
void strakes(Image& art, int from, int to, int step, const Ramp& wood) {
    for (int y = from; y < to; y += step) {
        for (int x = 0; x < art.width(); ++x) {
            if (art.get_pixel(x, y) == wood.mid) art.set_pixel(x, y, wood.dark);
        }
    }
}

// Snow lying two pixels deep on the top edge of what is drawn between the columns.
void snow_cap(Image& art, int from, int to) {
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < art.height(); ++y) {
            if (art.get_pixel(x, y).a == 0.0F) continue;
            rect(art, x, y, 1, 2, ramps::BONE.highlight);
            break;
        }
    }
}

// The moored galleon seen from the dock: its hull with a boarding port where the gangplank meets it (0.517 of
// the width), three masts with furled sails.
Art galleon_moored() {
    auto art = canvas(540, 360);
    const int deck = 200;
    for (const int x : {160, 280, 390}) {
        block(*art, x - 3, 30, 7, deck - 30, ramps::WOOD);
        for (const int y : {60, 110}) {
            block(*art, x - 60 + (y - 60) / 5, y, 120 - 2 * (y - 60) / 5, 5, ramps::WOOD);
            bake::fill_ellipse(*art, {x - 56 + (y - 60) / 5, y - 6, 112 - 2 * (y - 60) / 5, 9}, ramps::BONE.mid);
            rect(*art, x - 50 + (y - 60) / 5, y - 6, 100 - 2 * (y - 60) / 5, 2, ramps::BONE.highlight);
        }
        poly(*art, {Vector2(x + 4, 30), Vector2(x + 30, 36), Vector2(x + 4, 42)}, ramps::RED.mid);
        bake::draw_line(*art, {x, 34}, {x - 120, deck}, ramps::WOOD.dark);
        bake::draw_line(*art, {x, 34}, {x + 110, deck}, ramps::WOOD.dark);
    }
    // Stern castle on the right, bowsprit on the left.
    planks(*art, 400, 150, 110, deck - 150 + 2, ramps::WOOD, true);
    for (int x = 410; x < 500; x += 16) rect(*art, x, 164, 8, 10, ramps::GOLD.light);
    bake::draw_line(*art, {60, deck + 4}, {2, 150}, ramps::WOOD.mid, 4);
    const std::vector<Vector2> hull{{20, deck}, {520, deck}, {500, 300}, {450, 345}, {110, 345}, {50, 290}};
    bake::fill_polygon(*art, hull, ramps::WOOD.mid);
    strakes(*art, deck + 8, 345, 10, ramps::WOOD);
    rect(*art, 20, deck, 500, 6, ramps::GOLD.mid);
    rect(*art, 20, deck, 500, 2, ramps::GOLD.light);
    for (int x = 80; x < 480; x += 40) {
        if (std::abs(x - 279) < 30) continue;
        rect(*art, x, deck + 26, 12, 10, bake::OUTLINE);
        rect(*art, x, deck + 26, 12, 2, ramps::GOLD.dark);
    }
    // The boarding port, lit, at the gangplank.
    rect(*art, 261, 290, 36, 46, ramps::WOOD.dark);
    rect(*art, 265, 294, 28, 42, ramps::GOLD.light);
    rect(*art, 271, 300, 16, 36, ramps::GOLD.highlight);
    rect(*art, 100, 338, 360, 7, ramps::TEAL.dark);  // waterline
    return art;
}

Art ship_gangplank() {
    auto art = canvas(40, 96);
    rect(*art, 6, 0, 28, 96, ramps::WOOD.dark);
    for (int y = 1; y < 96; y += 6) block(*art, 6, y, 28, 5, ramps::WOOD);
    for (const int x : {2, 35}) {
        rect(*art, x, 0, 3, 96, ramps::SAND.mid);
        for (int y = 4; y < 96; y += 12) rect(*art, x, y, 3, 2, ramps::WOOD.mid);
    }
    return art;
}

// The frozen portal: an arch of icy stone; sealed, a dark violet skin of frost fills it, open, the portal light.
Art portal(bool open) {
    auto art = canvas(200, 240);
    const Ramp& rock = ramps::ICE;
    const Color magic = ramps::VIOLET.highlight;
    // The opening first, so that the arch's stones frame it.
    bake::fill_circle(*art, {100, 100}, 62, open ? ramps::VIOLET.light : ramps::VIOLET.dark);
    rect(*art, 38, 100, 124, 124, open ? ramps::VIOLET.light : ramps::VIOLET.dark);
    if (open) {
        for (int r = 54; r > 0; r -= 12) {
            bake::fill_circle(*art, {100, 130}, r, r / 12 % 2 == 0 ? magic : ramps::VIOLET.light);
        }
        bake::fill_circle(*art, {100, 130}, 8, bake::rgb(0xf1dcff));
    } else {
        for (int i = 0; i < 14; ++i) {
            const int x = 44 + (i * 53) % 112;
            const int y = 70 + (i * 37) % 148;
            bake::draw_line(*art, {x, y}, {x + 6 - (i % 3) * 6, y + 9}, ramps::ICE.mid);
        }
        rect(*art, 96, 120, 8, 2, ramps::VIOLET.mid);
    }
    // The arch: a ring of blocks on two pillars, on a step.
    for (int a = 0; a <= 180; a += 15) {
        const double rad = (180.0 + a) * M_PI / 180.0;
        const int bx = 100 + static_cast<int>(std::lround(78 * std::cos(rad)));
        const int by = 100 + static_cast<int>(std::lround(78 * std::sin(rad)));
        block(*art, bx - 9, by - 9, 18, 18, rock);
        rect(*art, bx - 2, by - 2, 4, 4, open ? magic : ramps::VIOLET.mid);  // runes
    }
    masonry(*art, 12, 100, 28, 124, rock, 8);
    masonry(*art, 160, 100, 28, 124, rock, 8);
    block(*art, 0, 224, 200, 16, ramps::STONE);
    rect(*art, 4, 224, 192, 2, ramps::BONE.highlight);
    for (const int x : {14, 26, 162, 176}) rect(*art, x, 100, 4, 10 + x % 7, ramps::BONE.highlight);  // icicles
    return art;
}

// The causeway's exit lights, dark until the exit opens.
Art entrance_brazier(bool lit) {
    auto art = canvas(31, 40);
    block(*art, 9, 22, 13, 18, ramps::STONE);
    rect(*art, 7, 36, 17, 4, ramps::STONE.dark);
    block(*art, 3, 16, 25, 7, ramps::STONE);
    if (lit) {
        poly(*art, {Vector2(5, 16), Vector2(15, 0), Vector2(26, 16)}, ramps::ORANGE.light);
        poly(*art, {Vector2(10, 16), Vector2(15, 5), Vector2(21, 16)}, ramps::GOLD.light);
        rect(*art, 14, 10, 3, 6, ramps::GOLD.highlight);
    } else {
        for (int x = 6; x < 26; x += 4) rect(*art, x, 13, 3, 3, x % 8 == 2 ? ramps::STONE.dark : bake::OUTLINE);
    }
    return art;
}

Art bridge_lantern(bool lit) {
    auto art = canvas(19, 38);
    block(*art, 8, 4, 3, 34, ramps::WOOD);
    block(*art, 2, 4, 15, 3, ramps::WOOD);
    block(*art, 2, 8, 7, 11, ramps::STONE);
    rect(*art, 3, 10, 5, 7, lit ? ramps::GOLD.light : bake::rgb(0x243447));
    if (lit) rect(*art, 4, 11, 2, 3, ramps::GOLD.highlight);
    rect(*art, 4, 7, 3, 1, ramps::STONE.dark);
    return art;
}

Art portal_pillar(bool lit) {
    auto art = canvas(39, 96);
    masonry(*art, 8, 28, 23, 62, ramps::ICE, 8);
    block(*art, 4, 88, 31, 8, ramps::STONE);
    block(*art, 5, 24, 29, 6, ramps::STONE);
    const Color core = lit ? ramps::VIOLET.highlight : ramps::VIOLET.dark;
    poly(*art, {Vector2(19, 0), Vector2(29, 12), Vector2(19, 24), Vector2(9, 12)}, core);
    poly(*art, {Vector2(19, 3), Vector2(19, 21), Vector2(11, 12)}, lit ? bake::rgb(0xf1dcff) : ramps::VIOLET.mid);
    if (lit) {
        for (const int y : {40, 56, 72}) rect(*art, 17, y, 5, 3, ramps::VIOLET.light);
    }
    return art;
}

// The landmarks floating in the Frostmarch sea: their bottom rows become the waterline.
Art shipwreck() {
    auto art = canvas(230, 110);
    const std::vector<Vector2> hull{{6, 60}, {200, 40}, {226, 70}, {210, 108}, {30, 108}};
    bake::fill_polygon(*art, hull, ramps::WOOD.mid);
    strakes(*art, 52, 108, 8, ramps::WOOD);
    rect(*art, 120, 62, 34, 22, bake::OUTLINE);  // the breach
    snow_cap(*art, 0, art->width());
    bake::draw_line(*art, {90, 50}, {70, 2}, ramps::WOOD.dark, 5);
    bake::draw_line(*art, {150, 46}, {176, 16}, ramps::WOOD.dark, 4);
    return art;
}

Art iceberg(int w, int h) {
    auto art = canvas(w, h);
    const auto W = static_cast<float>(w);
    const auto H = static_cast<float>(h);
    poly(*art,
         {Vector2(0, H), Vector2(W * 0.18F, H * 0.35F), Vector2(W * 0.45F, 0), Vector2(W * 0.7F, H * 0.3F),
          Vector2(W, H * 0.65F), Vector2(W, H)},
         ramps::ICE.light);
    poly(*art,
         {Vector2(W * 0.45F, 0), Vector2(W * 0.55F, H), Vector2(W, H), Vector2(W, H * 0.65F),
          Vector2(W * 0.7F, H * 0.3F)},
         ramps::ICE.mid);
    poly(*art, {Vector2(W * 0.18F, H * 0.35F), Vector2(W * 0.45F, 0), Vector2(W * 0.3F, H * 0.6F)},
         ramps::BONE.highlight);
    return art;
}

Art broken_bow() {
    auto art = canvas(105, 80);
    poly(*art, {Vector2(4, 80), Vector2(30, 18), Vector2(70, 0), Vector2(100, 80)}, ramps::WOOD.mid);
    strakes(*art, 12, 80, 8, ramps::WOOD);
    poly(*art, {Vector2(40, 80), Vector2(58, 60), Vector2(76, 80)}, bake::OUTLINE);
    snow_cap(*art, 0, art->width());
    bake::draw_line(*art, {70, 0}, {102, 6}, ramps::WOOD.dark, 3);  // the bowsprit
    return art;
}

// The caverns' exit atlas, a 4 x 4 grid of 256 px cells read cropped to their opaque pixels: 8 the tunnel mouth
// in the cliff, 14 the rockfall before it, 10 the bridge landing, 11 a bridge segment, the others rocks.
constexpr int CAVERN_CELL = 256;
constexpr Ramp SLATE{bake::rgb(0x1b2a30), bake::rgb(0x2f4a50), bake::rgb(0x4c7470), bake::rgb(0x86b4a8)};

void boulder(Image& art, int cx, int cy, int rx, int ry, const Ramp& r) {
    bake::fill_ellipse(art, {cx - rx, cy - ry, 2 * rx, 2 * ry}, r.dark);
    bake::fill_ellipse(art, {cx - rx + 1, cy - ry, 2 * rx - 3, 2 * ry - 3}, r.mid);
    bake::fill_ellipse(art, {cx - rx / 2, cy - ry + 2, rx, ry / 2 + 1}, r.light);
}

void cavern_cell(Image& art, int cell) {
    const int x0 = (cell % 4) * CAVERN_CELL;
    const int y0 = (cell / 4) * CAVERN_CELL;
    const int cx = x0 + CAVERN_CELL / 2;
    switch (cell) {
        case 8: {  // the tunnel mouth: a cliff face, a dark arched tunnel at its foot lit by two lanterns
            masonry(art, x0 + 23, y0 + 40, 210, 200, SLATE, 10);
            for (int i = 0; i < 12; ++i) boulder(art, x0 + 30 + i * 18, y0 + 44 + (i % 3) * 4, 12, 9, SLATE);
            bake::fill_circle(art, {cx, y0 + 150}, 50, SLATE.dark);
            rect(art, cx - 50, y0 + 150, 100, 90, SLATE.dark);
            bake::fill_circle(art, {cx, y0 + 154}, 44, bake::OUTLINE);
            rect(art, cx - 44, y0 + 154, 88, 86, bake::OUTLINE);
            for (int y = y0 + 170; y < y0 + 240; y += 12) rect(art, cx - 40, y, 80, 2, bake::rgb(0x121c22));
            for (const int side : {-62, 58}) {
                rect(art, cx + side, y0 + 150, 4, 14, ramps::WOOD.dark);
                rect(art, cx + side - 1, y0 + 164, 6, 8, ramps::GOLD.light);
            }
            break;
        }
        case 14:  // the rockfall
            for (int i = 0; i < 9; ++i) {
                boulder(art, cx - 48 + (i % 5) * 24, y0 + 200 - (i / 5) * 26 - (i % 2) * 6, 16 + i % 3 * 3, 13,
                        ramps::STONE);
            }
            boulder(art, cx, y0 + 150, 20, 16, ramps::STONE);
            break;
        case 10:  // the bridge landing
            masonry(art, cx - 60, y0 + 120, 120, 80, ramps::STONE, 8);
            rect(art, cx - 60, y0 + 120, 120, 3, ramps::STONE.highlight);
            break;
        case 11:  // a bridge segment
            masonry(art, cx - 50, y0 + 100, 100, 60, ramps::STONE, 6);
            rect(art, cx - 50, y0 + 100, 4, 60, SLATE.dark);
            rect(art, cx + 46, y0 + 100, 4, 60, SLATE.dark);
            break;
        default: {  // lake rocks and cliff chunks, each its own shape
            const int rx = 40 + (cell * 13) % 50;
            const int ry = 30 + (cell * 7) % 30;
            boulder(art, cx, y0 + 200 - ry, rx, ry, cell % 2 == 0 ? SLATE : ramps::TEAL);
            boulder(art, cx + rx / 2, y0 + 205 - ry / 2, rx / 2, ry / 2, ramps::STONE);
            rect(art, cx - rx + 6, y0 + 198, 2 * rx - 12, 2, ramps::TEAL.highlight);  // wet rim at the water
            break;
        }
    }
}

Art cavern_exit_atlas() {
    auto art = canvas(4 * CAVERN_CELL, 4 * CAVERN_CELL);
    for (int cell = 0; cell < 16; ++cell) cavern_cell(*art, cell);
    return art;
}

void bake_exit_gates(bake::BakeOutput& out) {
    const std::string dir = "new map tileset/";
    out.write_picture(dir + "Pixel-Art Castle Bridge Tile Set.png", *bridge_sheet());
    out.write_picture(dir + "Pixel Art Castle with Blue Roofs.png", *castle_sheet(false));
    out.write_picture(dir + "Open Castle Doors in Golden Light.png", *castle_sheet(true));
    out.write_picture(dir + "Pixel-Art Red Fleur-de-Lis Flag Animation.png", *flag_strip());
    out.write_picture(dir + "Mossy Medieval Portcullis Gate.png", *gate_sheet(false));
    out.write_picture(dir + "Open Portcullis Castle Gate.png", *gate_sheet(true));
    out.write_picture(dir + "Golden Padlock Sparkle Animation.png", *sparkle_sheet());
    out.write_picture(dir + "royal_gate/gate_closed.png", *royal_gate(false));
    out.write_picture(dir + "royal_gate/gate_open.png", *royal_gate(true));
    out.write_picture(dir + "royal_gate/palace_closed.png", *palace(false));
    out.write_picture(dir + "royal_gate/palace_open.png", *palace(true));
    out.write_picture(
        dir + "royal_gate/bridge_north.png",
        *causeway_piece(250, 310, 53, 307, {{59, 23}, {190, 23}, {56, 135}, {195, 135}, {56, 255}, {194, 255}}));
    out.write_picture(
        dir + "royal_gate/bridge_middle.png",
        *causeway_piece(196, 340, 27, 335, {{26, 21}, {169, 22}, {24, 150}, {171, 150}, {24, 285}, {172, 285}}));
    out.write_picture(dir + "royal_gate/bridge_south.png", *causeway_piece(244, 292, 6, 286, {{49, 108}, {194, 108}}));
    out.write_picture(dir + "desert/gate_locked.png", *dock_gate(false));
    out.write_picture(dir + "desert/gate_open.png", *dock_gate(true));
    out.write_picture(dir + "desert/galleon_moored.png", *galleon_moored());
    out.write_picture(dir + "desert/ship_gangplank.png", *ship_gangplank());
    out.write_picture(dir + "snow/portal_closed.png", *portal(false));
    out.write_picture(dir + "snow/portal_open.png", *portal(true));
    for (const bool lit : {false, true}) {
        const std::string ending = lit ? "_lit.png" : "_unlit.png";
        out.write_picture(dir + "snow/entrance_brazier" + ending, *entrance_brazier(lit));
        out.write_picture(dir + "snow/bridge_lantern" + ending, *bridge_lantern(lit));
        out.write_picture(dir + "snow/portal_pillar" + ending, *portal_pillar(lit));
    }
    out.write_picture(dir + "snow/shipwreck.png", *shipwreck());
    out.write_picture(dir + "snow/iceberg.png", *iceberg(135, 100));
    out.write_picture(dir + "snow/iceberg_small.png", *iceberg(80, 56));
    out.write_picture(dir + "snow/broken_bow.png", *broken_bow());
    out.write_picture(dir + "Water Cavern Cliff and Exit Atlas.png", *cavern_exit_atlas());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_exit_gates); }
