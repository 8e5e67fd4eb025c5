#pragma once
// Shapes that the enemy attacks' hit tests share.

#include "engine/core/geometry.h"

namespace combat_geometry {

// The distance from `point` to the nearest point of the segment a–b (a point when a == b).
inline float segment_distance(engine::Vector2 point, engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 along = b - a;
    const float length_squared = along.length_squared();
    float t = length_squared > 0.0F ? (point - a).dot(along) / length_squared : 0.0F;
    t = t < 0.0F ? 0.0F : (t > 1.0F ? 1.0F : t);
    return point.distance_to(a + along * t);
}

// The unit direction from a to b, or `fallback` when they coincide.
inline engine::Vector2 direction(engine::Vector2 a, engine::Vector2 b, engine::Vector2 fallback = {}) {
    const engine::Vector2 offset = b - a;
    return offset.length_squared() > 0.0F ? offset.normalized() : fallback;
}

inline float sign(float value) { return value > 0.0F ? 1.0F : (value < 0.0F ? -1.0F : 0.0F); }

}  // namespace combat_geometry
