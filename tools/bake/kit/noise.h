#pragma once
// Seeded value noise: smooth random fields for stone grain, cloud shapes and the like.

#include <array>
#include <cstdint>

namespace bake {

class ValueNoise {
public:
    // The lattice is drawn from engine::Rng with this seed, so the field is the same on every build.
    explicit ValueNoise(int64_t seed);

    // In [0, 1): random values on the integer lattice, blended between them with a smooth step. The field repeats
    // every PERIOD units on both axes.
    float at(float x, float y) const;
    // `octaves` layers of at(), each of twice the frequency and half the weight of the one before, rescaled to
    // [0, 1). One octave is at() itself.
    float fractal(float x, float y, int octaves) const;

    static constexpr int PERIOD = 256;

private:
    float lattice(int x, int y) const;

    std::array<float, PERIOD> values_{};
    std::array<uint8_t, PERIOD> permutation_{};
};

}  // namespace bake
