/*
 * Paints the scene back to front in a single draw, each layer covering part of the one before.
 * Positions are fractions of the control's size and come from fixed formulas, not random numbers,
 * so repeated draws at one size look the same and only a resize asks for a new one.
 */
#include "Scripts/ui/podium_sky.h"

#include <cmath>
#include <vector>

PodiumSky::PodiumSky(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Ignore); }

void PodiumSky::_notification(int what) {
    if (what == NotificationResized) queue_redraw();
}

void PodiumSky::_draw() {
    const float w = get_size().x;
    const float h = get_size().y;
    const engine::Color top = engine::Color::from_rgba8(0x17, 0x29, 0x4c);
    const engine::Color low = engine::Color::from_rgba8(0x60, 0x61, 0x8b);
    constexpr int kBands = 48;
    for (int b = 0; b < kBands; ++b) {
        // The extra pixel of height hides seams where band edges fall between pixels; the next
        // band paints over it. Dividing by 47 makes the last of the 48 bands exactly the low
        // colour.
        draw_rect({0.0F, h * static_cast<float>(b) / kBands, w, h / kBands + 1.0F},
                  top.lerp(low, static_cast<float>(b) / (kBands - 1)));
    }
    for (int i = 0; i < 38; ++i) {
        const double fi = i;
        // The fractional part of a multiple of 0.618 scatters the stars without visible columns:
        // star 2 gives 1.236, so it sits at 0.236 of the width. Heights stay between 0.12 and 0.77
        // of the control.
        const auto x = static_cast<float>((fi * 0.618 - std::floor(fi * 0.618)) * w);
        const auto y = static_cast<float>((0.12 + std::fmod(fi * 0.387, 0.65)) * h);
        const float side = i % 7 == 0 ? 2.0F : 1.0F;
        draw_rect({x, y, side, side}, {0.85F, 0.91F, 1.0F, 0.4F + static_cast<float>(i % 4) * 0.15F});
    }
    const engine::Vector2 moon{0.8F * w, 0.27F * h};
    const float r = 0.055F * w;
    // The discs overlap, so the faint glow adds up towards the moon.
    for (const float halo : {9.0F, 6.0F, 3.0F}) draw_circle(moon, r + halo, {0.76F, 0.85F, 1.0F, 0.035F});
    draw_circle(moon, r, engine::Color::from_rgba8(0xe0, 0xe8, 0xf7));
    // A sky-coloured disc, shifted right and up, hides most of the moon and leaves the crescent.
    draw_circle(moon + engine::Vector2{0.28F * r, -0.17F * r}, 0.95F * r, engine::Color::from_rgba8(0x28, 0x38, 0x57));
    for (int layer = 0; layer < 2; ++layer) {
        // The outline starts and ends in the bottom corners, so the polygon is filled down to the
        // edge. The second ridge sits 0.09 of the height lower and is drawn in front.
        std::vector<engine::Vector2> ridge{{0.0F, h}};
        for (int p = 0; p <= 12; ++p) {
            const float fp = static_cast<float>(p);
            ridge.push_back({w * fp / 12.0F,
                             h * (0.78F + 0.09F * static_cast<float>(layer) +
                                  0.035F * std::sin(1.7F * fp + static_cast<float>(layer)))});
        }
        ridge.push_back({w, h});
        const engine::Color colour =
            layer == 0 ? engine::Color::from_rgba8(0x34, 0x41, 0x5f) : engine::Color::from_rgba8(0x26, 0x36, 0x4f);
        draw_colored_polygon(ridge, colour);
    }
}
