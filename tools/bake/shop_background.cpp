// Bakes UI/menu/shop_background.png, the backdrop of the menu pages: the inside of a merchant's shop, 432 × 768
// (a portrait 9 : 16 picture, drawn at 4 pixels per art pixel), behind its counter a brick wall with a window,
// shelves of wares and a lantern.
//
// The game tints it with the border tier's accent and lays the tier's background over it at 0.9, so it is drawn in
// light, nearly neutral steps (stone, bone, sand, pale wood) that take any tint, and what matters sits in the
// middle, which survives the crop to wider or narrower screens.

#include <array>
#include <cmath>

#include "engine/core/rng.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
using bake::PartCanvas;
namespace ramps = bake::ramps;

constexpr int SCALE = 4;
constexpr int WIDTH = 432 / SCALE;
constexpr int HEIGHT = 768 / SCALE;
constexpr int COUNTER_TOP = 132;
constexpr std::array<int, 2> SHELVES{66, 102};

void brick_wall(engine::Image& art) {
    art.fill(ramps::STONE.light);
    for (int y = 0; y < COUNTER_TOP; y += 7) {
        art.fill_rect({0, y, WIDTH, 1}, ramps::STONE.mid);
        const int offset = (y / 7) % 2 == 0 ? 0 : 7;
        for (int x = offset; x < WIDTH; x += 14) art.fill_rect({x, y + 1, 1, 6}, ramps::STONE.mid);
        for (int x = offset + 1; x < WIDTH; x += 14) art.fill_rect({x, y + 1, 12, 1}, ramps::BONE.mid);
    }
}

void window(PartCanvas& c) {
    const engine::Rect2i frame{34, 8, 40, 36};
    c.rect(frame, ramps::WOOD, Lighting::Rim);
    engine::Image& art = c.art();
    art.fill_rect(frame.grow(-3), ramps::BONE.highlight);
    art.fill_rect({frame.position.x + 19, frame.position.y + 3, 2, frame.size.y - 6}, ramps::WOOD.mid);
    art.fill_rect({frame.position.x + 3, frame.position.y + 17, frame.size.x - 6, 2}, ramps::WOOD.mid);
    // Light falling through the panes onto the wall below.
    for (int y = frame.end().y; y < SHELVES[0] - 2; ++y) {
        for (int x = frame.position.x + 2; x < frame.end().x - 2; ++x) {
            const int shifted = x - (y - frame.end().y) / 2;
            if ((shifted + y) % 3 == 0) art.set_pixel(x, y, ramps::BONE.light);
        }
    }
    c.rect({frame.position.x - 2, frame.end().y, frame.size.x + 4, 3}, ramps::WOOD, Lighting::Rim);
}

void shelf(PartCanvas& c, int y) {
    c.rect({6, y, WIDTH - 12, 4}, ramps::WOOD, Lighting::Rim);
    for (const int x : {12, WIDTH - 16}) {
        c.polygon({{static_cast<float>(x), static_cast<float>(y + 4)},
                   {static_cast<float>(x + 4), static_cast<float>(y + 4)},
                   {static_cast<float>(x + 4), static_cast<float>(y + 11)}},
                  ramps::WOOD, Lighting::Rim);
    }
}

// Bottles, jars, books and a small chest, standing on the shelf whose top is at `y`.
void wares(PartCanvas& c, int y, engine::Rng& rng) {
    const std::array<const bake::Ramp*, 5> glass{&ramps::RED, &ramps::BLUE, &ramps::MEADOW, &ramps::VIOLET,
                                                 &ramps::ICE};
    int x = 10;
    while (x < WIDTH - 14) {
        const int kind = static_cast<int>(rng.randi_range(0, 3));
        switch (kind) {
            case 0: {  // a round bottle with a cork
                const int w = static_cast<int>(rng.randi_range(7, 10));
                const bake::Ramp& ramp = *glass[static_cast<size_t>(rng.randi_range(0, 4))];
                c.ellipse({x, y - w, w, w}, ramp, Lighting::Round);
                c.rect({x + w / 2 - 1, y - w - 4, 3, 4}, ramps::SAND, Lighting::Rim);
                c.rect({x + w / 2 - 1, y - w - 6, 3, 2}, ramps::WOOD, Lighting::Flat);
                x += w + 3;
                break;
            }
            case 1: {  // a row of books
                const int count = static_cast<int>(rng.randi_range(2, 4));
                for (int i = 0; i < count; ++i) {
                    const int h = static_cast<int>(rng.randi_range(10, 14));
                    const bake::Ramp& ramp = *glass[static_cast<size_t>(rng.randi_range(0, 3))];
                    c.rect({x, y - h, 4, h}, ramp, Lighting::Rim);
                    c.art().fill_rect({x + 1, y - h + 2, 2, 1}, ramps::GOLD.light);
                    x += 4;
                }
                x += 3;
                break;
            }
            case 2: {  // a lidded jar
                c.rect({x, y - 10, 9, 10}, ramps::SAND, Lighting::Rim);
                c.rect({x - 1, y - 12, 11, 3}, ramps::WOOD, Lighting::Rim);
                x += 12;
                break;
            }
            default: {  // a small chest
                c.rect({x, y - 8, 13, 8}, ramps::WOOD, Lighting::Rim);
                c.rect({x, y - 11, 13, 4}, ramps::WOOD, Lighting::Rim);
                c.rect({x + 5, y - 8, 3, 3}, ramps::GOLD, Lighting::Shiny);
                x += 16;
                break;
            }
        }
    }
}

void lantern(PartCanvas& c, int x) {
    c.art().fill_rect({x + 3, 0, 1, 12}, ramps::STONE.dark);
    c.rect({x, 12, 7, 3}, ramps::STONE, Lighting::Rim);
    c.rect({x, 15, 7, 9}, ramps::GOLD, Lighting::Round);
    c.rect({x - 1, 24, 9, 2}, ramps::STONE, Lighting::Rim);
    c.art().fill_rect({x + 2, 17, 3, 5}, ramps::GOLD.highlight);
}

void counter(PartCanvas& c) {
    c.rect({0, COUNTER_TOP + 6, WIDTH, HEIGHT - COUNTER_TOP - 6}, ramps::WOOD, Lighting::Rim);
    engine::Image& art = c.art();
    for (int x = 9; x < WIDTH; x += 10) {
        art.fill_rect({x, COUNTER_TOP + 7, 1, HEIGHT - COUNTER_TOP - 7}, ramps::WOOD.dark);
    }
    for (const int y : {COUNTER_TOP + 22, HEIGHT - 14}) c.rect({0, y, WIDTH, 3}, ramps::STONE, Lighting::Shiny);
    c.rect({-2, COUNTER_TOP, WIDTH + 4, 6}, ramps::SAND, Lighting::Rim);
    // On the counter: a pair of scales, a heap of coins, a crystal and a candle.
    c.rect({48, COUNTER_TOP - 16, 2, 16}, ramps::GOLD, Lighting::Rim);
    c.rect({38, COUNTER_TOP - 17, 22, 2}, ramps::GOLD, Lighting::Rim);
    for (const int x : {36, 54}) c.ellipse({x, COUNTER_TOP - 12, 8, 4}, ramps::GOLD, Lighting::Round);
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 4 - row; ++i) {
            c.ellipse({18 + i * 5 + row * 2, COUNTER_TOP - 4 - row * 3, 6, 4}, ramps::GOLD, Lighting::Round);
        }
    }
    c.polygon({{76, COUNTER_TOP}, {79, COUNTER_TOP - 12}, {82, COUNTER_TOP - 16}, {85, COUNTER_TOP - 11},
               {86, COUNTER_TOP}},
              ramps::ICE, Lighting::Shiny);
    c.rect({92, COUNTER_TOP - 9, 4, 9}, ramps::BONE, Lighting::Rim);
    c.ellipse({92, COUNTER_TOP - 14, 4, 5}, ramps::GOLD, Lighting::Round);
}

void bake_shop_background(bake::BakeOutput& output) {
    PartCanvas c(WIDTH, HEIGHT);
    brick_wall(c.art());
    window(c);
    engine::Rng rng(0x5409);
    for (const int y : SHELVES) {
        wares(c, y, rng);
        shelf(c, y);
    }
    lantern(c, 14);
    lantern(c, WIDTH - 21);
    counter(c);
    output.write_picture("UI/menu/shop_background.png", *bake::upscaled(c.art(), SCALE));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_shop_background); }
