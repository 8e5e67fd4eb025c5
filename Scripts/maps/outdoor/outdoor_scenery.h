#pragma once
// A seeded scatter of scenery over a zone's fixed outdoor map around a fixed net of winding roads, clearings and
// ponds, and the distance model it tests against: a road distance for every zone (forest roads, castle halls, the
// sewer room) and a pond test. Distances take layout points: stage-local offsets halved, canvas pixels from the
// map centre, repeating every MAP_PIXELS. Pure functions of their arguments.

#include <cstdint>
#include <vector>

#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/castle/stage_prop_definition.h"

namespace outdoor_scenery {

inline constexpr float FOREST_ROAD_EDGE = 44.0F;
inline constexpr float CASTLE_HALL_EDGE = 44.0F;

struct Clearing {
    engine::Vector2 centre;
    float radius;
};

struct CastleHall {
    int axis;  // 0 runs east–west, its centre a y; 1 runs north–south, its centre an x
    float centre;
    float half_width;
};

using Pond = std::vector<engine::Rect2>;

const std::vector<Clearing>& FOREST_CLEARINGS();
const std::vector<Pond>& FOREST_PONDS();
const std::vector<CastleHall>& CASTLE_HALLS();
inline constexpr engine::Rect2 CASTLE_PLAZA{{-110.0F, -110.0F}, {220.0F, 220.0F}};
const std::vector<stage_map_catalog::ForestKind>& DESERT_KINDS();
const std::vector<stage_map_catalog::ForestKind>& SNOW_KINDS();

// A layout coordinate brought into [−1024, 1024).
float _wrap(float v);
// v snapped to the nearest multiple of 48, halves away from zero.
float _step(float v);

// Least signed distance from the edge of a road or clearing (negative inside), plus FOREST_ROAD_EDGE.
float forest_road_distance(engine::Vector2 point);
bool forest_pond_blocked(engine::Vector2 point, float margin);
bool is_outdoor(int zone);
const std::vector<stage_map_catalog::ForestKind>& outdoor_kinds(int zone);
// The desert mirrors the forest geometry, the snow transposes it.
engine::Vector2 outdoor_layout_point(int zone, engine::Vector2 point);
float outdoor_road_distance(int zone, engine::Vector2 point);
bool outdoor_pond_blocked(int zone, engine::Vector2 point, float margin);
std::vector<Pond> outdoor_ponds(int zone);
// Least signed distance from the edge of a hall or the plaza (negative inside), plus CASTLE_HALL_EDGE.
float castle_hall_distance(engine::Vector2 point);
float road_distance(int zone, engine::Vector2 point);

// Whether a piece of the row may stand at road distance d (canvas pixels).
bool road_clear(const stage_map_catalog::ForestKind& row, float d);
// The ponds' hidden blockers, then every piece of the kinds in table order; empty (and logged) when one piece
// finds no place in its tries.
std::vector<maps::StagePropDefinition> scatter(int zone, int64_t seed,
                                               const std::vector<stage_map_catalog::ForestKind>& kinds);
std::vector<maps::StagePropDefinition> outdoor_props(int zone, int64_t seed);
std::vector<maps::StagePropDefinition> forest_props(int64_t seed);

}  // namespace outdoor_scenery
