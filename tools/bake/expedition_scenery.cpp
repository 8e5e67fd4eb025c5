// Bakes the expedition page's scene: Expedition/rotation background.jpeg, a wide evening sky over far blue
// mountains, 1200 × 600 (300 × 150 art pixels at 4 each), which the page scrolls sideways and draws twice side by
// side, so every feature repeats exactly across its width; and UI/menu/expedition_forest.png, 384 × 384 (128 art
// pixels at 3), a row of firs standing on the picture's middle line over a meadow path, clear above the trees so
// the sky shows through.

#include <array>
#include <cmath>
#include <memory>

#include "engine/core/rng.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/parts.h"
#include "tools/bake/kit/shapes.h"

namespace {

namespace ramps = bake::ramps;
using engine::Color;

constexpr int SKY_SCALE = 4;
constexpr int SKY_W = 300;
constexpr int SKY_H = 150;
constexpr int FOREST_SCALE = 3;
constexpr int FOREST = 128;
constexpr int HORIZON = FOREST / 2;
constexpr float TAU = 6.2831853F;

// A height that wraps: whole periods of sines across the width.
float wrapping(int x, int width, std::initializer_list<std::pair<int, float>> waves, float phase) {
    float sum = 0.0F;
    for (const auto& [periods, amplitude] : waves) {
        sum += amplitude * std::sin(TAU * static_cast<float>(periods * x) / static_cast<float>(width) +
                                    phase * static_cast<float>(periods));
    }
    return sum;
}

void sky_bands(engine::Image& art) {
    // Deep blue at the top to a warm glow above the mountains, in ramp steps with dithered seams.
    const std::array<Color, 6> bands = {ramps::BLUE.dark,  ramps::BLUE.mid,     ramps::VIOLET.mid,
                                        ramps::RED.light, ramps::ORANGE.light, ramps::GOLD.highlight};
    const int band = SKY_H * 3 / 4 / static_cast<int>(bands.size());
    for (int y = 0; y < SKY_H; ++y) {
        const int index = std::min(static_cast<int>(bands.size()) - 1, y / band);
        const bool seam = index + 1 < static_cast<int>(bands.size()) && y % band >= band - 3;
        for (int x = 0; x < SKY_W; ++x) {
            const bool next = seam && (x + y) % 2 == 0;
            art.set_pixel(x, y, bands[static_cast<size_t>(next ? index + 1 : index)]);
        }
    }
}

void clouds(engine::Image& art) {
    engine::Rng rng(0xe4);
    for (int i = 0; i < 9; ++i) {
        const int x = static_cast<int>(rng.randi_range(0, SKY_W - 1));
        const int y = static_cast<int>(rng.randi_range(14, 70));
        const int w = static_cast<int>(rng.randi_range(22, 46));
        for (const int shift : {0, -SKY_W, SKY_W}) {
            bake::fill_ellipse(art, {x + shift, y, w, 7}, ramps::BONE.light);
            bake::fill_ellipse(art, {x + shift + w / 4, y - 4, w / 2, 7}, ramps::BONE.highlight);
            art.fill_rect({x + shift + 2, y + 5, w - 4, 2}, ramps::VIOLET.light);
        }
    }
    bake::fill_circle(art, {SKY_W * 2 / 3, 92}, 9, ramps::GOLD.highlight);
}

void mountains(engine::Image& art) {
    for (int x = 0; x < SKY_W; ++x) {
        const float far = 104 + wrapping(x, SKY_W, {{3, 9.0F}, {7, 4.0F}}, 0.4F);
        const float near = 122 + wrapping(x, SKY_W, {{2, 7.0F}, {5, 5.0F}, {11, 2.0F}}, 1.3F);
        for (int y = 0; y < SKY_H; ++y) {
            if (static_cast<float>(y) >= near) {
                art.set_pixel(x, y, ramps::TEAL.dark);
            } else if (static_cast<float>(y) >= far) {
                art.set_pixel(x, y, static_cast<float>(y) < far + 2 ? ramps::BLUE.light : ramps::BLUE.mid);
            }
        }
    }
}

void fir(bake::PartCanvas& c, int x, int height) {
    const auto fx = static_cast<float>(x);
    const auto base = static_cast<float>(HORIZON);
    const auto h = static_cast<float>(height);
    c.rect({x - 1, HORIZON - 3, 2, 4}, ramps::WOOD, bake::Lighting::Rim);
    for (int tier = 0; tier < 3; ++tier) {
        const float bottom = base - 3 - h * static_cast<float>(tier) / 3.6F;
        const float half = h * (0.36F - 0.08F * static_cast<float>(tier));
        c.polygon({{fx - half, bottom}, {fx, bottom - h / 2.2F}, {fx + half, bottom}}, ramps::MEADOW,
                  bake::Lighting::Rim);
    }
}

void meadow(engine::Image& art) {
    engine::Rng rng(0xf0);
    for (int y = HORIZON; y < FOREST; ++y) {
        for (int x = 0; x < FOREST; ++x) {
            const int depth = y - HORIZON;
            Color colour = depth < 3 ? ramps::MEADOW.dark : depth < 20 ? ramps::MEADOW.mid : ramps::OLIVE.mid;
            if (rng.randi_range(0, 9) == 0) colour = ramps::MEADOW.light;
            art.set_pixel(x, y, colour);
        }
    }
    // A dirt path the hero walks along, just below the trees.
    art.fill_rect({0, HORIZON + 5, FOREST, 6}, ramps::WOOD.mid);
    art.fill_rect({0, HORIZON + 5, FOREST, 1}, ramps::WOOD.light);
    art.fill_rect({0, HORIZON + 10, FOREST, 1}, ramps::WOOD.dark);
}

void bake_expedition_scenery(bake::BakeOutput& output) {
    const std::shared_ptr<engine::Image> sky = engine::Image::create(SKY_W, SKY_H, engine::Image::Format::RGBA8);
    sky_bands(*sky);
    clouds(*sky);
    mountains(*sky);
    output.write_picture("Expedition/rotation background.jpeg", *bake::upscaled(*sky, SKY_SCALE));

    bake::PartCanvas c(FOREST, FOREST);
    engine::Rng rng(0xf17);
    for (int x = 3; x < FOREST; x += static_cast<int>(rng.randi_range(6, 10))) {
        fir(c, x, static_cast<int>(rng.randi_range(13, 22)));
    }
    meadow(c.art());
    output.write_picture("UI/menu/expedition_forest.png", *bake::upscaled(c.art(), FOREST_SCALE));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_expedition_scenery); }
