#pragma once
// A plan of scenery for the fixed sewer room: a top wall of pipes and outfalls, low bottom walls, pillar columns
// down both sides and slime pools (the same on every call), then seeded clusters and wall clutter that keep clear of
// the treasure points. Pure functions of the seed.

#include <cstdint>
#include <string_view>
#include <vector>

#include "Scripts/maps/castle/stage_prop_definition.h"
#include "engine/core/geometry.h"

namespace sewer_room_planner {

inline constexpr float SEWER_ART_SCALE = 0.76F;
inline constexpr int64_t SEWER_PERIMETER_SEED = 3301;

enum class SewerGroup { Wall, Low, Outfall, Pipe, Pillar, Light, Clutter, Rubble, Cart };

struct SewerKind {
    std::string_view kind;
    engine::Rect2i sheet;  // only its size is read
    SewerGroup group;
};

struct ClusterPiece {
    std::string_view kind;
    engine::Vector2 offset;  // from the cluster centre, world pixels
};

enum class PoolKind { Outfall, Side };

struct SewerPool {
    engine::Rect2i art;
    engine::Rect2 rect;  // layout pixels
    PoolKind kind;
};

const std::vector<SewerKind>& SEWER_KINDS();
const SewerKind* sewer_kind(std::string_view kind);
const std::vector<std::string_view>& SEWER_TOP_WALLS();
const std::vector<std::string_view>& SEWER_OUTFALLS();
const std::vector<std::string_view>& SEWER_BOTTOM_WALLS();
const std::vector<std::string_view>& SEWER_SIDE_PILLARS();
const std::vector<std::string_view>& SEWER_WALL_CLUTTER();
const std::vector<std::vector<ClusterPiece>>& SEWER_CLUSTERS();

// Of a kind of SEWER_KINDS.
engine::Vector2 sewer_size(std::string_view kind);
engine::Vector2 sewer_collision(std::string_view kind);
float sewer_radius(std::string_view kind);
std::vector<maps::StagePropDefinition> sewer_perimeter();
std::vector<SewerPool> sewer_pools();
std::vector<maps::StagePropDefinition> sewer_props(int64_t seed);

}  // namespace sewer_room_planner
