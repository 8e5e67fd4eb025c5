/*
 * Scatters props over a 4096-unit stage by rejection sampling: scatter draws random points from a
 * seeded generator and keeps those clear of the spawn, the roads, the ponds and earlier pieces.
 * Two scales meet here: placement works in stage units, while roads, ponds and halls are laid out
 * at half that scale, so points are halved before a distance test and pond rectangles doubled on
 * output. One road and pond layout serves the three outdoor zones, because a query is first mapped
 * into forest coordinates. The layout repeats at its edges, so distances are measured after
 * wrapping.
 */
#include "Scripts/maps/outdoor/outdoor_scenery.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "Scripts/maps/castle/stage_interior_layout.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/core/strings.h"

namespace outdoor_scenery {

using engine::Rect2;
using engine::Vector2;
using stage_map_catalog::ForestKind;

namespace {

constexpr float LAYOUT_PERIOD = static_cast<float>(stage_map_catalog::MAP_PIXELS);
// Turns a layout coordinate into an angle that completes one turn per period. Road curves must use
// whole multiples of it, or a road would not meet itself where the map repeats.
constexpr float THETA = 2.0F * std::numbers::pi_v<float> / LAYOUT_PERIOD;
// In stage units, tested against the unhalved point, unlike the road and pond distances.
constexpr float SPAWN_CLEAR = 260.0F;
constexpr int PLACEMENT_TRIES = 600;
constexpr float GROVE_CHANCE = 0.6F;

// A road as a curve over one axis. slope must stay the exact derivative of centre, since
// forest_road_distance uses it to correct the measured width on slanted stretches.
struct Road {
    bool north_south;  // then the centre line gives an x along y
    float (*centre)(float along);
    float (*slope)(float along);
    float half_width;
};

// When changing a curve, change both lambdas: a term 80·sin(2aθ) in centre needs 160·cos(2aθ)
// inside the THETA factor of slope.
const std::vector<Road>& ROADS() {
    static const std::vector<Road> roads{
        {false,
         [](float a) { return 250.0F * std::sin(a * THETA) + 80.0F * std::sin(2.0F * a * THETA + 0.9F) - 30.0F; },
         [](float a) { return THETA * (250.0F * std::cos(a * THETA) + 160.0F * std::cos(2.0F * a * THETA + 0.9F)); },
         46.0F},
        {true,
         [](float a) { return 110.0F + 160.0F * std::sin(a * THETA + 0.5F) + 50.0F * std::sin(2.0F * a * THETA); },
         [](float a) { return THETA * (160.0F * std::cos(a * THETA + 0.5F) + 100.0F * std::cos(2.0F * a * THETA)); },
         42.0F},
        {true, [](float a) { return -620.0F + 120.0F * std::sin(2.0F * a * THETA + 1.3F); },
         [](float a) { return 240.0F * THETA * std::cos(2.0F * a * THETA + 1.3F); }, 38.0F},
        {false, [](float a) { return 760.0F + 100.0F * std::sin(2.0F * a * THETA + 2.2F); },
         [](float a) { return 200.0F * THETA * std::cos(2.0F * a * THETA + 2.2F); }, 36.0F},
        {false, [](float a) { return -520.0F + 130.0F * std::sin(2.0F * a * THETA + 0.4F); },
         [](float a) { return 260.0F * THETA * std::cos(2.0F * a * THETA + 0.4F); }, 34.0F},
        {true, [](float a) { return 660.0F + 110.0F * std::sin(2.0F * a * THETA + 2.6F); },
         [](float a) { return 220.0F * THETA * std::cos(2.0F * a * THETA + 2.6F); }, 34.0F},
    };
    return roads;
}

Vector2 wrapped(Vector2 v) { return {_wrap(v.x), _wrap(v.y)}; }

float distance_of(Vector2 a, Vector2 b) { return stage_map_catalog::wrapped_offset(a, b).length(); }

// Copies only what the finished prop needs; the row's radius and road limits matter during
// placement alone.
maps::StagePropDefinition piece_of(const ForestKind& row, Vector2 at) {
    maps::StagePropDefinition definition;
    definition.piece.kind = std::string(row.kind);
    definition.piece.size = row.size;
    definition.piece.collision = row.collision;
    definition.at = at;
    return definition;
}

// A piece already standing, in stage units, kept for the spacing test and as an anchor for
// clusters.
struct Placed {
    Vector2 at;
    float radius;
};

}  // namespace

const std::vector<Clearing>& FOREST_CLEARINGS() {
    static const std::vector<Clearing> clearings{
        {{0, 0}, 76}, {{600, 150}, 110}, {{-730, -500}, 100}, {{-380, 745}, 96}, {{0, -700}, 90}};
    return clearings;
}

// Each pond is a union of overlapping rectangles in forest layout coordinates; the other outdoor
// zones derive theirs from these.
const std::vector<Pond>& FOREST_PONDS() {
    static const std::vector<Pond> ponds{
        {{-336, 320, 160, 80}, {-304, 288, 96, 144}},
        {{272, -240, 128, 96}, {304, -272, 64, 144}, {240, -208, 48, 48}},
        {{-384, -896, 112, 64}, {-352, -928, 64, 112}},
        {{848, 384, 112, 96}, {880, 352, 64, 144}},
    };
    return ponds;
}

const std::vector<CastleHall>& CASTLE_HALLS() {
    static const std::vector<CastleHall> halls{{0, 0, 54}, {0, -600, 46}, {0, 560, 46},
                                               {1, 0, 54}, {1, -640, 46}, {1, 600, 46}};
    return halls;
}

// Columns: kind, count, drawn size, collision size, spacing radius, least road distance, optional
// roadside band, and whether the piece clusters. Radius is in stage units but road distance in
// canvas pixels, and it includes FOREST_ROAD_EDGE: 64 keeps a palm 20 pixels, or 40 stage units,
// off the road's edge.
const std::vector<ForestKind>& DESERT_KINDS() {
    static const std::vector<ForestKind> table{
        {"palm", 18, {101, 129}, {24, 16}, 44, 64.0F, std::nullopt, true},
        {"palm2", 14, {89, 135}, {24, 16}, 42, 64.0F, std::nullopt, true},
        {"deadtree", 6, {75, 100}, {20, 14}, 34, 60.0F, std::nullopt, false},
        {"cactus_big", 14, {72, 84}, {34, 18}, 32, 56.0F, std::nullopt, true},
        {"cactus", 18, {56, 76}, {26, 16}, 28, 56.0F, std::nullopt, true},
        {"cactus_round", 12, {41, 51}, {26, 14}, 22, 54.0F, std::nullopt, true},
        {"cactus_flower", 8, {69, 69}, {40, 18}, 30, 54.0F, std::nullopt, true},
        {"cactus_bud", 10, {43, 51}, {26, 14}, 22, 54.0F, std::nullopt, true},
        {"agave", 12, {68, 61}, {40, 16}, 28, 54.0F, std::nullopt, true},
        {"agave2", 10, {76, 68}, {44, 16}, 30, 54.0F, std::nullopt, true},
        {"rock_big", 7, {107, 85}, {82, 28}, 46, 58.0F, std::nullopt, false},
        {"rock", 10, {67, 55}, {50, 22}, 30, 54.0F, std::nullopt, false},
        {"rock_cluster", 8, {68, 45}, {54, 18}, 30, 54.0F, std::nullopt, false},
        {"tumbleweed", 6, {52, 51}, {32, 14}, 24, 50.0F, std::nullopt, false},
        {"cliff", 5, {62, 79}, {52, 24}, 34, 58.0F, std::nullopt, false},
        {"cliff_tall", 4, {58, 100}, {48, 24}, 32, 58.0F, std::nullopt, false},
    };
    return table;
}

const std::vector<ForestKind>& SNOW_KINDS() {
    static const std::vector<ForestKind> table{
        {"fir_big", 26, {107, 147}, {28, 16}, 48, 64.0F, std::nullopt, true},
        {"fir", 28, {93, 142}, {26, 16}, 44, 64.0F, std::nullopt, true},
        {"pine", 22, {72, 128}, {22, 14}, 38, 62.0F, std::nullopt, true},
        {"deadtree", 5, {79, 129}, {20, 14}, 36, 60.0F, std::nullopt, false},
        {"stump", 6, {81, 66}, {54, 22}, 34, 54.0F, std::nullopt, false},
        {"log", 5, {128, 58}, {108, 22}, 60, 58.0F, std::nullopt, false},
        {"bush_berry", 10, {82, 71}, {44, 18}, 32, 54.0F, std::nullopt, true},
        {"bush", 14, {68, 59}, {40, 18}, 30, 54.0F, std::nullopt, true},
        {"bush_small", 12, {52, 52}, {32, 16}, 26, 52.0F, std::nullopt, true},
        {"rock", 9, {65, 63}, {46, 22}, 30, 54.0F, std::nullopt, false},
        {"rock_small", 9, {58, 53}, {40, 20}, 28, 54.0F, std::nullopt, false},
        {"cliff", 5, {71, 84}, {58, 24}, 36, 58.0F, std::nullopt, false},
        {"cliff_tall", 4, {64, 105}, {52, 24}, 34, 58.0F, std::nullopt, false},
    };
    return table;
}

// Shifts by half a period so that fmod can work from zero, then shifts back. With a period of
// 2048, 1500 gives 2524, then 476, then −548. fmod keeps the sign of its input, hence the
// correction for negative remainders.
float _wrap(float v) {
    float m = std::fmod(v + LAYOUT_PERIOD / 2.0F, LAYOUT_PERIOD);
    if (m < 0.0F) m += LAYOUT_PERIOD;
    return m - LAYOUT_PERIOD / 2.0F;
}

// Makes the road centre lines run in 48-pixel stairs instead of smooth curves.
float _step(float v) { return std::round(v / 48.0F) * 48.0F; }

float forest_road_distance(Vector2 point) {
    float least = std::numeric_limits<float>::infinity();
    for (const Road& road : ROADS()) {
        const float across = road.north_south ? point.x : point.y;
        const float along = road.north_south ? point.y : point.x;
        const float s = road.slope(along);
        // The gap is measured along one axis, which overstates it on a slanted road, so it is
        // divided by √(1 + s²). For the first road at along 0 the centre 32.7 snaps to 48 and the
        // slope is about 1.07; a point at y 148 is 100 off, which becomes 68.2, and 22.2 after the
        // half width of 46.
        least = std::min(
            least, std::abs(_wrap(across - _step(road.centre(along)))) / std::sqrt(1.0F + s * s) - road.half_width);
    }
    for (const Clearing& clearing : FOREST_CLEARINGS()) {
        least = std::min(least, wrapped(point - clearing.centre).length() - clearing.radius);
    }
    return least + FOREST_ROAD_EDGE;
}

// Grows each rectangle by margin on all sides, with square corners; a point exactly on the grown
// edge is not blocked.
bool forest_pond_blocked(Vector2 point, float margin) {
    for (const Pond& pond : FOREST_PONDS()) {
        for (const Rect2& r : pond) {
            const Vector2 offset = wrapped(point - r.get_center());
            if (std::abs(offset.x) < r.size.x / 2.0F + margin && std::abs(offset.y) < r.size.y / 2.0F + margin) {
                return true;
            }
        }
    }
    return false;
}

bool is_outdoor(int zone) { return zone == 0 || zone == 3 || zone == 4; }

// Any zone other than 3 and 4 falls back to the forest table.
const std::vector<ForestKind>& outdoor_kinds(int zone) {
    if (zone == 3) return DESERT_KINDS();
    if (zone == 4) return SNOW_KINDS();
    return stage_map_catalog::FOREST_KINDS();
}

// Both mappings are their own inverse, so the same formula leads from zone to forest coordinates
// and back. outdoor_ponds relies on this and must change together with it.
Vector2 outdoor_layout_point(int zone, Vector2 point) {
    if (zone == 3) return {-point.x, point.y};
    if (zone == 4) return {point.y, point.x};
    return point;
}

float outdoor_road_distance(int zone, Vector2 point) { return forest_road_distance(outdoor_layout_point(zone, point)); }

bool outdoor_pond_blocked(int zone, Vector2 point, float margin) {
    return forest_pond_blocked(outdoor_layout_point(zone, point), margin);
}

std::vector<Pond> outdoor_ponds(int zone) {
    std::vector<Pond> ponds = FOREST_PONDS();
    for (Pond& pond : ponds) {
        for (Rect2& r : pond) {
            // Mirroring swaps left and right edges, so the new left edge is the negated old right
            // one: x −336 with width 160 becomes x 176.
            if (zone == 3) r = {{-(r.position.x + r.size.x), r.position.y}, r.size};
            if (zone == 4) r = {{r.position.y, r.position.x}, {r.size.y, r.size.x}};
        }
    }
    return ponds;
}

float castle_hall_distance(Vector2 point) {
    float least = std::numeric_limits<float>::infinity();
    for (const CastleHall& hall : CASTLE_HALLS()) {
        const float across = hall.axis == 0 ? point.y : point.x;
        least = std::min(least, std::abs(_wrap(across - hall.centre)) - hall.half_width);
    }
    const Vector2 half = CASTLE_PLAZA.size / 2.0F;
    // Per axis, how far the point lies beyond the plaza's side; negative while it is within that
    // side.
    const Vector2 q = Vector2{std::abs(_wrap(point.x - CASTLE_PLAZA.get_center().x)),
                              std::abs(_wrap(point.y - CASTLE_PLAZA.get_center().y))} -
                      half;
    // Outside the box the first term is the straight distance to its nearest side or corner and
    // the second is 0. Inside, the first is 0 and the second is the negative depth to the nearest
    // side: (50, 20) gives q = (−60, −90), so −60, and −16 once CASTLE_HALL_EDGE is added.
    const float box = Vector2{std::max(q.x, 0.0F), std::max(q.y, 0.0F)}.length() + std::min(std::max(q.x, q.y), 0.0F);
    return std::min(least, box) + CASTLE_HALL_EDGE;
}

float road_distance(int zone, Vector2 point) {
    if (zone == 0) return forest_road_distance(point);
    if (zone == 1) return castle_hall_distance(point);
    if (zone == 2) {
        // The room is given in stage units and halved to match the layout point.
        const Rect2 room{stage_interior_layout::SEWER_ROOM.position * 0.5F,
                         stage_interior_layout::SEWER_ROOM.size * 0.5F};
        const Vector2 end = room.position + room.size;
        // Negative within the room, by the distance to the nearest wall; outside, the largest
        // overshoot on one axis. No edge constant is added, unlike for the other zones.
        return -std::min({point.x - room.position.x, end.x - point.x, point.y - room.position.y, end.y - point.y});
    }
    return outdoor_road_distance(zone, point);
}

// A roadside band, when set, overrides the minimum distance; a row with neither may stand
// anywhere.
bool road_clear(const ForestKind& row, float d) {
    if (row.roadside) return row.roadside->first <= d && d <= row.roadside->second;
    return !row.road || d >= *row.road;
}

// The result depends on the order of random draws, so reordering the table, changing a count or
// moving a test that draws gives a different map for the same seed.
std::vector<maps::StagePropDefinition> scatter(int zone, int64_t seed, const std::vector<ForestKind>& kinds) {
    std::vector<maps::StagePropDefinition> definitions;
    for (const Pond& pond : outdoor_ponds(zone)) {
        for (const Rect2& r : pond) {
            maps::StagePropDefinition blocker;
            blocker.piece.kind = "pond";
            // Back to stage units: the pond rectangle at (−336, 320) sized 160 by 80 becomes a 320
            // by 160 blocker centred on (−512, 720).
            blocker.piece.collision = r.size * 2.0F;
            blocker.at = r.get_center() * 2.0F;
            blocker.hidden = true;
            definitions.push_back(std::move(blocker));
        }
    }
    engine::Rng rng(seed);
    std::vector<Placed> placed;
    std::vector<Placed> groves;
    for (const ForestKind& row : kinds) {
        for (int n = 0; n < row.count; ++n) {
            const auto position = [&]() -> std::optional<Vector2> {
                for (int attempt = 0; attempt < PLACEMENT_TRIES; ++attempt) {
                    Vector2 p{static_cast<float>(rng.randf_range(-2048.0, 2048.0)),
                              static_cast<float>(rng.randf_range(-2048.0, 2048.0))};
                    // The chance is drawn only for clustering rows once an anchor exists; the
                    // short circuit therefore affects how many numbers are consumed.
                    if (row.cluster && !groves.empty() && rng.randf() < GROVE_CHANCE) {
                        const Placed& grove =
                            groves[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(groves.size()) - 1))];
                        const auto angle = static_cast<float>(rng.randf_range(0.0, 2.0 * std::numbers::pi));
                        const auto factor = static_cast<float>(rng.randf_range(0.9, 1.5));
                        // The piece lands 0.9 to 1.5 times the summed radii from its anchor, which
                        // clears the 0.8 spacing test below against that anchor. Two palms of
                        // radius 44 stand at least 79.2 apart where 70.4 is required. The offset
                        // from the origin wraps points that pass the map's edge.
                        p = stage_map_catalog::wrapped_offset(
                            grove.at + Vector2::from_angle(angle) * (row.radius + grove.radius) * factor, {});
                    }
                    if (p.length() < SPAWN_CLEAR) continue;
                    if (!road_clear(row, outdoor_road_distance(zone, p / 2.0F))) continue;
                    // Half the radius converts it to canvas pixels; 10 more keep a gap to the
                    // water.
                    if (outdoor_pond_blocked(zone, p / 2.0F, row.radius * 0.5F + 10.0F)) continue;
                    const bool crowded = std::any_of(placed.begin(), placed.end(), [&](const Placed& other) {
                        return distance_of(p, other.at) < (row.radius + other.radius) * 0.8F;
                    });
                    if (!crowded) return p;
                }
                return std::nullopt;
            }();
            if (!position) {
                engine::log_error(engine::format("Could not place zone %d scenery with safe road/spawn clearance: %s",
                                                 zone, std::string(row.kind).c_str()));
                // Drops everything gathered so far, pond blockers included, so callers never
                // receive a partly filled map.
                return {};
            }
            definitions.push_back(piece_of(row, *position));
            placed.push_back({*position, row.radius});
            // Every clustering piece becomes an anchor, whatever its kind, so groves can mix kinds
            // and spread outwards from later members.
            if (row.cluster) groves.push_back(placed.back());
        }
    }
    return definitions;
}

std::vector<maps::StagePropDefinition> outdoor_props(int zone, int64_t seed) {
    return scatter(zone, seed, outdoor_kinds(zone));
}

std::vector<maps::StagePropDefinition> forest_props(int64_t seed) { return outdoor_props(0, seed); }

}  // namespace outdoor_scenery
