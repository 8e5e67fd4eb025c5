#pragma once
// Transform2D: a 2D affine transform as two basis columns (x and y axes) and an origin.
//
// A point p maps to x·p.x + y·p.y + origin. `a * b` applies b first, then a, so a child's global transform is
// parent_global * child_local. Rotation turns +x towards +y (clockwise on screen, y grows downwards).

#include "engine/core/geometry.h"

namespace engine {

struct Transform2D {
    Vector2 x{1.0F, 0.0F};
    Vector2 y{0.0F, 1.0F};
    Vector2 origin;

    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 x_axis, Vector2 y_axis, Vector2 origin_) : x(x_axis), y(y_axis), origin(origin_) {}
    // Scales first, then rotates, then moves: the transform of a node with these properties.
    Transform2D(float rotation, Vector2 scale, Vector2 position);

    static Transform2D from_rotation(float radians) { return {radians, {1.0F, 1.0F}, {}}; }
    static constexpr Transform2D from_scale(Vector2 scale) { return {{scale.x, 0.0F}, {0.0F, scale.y}, {}}; }
    static constexpr Transform2D from_translation(Vector2 offset) { return {{1.0F, 0.0F}, {0.0F, 1.0F}, offset}; }

    constexpr Vector2 basis_xform(Vector2 v) const { return x * v.x + y * v.y; }
    constexpr Vector2 xform(Vector2 p) const { return basis_xform(p) + origin; }
    // The point that xform maps to p; every point maps to (0, 0) through a degenerate transform (determinant 0).
    Vector2 xform_inv(Vector2 p) const { return inverse().xform(p); }
    Vector2 basis_xform_inv(Vector2 v) const { return inverse().basis_xform(v); }
    // The bounding box of the transformed rect.
    Rect2 xform(const Rect2& rect) const;

    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    Transform2D& operator*=(const Transform2D& o) { return *this = *this * o; }
    constexpr bool operator==(const Transform2D&) const = default;

    constexpr float determinant() const { return x.x * y.y - x.y * y.x; }
    // The full affine inverse; a degenerate transform gives the zero basis with the origin cleared.
    Transform2D inverse() const;

    // Decomposition, the inverse of the (rotation, scale, position) constructor for skew-free transforms. A mirrored
    // transform (negative determinant) reports the mirror on the y scale: scale (−1, 1) reads back as rotation π with
    // scale (1, −1), the same transform.
    float get_rotation() const { return x.angle(); }
    Vector2 get_scale() const;
    // Keep the scale and origin, replace the rotation (or the scale).
    void set_rotation(float radians);
    void set_scale(Vector2 scale);

    // In the parent's space: the result is `from_translation(offset) * *this`, and so on.
    Transform2D translated(Vector2 offset) const { return {x, y, origin + offset}; }
    Transform2D rotated(float radians) const { return from_rotation(radians) * *this; }
    Transform2D scaled(Vector2 scale) const { return from_scale(scale) * *this; }

    bool is_equal_approx(const Transform2D& o, float tolerance = 1e-5F) const;
};

}  // namespace engine
