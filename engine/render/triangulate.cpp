/*
 * Cuts a polygon into triangles in three stages: it drops repeated points, reads the winding from
 * the signed area, then either fans a ring that turns one way or clips ears from it. The ring
 * holds indices into the caller's points, so the triples need no remapping. Multiplying each cross
 * product by the winding lets one set of sign tests serve both directions.
 */
#include "engine/render/triangulate.h"

#include <cmath>

namespace engine {
namespace {

// Twice the signed area of abc; zero when the three are in line.
float cross(Vector2 a, Vector2 b, Vector2 c) { return (b - a).cross(c - a); }

// Inside or on the edges of the triangle abc of the given winding.
bool in_triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float winding) {
    return cross(a, b, p) * winding >= 0.0F && cross(b, c, p) * winding >= 0.0F && cross(c, a, p) * winding >= 0.0F;
}

}  // namespace

std::vector<uint32_t> triangulate_polygon(std::span<const Vector2> points) {
    // Repeated neighbours (also the last point repeating the first) add nothing.
    std::vector<uint32_t> ring;
    for (uint32_t i = 0; i < points.size(); ++i) {
        if (ring.empty() || points[ring.back()] != points[i]) ring.push_back(i);
    }
    while (ring.size() > 1 && points[ring.front()] == points[ring.back()]) ring.pop_back();
    if (ring.size() < 3) return {};

    double twice_area = 0.0;
    for (size_t i = 0; i < ring.size(); ++i) {
        // The shoelace sum: a unit square gives 2 or −2, depending on its direction.
        twice_area += points[ring[i]].cross(points[ring[(i + 1) % ring.size()]]);
    }
    if (std::fabs(twice_area) < 1e-9) return {};
    const float winding = twice_area > 0 ? 1.0F : -1.0F;

    std::vector<uint32_t> triangles;
    triangles.reserve((ring.size() - 2) * 3);
    bool convex = true;
    for (size_t i = 0; i < ring.size() && convex; ++i) {
        const Vector2 a = points[ring[i]];
        const Vector2 b = points[ring[(i + 1) % ring.size()]];
        const Vector2 c = points[ring[(i + 2) % ring.size()]];
        // Straight corners pass too, so the fan may hold triangles without area.
        convex = cross(a, b, c) * winding >= 0.0F;
    }
    if (convex) {
        // Five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4), as places in the ring.
        for (size_t i = 1; i + 1 < ring.size(); ++i) triangles.insert(triangles.end(), {ring[0], ring[i], ring[i + 1]});
        return triangles;
    }

    // Ear clipping: cut a convex corner whose triangle holds no other corner, until one triangle is left.
    while (ring.size() > 3) {
        const size_t n = ring.size();
        bool cut = false;
        // A pass removes one corner or gives up, so the outer loop ends.
        for (size_t i = 0; i < n && !cut; ++i) {
            const uint32_t ia = ring[(i + n - 1) % n];
            const uint32_t ib = ring[i];
            const uint32_t ic = ring[(i + 1) % n];
            const Vector2 a = points[ia];
            const Vector2 b = points[ib];
            const Vector2 c = points[ic];
            const float corner = cross(a, b, c) * winding;
            if (corner == 0.0F) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));  // a straight corner: no triangle
                cut = true;
                break;
            }
            // A reflex corner: its triangle would lie outside the polygon.
            if (corner < 0.0F) continue;
            bool empty = true;
            for (const uint32_t other : ring) {
                const Vector2 p = points[other];
                // Corners are also compared by position: in_triangle counts the edges as inside,
                // so another corner at the same point as a, b or c would otherwise block the ear.
                if (other != ia && other != ib && other != ic && p != a && p != b && p != c &&
                    in_triangle(p, a, b, c, winding)) {
                    empty = false;
                    break;
                }
            }
            if (empty) {
                triangles.insert(triangles.end(), {ia, ib, ic});
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                cut = true;
            }
        }
        // Triangles already cut are dropped as well: the caller gets a full covering or nothing.
        if (!cut) return {};
    }
    if (cross(points[ring[0]], points[ring[1]], points[ring[2]]) != 0.0F) {
        triangles.insert(triangles.end(), {ring[0], ring[1], ring[2]});
    }
    return triangles;
}

}  // namespace engine
