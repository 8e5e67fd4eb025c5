// Bakes the art the minigames' arenas draw with:
// - events/minigame_background_no_beer.png, 1536 x 1024: the arcade backdrop, a cellar hall drawn at 4 px a pixel
//   whose stout middle beam stands on x 764, where the arenas centre the part they show;
// - events/Snake/snake bg.png, 390 x 844: the Snake screen's mossy ground, 2 px a pixel;
// - events/Snake/baked/body.png 32 x 32 (across the ribbon left to right, repeating along it top to bottom),
//   tail.png 32 x 32 (the tip up, the joint to the body at the bottom), head.png and head_tongue.png 32 x 52 (the
//   snout down, the neck up), which the board turns to the snake's heading;
// - the fishing rod (112 x 96, the grip at the lower left, the tip at the upper right) and the reel's mount
//   (64 x 64), spool (48 x 48) and crank grip (16 x 16) under Icons/UI/.

#include <algorithm>
#include <cmath>
#include <memory>

#include "tools/bake/kit/noise.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

using bake::Lighting;
using engine::Color;
using engine::Image;
using engine::Rect2i;
using engine::Vector2;
using engine::Vector2i;
namespace ramps = bake::ramps;

std::shared_ptr<Image> blank(int width, int height) { return Image::create(width, height, Image::Format::RGBA8); }

std::shared_ptr<Image> upscaled(const std::shared_ptr<Image>& image, int factor) {
    image->resize(image->width() * factor, image->height() * factor, Image::Interpolation::Nearest);
    return image;
}

// Low-resolution art of the cellar: stone walls in courses, a plank floor, barrels along the walls, shelves with
// jars, two lanterns, and the broad oak beam in the middle that holds the ceiling up.
std::shared_ptr<Image> cellar() {
    constexpr int W = 384;
    constexpr int H = 256;
    constexpr int BEAM = 191;  // 764 / 4
    auto image = blank(W, H);
    const bake::ValueNoise noise(4117);
    const int floor_top = 196;
    for (int y = 0; y < floor_top; ++y) {
        for (int x = 0; x < W; ++x) {
            const int course = y / 12;
            const int offset = course % 2 == 0 ? 0 : 11;
            const bool mortar = y % 12 == 0 || (x + offset) % 22 == 0;
            const float n = noise.fractal(static_cast<float>(x) * 0.09F, static_cast<float>(y) * 0.09F, 2);
            Color c = n < 0.4F ? ramps::STONE.dark : (n < 0.75F ? ramps::STONE.mid : ramps::STONE.light);
            if (mortar) c = bake::rgb(0x22202a);
            image->set_pixel(x, y, c.darkened(0.35F));
        }
    }
    for (int y = floor_top; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int plank = (y - floor_top) / 7;
            const bool seam = (y - floor_top) % 7 == 0 || (x + plank * 37) % 64 == 0;
            Color c = plank % 2 == 0 ? ramps::WOOD.mid : ramps::WOOD.dark.lerp(ramps::WOOD.mid, 0.5F);
            if (seam) c = ramps::WOOD.dark.darkened(0.3F);
            image->set_pixel(x, y, c);
        }
    }
    // Shelves with jars, left and right of the beam.
    for (const int left : {40, 250}) {
        for (const int shelf_y : {70, 112}) {
            image->fill_rect({left, shelf_y, 96, 5}, ramps::WOOD.light);
            image->fill_rect({left, shelf_y + 5, 96, 2}, ramps::WOOD.dark);
            for (int j = 0; j < 6; ++j) {
                const bake::Ramp& glass = j % 3 == 0 ? ramps::TEAL : (j % 3 == 1 ? ramps::GOLD : ramps::RED);
                const int x = left + 6 + j * 15;
                bake::fill_rounded_rect(*image, {x, shelf_y - 14, 10, 14}, 2, glass.mid);
                image->fill_rect({x + 2, shelf_y - 12, 2, 8}, glass.highlight);
                image->fill_rect({x + 1, shelf_y - 17, 8, 3}, ramps::WOOD.light);
            }
        }
    }
    // Barrels on the floor line.
    for (const int x : {18, 70, 290, 336}) {
        bake::fill_rounded_rect(*image, {x, floor_top - 38, 34, 44}, 8, ramps::WOOD.mid);
        for (const int band : {floor_top - 30, floor_top - 4}) image->fill_rect({x + 1, band, 32, 4}, ramps::STONE.dark);
        image->fill_rect({x + 6, floor_top - 34, 3, 36}, ramps::WOOD.light);
    }
    // The beam, a ceiling rafter and the two lanterns hanging from it.
    image->fill_rect({0, 0, W, 14}, ramps::WOOD.dark);
    image->fill_rect({0, 12, W, 3}, ramps::WOOD.mid);
    image->fill_rect({BEAM - 13, 0, 26, floor_top + 6}, ramps::WOOD.mid);
    image->fill_rect({BEAM - 13, 0, 4, floor_top + 6}, ramps::WOOD.light);
    image->fill_rect({BEAM + 9, 0, 4, floor_top + 6}, ramps::WOOD.dark);
    for (int y = 20; y < floor_top; y += 41) image->fill_rect({BEAM - 11, y, 22, 2}, ramps::WOOD.dark);
    image->fill_rect({BEAM - 22, floor_top - 2, 44, 8}, ramps::STONE.mid);
    for (const int x : {BEAM - 70, BEAM + 70}) {
        image->fill_rect({x, 15, 1, 22}, bake::OUTLINE);
        bake::fill_circle(*image, {x, 46}, 14, Color(1.0F, 0.8F, 0.4F, 0.18F));
        bake::fill_rounded_rect(*image, {x - 5, 37, 11, 14}, 2, ramps::GOLD.light);
        image->fill_rect({x - 2, 40, 5, 8}, ramps::GOLD.highlight);
        image->fill_rect({x - 6, 36, 13, 2}, ramps::STONE.dark);
        image->fill_rect({x - 6, 51, 13, 2}, ramps::STONE.dark);
    }
    return upscaled(image, 4);
}

// Moss and leaf litter over dark earth, with a few stones.
std::shared_ptr<Image> snake_ground() {
    constexpr int W = 195;
    constexpr int H = 422;
    auto image = blank(W, H);
    const bake::ValueNoise noise(913);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const float n = noise.fractal(static_cast<float>(x) * 0.07F, static_cast<float>(y) * 0.07F, 3);
            Color c = n < 0.35F   ? ramps::MEADOW.dark.darkened(0.45F)
                      : n < 0.6F  ? ramps::MEADOW.dark.darkened(0.2F)
                      : n < 0.82F ? ramps::MEADOW.dark
                                  : ramps::OLIVE.dark;
            image->set_pixel(x, y, c);
        }
    }
    const bake::ValueNoise scatter(77);
    for (int y = 4; y < H - 4; y += 9) {
        for (int x = 4; x < W - 4; x += 11) {
            const float n = scatter.at(static_cast<float>(x) * 0.61F, static_cast<float>(y) * 0.61F);
            if (n > 0.9F) {
                bake::fill_ellipse(*image, {x, y, 7, 5}, ramps::STONE.dark);
                image->fill_rect({x + 1, y + 1, 3, 1}, ramps::STONE.mid);
            } else if (n > 0.72F) {
                image->fill_rect({x, y, 3, 1}, ramps::MEADOW.mid.darkened(0.2F));
                image->fill_rect({x + 1, y - 1, 1, 1}, ramps::MEADOW.mid.darkened(0.2F));
            }
        }
    }
    return upscaled(image, 2);
}

// Where the piece joins the ribbon the outline would draw a seam: that edge row takes the colours next to it.
void open_edge(Image& image, int row, int inner) {
    for (int x = 0; x < image.width(); ++x) {
        if (image.get_pixel(x, inner).a > 0) image.set_pixel(x, row, image.get_pixel(x, inner));
    }
}

constexpr Color SNAKE_BELLY = bake::rgb(0xe0c8f0);

// Scales across the ribbon: dark flanks, the violet back in rows of scales, a pale belly line down the middle.
std::shared_ptr<Image> snake_body() {
    auto image = blank(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int from_edge = std::min(x, 31 - x);
            Color c = from_edge < 2 ? bake::OUTLINE : (from_edge < 6 ? ramps::VIOLET.dark : ramps::VIOLET.mid);
            // Each scale row a half scale further on, so the rows interlock.
            const int row = y / 8;
            const int sx = (x + (row % 2 == 0 ? 0 : 4)) % 8;
            const int sy = y % 8;
            if (from_edge >= 2 && (sy == 7 || (sx == 0 && sy > 2))) c = c.darkened(0.35F);
            if (from_edge >= 6 && sy == 1 && sx > 1 && sx < 6) c = ramps::VIOLET.light;
            if (from_edge >= 13) c = sy == 7 ? SNAKE_BELLY.darkened(0.25F) : SNAKE_BELLY;
            image->set_pixel(x, y, c);
        }
    }
    return image;
}

// The tapering tail, its tip up and its joint to the body along the bottom edge.
std::shared_ptr<Image> snake_tail() {
    bake::PartCanvas c(32, 32);
    c.polygon({{3, 32}, {29, 32}, {22, 14}, {17, 2}, {14, 2}, {10, 14}}, ramps::VIOLET, Lighting::Round);
    c.polygon({{13, 32}, {19, 32}, {17, 12}, {15, 12}}, ramps::BONE, Lighting::Flat);
    for (const int y : {26, 20}) c.art().fill_rect({9, y, 14, 1}, ramps::VIOLET.dark);
    auto drawn = c.outlined();
    open_edge(*drawn, 31, 30);
    return drawn;
}

// The head, snout down: a broad violet head with yellow eyes on top and nostrils near the snout; with `tongue` a
// forked red tongue shows below it.
std::shared_ptr<Image> snake_head(bool tongue) {
    bake::PartCanvas c(32, 52);
    c.polygon({{4, 0}, {28, 0}, {28, 10}, {31, 22}, {29, 34}, {22, 41}, {10, 41}, {3, 34}, {1, 22}, {4, 10}},
              ramps::VIOLET, Lighting::Round);
    c.polygon({{12, 0}, {20, 0}, {19, 30}, {13, 30}}, ramps::VIOLET, Lighting::Flat);
    Image& art = c.art();
    for (const int x : {5, 22}) {
        bake::fill_ellipse(art, {x, 20, 6, 7}, ramps::GOLD.light);
        art.fill_rect({x + 2, 21, 2, 5}, bake::OUTLINE);
        art.set_pixel(x + 1, 21, ramps::GOLD.highlight);
    }
    for (const int x : {12, 19}) art.fill_rect({x, 36, 2, 2}, bake::OUTLINE);
    art.fill_rect({10, 4, 12, 1}, ramps::VIOLET.light);
    if (tongue) {
        art.fill_rect({15, 41, 2, 6}, ramps::RED.light);
        art.fill_rect({13, 47, 2, 3}, ramps::RED.light);
        art.fill_rect({17, 47, 2, 3}, ramps::RED.light);
    }
    auto drawn = c.outlined();
    open_edge(*drawn, 0, 1);
    return drawn;
}

std::shared_ptr<Image> rod() {
    bake::PartCanvas c(112, 96);
    c.line({4, 92}, {26, 74}, 7, ramps::WOOD, Lighting::Rim);
    c.line({24, 76}, {108, 4}, 3, ramps::WOOD, Lighting::Shiny);
    for (const Vector2i guide : {Vector2i{50, 54}, Vector2i{76, 31}, Vector2i{98, 13}}) {
        c.art().fill_rect({guide.x - 1, guide.y - 1, 3, 3}, ramps::STONE.light);
    }
    c.art().fill_rect({18, 78, 7, 4}, ramps::GOLD.light);
    return c.outlined();
}

std::shared_ptr<Image> reel_mount() {
    bake::PartCanvas c(64, 64);
    c.ellipse({3, 3, 58, 58}, ramps::STONE, Lighting::Shiny);
    c.ellipse({12, 12, 40, 40}, ramps::STONE, Lighting::Rim, true);
    for (int i = 0; i < 8; ++i) {
        const Vector2 at = Vector2(32, 32) + Vector2::from_angle(static_cast<float>(i) * 0.785398F) * 25.0F;
        c.art().fill_rect({static_cast<int>(at.x) - 1, static_cast<int>(at.y) - 1, 2, 2}, ramps::STONE.dark);
    }
    return c.outlined();
}

std::shared_ptr<Image> reel_spool() {
    bake::PartCanvas c(48, 48);
    c.ellipse({2, 2, 44, 44}, ramps::GOLD, Lighting::Shiny);
    for (int i = 0; i < 3; ++i) {
        const Vector2 tip = Vector2(24, 24) + Vector2::from_angle(static_cast<float>(i) * 2.0944F) * 17.0F;
        c.line({24, 24}, {static_cast<int>(tip.x), static_cast<int>(tip.y)}, 4, ramps::WOOD, Lighting::Rim, true);
    }
    c.ellipse({19, 19, 10, 10}, ramps::STONE, Lighting::Shiny, true);
    return c.outlined();
}

std::shared_ptr<Image> reel_grip() {
    bake::PartCanvas c(16, 16);
    c.ellipse({2, 2, 12, 12}, ramps::RED, Lighting::Round);
    return c.outlined();
}

void bake_minigame_arenas(bake::BakeOutput& output) {
    output.write_picture("events/minigame_background_no_beer.png", *cellar());
    output.write_picture("events/Snake/snake bg.png", *snake_ground());
    output.write_picture("events/Snake/baked/body.png", *snake_body());
    output.write_picture("events/Snake/baked/tail.png", *snake_tail());
    output.write_picture("events/Snake/baked/head.png", *snake_head(false));
    output.write_picture("events/Snake/baked/head_tongue.png", *snake_head(true));
    output.write_picture("Icons/UI/fishing_rod.png", *rod());
    output.write_picture("Icons/UI/fishing_reel_mount.png", *reel_mount());
    output.write_picture("Icons/UI/fishing_reel_spool.png", *reel_spool());
    output.write_picture("Icons/UI/fishing_reel_grip.png", *reel_grip());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_minigame_arenas); }
