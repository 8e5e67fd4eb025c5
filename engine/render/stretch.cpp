#include "engine/render/stretch.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Canvas pixels that fill `window` screen pixels at `scale`: a part of a pixel left over still counts, so expanded
// canvases leave no gap at the far edge; the tolerance keeps an exact fit from gaining a pixel by rounding.
int32_t canvas_span(double window, double scale, bool whole_pixels_only) {
    const double span = window / scale;
    return static_cast<int32_t>(whole_pixels_only ? std::floor(span + 1e-6) : std::ceil(span - 1e-3));
}

}  // namespace

CanvasStretch compute_canvas_stretch(Vector2i window_size, StretchPolicy policy, Vector2i reference) {
    const Vector2i window{std::max(window_size.x, 1), std::max(window_size.y, 1)};
    const Vector2i canvas_reference{std::max(reference.x, 1), std::max(reference.y, 1)};
    double scale = std::min(static_cast<double>(window.x) / canvas_reference.x,
                            static_cast<double>(window.y) / canvas_reference.y);
    if (policy.integer_scale && scale >= 1.0) {
        scale = std::floor(scale + 1e-6);
    }

    Vector2i canvas = canvas_reference;
    if (policy.aspect == StretchAspect::Expand) {
        canvas = {std::max(canvas_reference.x, canvas_span(window.x, scale, policy.integer_scale)),
                  std::max(canvas_reference.y, canvas_span(window.y, scale, policy.integer_scale))};
    }
    const auto cover = [scale](int32_t canvas_span, int32_t window_span) {
        return std::clamp(static_cast<int32_t>(std::lround(canvas_span * scale)), 1, window_span);
    };
    const Vector2i covered{cover(canvas.x, window.x), cover(canvas.y, window.y)};
    // Whole-pixel bars, so the canvas grid lies on the screen grid.
    const Vector2i origin = policy.aspect == StretchAspect::Expand && !policy.integer_scale
                                ? Vector2i{}
                                : Vector2i{(window.x - covered.x) / 2, (window.y - covered.y) / 2};

    CanvasStretch stretch;
    stretch.canvas_size = canvas;
    stretch.scale = static_cast<float>(scale);
    stretch.screen_rect = {origin, covered};
    stretch.canvas_to_screen = Transform2D::from_scale({stretch.scale, stretch.scale}).translated(origin.to_vector2());
    return stretch;
}

}  // namespace engine
