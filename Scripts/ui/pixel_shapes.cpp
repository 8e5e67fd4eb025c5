/*
 * Paints shapes straight onto the canvas it is given and keeps no state between calls. Lines and
 * rings walk evenly spaced points and stamp a square at each snapped one. Disks and ellipses stack
 * horizontal strips whose half-widths come from the curve's equation.
 */
#include "Scripts/ui/pixel_shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/canvas_item.h"

namespace pixel_shapes {

// A step of zero or less returns the value as it is, which also avoids a division by zero. With
// step 3, 7 becomes 2.33, rounds to 2 and gives 6.
float snap(float value, float step) { return step > 0.0F ? std::round(value / step) * step : value; }

engine::Vector2 snap(engine::Vector2 point, float step) { return {snap(point.x, step), snap(point.y, step)}; }

void line(engine::CanvasItem& canvas, engine::Vector2 a, engine::Vector2 b, engine::Color color, float width,
          float grid) {
    const engine::Vector2 d = b - a;
    // One step per grid length, rounded up: a 10 px line on a grid of 3 takes 4 steps, so 5
    // stamps. At least one step keeps the division in the loop valid when both ends are the same
    // point. The grid must be above zero, since it divides here.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::sqrt(d.x * d.x + d.y * d.y) / grid)));
    const float side = std::max(grid, snap(width, grid));
    for (int i = 0; i <= steps; ++i) {
        const engine::Vector2 p = snap(a + d * (static_cast<float>(i) / static_cast<float>(steps)), grid);
        canvas.draw_rect({p.x - side / 2.0F, p.y - side / 2.0F, side, side}, color);
    }
}

void ring(engine::CanvasItem& canvas, engine::Vector2 center, float radius, engine::Color color, float width,
          float start, float end) {
    // About one stamp per 5 px of arc: a full ring of radius 20 is 125.7 px long and takes 26
    // steps. The minimum of 8 keeps tiny rings from collapsing into a few squares.
    const int steps = std::max(8, static_cast<int>(std::ceil(std::abs(end - start) * radius / 5.0F)));
    const float side = std::max(3.0F, width);
    for (int i = 0; i <= steps; ++i) {
        const float angle = start + (end - start) * static_cast<float>(i) / static_cast<float>(steps);
        const engine::Vector2 p = snap(center + engine::Vector2{std::cos(angle), std::sin(angle)} * radius, 3.0F);
        canvas.draw_rect({p.x - width / 2.0F, p.y - width / 2.0F, side, side}, color);
    }
}

void disk(engine::CanvasItem& canvas, engine::Vector2 center, float radius, engine::Color color) {
    const float r = std::max(1.0F, radius);
    const float top = std::ceil(r);
    for (float y = -top; y <= top; y += 3.0F) {
        // Half the chord at this height. Since top is rounded up, y can lie outside the radius,
        // and the inner max keeps the root's argument from going negative. With r = 10 and y = -4
        // the root is 9.17, snapped to 9, so the strip is 18 px wide.
        const float h = snap(std::sqrt(std::max(0.0F, r * r - y * y)), 3.0F);
        canvas.draw_rect({std::round(center.x - h), std::round(center.y + y), std::max(3.0F, 2.0F * h), 3.0F}, color);
    }
}

void ellipse(engine::CanvasItem& canvas, engine::Vector2 center, engine::Vector2 dimensions, engine::Color color) {
    const float rx = dimensions.x / 2.0F;
    const float ry = std::max(1.0F, dimensions.y / 2.0F);
    const float top = std::ceil(ry);
    for (float y = -top; y <= top; y += 2.0F) {
        // Here y is scaled by ry first, so the root gives a share of rx; it is 0 at the tips,
        // where the strip falls back to 2 px.
        const float w = snap(rx * std::sqrt(std::max(0.0F, 1.0F - (y / ry) * (y / ry))), 2.0F);
        canvas.draw_rect({std::round(center.x - w), std::round(center.y + y), std::max(2.0F, 2.0F * w), 2.0F}, color);
    }
}

}  // namespace pixel_shapes
