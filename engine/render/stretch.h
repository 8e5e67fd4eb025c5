#pragma once
// The stretch of the portrait reference canvas into a window of any size ("canvas items", "expand"): the canvas is
// scaled to fit the window and grows along the free axis, so the reference area is always fully shown and a window
// of another shape shows more canvas, to the right (wider) or at the bottom (taller). The canvas origin stays at the
// window's top-left corner.
//
// With s = min(window.x / reference.x, window.y / reference.y): the fitting axis keeps the reference length and the
// free one becomes round(window / s) canvas pixels. The canvas → screen transform scales each axis by
// window / canvas size, which maps the canvas exactly onto the window (the free axis differs from s only by that
// rounding). Window sides below 1 count as 1.

#include "engine/core/geometry.h"
#include "engine/render/transform_2d.h"

namespace engine {

inline constexpr Vector2i kReferenceCanvasSize{390, 844};

struct CanvasStretch {
    Vector2i canvas_size;          // canvas pixels shown in the window (the visible rect's size)
    Transform2D canvas_to_screen;  // canvas pixels → window pixels (a scale)
};

CanvasStretch compute_canvas_stretch(Vector2i window_size, Vector2i reference = kReferenceCanvasSize);

}  // namespace engine
