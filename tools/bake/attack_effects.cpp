// Bakes the pictures of the enemies' attacks: the four frames of the dust puff that lunges and boss moves kick up
// (events/dungeon/baked/dust_0.png to dust_3.png, 24 × 24: a dense round puff that swells, breaks into clumps and
// thins to wisps) and the ground impact of a landing (events/dungeon/baked/impact.png, 48 × 48: a pale flash
// ringed by cracked shards). The game tints and scales them per attack; they are pale so that every tint reads.

#include <cmath>
#include <numbers>
#include <string>

#include "tools/bake/kit/motifs.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"

namespace {

using bake::Lighting;
using bake::PartCanvas;
namespace ramps = bake::ramps;

constexpr int DUST_SIZE = 24;
constexpr int IMPACT_SIZE = 48;

// Frame f of the puff: clumps around the centre that move out and shrink as the puff ages.
void dust(PartCanvas& canvas, int frame) {
    const float centre = DUST_SIZE / 2.0F;
    const int clumps = 5 + frame;
    const float spread = 1.5F + 2.3F * static_cast<float>(frame);
    const float radius = 6.0F - 1.2F * static_cast<float>(frame);
    if (frame == 0) canvas.ellipse({5, 6, 14, 13}, ramps::SAND, Lighting::Round);
    for (int i = 0; i < clumps; ++i) {
        const float angle = 2.0F * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(clumps) +
                            0.4F * static_cast<float>(frame);
        const float x = centre + std::cos(angle) * spread;
        const float y = centre + 1.0F + std::sin(angle) * spread * 0.8F;
        const int r = std::max(1, static_cast<int>(std::round(radius - 0.6F * static_cast<float>(i % 2))));
        canvas.ellipse({static_cast<int>(x) - r, static_cast<int>(y) - r, 2 * r, 2 * r},
                       frame < 2 ? ramps::SAND : ramps::BONE, Lighting::Round);
    }
}

void impact(PartCanvas& canvas) {
    const float c = IMPACT_SIZE / 2.0F;
    for (int i = 0; i < 8; ++i) {
        const float a = 2.0F * std::numbers::pi_v<float> * static_cast<float>(i) / 8.0F + 0.2F;
        const engine::Vector2 dir{std::cos(a), std::sin(a)};
        const engine::Vector2 side{-dir.y, dir.x};
        const engine::Vector2 base = engine::Vector2{c, c} + dir * 9.0F;
        const engine::Vector2 tip = engine::Vector2{c, c} + dir * (i % 2 == 0 ? 21.0F : 16.0F);
        canvas.polygon({base + side * 3.0F, tip, base - side * 3.0F}, ramps::STONE, Lighting::Rim);
    }
    bake::star(canvas, {c, c}, 13.0F, 6.0F, 8, ramps::GOLD, Lighting::Shiny, true);
    canvas.ellipse({17, 17, 14, 14}, ramps::BONE, Lighting::Shiny, true);
    bake::sparkle(canvas.art(), {24, 24}, 3, ramps::BONE.highlight);
}

void bake_attack_effects(bake::BakeOutput& output) {
    for (int frame = 0; frame < 4; ++frame) {
        PartCanvas canvas(DUST_SIZE, DUST_SIZE);
        dust(canvas, frame);
        output.write_picture("events/dungeon/baked/dust_" + std::to_string(frame) + ".png", *canvas.outlined());
    }
    PartCanvas canvas(IMPACT_SIZE, IMPACT_SIZE);
    impact(canvas);
    output.write_picture("events/dungeon/baked/impact.png", *canvas.outlined());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_attack_effects); }
