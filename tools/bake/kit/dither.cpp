/*
 * Turns a fractional mix of two colours into a choice of one of them at each pixel. The threshold
 * depends on the pixel's position alone, the yes-or-no test compares an amount with it, and the
 * gradient uses that answer to pick between neighbouring colours, so no state passes between
 * calls.
 */
#include "tools/bake/kit/dither.h"

#include <algorithm>
#include <cmath>

namespace bake {

float bayer_threshold(int x, int y) {
    // The recursive Bayer index: bit-interleave x ^ y with y, most significant pair first.
    const unsigned ux = static_cast<unsigned>(x) & 7U;
    const unsigned uy = static_cast<unsigned>(y) & 7U;
    const unsigned mixed = ux ^ uy;
    unsigned index = 0;
    // The lowest coordinate bits get the highest weights, so neighbours differ widely: (0, 0)
    // gives 0, (1, 0) gives 32 and (1, 1) gives 16.
    for (int bit = 0; bit < 3; ++bit) {
        index |= ((mixed >> bit) & 1U) << (5 - 2 * bit);
        index |= ((uy >> bit) & 1U) << (4 - 2 * bit);
    }
    return (static_cast<float>(index) + 0.5F) / 64.0F;
}

bool dithered(int x, int y, float amount) { return amount > bayer_threshold(x, y); }

void dither_gradient(engine::Image& image, const engine::Rect2i& rect, std::span<const engine::Color> steps,
                     Axis axis) {
    if (steps.empty() || !rect.has_area()) return;
    const int length = axis == Axis::Vertical ? rect.size.y : rect.size.x;
    const auto last = static_cast<float>(steps.size() - 1);
    for (int y = 0; y < rect.size.y; ++y) {
        for (int x = 0; x < rect.size.x; ++x) {
            const int along = axis == Axis::Vertical ? y : x;
            // The first and last rows sit exactly on the end colours.
            const float t = length > 1 ? static_cast<float>(along) / static_cast<float>(length - 1) : 0.0F;
            const float position = t * last;
            // With three colours over five rows, row 1 has position 0.5: base 0, and half its
            // pixels take colour 1. Row 4 has position 2, the last colour, with nothing to mix in.
            const auto base = static_cast<size_t>(std::min(std::floor(position), last));
            const size_t step = base < steps.size() - 1 && dithered(rect.position.x + x, rect.position.y + y,
                                                                   position - static_cast<float>(base))
                                    ? base + 1
                                    : base;
            const int px = rect.position.x + x;
            const int py = rect.position.y + y;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height()) image.set_pixel(px, py, steps[step]);
        }
    }
}

}  // namespace bake
