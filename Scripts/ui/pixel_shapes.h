#pragma once
// Shapes drawn in code on the pixel grid of the game's art: every one is filled axis-aligned rectangles snapped to
// a coarse grid, drawn on any item during its draw step.

#include <numbers>

#include "engine/core/geometry.h"

namespace engine {
class CanvasItem;
}

namespace pixel_shapes {

// Rounded to the nearest multiple of `step`.
float snap(float value, float step);
engine::Vector2 snap(engine::Vector2 point, float step);

void line(engine::CanvasItem& canvas, engine::Vector2 a, engine::Vector2 b, engine::Color color, float width = 3.0F,
          float grid = 3.0F);
void ring(engine::CanvasItem& canvas, engine::Vector2 center, float radius, engine::Color color, float width = 3.0F,
          float start = 0.0F, float end = 2.0F * std::numbers::pi_v<float>);
void disk(engine::CanvasItem& canvas, engine::Vector2 center, float radius, engine::Color color);
// Dimensions: full width and height.
void ellipse(engine::CanvasItem& canvas, engine::Vector2 center, engine::Vector2 dimensions, engine::Color color);

}  // namespace pixel_shapes
