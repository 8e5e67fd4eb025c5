/*
 * Turns a seed into a table of random values and a shuffled index table, then reads them as a
 * continuous field. lattice() looks up one grid corner, at() blends the four corners around a
 * point, and fractal() sums at() over doubling frequencies. The tables do not change after
 * construction, so the order of calls does not matter.
 */
#include "tools/bake/kit/noise.h"

#include <cmath>
#include <numeric>

#include "engine/core/rng.h"

namespace bake {
namespace {

float smooth(float t) { return t * t * (3.0F - 2.0F * t); }

}  // namespace

ValueNoise::ValueNoise(int64_t seed) {
    engine::Rng rng(seed);
    for (float& value : values_) value = static_cast<float>(rng.randf());
    std::iota(permutation_.begin(), permutation_.end(), uint8_t{0});
    rng.shuffle(permutation_);
}

float ValueNoise::lattice(int x, int y) const {
    // The mask also wraps negative coordinates, -1 to 255, and is a true modulo only while PERIOD
    // is a power of two.
    const auto wrap = [](int v) { return static_cast<size_t>(v & (PERIOD - 1)); };
    return values_[permutation_[(permutation_[wrap(x)] + wrap(y)) & (PERIOD - 1)]];
}

float ValueNoise::at(float x, float y) const {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = smooth(x - fx);
    const float ty = smooth(y - fy);
    const float top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
    const float bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
    const float value = top + (bottom - top) * ty;
    // A result that reaches 1 becomes the largest float below it, which keeps the range half open.
    return value < 1.0F ? value : std::nextafter(1.0F, 0.0F);
}

float ValueNoise::fractal(float x, float y, int octaves) const {
    float sum = 0.0F;
    float weight = 1.0F;
    float total = 0.0F;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += at(x, y) * weight;
        total += weight;
        weight *= 0.5F;
        x *= 2.0F;
        y *= 2.0F;
    }
    if (total == 0.0F) return 0.0F;
    const float value = sum / total;
    return value < 1.0F ? value : std::nextafter(1.0F, 0.0F);
}

}  // namespace bake
