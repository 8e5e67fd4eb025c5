#include "engine/render/stretch.h"

#include <algorithm>
#include <cmath>

namespace engine {

CanvasStretch compute_canvas_stretch(Vector2i window_size, Vector2i reference) {
    const double wx = std::max(window_size.x, 1);
    const double wy = std::max(window_size.y, 1);
    const double rx = std::max(reference.x, 1);
    const double ry = std::max(reference.y, 1);
    const double sx = wx / rx;
    const double sy = wy / ry;
    Vector2i canvas;
    if (sx <= sy) {
        canvas = {static_cast<int32_t>(rx), static_cast<int32_t>(std::max(ry, std::round(wy / sx)))};
    } else {
        canvas = {static_cast<int32_t>(std::max(rx, std::round(wx / sy))), static_cast<int32_t>(ry)};
    }
    return {canvas, Transform2D::from_scale({static_cast<float>(wx / canvas.x), static_cast<float>(wy / canvas.y)})};
}

}  // namespace engine
