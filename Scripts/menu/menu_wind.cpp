/*
 * Computes the drifting motes of a zone as coloured rectangles, purely from zone, size and time.
 * Nothing is kept between calls, so equal arguments give equal motes. Each mote's place, depth and
 * opacity come from its index and the loop phase, are worked out on the reference canvas and are
 * scaled to the art area last.
 */
#include "Scripts/menu/menu_wind.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace menu_wind {

namespace {

struct Profile {
    int count;
    engine::Color color;
    double alpha;
    // Vertical drift over one crossing, in canvas units; positive values move down.
    double rise;
};

constexpr int ZONES = 5;
const std::array<Profile, ZONES> PROFILES = {{
    {32, engine::Color::from_rgba8(0xcc, 0xd8, 0xa9), 0.22, 32},
    {24, engine::Color::from_rgba8(0xed, 0xce, 0x97), 0.22, -55},
    {30, engine::Color::from_rgba8(0xa4, 0xcd, 0xc0), 0.16, -20},
    {80, engine::Color::from_rgba8(0xac, 0x70, 0x30), 0.36, -48},
    {76, engine::Color::from_rgba8(0xdc, 0xf1, 0xff), 0.48, 94},
}};
// The loop lengths of the zone videos in seconds.
constexpr std::array<double, ZONES> DURATIONS = {10.5, 121.0 / 24.0, 121.0 / 24.0, 121.0 / 24.0, 103.0 / 24.0};
const engine::Color STREAK{1.0F, 0.902F, 0.694F, 1.0F};
const engine::Color DUST{0.741F, 0.537F, 0.271F, 1.0F};

double frac(double value) { return value - std::floor(value); }
// Unlike `std::fmod`, the result is not negative for a positive modulus: pmod(-20, 874) is 854.
double pmod(double value, double modulus) { return value - std::floor(value / modulus) * modulus; }

engine::Color at_opacity(engine::Color color, double opacity) {
    color.a = static_cast<float>(opacity);
    return color;
}

}  // namespace

std::vector<Mote> samples(int zone, engine::Vector2 size, double time) {
    // The second modulo brings negative indexes into range: -1 gives (-1 + 5) % 5 = 4, the last
    // zone.
    const auto index = static_cast<size_t>(((zone % ZONES) + ZONES) % ZONES);
    const Profile& profile = PROFILES[index];
    const engine::Vector2 scale{size.x / REFERENCE.x, size.y / REFERENCE.y};
    const auto scaled = [&](double x, double y, double width, double height) {
        return engine::Rect2{static_cast<float>(std::round(x)) * scale.x, static_cast<float>(std::round(y)) * scale.y,
                             static_cast<float>(width) * scale.x, static_cast<float>(height) * scale.y};
    };
    const double phase = time / DURATIONS[index];
    std::vector<Mote> motes;
    // A starting capacity, not a limit: zone 3 yields 80 motes, 80 streaks, 20 dust bands and 16
    // trails, 196 in all.
    motes.reserve(static_cast<size_t>(profile.count) * 2);
    for (int k = 0; k < profile.count; ++k) {
        const int layer = k % 3 + 1;
        const double depth = layer / 3.0;
        // The layer must stay a whole number: one full loop then adds 1, 2 or 3 crossings, and the
        // fraction comes back to the same place.
        const double progress = frac(phase * layer + 0.61803398875 * k);
        const double x = -40.0 + 470.0 * progress;
        double y = pmod(137.29 * k + profile.rise * progress + 5.0 * std::sin(2.0 * std::numbers::pi * phase + k) + 874.0,
                        874.0) -
                   15.0;
        // Squeezes the full range of -15 to 859 into a band from 430 to 795; zone 2 below gets 360
        // to 810.
        if (index == 3) y = 430.0 + (y + 15.0) / 874.0 * 365.0;
        if (index == 2) y = 360.0 + (y + 15.0) / 874.0 * 450.0;
        // Fades in over the first twelfth of the crossing and out over the last, so motes don't
        // pop at the edges. The nearest layer reaches the full alpha, the farthest 0.56 of it.
        const double opacity =
            profile.alpha * (0.34 + 0.66 * depth) * std::min({1.0, 12.0 * progress, 12.0 * (1.0 - progress)});
        const bool near = depth > 0.9;
        motes.push_back({scaled(x, y, near ? 3 : 2, near ? 2 : 1), at_opacity(profile.color, opacity)});
        if (index == 3) {
            const double length = 8.0 + std::round(10.0 * depth);
            // The streak ends at the mote and trails to its left, since motes move right. Its
            // length is 11, 15 or 18 by layer.
            motes.push_back({scaled(x - length, y - 1, length, 1), at_opacity(STREAK, 0.78 * opacity)});
            if (k % 4 == 0) {
                motes.push_back({scaled(x - length - 14, y + 2, length + 14, 2), at_opacity(DUST, 0.32 * opacity)});
            }
        }
        if (k % 5 == 0) {
            motes.push_back({scaled(x - 8, y - 2, index == 2 ? 18 : 7, 1), at_opacity(profile.color, 0.32 * opacity)});
        }
    }
    return motes;
}

}  // namespace menu_wind
