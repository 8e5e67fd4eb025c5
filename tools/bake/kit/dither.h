#pragma once
// Ordered dithering, for the large soft areas where a ramp must pass from one step to the next.

#include <span>

#include "engine/core/geometry.h"
#include "engine/render/image.h"

namespace bake {

// The 8 × 8 Bayer threshold of a pixel, repeating across the image: the 64 cells take the 64 levels (k + 0.5) / 64.
float bayer_threshold(int x, int y);
// True on about `amount` (0..1) of the pixels of any area, spread evenly: amount 0 is never, 1 always.
bool dithered(int x, int y, float amount);

enum class Axis { Vertical, Horizontal };

// Fills the rect with the colours in order, the first along its top (or left) edge and the last along its bottom
// (or right) edge, in flat bands joined by dithered seams. Nothing for an empty list or rect.
void dither_gradient(engine::Image& image, const engine::Rect2i& rect, std::span<const engine::Color> steps,
                     Axis axis = Axis::Vertical);

}  // namespace bake
