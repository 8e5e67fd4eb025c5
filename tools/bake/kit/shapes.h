#pragma once
// Hard-edged pixel shapes, no antialiasing. Each writes its colour over the pixels it covers, without blending, and
// skips whatever falls outside the image. Rectangles are fill_rect of engine::Image.

#include <span>

#include "engine/core/geometry.h"
#include "engine/render/image.h"

namespace bake {

// A frame `width` pixels thick just inside the rect.
void stroke_rect(engine::Image& image, const engine::Rect2i& rect, const engine::Color& colour, int width = 1);
// The ellipse inscribed in `bounds`, mirror-symmetric across both of its axes.
void fill_ellipse(engine::Image& image, const engine::Rect2i& bounds, const engine::Color& colour);
// The disc of the (2·radius + 1)-pixel square centred on `centre`; radius 0 is the centre pixel alone.
void fill_circle(engine::Image& image, engine::Vector2i centre, int radius, const engine::Color& colour);
// A line with both ends included, drawn with a square pen `width` pixels across centred on the path.
void draw_line(engine::Image& image, engine::Vector2i from, engine::Vector2i to, const engine::Color& colour,
               int width = 1);
// Every pixel whose centre lies inside the polygon (even-odd rule), the points in image coordinates.
void fill_polygon(engine::Image& image, std::span<const engine::Vector2> points, const engine::Color& colour);
// The rect with its corners rounded by quarter discs of `radius` (at most half the shorter side).
void fill_rounded_rect(engine::Image& image, const engine::Rect2i& rect, int radius, const engine::Color& colour);

}  // namespace bake
