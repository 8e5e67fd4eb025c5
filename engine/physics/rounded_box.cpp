#include "engine/physics/rounded_box.h"

#include <cmath>
#include <limits>
#include <span>

namespace engine {
namespace {

float sign_of(float value) { return value < 0.0F ? -1.0F : 1.0F; }

// For a point inside the box, relative to its centre: the outward normal of the nearest side.
Vector2 nearest_side_normal(Vector2 offset, Vector2 half_extents) {
    const Vector2 beyond = offset.abs() - half_extents;
    const float sx = sign_of(offset.x);
    const float sy = sign_of(offset.y);
    if (beyond.x > 0.0F && beyond.y > 0.0F) {
        return Vector2{sx * beyond.x, sy * beyond.y}.normalized();  // a rounded corner: away from its centre
    }
    return beyond.x >= beyond.y ? Vector2{sx, 0.0F} : Vector2{0.0F, sy};
}

}  // namespace

float RoundedBox::signed_distance(Vector2 point) const {
    const Vector2 beyond = (point - center).abs() - half_extents;
    const Vector2 outside{float_max(beyond.x, 0.0F), float_max(beyond.y, 0.0F)};
    return outside.length() + float_min(float_max(beyond.x, beyond.y), 0.0F) - radius;
}

std::optional<SegmentHit> cast_segment(Vector2 origin, Vector2 motion, const RoundedBox& box) {
    const Vector2 offset = origin - box.center;
    const Vector2 half = box.half_extents;
    const float radius = box.radius;
    if (box.signed_distance(origin) < 0.0F) {
        return SegmentHit{0.0F, nearest_side_normal(offset, half), true};
    }

    // The outline is made of four straight sides and four corner arcs, all within the closed box, so the first of
    // them that the segment enters is where it enters the box.
    float best = std::numeric_limits<float>::infinity();
    Vector2 best_normal;
    // Entering exactly at a corner, the face the motion runs flatter against wins: a mover pressed along a row of
    // tiles meets the next one's corner with the row's face, not its end.
    const auto consider = [&](float fraction, Vector2 normal) {
        const bool flatter = fraction == best && std::fabs(normal.dot(motion)) < std::fabs(best_normal.dot(motion));
        if (fraction >= 0.0F && fraction <= 1.0F && (fraction < best || flatter)) {
            best = fraction;
            best_normal = normal;
        }
    };
    // A face's end points belong to it only for a segment that goes on past them into the box: one running along
    // the next face, or leaving it, merely touches the corner (tiles in a row meet there).
    const auto on_face = [](float along, float reach, float heading) {
        return std::fabs(along) < reach || (std::fabs(along) == reach && heading * along < 0.0F);
    };
    // A box without extent (a circle's sum with a circle, most of a crowd's tests) has faces of no length, which
    // no segment enters, and its four corners are one.
    const bool has_faces = half != Vector2{};
    if (has_faces) {
        for (const float side : {1.0F, -1.0F}) {
            if (motion.x * side < 0.0F) {
                const float fraction = (side * (half.x + radius) - offset.x) / motion.x;
                if (on_face(offset.y + motion.y * fraction, half.y, motion.y)) consider(fraction, {side, 0.0F});
            }
            if (motion.y * side < 0.0F) {
                const float fraction = (side * (half.y + radius) - offset.y) / motion.y;
                if (on_face(offset.x + motion.x * fraction, half.x, motion.x)) consider(fraction, {0.0F, side});
            }
        }
    }
    const float a = motion.length_squared();
    if (radius > 0.0F && a > 0.0F) {
        const Vector2 corners[] = {{half.x, half.y}, {-half.x, half.y}, {half.x, -half.y}, {-half.x, -half.y}};
        const size_t corner_count = has_faces ? 4 : 1;
        for (const Vector2 corner : std::span(corners, corner_count)) {
            const Vector2 from_corner = offset - corner;
            const float b = from_corner.dot(motion);
            if (b >= 0.0F) continue;  // running along or away from this arc
            const float discriminant = b * b - a * (from_corner.length_squared() - radius * radius);
            if (discriminant <= 0.0F) continue;  // misses, or grazes it in passing
            const float fraction = (-b - std::sqrt(discriminant)) / a;
            consider(fraction, (from_corner + motion * fraction).normalized());
        }
    }
    if (best > 1.0F) return std::nullopt;
    return SegmentHit{best, best_normal, false};
}

Vector2 contact_point(const RoundedBox& obstacle, const RoundedBox& mover, Vector2 normal) {
    const float mover_reach = std::fabs(normal.x) * mover.half_extents.x +
                              std::fabs(normal.y) * mover.half_extents.y + mover.radius;
    const Vector2 surface = mover.center - normal * mover_reach - obstacle.center;
    const Vector2 half = obstacle.half_extents;
    const Vector2 on_core{std::fmin(std::fmax(surface.x, -half.x), half.x),
                          std::fmin(std::fmax(surface.y, -half.y), half.y)};
    return obstacle.center + on_core + normal * obstacle.radius;
}

}  // namespace engine
