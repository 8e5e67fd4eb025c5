// Bakes the status icons, Icons/Status/status_%02d.png with each status's icon number, 32 × 32: a round badge, dark
// red for what hurts and dark green for the hero's buffs, holding the sign of the status (flame, frost, bolt, acid,
// poison, blood, web, a broken blade, an ice block, a heart, a shield, a winged arrow). The game shrinks them to
// 14 to 22 px, so each sign fills its badge.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/bake/kit/motifs.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
using bake::PartCanvas;
using engine::Vector2;
using engine::Vector2i;
namespace ramps = bake::ramps;

// The signs below are placed with literal coordinates for this size, centred near {16, 16};
// changing the constant alone would not scale them.
constexpr int SIZE = 32;

// The dark disc covers the middle of the lit one and leaves a coloured ring of about 3 px. It is
// painted over the ring, so the two steps can't be swapped.
void badge(PartCanvas& c, bool buff) {
    c.ellipse({1, 1, 30, 30}, buff ? ramps::MEADOW : ramps::RED, Lighting::Rim);
    bake::fill_circle(c.art(), {16, 16}, 12, buff ? ramps::MEADOW.dark : ramps::RED.dark);
}

void burn(PartCanvas& c) { bake::flame(c, {16, 27}, 16, 21, true); }
void chill(PartCanvas& c) { bake::snowflake(c, {16, 16}, 10, ramps::ICE); }
void zap(PartCanvas& c) { bake::bolt(c, {{9, 4}, {14, 24}}, ramps::GOLD, true); }

void acid(PartCanvas& c) {
    // The pool goes down first and the three bubbles rise above it, each a separate ellipse of a
    // different size.
    c.ellipse({6, 17, 20, 9}, ramps::MEADOW, Lighting::Round, true);
    for (const engine::Rect2i bubble : {engine::Rect2i{9, 9, 6, 6}, {17, 6, 5, 5}, {19, 13, 4, 4}}) {
        c.ellipse(bubble, ramps::OLIVE, Lighting::Round, true);
    }
}

void poison(PartCanvas& c) {
    bake::drop(c, {16, 5}, 9.0F, ramps::VIOLET, true);
    // Two eyes and a mouth, painted straight onto the finished drop so they keep one flat bright
    // colour; they are placed evenly about x = 16.
    c.art().fill_rect({13, 16, 2, 2}, ramps::MEADOW.highlight);
    c.art().fill_rect({18, 16, 2, 2}, ramps::MEADOW.highlight);
    c.art().fill_rect({14, 21, 5, 1}, ramps::MEADOW.highlight);
}

void bleed(PartCanvas& c) {
    bake::drop(c, {13, 5}, 7.0F, ramps::RED, true);
    bake::drop(c, {22, 15}, 4.0F, ramps::RED, true);
    c.art().set_pixel(11, 16, ramps::RED.highlight);
}

void web(PartCanvas& c) {
    for (const std::pair<Vector2i, Vector2i>& strand : {std::pair{Vector2i{5, 16}, Vector2i{27, 16}},
                                                        {Vector2i{16, 5}, Vector2i{16, 27}},
                                                        {Vector2i{8, 8}, Vector2i{24, 24}},
                                                        {Vector2i{24, 8}, Vector2i{8, 24}}}) {
        c.line(strand.first, strand.second, 1, ramps::BONE, Lighting::Flat);
    }
    for (const int r : {4, 8}) {
        // The side 2 * r + 1 is odd so that the square centres on pixel 16: r = 8 spans 8 to 24,
        // and its corners meet the ends of the diagonal strands.
        bake::stroke_rect(c.art(), {16 - r, 16 - r, 2 * r + 1, 2 * r + 1}, ramps::BONE.light);
    }
}

void weaken(PartCanvas& c) {
    bake::sword(c, {9, 25}, {20, 12}, {&ramps::STONE, &ramps::STONE, &ramps::WOOD, 2.0F, 4.0F, 0.3F});
    // The snapped-off point lies beyond the sword's end at {20, 12}, with a gap between them that
    // shows the break; the violet triangle below points down.
    c.polygon({{21, 6}, {26, 6}, {23.5F, 11}}, ramps::STONE, Lighting::Shiny, true);
    c.polygon({{21, 15}, {27, 15}, {24, 23}}, ramps::VIOLET, Lighting::Flat, true);
}

void freeze(PartCanvas& c) {
    c.rect({7, 7, 18, 18}, ramps::ICE, Lighting::Shiny);
    c.polygon({{8, 8}, {15, 8}, {8, 15}}, ramps::BONE, Lighting::Flat);
    c.line({17, 22}, {23, 16}, 1, ramps::BLUE, Lighting::Flat);
}

void regen(PartCanvas& c) {
    // The heart is pushed to the left to leave room for the plus sign, whose two bars cross around
    // {24, 18}.
    bake::heart(c, {{6, 7}, {20, 18}}, ramps::RED, true);
    c.rect({20, 17, 8, 2}, ramps::BONE, Lighting::Flat);
    c.rect({23, 14, 2, 8}, ramps::BONE, Lighting::Flat);
}

void shield(PartCanvas& c) {
    c.polygon({{7, 6}, {25, 6}, {24, 17}, {16, 27}, {8, 17}}, ramps::BLUE, Lighting::Shiny, true);
    c.rect({15, 9, 2, 14}, ramps::BONE, Lighting::Flat);
}

void haste(PartCanvas& c) {
    // The arrow mirrors about y = 16, and the two streaks keep the same distance from it, at rows
    // 10 and 22.
    c.polygon({{6, 13}, {17, 13}, {17, 8}, {27, 16}, {17, 24}, {17, 19}, {6, 19}}, ramps::GOLD, Lighting::Shiny, true);
    c.line({4, 10}, {9, 10}, 1, ramps::BONE, Lighting::Flat);
    c.line({4, 22}, {9, 22}, 1, ramps::BONE, Lighting::Flat);
}

// One badge to bake: number goes into the file name, buff picks the badge's colour and draw paints
// the sign on top.
struct Status {
    int number;
    bool buff;
    std::function<void(PartCanvas&)> draw;
};

void bake_status_icons(bake::BakeOutput& output) {
    // The numbers are file numbers, not positions, so they may skip and come in any order, but two
    // entries with one number would name the same file.
    const std::vector<Status> statuses{
        {0, false, burn},    {1, false, chill}, {2, false, zap},    {3, false, acid},
        {40, false, poison}, {5, false, bleed}, {9, false, web},    {12, false, weaken},
        {36, false, freeze}, {21, true, regen}, {22, true, shield}, {24, true, haste},
    };
    for (const Status& status : statuses) {
        // A fresh canvas for each status, so nothing of the previous sign remains. The badge has
        // to be drawn before the sign, which it would otherwise cover.
        PartCanvas canvas(SIZE, SIZE);
        badge(canvas, status.buff);
        status.draw(canvas);
        char path[48];
        // Pads to two digits: 5 gives status_05.png and 40 gives status_40.png.
        std::snprintf(path, sizeof path, "Icons/Status/status_%02d.png", status.number);
        output.write_picture(path, *canvas.outlined());
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_status_icons); }
