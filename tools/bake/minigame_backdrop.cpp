// Bakes the backdrop behind the arcade minigames (events/minigame_background_no_beer.png, 1536 × 1024, drawn at
// 384 × 256 and blown up four times): a vaulted dungeon hall of dark brick, pillars and hanging chains, with a
// shaft of light falling through the middle of the vault onto the flagstones. The games show a slice of it
// centred on the light's column (x 764), so the light stays in view on any arena; they tint it themselves.

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/bake/kit/dither.h"
#include "tools/bake/kit/noise.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

namespace ramps = bake::ramps;

constexpr int WIDTH = 384;
constexpr int HEIGHT = 256;
constexpr int SCALE = 4;
constexpr int BEAM_X = 191;  // 764 / 4
constexpr int FLOOR_Y = 196;

void bake_backdrop(bake::BakeOutput& output) {
    const std::shared_ptr<engine::Image> art = engine::Image::create(WIDTH, HEIGHT, engine::Image::Format::RGBA8);
    const bake::ValueNoise noise(904);
    const bake::Ramp& wall = ramps::STONE;
    const engine::Color deep = bake::rgb(0x17141c);
    const engine::Color brick = bake::rgb(0x2b2630);
    for (int y = 0; y < FLOOR_Y; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const int row = y / 8;
            const bool joint = y % 8 == 7 || (x + (row % 2) * 8) % 16 == 15;
            const float grain = noise.fractal(static_cast<float>(x) * 0.2F, static_cast<float>(y) * 0.2F, 2);
            engine::Color colour = joint ? deep : (grain > 0.6F ? wall.dark : brick);
            art->set_pixel(x, y, colour);
        }
    }
    // Arches between the pillars, dark recesses behind them.
    for (int pillar = 0; pillar < 5; ++pillar) {
        const int x = 24 + pillar * 84;
        if (pillar < 4) {
            bake::fill_ellipse(*art, {x + 14, 40, 56, 70}, deep);
            art->fill_rect({x + 14, 75, 56, FLOOR_Y - 75}, deep);
        }
        art->fill_rect({x, 30, 14, FLOOR_Y - 30}, wall.mid);
        art->fill_rect({x, 30, 3, FLOOR_Y - 30}, wall.light);
        art->fill_rect({x + 11, 30, 3, FLOOR_Y - 30}, wall.dark);
        art->fill_rect({x - 3, 26, 20, 6}, wall.light);
        art->fill_rect({x - 3, FLOOR_Y - 8, 20, 8}, wall.mid);
    }
    // Chains hanging from the vault.
    for (const int x : {70, 150, 236, 318}) {
        for (int y = 0; y < 60 + (x % 30); y += 4) {
            art->fill_rect({x, y, 2, 3}, wall.mid);
            art->set_pixel(x, y, wall.light);
        }
    }
    // Flagstones.
    for (int y = FLOOR_Y; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const int row = (y - FLOOR_Y) / 12;
            const bool joint = (y - FLOOR_Y) % 12 == 11 || (x + row * 10) % 28 == 27;
            const float grain = noise.at(static_cast<float>(x) * 0.3F + 100, static_cast<float>(y) * 0.3F);
            art->set_pixel(x, y, joint ? deep : (grain > 0.55F ? wall.mid : wall.dark));
        }
    }
    // The light: a cone widening downward, dithered into the stone, brightest on the floor it reaches.
    for (int y = 0; y < HEIGHT; ++y) {
        const float half = 10.0F + static_cast<float>(y) * 0.16F;
        for (int x = BEAM_X - static_cast<int>(half) - 2; x <= BEAM_X + static_cast<int>(half) + 2; ++x) {
            if (x < 0 || x >= WIDTH) continue;
            const float across = std::fabs(static_cast<float>(x - BEAM_X)) / half;
            const float strength = std::clamp(1.0F - across, 0.0F, 1.0F) * (y >= FLOOR_Y ? 0.9F : 0.55F);
            if (!bake::dithered(x, y, strength)) continue;
            const engine::Color under = art->get_pixel(x, y);
            const engine::Color light = strength > 0.45F ? ramps::SAND.highlight : ramps::SAND.light;
            art->set_pixel(x, y, under.lerp(light, 0.55F));
        }
    }
    output.write_picture("events/minigame_background_no_beer.png", *bake::upscaled(*art, SCALE));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_backdrop); }
