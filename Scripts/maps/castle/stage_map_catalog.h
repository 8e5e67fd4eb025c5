#pragma once
// What every piece of stage code shares: the canvas and wrap geometry, the forest scenery kinds, the glow points of
// castle and sewer scenery, the paths of the packaged floor and prop pictures and the fixed maps' props. Pure
// functions of constants (but `props`, which goes through the main-thread landscape cache), so map builders may
// call them from the journey's worker thread.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/variant.h"

namespace stage_map_catalog {

inline constexpr int MAP_PIXELS = 2048;
inline constexpr float PERIOD = 4096.0F;

struct ForestKind {
    std::string_view kind;
    int count;
    engine::Vector2 size;
    engine::Vector2 collision;
    float radius;
    std::optional<float> road;                      // least road distance, canvas pixels
    std::optional<std::pair<float, float>> roadside;  // road distance band of roadside kinds
    bool cluster;
};

struct GlowRow {
    std::string_view kind;
    std::vector<engine::Vector2> points;  // fractions of the displayed picture from its top-left corner
};

const std::vector<ForestKind>& FOREST_KINDS();
const ForestKind* forest_kind(std::string_view kind);
const std::vector<GlowRow>& CASTLE_GLOWS();
const std::vector<GlowRow>& SEWER_GLOWS();

std::string floor_path(int zone);
std::string prop_path(int zone, std::string_view kind);
std::string scenery_path(int zone, std::string_view kind);
float world_scale(int zone);
// The fixed map's prop definitions; the seed has no effect, the entries are the landscape cache's own records.
engine::Array props(int zone, int64_t seed = 6109);
// a − b with each axis in [−PERIOD / 2, PERIOD / 2).
engine::Vector2 wrapped_offset(engine::Vector2 a, engine::Vector2 b);
// CASTLE_GLOWS for zone 1, SEWER_GLOWS for zone 2, else an empty table.
const std::vector<GlowRow>& glows(int zone);
// The glow points of a kind in a zone's table; null when the table has no row for it.
const std::vector<engine::Vector2>* glow_points(int zone, std::string_view kind);

}  // namespace stage_map_catalog
