#pragma once
// Triangulation of simple polygons (convex or concave, either winding) for filled shapes.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

// Index triples into `points`, covering the polygon. Empty when it has fewer than three distinct points, no area,
// or crosses itself so that it cannot be cut into ears.
std::vector<uint32_t> triangulate_polygon(std::span<const Vector2> points);

}  // namespace engine
