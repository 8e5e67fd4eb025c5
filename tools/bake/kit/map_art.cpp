/*
 * Computes ground and water colours pixel by pixel and paints shaded bodies made of discs. The
 * texel functions keep no state: the ground ones compare a hash of the wrapped position with
 * percentage limits, the water ones compare a sum of two sine waves. Pixels can therefore be asked
 * for in any order and give the same colour each time.
 */
#include "tools/bake/kit/map_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/bake/kit/scenery.h"
#include "tools/bake/kit/shapes.h"

namespace bake {
namespace {

// A fixed hash of a cell of the repeating pattern.
uint32_t mix(int x, int y, uint32_t salt) {
    uint32_t v = static_cast<uint32_t>(x) * 374761393U + static_cast<uint32_t>(y) * 668265263U + salt * 982451653U;
    v = (v ^ (v >> 13)) * 1274126177U;
    return v ^ (v >> 16);
}

// In C++ the remainder of a negative number is negative or zero, hence the second step: wrap(-1,
// 32) is (-1 + 32) % 32 = 31.
int wrap(int v, int period) { return ((v % period) + period) % period; }

// kx and ky count whole waves per 128 pixels. They must stay integers, or the wave would no longer
// join up after 128 pixels.
float wave(int x, int y, int kx, int ky, float phase) {
    return std::sin(2.0F * std::numbers::pi_v<float> * static_cast<float>(kx * x + ky * y) / 128.0F + phase);
}

}  // namespace

engine::Color meadow_texel(int x, int y) {
    x = wrap(x, 32);
    y = wrap(y, 32);
    const uint32_t h = mix(x, y, 11) % 100;
    // Tufts: a light blade over a dark root, on a sparse fixed scatter.
    const uint32_t root = mix(x, y + 1, 11) % 100;
    if (root < 6) return ramps::MEADOW.light;
    if (h < 6) return ramps::MEADOW.dark;
    // The division gives all pixels of a 4 by 4 patch the same hash, and about a third of the
    // patches are mottled.
    if ((mix(x / 4, y / 4, 5) % 3) == 0) return h < 60 ? ramps::MEADOW.mid : rgb(0x347234);
    return ramps::MEADOW.mid;
}

engine::Color dirt_texel(int x, int y) {
    x = wrap(x, 32);
    y = wrap(y, 32);
    const uint32_t h = mix(x, y, 29) % 100;
    if (h < 4) return ramps::SAND.light;
    if (h < 10) return ramps::WOOD.mid;
    // As 32 is no multiple of 3, the last patch in each direction is only two pixels wide.
    if ((mix(x / 3, y / 3, 7) % 4) == 0) return rgb(0xa97a4c);
    return ramps::WOOD.light;
}

engine::Color sand_texel(int x, int y) {
    const uint32_t h = mix(wrap(x, 128), wrap(y, 128), 41) % 100;
    if (h < 5) return ramps::SAND.mid;
    if (h < 8) return ramps::SAND.highlight;
    return ramps::SAND.light;
}

engine::Color shallow_texel(int x, int y) {
    const float w = wave(x, y, 2, 1, 0.0F) + 0.6F * wave(x, y, -1, 3, 1.3F);
    // The sum lies between -1.6 and 1.6, so moving a limit towards zero widens its bands.
    if (w > 1.25F) return ramps::TEAL.highlight;
    if (w < -1.1F) return rgb(0x2b8a82);
    return ramps::TEAL.light;
}

engine::Color open_sea_texel(int x, int y) {
    // Long swells with a rare crest, so the open sea reads calm and darker than the shallows.
    const float w = wave(x, y, 1, 2, 0.4F) + 0.5F * wave(x, y, 3, -1, 2.1F);
    if (w > 1.42F && (x + y) % 3 != 0) return rgb(0x3f66b5);
    if (w < -1.3F) return ramps::BLUE.dark;
    return ramps::BLUE.mid;
}

engine::Color pond_texel(int x, int y) {
    const float w = wave(x, y, 2, 2, 0.9F) + 0.6F * wave(x, y, 3, -1, 0.2F);
    if (w > 1.3F) return ramps::ICE.mid;
    if (w < -1.2F) return ramps::BLUE.mid;
    return rgb(0x3c6fb8);
}

void paint_blob(engine::Image& image, std::initializer_list<Disc> discs, const Ramp& ramp) {
    const auto mask = engine::Image::create(image.width(), image.height(), engine::Image::Format::RGBA8);
    int left = image.width();
    int top = image.height();
    int right = 0;
    int bottom = 0;
    for (const Disc& disc : discs) {
        fill_circle(*mask, {disc.x, disc.y}, disc.radius, {1, 1, 1, 1});
        left = std::min(left, disc.x - disc.radius);
        top = std::min(top, disc.y - disc.radius);
        right = std::max(right, disc.x + disc.radius);
        bottom = std::max(bottom, disc.y + disc.radius);
    }
    // Discs at (10, 10) and (16, 10) with radius 4 span 6 to 20 across and 6 to 14 down: the
    // centre is (13, 10) and the radius 14 / 2 + 1 = 8.
    const engine::Vector2 centre{static_cast<float>(left + right) / 2.0F, static_cast<float>(top + bottom) / 2.0F};
    const float radius = static_cast<float>(std::max(right - left, bottom - top)) / 2.0F + 1.0F;
    shade_body(image, *mask, {0, 0}, ramp, centre, radius);
}

}  // namespace bake
