/*
 * Builds a transform from rotation, scale and position and takes it apart again. Both setters
 * rebuild the whole basis through the constructor, so skew between the axes does not survive them,
 * while the origin is carried over unchanged.
 */
#include "engine/render/transform_2d.h"

#include <algorithm>
#include <cmath>

namespace engine {

Transform2D::Transform2D(float rotation, Vector2 scale, Vector2 position) : origin(position) {
    // Most nodes never turn: the cosine of ±0 is 1 and its sine the same zero, so the bits come out as computed.
    const bool turned = rotation != 0.0F;
    const float c = turned ? std::cos(rotation) : 1.0F;
    const float s = turned ? std::sin(rotation) : rotation;
    // A quarter turn with scale (2, 3) gives x ≈ (0, 2) and y ≈ (−3, 0).
    x = Vector2{c, s} * scale.x;
    y = Vector2{-s, c} * scale.y;
}

Rect2 Transform2D::xform(const Rect2& rect) const {
    const Vector2 corners[] = {xform(rect.position), xform(rect.position + Vector2{rect.size.x, 0.0F}),
                               xform(rect.position + Vector2{0.0F, rect.size.y}), xform(rect.end())};
    Vector2 lo = corners[0];
    Vector2 hi = corners[0];
    // A turn or mirror can make any corner the extreme one, so all four are compared.
    for (const Vector2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo, hi - lo};
}

Transform2D Transform2D::inverse() const {
    const float det = determinant();
    if (det == 0.0F) {
        return {{}, {}, {}};
    }
    const float inv = 1.0F / det;
    Transform2D result{{y.y * inv, -x.y * inv}, {-y.x * inv, x.x * inv}, {}};
    // Needs the inverted basis already in place: the old origin must map back to (0, 0).
    result.origin = -result.basis_xform(origin);
    return result;
}

Vector2 Transform2D::get_scale() const {
    // A determinant of zero counts as unmirrored.
    const float sign = determinant() < 0.0F ? -1.0F : 1.0F;
    return {x.length(), sign * y.length()};
}

void Transform2D::set_rotation(float radians) {
    *this = Transform2D(radians, get_scale(), origin);
}

void Transform2D::set_scale(Vector2 scale) {
    *this = Transform2D(get_rotation(), scale, origin);
}

// The tolerance is absolute and per component, whatever the transform's scale.
bool Transform2D::is_equal_approx(const Transform2D& o, float tolerance) const {
    const auto near = [tolerance](Vector2 a, Vector2 b) {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    };
    return near(x, o.x) && near(y, o.y) && near(origin, o.origin);
}

}  // namespace engine
