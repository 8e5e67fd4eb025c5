// Bakes `Stats/hero stand.jpeg` (676 × 444, drawn at 4 pixels per art pixel), the backdrop of the stats page's
// pedestal: a torchlit hall with banners and a round stone plinth. The page stands the hero's feet at 63.7 % of the
// picture's height, on the middle of the plinth's top.

#include <cmath>

#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"

namespace {

using bake::Lighting;
using bake::PartCanvas;
namespace ramps = bake::ramps;

constexpr int SCALE = 4;
constexpr int WIDTH = 676 / SCALE;
constexpr int HEIGHT = 444 / SCALE;
constexpr int FEET = 71;  // 0.637 of the height
constexpr int FLOOR = 62;

void hall(engine::Image& art) {
    art.fill(ramps::STONE.dark);
    for (int y = 0; y < FLOOR; y += 7) {
        const int offset = (y / 7) % 2 == 0 ? 0 : 8;
        for (int x = -offset; x < WIDTH; x += 16) art.fill_rect({x + 1, y + 1, 14, 5}, ramps::STONE.mid);
    }
    // Warm light falling on the back wall behind the plinth, dithered.
    for (int y = 0; y < FLOOR; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const double d = std::hypot((x - WIDTH / 2.0) / 1.6, y - 40.0);
            if (d < 34 && (x + y) % (d < 22 ? 2 : 3) == 0) art.set_pixel(x, y, ramps::SAND.mid);
        }
    }
    art.fill_rect({0, FLOOR, WIDTH, HEIGHT - FLOOR}, ramps::STONE.mid);
    for (int y = FLOOR + 4; y < HEIGHT; y += 6) art.fill_rect({0, y, WIDTH, 1}, ramps::STONE.dark);
}

void banner(PartCanvas& c, int x, const bake::Ramp& cloth) {
    c.rect({x - 2, 6, 20, 3}, ramps::WOOD, Lighting::Rim);
    c.polygon({{static_cast<float>(x), 9}, {static_cast<float>(x + 16), 9}, {static_cast<float>(x + 16), 44},
               {static_cast<float>(x + 8), 38}, {static_cast<float>(x), 44}},
              cloth, Lighting::Rim);
    c.ellipse({x + 4, 18, 8, 8}, ramps::GOLD, Lighting::Round);
}

void torch(PartCanvas& c, int x) {
    c.rect({x, 30, 3, 10}, ramps::WOOD, Lighting::Rim);
    c.polygon({{static_cast<float>(x - 2), 31}, {static_cast<float>(x + 5), 31}, {static_cast<float>(x + 1.5F), 21}},
              ramps::ORANGE, Lighting::Rim);
    c.art().fill_rect({x, 27, 3, 4}, ramps::GOLD.highlight);
}

void plinth(PartCanvas& c) {
    const int half = 30;
    c.rect({WIDTH / 2 - half, FEET, 2 * half, 14}, ramps::STONE, Lighting::Rim);
    c.ellipse({WIDTH / 2 - half, FEET + 8, 2 * half, 10}, ramps::STONE, Lighting::Round);
    c.ellipse({WIDTH / 2 - half, FEET - 5, 2 * half, 10}, ramps::BONE, Lighting::Round, true);
    c.ellipse({WIDTH / 2 - half + 8, FEET - 3, 2 * half - 16, 6}, ramps::GOLD, Lighting::Flat);
    c.ellipse({WIDTH / 2 - half + 10, FEET - 2, 2 * half - 20, 4}, ramps::BONE, Lighting::Flat);
}

void bake_stats_stand(bake::BakeOutput& output) {
    PartCanvas c(WIDTH, HEIGHT);
    hall(c.art());
    banner(c, 14, ramps::RED);
    banner(c, WIDTH - 30, ramps::BLUE);
    torch(c, 46);
    torch(c, WIDTH - 49);
    plinth(c);
    output.write_picture("Stats/hero stand.jpeg", *bake::upscaled(c.art(), SCALE));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_stats_stand); }
