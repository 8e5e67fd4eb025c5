#pragma once
// Shape2D: the outline a collider gives its body, in the collider's own frame: a circle around its origin or a
// rectangle centred on it. The default (no shape) collides with nothing.

#include "engine/core/geometry.h"

namespace engine {

class Shape2D {
public:
    enum class Type { None, Circle, Rectangle };

    Shape2D() = default;
    // A negative or non-finite radius or size is refused with an error and gives no shape.
    static Shape2D circle(float radius);
    static Shape2D rectangle(Vector2 size);

    Type get_type() const { return type_; }
    // 0 unless a circle.
    float get_radius() const { return type_ == Type::Circle ? size_.x * 0.5F : 0.0F; }
    // A rectangle's size, a circle's diameter on both axes.
    Vector2 get_size() const { return size_; }
    // The box it fills, centred on the origin.
    Rect2 get_rect() const { return {size_ * -0.5F, size_}; }

    bool operator==(const Shape2D&) const = default;

private:
    Shape2D(Type type, Vector2 size) : type_(type), size_(size) {}

    Type type_ = Type::None;
    Vector2 size_;
};

}  // namespace engine
