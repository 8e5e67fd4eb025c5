#pragma once
// The dust puff and ground impact pictures that the boss attacks and mob lunges draw, loaded once for the process.
// A missing picture draws nothing.

#include "engine/canvas/canvas_item.h"

namespace attack_pictures {

// A puff frame (0..3) centred on `at` with side `side`.
void dust(engine::CanvasItem& canvas, engine::Vector2 at, int frame, double side, double opacity,
          engine::Color tint = {1, 1, 1, 1});
void impact(engine::CanvasItem& canvas, engine::Vector2 at, double side, engine::Color tint);

}  // namespace attack_pictures
