#pragma once
// Fixed interior layouts for walled maps: a castle of nine rooms and twelve passages, one sewer room, and a cell
// plan of corridors and two rooms for every other zone; whether a point (with clearance) lies inside one, and the
// straight wall runs along its outline. Pure functions of constants.

#include <set>
#include <variant>
#include <vector>

#include "engine/core/geometry.h"

namespace stage_interior_layout {

inline constexpr float CELL = 128.0F;
inline constexpr float CASTLE_IMAGE_SCALE = 2048.0F / 2000.0F;
inline constexpr float IMAGE_WORLD_SCALE = 1.75F;
inline constexpr engine::Rect2 SEWER_ROOM{{-1120.0F, -1040.0F}, {2240.0F, 2080.0F}};
const std::vector<engine::Vector2>& SEWER_TREASURE();

// Rectangles in stage-local world pixels (inside: their union), or whole cells of CELL pixels, cell (i, j)
// covering [128i − 64, 128i + 64) on each axis.
using Rectangles = std::vector<engine::Rect2>;
using Cells = std::set<engine::Vector2i>;
using Layout = std::variant<Rectangles, Cells>;

struct WallRun {
    engine::Vector2 at;  // the run's centre, stage-local
    float length = 0.0F;
    bool vertical = false;
    engine::Vector2 collision;  // (thickness, length) when vertical, else (length, thickness)
};

// A point of the 2000-pixel castle reference picture as a stage-local offset.
engine::Vector2 image_point(engine::Vector2 picture_point);
engine::Vector2 castle_point(engine::Vector2 picture_point);

Rectangles castle_rectangles();
Rectangles sewer_rectangles();
// Zone 1 the castle, zone 2 the sewer room, any other zone the cell plan.
Layout cells(int zone);
std::vector<engine::Vector2> treasure_centers(int zone);
// Whether the four corners of the square of half side `radius` around the point all lie inside.
bool contains(const Layout& layout, engine::Vector2 point, float radius = 0.0F);
std::vector<WallRun> walls(const Layout& layout);
// The castle's foreground strips, in reference-picture pixels.
std::vector<engine::Rect2i> castle_foregrounds();

}  // namespace stage_interior_layout
