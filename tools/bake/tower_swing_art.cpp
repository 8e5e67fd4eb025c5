// Bakes the Tower Swing towers under events/tower/baked/: the roof every tower lands on (top_wide, 96 × 62: a
// battlement whose flat walk lies at 0.52 of its height, with the rope's beam jutting out at its right end), the
// spire over the last tower (spire_b), five shaft pieces (body_0 to body_4, 48 × 64, stone, brick, timber, moss
// and ice, each joining the one above and below it) and five feet (base_0 to base_4, 80 × 28, rocks the shaft
// stands on). The game sizes them from a tower's platform width, so the roof's aspect places the pivot.

#include <array>
#include <string>

#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"

namespace {

using bake::Lighting;
using bake::PartCanvas;
namespace ramps = bake::ramps;

constexpr const char* FOLDER = "events/tower/baked/";

void top_wide(PartCanvas& canvas) {
    // The walk at y 32 of 62 (0.52); merlons above it, the corbelled underside below.
    canvas.polygon({{8, 32}, {88, 32}, {80, 52}, {16, 52}}, ramps::STONE, Lighting::Rim);
    canvas.rect({6, 28, 84, 6}, ramps::SAND, Lighting::Rim, true);
    for (int x = 8; x < 20; x += 10) canvas.rect({x, 20, 7, 8}, ramps::STONE, Lighting::Rim, true);
    canvas.rect({28, 22, 30, 6}, ramps::RED, Lighting::Rim, true);
    // The beam the rope hangs from, at 0.925 of the width and 0.235 of the height.
    canvas.rect({62, 13, 30, 4}, ramps::WOOD, Lighting::Rim, true);
    canvas.rect({64, 17, 4, 11}, ramps::WOOD, Lighting::Rim, true);
    canvas.rect({87, 12, 4, 6}, ramps::STONE, Lighting::Shiny, true);
    canvas.polygon({{20, 52}, {76, 52}, {70, 60}, {26, 60}}, ramps::STONE, Lighting::Rim, true);
}

void spire(PartCanvas& canvas) {
    canvas.polygon({{12, 2}, {22, 46}, {2, 46}}, ramps::VIOLET, Lighting::Rim);
    canvas.rect({3, 46, 18, 24}, ramps::STONE, Lighting::Rim, true);
    canvas.rect({9, 52, 6, 10}, ramps::GOLD, Lighting::Shiny, true);
    canvas.rect({11, 1, 2, 5}, ramps::GOLD, Lighting::Shiny, true);
}

struct Shaft {
    const bake::Ramp* ramp;
    int course;  // rows between joints
    bool bricks;
    const bake::Ramp* trim;
};

void body(PartCanvas& canvas, const Shaft& look) {
    canvas.rect({4, 1, 40, 62}, *look.ramp, Lighting::Rim);
    engine::Image& art = canvas.art();
    for (int y = 1 + look.course; y < 63; y += look.course) {
        for (int x = 5; x < 43; ++x) art.set_pixel(x, y, look.ramp->dark);
        if (!look.bricks) continue;
        const int shift = (y / look.course) % 2 == 0 ? 0 : 6;
        for (int x = 8 + shift; x < 43; x += 12) {
            for (int k = 1; k < look.course && y + k < 63; ++k) art.set_pixel(x, y + k, look.ramp->dark);
        }
    }
    canvas.rect({18, 22, 12, 16}, {bake::OUTLINE, bake::OUTLINE, bake::OUTLINE, bake::OUTLINE}, Lighting::Flat);
    canvas.rect({19, 23, 10, 6}, *look.trim, Lighting::Shiny);
}

void base(PartCanvas& canvas, int variant) {
    const std::array<const bake::Ramp*, 5> rock = {&ramps::STONE, &ramps::SAND, &ramps::OLIVE, &ramps::STONE,
                                                   &ramps::ICE};
    canvas.polygon({{2, 26}, {10, 8}, {26, 2}, {54, 2}, {70, 8}, {78, 26}}, *rock[static_cast<size_t>(variant)],
                   Lighting::Rim);
    for (int i = 0; i < 3; ++i) {
        const int x = 10 + ((variant * 17 + i * 23) % 56);
        canvas.ellipse({x, 14 + (i * 5) % 8, 10, 8}, *rock[static_cast<size_t>(variant)], Lighting::Round, true);
    }
    if (variant == 2) canvas.rect({14, 2, 52, 4}, ramps::MEADOW, Lighting::Rim, true);
}

void bake_tower_swing_art(bake::BakeOutput& output) {
    const std::string folder = FOLDER;
    {
        PartCanvas canvas(96, 62);
        top_wide(canvas);
        output.write_picture(folder + "top_wide.png", *canvas.outlined());
    }
    {
        PartCanvas canvas(24, 72);
        spire(canvas);
        output.write_picture(folder + "spire_b.png", *canvas.outlined());
    }
    const std::array<Shaft, 5> shafts = {{{&ramps::STONE, 8, true, &ramps::GOLD},
                                          {&ramps::RED, 6, true, &ramps::GOLD},
                                          {&ramps::WOOD, 10, false, &ramps::ORANGE},
                                          {&ramps::OLIVE, 8, true, &ramps::MEADOW},
                                          {&ramps::ICE, 12, false, &ramps::BLUE}}};
    for (size_t i = 0; i < shafts.size(); ++i) {
        PartCanvas shaft(48, 64);
        body(shaft, shafts[i]);
        output.write_picture(folder + "body_" + std::to_string(i) + ".png", *shaft.outlined());
        PartCanvas foot(80, 28);
        base(foot, static_cast<int>(i));
        output.write_picture(folder + "base_" + std::to_string(i) + ".png", *foot.outlined());
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_tower_swing_art); }
