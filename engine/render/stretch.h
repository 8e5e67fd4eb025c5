#pragma once
// How the portrait reference canvas fills a window of any size. The scale s is the largest that shows the whole
// reference area: min(window.x / reference.x, window.y / reference.y), the same on both axes, so pixel art keeps
// square texels.
//
// - Keep (the default): the canvas stays the reference size, centred, with bars of the clear colour on the free
//   axis (a portrait game in a landscape window).
// - Expand: the canvas grows along the free axis to fill the window, so a window of another shape shows more canvas,
//   to the right (wider) or at the bottom (taller); the origin stays at the window's top-left corner. Game code reads
//   the canvas size from the viewport.
// - integer_scale: s is rounded down to a whole number (when it is 1 or more) so every texel covers the same
//   number of screen pixels; the canvas, or what is left of the window, is centred with bars.
//
// Window sides below 1 count as 1.

#include "engine/core/geometry.h"
#include "engine/render/transform_2d.h"

namespace engine {

inline constexpr Vector2i kReferenceCanvasSize{390, 844};

enum class StretchAspect { Keep, Expand };

struct StretchPolicy {
    StretchAspect aspect = StretchAspect::Keep;
    bool integer_scale = false;

    bool operator==(const StretchPolicy&) const = default;
};

struct CanvasStretch {
    Vector2i canvas_size;          // canvas pixels shown (the visible rect's size)
    float scale = 1.0F;            // screen pixels per canvas pixel, on both axes
    Rect2i screen_rect;            // window pixels the canvas covers; the rest are bars
    Transform2D canvas_to_screen;  // canvas pixels → window pixels
};

CanvasStretch compute_canvas_stretch(Vector2i window_size, StretchPolicy policy = {},
                                     Vector2i reference = kReferenceCanvasSize);

}  // namespace engine
