/*
 * Holds the constant tables and small helpers that the stage code looks things up in. Scenery
 * kinds and glow points are rows searched by exact name, while the path helpers build picture
 * names from a zone and a kind. The tables are function-local statics, created on first use and
 * kept until the program ends, so references and pointers into them stay valid. Only props reads
 * from elsewhere, taking its entries from the approved landscape of the zone.
 */
#include "Scripts/maps/castle/stage_map_catalog.h"

#include <cmath>

#include "Scripts/maps/outdoor/approved_landscapes.h"
#include "engine/core/strings.h"

namespace stage_map_catalog {

using engine::Vector2;

// Each row fills either the least road distance or the roadside band and leaves the other empty.
// The collision size is smaller than the picture size in both directions.
const std::vector<ForestKind>& FOREST_KINDS() {
    using Band = std::pair<float, float>;
    static const std::vector<ForestKind> table{
        {"tree", 36, {101, 141}, {26, 16}, 44, 64.0F, std::nullopt, true},
        {"tree2", 26, {116, 142}, {28, 16}, 48, 64.0F, std::nullopt, true},
        {"pine", 30, {102, 147}, {24, 16}, 42, 64.0F, std::nullopt, true},
        {"deadtree", 3, {84, 135}, {20, 14}, 36, 60.0F, std::nullopt, false},
        {"bush_berry", 10, {78, 72}, {44, 18}, 32, 54.0F, std::nullopt, true},
        {"bush_flower", 10, {79, 76}, {44, 18}, 32, 54.0F, std::nullopt, true},
        {"bush", 16, {72, 69}, {42, 18}, 30, 54.0F, std::nullopt, true},
        {"fern", 10, {74, 81}, {36, 16}, 30, 54.0F, std::nullopt, true},
        {"rock_big", 6, {107, 96}, {80, 30}, 46, 58.0F, std::nullopt, false},
        {"rock", 9, {77, 65}, {54, 24}, 32, 54.0F, std::nullopt, false},
        {"log", 5, {157, 68}, {128, 24}, 64, 58.0F, std::nullopt, false},
        {"stump", 6, {83, 58}, {54, 22}, 34, 54.0F, std::nullopt, false},
        {"wood_barrel", 5, {50, 62}, {36, 20}, 26, std::nullopt, Band{50.0F, 78.0F}, false},
        {"fence", 5, {120, 60}, {104, 14}, 56, std::nullopt, Band{52.0F, 82.0F}, false},
    };
    return table;
}

const ForestKind* forest_kind(std::string_view kind) {
    for (const ForestKind& row : FOREST_KINDS()) {
        if (row.kind == kind) return &row;
    }
    // Null marks a kind outside the table; _generated_prop_definitions uses it to reject a piece
    // that has no picture of its own.
    return nullptr;
}

// A value of 0.5 is the middle of the picture on that axis, so {0.13, 0.58} lies near the left
// edge and slightly below the centre.
const std::vector<GlowRow>& CASTLE_GLOWS() {
    static const std::vector<GlowRow> table{
        {"wall_2torch", {{0.13F, 0.58F}, {0.85F, 0.58F}}},
        {"wall_torch", {{0.82F, 0.6F}}},
        {"wall_torch_b", {{0.83F, 0.59F}}},
        {"wall_banner_torch", {{0.83F, 0.52F}}},
        {"wall_recess", {{0.81F, 0.56F}}},
        {"wall_banner_torches", {{0.14F, 0.55F}}},
        {"wall_banner_torch_b", {{0.21F, 0.54F}}},
        {"wall_doorway", {{0.16F, 0.55F}}},
        {"grate", {{0.52F, 0.6F}}},
        {"pillar_torch", {{0.49F, 0.5F}}},
        {"pillar_torch_b", {{0.37F, 0.56F}}},
        {"pillar_short_torch", {{0.47F, 0.58F}}},
        {"torch", {{0.48F, 0.32F}}},
        {"torch_b", {{0.48F, 0.32F}}},
        {"candelabra", {{0.5F, 0.22F}}},
        {"candelabra_small", {{0.5F, 0.24F}}},
    };
    return table;
}

const std::vector<GlowRow>& SEWER_GLOWS() {
    static const std::vector<GlowRow> table{
        {"wall_lantern_grate", {{0.12F, 0.55F}, {0.87F, 0.57F}}},
        {"wall_lantern", {{0.12F, 0.58F}}},
        {"wall_lantern_narrow", {{0.17F, 0.58F}}},
        {"wall_stairs", {{0.74F, 0.4F}}},
        {"door_bars", {{0.5F, 0.58F}}},
        {"lamp_post", {{0.48F, 0.27F}}},
    };
    return table;
}

std::string floor_path(int zone) { return engine::format("stages/landscapes/floor_%d.png", zone); }

std::string prop_path(int zone, std::string_view kind) {
    // The kind is appended as a string because a string_view need not end in a null character,
    // which a %s format would require. Zone 1 and "wall" give stages/processed/1_wall.png.
    return engine::format("stages/processed/%d_", zone) + std::string(kind) + ".png";
}

std::string scenery_path(int zone, std::string_view kind) {
    // Barrels and crates have one picture shared by all zones, stored under zone 3 and zone 0.
    if (kind == "barrel") return prop_path(3, kind);
    if (kind == "crate") return prop_path(0, kind);
    return prop_path(zone, kind);
}

float world_scale(int /*zone*/) { return 2.0F; }

engine::Array props(int zone, int64_t /*seed*/) {
    const engine::Variant* entries = approved_landscapes::layout(zone).find("props");
    // A landscape without a props list, or with something else under that name, yields an empty
    // array, so callers can loop without checking.
    return entries != nullptr && entries->is_array() ? entries->as_array() : engine::Array{};
}

Vector2 wrapped_offset(Vector2 a, Vector2 b) {
    const auto wrap = [](float d) {
        float m = std::fmod(d + PERIOD / 2.0F, PERIOD);
        // fmod keeps the sign of its first argument, so negative results are moved up by one
        // period. For d = -3000 the remainder is -952, then 3144, and the result is 1096: the
        // shorter way round.
        if (m < 0.0F) m += PERIOD;
        return m - PERIOD / 2.0F;
    };
    const Vector2 d = a - b;
    return {wrap(d.x), wrap(d.y)};
}

const std::vector<GlowRow>& glows(int zone) {
    // The empty table is static because a reference to it is returned.
    static const std::vector<GlowRow> none;
    if (zone == 1) return CASTLE_GLOWS();
    if (zone == 2) return SEWER_GLOWS();
    return none;
}

const std::vector<Vector2>* glow_points(int zone, std::string_view kind) {
    for (const GlowRow& row : glows(zone)) {
        if (row.kind == kind) return &row.points;
    }
    return nullptr;
}

}  // namespace stage_map_catalog
