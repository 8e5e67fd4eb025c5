#pragma once
// A seeded plan of scenery for a fixed castle map: six walled rooms (wall rows, pillar columns, a bookshelf or
// bench, a light, clutter), four statues about the centre, pillars and lights along the halls of the road model,
// and rubble, clutter and lights scattered between them. Pure functions of the seed.

#include <cstdint>
#include <string_view>
#include <vector>

#include "Scripts/maps/castle/stage_prop_definition.h"
#include "engine/core/geometry.h"

namespace castle_room_planner {

inline constexpr float CASTLE_ART_SCALE = 0.76F;

enum class CastleGroup { Wall, Pillar, Statue, Light, Clutter, Rubble };

struct CastleKind {
    std::string_view kind;
    engine::Rect2i sheet;  // only its size is read
    CastleGroup group;
};

const std::vector<CastleKind>& CASTLE_KINDS();
const CastleKind* castle_kind(std::string_view kind);
const std::vector<std::string_view>& CASTLE_TOP_WALLS();
const std::vector<std::string_view>& CASTLE_BOTTOM_WALLS();
const std::vector<std::string_view>& CASTLE_SIDE_PILLARS();
const std::vector<std::string_view>& CASTLE_HALL_PILLARS();
const std::vector<std::string_view>& CASTLE_LIGHTS();
const std::vector<std::string_view>& CASTLE_ROOM_CLUTTER();
// Layout pixels (stage-local halved).
const std::vector<engine::Rect2>& CASTLE_ROOMS();

// Of a kind of CASTLE_KINDS.
engine::Vector2 castle_size(std::string_view kind);
engine::Vector2 castle_collision(std::string_view kind);
float castle_radius(std::string_view kind);
bool castle_room_contains(engine::Vector2 layout_point, float margin);
std::vector<maps::StagePropDefinition> castle_props(int64_t seed);

}  // namespace castle_room_planner
