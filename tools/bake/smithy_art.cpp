// Bakes the smithy: the painted forge room `events/merge/new merge bg.png` (941 × 1672, drawn at 4 pixels per art
// pixel), the goblin smith's frames `events/merge/baked/idle_NN.png` (8) and `strike_NN.png` (12), 256 × 320, and
// the forge fire's `fire_NN.png` (5), 160 × 160.
//
// The screen places the goblin so that its frame point (128, 304) stands on the painting's (340, 638) and the fire's
// (80, 150) on (747, 581); the strike's hammer lands on the anvil at (502, 586) on frame 7, the moment of impact, so
// the painting, the goblin and the fire are drawn around those points.

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/rng.h"
#include "engine/core/strings.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"

namespace {

using bake::Lighting;
using bake::PartCanvas;
namespace ramps = bake::ramps;

constexpr int SCALE = 4;
constexpr int PAINTING_W = 941;
constexpr int PAINTING_H = 1672;
constexpr int ART_W = (PAINTING_W + SCALE - 1) / SCALE;
constexpr int ART_H = PAINTING_H / SCALE;
constexpr int FLOOR = 160;  // the goblin's feet and the anvil's foot, in art pixels

// ---------------------------------------------------------------- the room

void wall(engine::Image& art) {
    art.fill(ramps::STONE.dark);
    for (int y = 0; y < FLOOR; y += 8) {
        const int offset = (y / 8) % 2 == 0 ? 0 : 9;
        for (int x = -offset; x < ART_W; x += 18) {
            art.fill_rect({x + 1, y + 1, 16, 6}, ramps::STONE.mid);
            art.fill_rect({x + 1, y + 1, 16, 1}, ramps::STONE.light);
        }
    }
}

void floor(PartCanvas& c) {
    engine::Image& art = c.art();
    art.fill_rect({0, FLOOR, ART_W, ART_H - FLOOR}, ramps::WOOD.dark);
    for (int y = FLOOR + 2; y < ART_H; y += 9) {
        art.fill_rect({0, y, ART_W, 7}, ramps::WOOD.mid);
        const int seam = (y * 7) % 40;
        for (int x = seam; x < ART_W; x += 40) art.fill_rect({x, y, 1, 7}, ramps::WOOD.dark);
    }
    art.fill_rect({0, FLOOR, ART_W, 2}, ramps::STONE.dark);
}

void hearth(PartCanvas& c) {
    // The fire's light on the wall around the hearth, dithered.
    engine::Image& art = c.art();
    for (int y = 90; y < FLOOR; ++y) {
        for (int x = 130; x < ART_W; ++x) {
            const double d = std::hypot(x - 187.0, y - 140.0);
            if (d < 56 && (x + y) % (d < 40 ? 2 : 3) == 0) art.set_pixel(x, y, ramps::ORANGE.dark);
        }
    }
    // The chimney hood over the fire, then the stone hearth the fire sits in, open at the front.
    c.polygon({{170, 0}, {204, 0}, {210, 112}, {164, 112}}, ramps::STONE, Lighting::Rim);
    c.rect({158, 110, 58, 6}, ramps::STONE, Lighting::Shiny);
    c.rect({160, 116, 54, 44}, ramps::STONE, Lighting::Rim);
    c.rect({170, 126, 34, 30}, ramps::RED, Lighting::Flat);
    c.art().fill_rect({172, 128, 30, 26}, ramps::RED.dark);
}

void anvil(PartCanvas& c) {
    c.rect({117, 153, 18, 7}, ramps::WOOD, Lighting::Rim);  // the block it stands on
    c.rect({121, 150, 10, 4}, ramps::STONE, Lighting::Rim);
    c.polygon({{110, 146}, {138, 146}, {136, 151}, {116, 151}}, ramps::STONE, Lighting::Shiny);
    c.polygon({{104, 146}, {110, 146}, {110, 149}}, ramps::STONE, Lighting::Shiny);  // the horn
}

void furnishings(PartCanvas& c) {
    // A tool rack and a shelf of ingots on the left wall, a water barrel by the hearth.
    c.rect({12, 70, 60, 4}, ramps::WOOD, Lighting::Rim);
    for (int i = 0; i < 4; ++i) c.rect({16 + i * 13, 64, 10, 6}, i % 2 == 0 ? ramps::GOLD : ramps::STONE, Lighting::Shiny);
    c.rect({14, 96, 54, 3}, ramps::WOOD, Lighting::Rim);
    c.line({22, 98}, {22, 124}, 2, ramps::WOOD);
    c.rect({18, 122, 9, 5}, ramps::STONE, Lighting::Shiny);
    c.line({40, 98}, {40, 126}, 2, ramps::WOOD);
    c.polygon({{36, 124}, {44, 124}, {42, 132}, {38, 132}}, ramps::STONE, Lighting::Shiny);
    c.line({58, 98}, {58, 120}, 2, ramps::WOOD);
    c.ellipse({53, 118, 10, 6}, ramps::STONE, Lighting::Shiny);
    c.rect({218, 134, 16, 26}, ramps::WOOD, Lighting::Rim);
    c.rect({218, 140, 16, 2}, ramps::STONE, Lighting::Flat);
    c.rect({218, 152, 16, 2}, ramps::STONE, Lighting::Flat);
    // A lantern hanging over the anvil.
    c.line({120, 0}, {120, 40}, 1, ramps::STONE, Lighting::Flat);
    c.rect({116, 40, 9, 11}, ramps::GOLD, Lighting::Shiny);
    c.art().fill_rect({118, 43, 5, 5}, ramps::GOLD.highlight);
}

void bake_room(bake::BakeOutput& output) {
    PartCanvas c(ART_W, ART_H);
    wall(c.art());
    floor(c);
    hearth(c);
    furnishings(c);
    anvil(c);
    std::shared_ptr<engine::Image> picture = bake::upscaled(c.art(), SCALE);
    picture->crop(PAINTING_W, PAINTING_H);
    output.write_picture("events/merge/new merge bg.png", *picture);
}

// ---------------------------------------------------------------- the goblin

constexpr int GOBLIN_W = 64;
constexpr int GOBLIN_H = 80;
constexpr engine::Vector2 SHOULDER{38, 47};
constexpr float ARM = 12.0F;
constexpr float HANDLE = 16.0F;

engine::Vector2 along(engine::Vector2 from, double degrees, float length) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return from + engine::Vector2{static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))} * length;
}

engine::Vector2i pixel(engine::Vector2 point) {
    return {static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y))};
}

// The goblin facing right, its body `bob` pixels lower, the hammer arm at `degrees` (0 right, 90 down).
std::shared_ptr<engine::Image> goblin(int bob, double degrees) {
    PartCanvas c(GOBLIN_W, GOBLIN_H);
    const int b = bob;
    // Legs and feet, standing on row 76.
    c.rect({24, 62, 6, 13}, ramps::WOOD, Lighting::Rim);
    c.rect({34, 62, 6, 13}, ramps::WOOD, Lighting::Rim);
    c.ellipse({21, 72, 11, 5}, ramps::STONE, Lighting::Round);
    c.ellipse({33, 72, 11, 5}, ramps::STONE, Lighting::Round);
    // The far arm, the body with its leather apron, then the head with its long ears.
    c.line({26, 47 + b}, {22, 60 + b}, 4, ramps::MEADOW);
    c.ellipse({19, 38 + b, 26, 28}, ramps::MEADOW, Lighting::Round);
    c.polygon({{22.0F, 44.0F + b}, {42.0F, 44.0F + b}, {44.0F, 64.0F + b}, {20.0F, 64.0F + b}}, ramps::SAND,
              Lighting::Rim, true);
    c.polygon({{22.0F, 26.0F + b}, {6.0F, 18.0F + b}, {20.0F, 32.0F + b}}, ramps::MEADOW, Lighting::Rim);
    c.polygon({{40.0F, 24.0F + b}, {54.0F, 14.0F + b}, {44.0F, 30.0F + b}}, ramps::MEADOW, Lighting::Rim);
    c.ellipse({20, 18 + b, 26, 22}, ramps::MEADOW, Lighting::Round, true);
    engine::Image& art = c.art();
    art.fill_rect({36, 25 + b, 4, 3}, ramps::GOLD.highlight);  // the eye, looking at the anvil
    art.fill_rect({38, 26 + b, 2, 2}, bake::OUTLINE);
    art.fill_rect({42, 30 + b, 3, 2}, ramps::MEADOW.dark);  // the nose
    art.fill_rect({34, 34 + b, 7, 1}, ramps::MEADOW.dark);  // the grin
    // The hammer arm and the hammer.
    const engine::Vector2 shoulder = SHOULDER + engine::Vector2{0, static_cast<float>(b)};
    const engine::Vector2 hand = along(shoulder, degrees, ARM);
    const engine::Vector2 head = along(hand, degrees, HANDLE);
    c.line(pixel(shoulder), pixel(hand), 4, ramps::MEADOW, Lighting::Rim, true);
    c.line(pixel(hand), pixel(head), 2, ramps::WOOD, Lighting::Rim, true);
    const engine::Vector2 across = along({0, 0}, degrees + 90, 5.0F);
    const engine::Vector2 length = along({0, 0}, degrees, 3.5F);
    c.polygon({head - across - length, head + across - length, head + across + length, head - across + length},
              ramps::STONE, Lighting::Shiny, true);
    return c.outlined();
}

// Frame k of the strike: the hammer rises over the head, comes down on the anvil on frame 7 (0.5 s in) and eases
// back to where it rests.
constexpr std::array<double, 12> STRIKE_ANGLES = {60, 20, -30, -80, -110, -120, 40, 45, 50, 54, 57, 60};

void bake_goblin(bake::BakeOutput& output) {
    for (int frame = 0; frame < 8; ++frame) {
        const int bob = frame >= 2 && frame < 6 ? 1 : 0;
        const double sway = 60 + 4 * std::sin(frame * std::numbers::pi / 4);
        output.write_picture(engine::format("events/merge/baked/idle_%02d.png", frame + 1),
                             *bake::upscaled(*goblin(bob, sway), SCALE));
    }
    for (int frame = 0; frame < 12; ++frame) {
        const int bob = frame == 6 || frame == 7 ? 1 : 0;
        output.write_picture(engine::format("events/merge/baked/strike_%02d.png", frame + 1),
                             *bake::upscaled(*goblin(bob, STRIKE_ANGLES[static_cast<size_t>(frame)]), SCALE));
    }
}

// ---------------------------------------------------------------- the fire

constexpr int FIRE_SIDE = 40;

void bake_fire(bake::BakeOutput& output) {
    for (int frame = 0; frame < 5; ++frame) {
        engine::Rng rng(0xF12E + static_cast<uint64_t>(frame));
        PartCanvas c(FIRE_SIDE, FIRE_SIDE);
        const std::array<const bake::Ramp*, 3> layers = {&ramps::RED, &ramps::ORANGE, &ramps::GOLD};
        for (size_t layer = 0; layer < layers.size(); ++layer) {
            const auto inset = static_cast<float>(4 + layer * 5);
            for (int tongue = 0; tongue < 3; ++tongue) {
                const float left = inset + static_cast<float>(tongue) * (32.0F - 2 * inset) / 3.0F;
                const float width = (32.0F - 2 * inset) / 3.0F + 4;
                const float top = 6.0F + static_cast<float>(layer) * 7 + static_cast<float>(rng.randi_range(0, 6));
                const float lean = static_cast<float>(rng.randi_range(-2, 2));
                c.polygon({{left, 37}, {left + width, 37}, {left + width / 2 + lean, top}}, *layers[layer],
                          Lighting::Rim);
            }
        }
        engine::Image& art = c.art();
        for (int x = 6; x < 34; x += 3) art.fill_rect({x, 35 + (x + frame) % 2, 3, 2}, ramps::RED.dark);  // coals
        output.write_picture(engine::format("events/merge/baked/fire_%02d.png", frame + 1),
                             *bake::upscaled(art, SCALE));
    }
}

void bake_smithy(bake::BakeOutput& output) {
    bake_room(output);
    bake_goblin(output);
    bake_fire(output);
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_smithy); }
