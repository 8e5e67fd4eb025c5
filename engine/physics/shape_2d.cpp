/*
 * Checks measurements before a shape exists: refused ones are logged and yield the default shape.
 */
#include "engine/physics/shape_2d.h"

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

Shape2D Shape2D::circle(float radius) {
    // Zero passes, so a circle may be a mere point.
    if (!std::isfinite(radius) || radius < 0.0F) {
        log_error(format("Shape2D: a circle of radius %s is no shape.", format_real(radius).c_str()));
        return {};
    }
    // Kept as a diameter: radius 8 becomes (16, 16), which get_radius halves.
    return {Type::Circle, {radius * 2.0F, radius * 2.0F}};
}

Shape2D Shape2D::rectangle(Vector2 size) {
    if (!size.is_finite() || size.x < 0.0F || size.y < 0.0F) {
        log_error(format("Shape2D: a rectangle of size (%s, %s) is no shape.", format_real(size.x).c_str(),
                         format_real(size.y).c_str()));
        return {};
    }
    return {Type::Rectangle, size};
}

}  // namespace engine
