#pragma once
// Collision geometry. Every shape the world keeps is a rounded box in the canvas: a rectangle is one without a
// radius, a circle one without half extents. The Minkowski sum of two rounded boxes is again one, so moving a
// shape against another is a segment (the mover's centre) against their sum.

#include <optional>

#include "engine/core/geometry.h"

namespace engine {

// std::fmax and std::fmin without the library calls they compile to: the same for every input, NaN included, but
// for the sign of a zero result. For values that are only compared, or offset before they are.
inline float float_max(float a, float b) { return a > b || b != b ? a : b; }
inline float float_min(float a, float b) { return a < b || b != b ? a : b; }

struct RoundedBox {
    Vector2 center;
    Vector2 half_extents;
    float radius = 0.0F;

    Rect2 bounds() const {
        const Vector2 reach = half_extents + Vector2{radius, radius};
        return {center - reach, reach * 2.0F};
    }
    RoundedBox translated(Vector2 offset) const { return {center + offset, half_extents, radius}; }
    // Negative inside, zero on the outline.
    float signed_distance(Vector2 point) const;
    // The outline counts as inside.
    bool contains(Vector2 point) const { return signed_distance(point) <= 0.0F; }
};

// The region the centre of `mover` must stay out of so that it does not overlap `obstacle`.
inline RoundedBox minkowski_sum(const RoundedBox& obstacle, const RoundedBox& mover) {
    return {obstacle.center, obstacle.half_extents + mover.half_extents, obstacle.radius + mover.radius};
}

struct SegmentHit {
    // How far along the motion the segment enters, 0..1.
    float fraction = 0.0F;
    // The outward normal where it enters; for a segment that starts inside, that of the nearest side.
    Vector2 normal;
    bool from_inside = false;
};

// Where the segment from `origin` along `motion` first meets `box`: none when it misses or only touches it while
// running along or away from it. A segment that starts strictly inside meets it at 0, whatever its direction.
std::optional<SegmentHit> cast_segment(Vector2 origin, Vector2 motion, const RoundedBox& box);

// Where `mover` touches `obstacle` from the side of `normal` (the obstacle's outward normal there).
Vector2 contact_point(const RoundedBox& obstacle, const RoundedBox& mover, Vector2 normal);

}  // namespace engine
