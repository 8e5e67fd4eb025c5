// The road model of the fixed maps and the outdoor scenery scatter over it.

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/outdoor/outdoor_scenery.h"
#include "engine/core/log.h"
#include "map_fixtures.h"

namespace {

namespace OS = outdoor_scenery;
using engine::Rect2;
using engine::Vector2;
using stage_map_catalog::ForestKind;

// The rule is a std::function because the table mixes plain functions with lambdas that fix the
// zone.
struct DistanceCase {
    const char* name;
    std::function<float(Vector2)> distance;
    Vector2 point;
    float expected;
};

// Distances are negative inside a road or room and positive outside. The sewer values fit a room
// reaching 560 to each side and 520 up and down: 600 - 560 = 40, 550 - 560 = -10, and in the
// centre the nearer wall counts, -520.
TEST(RoadModelTest, DistancesAtKnownPoints) {
    const DistanceCase cases[] = {
        {"forest centre clearing", OS::forest_road_distance, {0, 0}, -32.0F},
        {"forest repeats with the map", OS::forest_road_distance, {2048, 0}, -32.0F},
        {"forest repeats on both axes", OS::forest_road_distance, {-2048, 2048}, -32.0F},
        {"forest clearing east", OS::forest_road_distance, {600, 150}, -66.0F},
        {"castle plaza", OS::castle_hall_distance, {0, 0}, -66.0F},
        {"castle far corner", OS::castle_hall_distance, {1024, 1024}, 382.0F},
        {"castle inside a side hall", OS::castle_hall_distance, {300, -600}, -2.0F},
        {"sewer room centre", [](Vector2 p) { return OS::road_distance(2, p); }, {0, 0}, -520.0F},
        {"sewer room outside", [](Vector2 p) { return OS::road_distance(2, p); }, {600, 0}, 40.0F},
        {"sewer room near the left wall", [](Vector2 p) { return OS::road_distance(2, p); }, {-550, 0}, -10.0F},
    };
    for (const DistanceCase& c : cases) EXPECT_NEAR(c.distance(c.point), c.expected, 1e-3F) << c.name;
}

// Zones 3 and 4 reuse the forest's roads with the point mapped first: 3 mirrors x, 4 swaps x and
// y. So (10, 20) is looked up at (-10, 20) and at (20, 10). The points have unequal, nonzero
// coordinates, as a mirror or swap could otherwise go unseen.
TEST(RoadModelTest, RoadDistanceByZone) {
    const Vector2 points[] = {{10, 20}, {-300, 450}, {777, -901}};
    for (const Vector2 p : points) {
        EXPECT_FLOAT_EQ(OS::road_distance(0, p), OS::forest_road_distance(p));
        EXPECT_FLOAT_EQ(OS::road_distance(1, p), OS::castle_hall_distance(p));
        EXPECT_FLOAT_EQ(OS::road_distance(3, p), OS::forest_road_distance({-p.x, p.y}));
        EXPECT_FLOAT_EQ(OS::road_distance(4, p), OS::forest_road_distance({p.y, p.x}));
    }
}

// _wrap brings a coordinate into the range from -1024 up to but not including 1024, so 1024
// becomes -1024 and 3000 becomes 3000 - 2048 = 952. _step rounds to the nearest multiple of 48
// with halves away from zero: 24 gives 48, -24 gives -48, and -73 gives -96.
TEST(RoadModelTest, WrapAndStep) {
    const struct {
        float (*rule)(float);
        float in;
        float out;
    } cases[] = {
        {OS::_wrap, 0, 0},      {OS::_wrap, 1023, 1023},  {OS::_wrap, 1024, -1024}, {OS::_wrap, -1024, -1024},
        {OS::_wrap, 3000, 952}, {OS::_wrap, -3000, -952}, {OS::_step, 23, 0},       {OS::_step, 24, 48},
        {OS::_step, -24, -48},  {OS::_step, 100, 96},     {OS::_step, -73, -96},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.rule(c.in), c.out) << c.in;
}

TEST(RoadModelTest, PondTestGrowsByTheMarginAndWraps) {
    // The first pond's wide rectangle has its centre at (-256, 360) and a half width of 80.
    const struct {
        Vector2 point;
        float margin;
        bool blocked;
    } cases[] = {
        {{-256, 360}, 0, true}, {{-176, 360}, 0, false}, {{-176, 360}, 1, true},
        {{-177, 360}, 0, true}, {{1792, 360}, 0, true},  {{-256, -1688}, 0, true},
        {{0, 0}, 0, false},     {{-256, 431}, 0, true},  {{-256, 432}, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OS::forest_pond_blocked(c.point, c.margin), c.blocked) << c.point.x << "," << c.point.y;
    }
    // These points map back to the forest pond's centre (-256, 360), by the mirror for zone 3 and
    // by the swap for zone 4.
    EXPECT_TRUE(OS::outdoor_pond_blocked(3, {256, 360}, 0));
    EXPECT_TRUE(OS::outdoor_pond_blocked(4, {360, -256}, 0));
    EXPECT_FALSE(OS::outdoor_pond_blocked(4, {0, 0}, 0));
}

// A mirrored rectangle needs a new corner, not just a changed sign: the forest's first one ends at
// -336 + 160 = -176, so in zone 3 it starts at 176. In zone 4 both position and size swap their
// axes. Zone 1 gets the forest's ponds unchanged.
TEST(RoadModelTest, ZoneMappingOfPointsAndPonds) {
    EXPECT_EQ(OS::outdoor_layout_point(0, {10, 20}), Vector2(10, 20));
    EXPECT_EQ(OS::outdoor_layout_point(3, {10, 20}), Vector2(-10, 20));
    EXPECT_EQ(OS::outdoor_layout_point(4, {10, 20}), Vector2(20, 10));
    const struct {
        int zone;
        Rect2 first;
    } cases[] = {
        {0, {-336, 320, 160, 80}}, {1, {-336, 320, 160, 80}}, {3, {176, 320, 160, 80}}, {4, {320, -336, 80, 160}}};
    for (const auto& c : cases) {
        const std::vector<OS::Pond> ponds = OS::outdoor_ponds(c.zone);
        ASSERT_EQ(ponds.size(), 4U);
        EXPECT_EQ(ponds[0][0].position, c.first.position) << c.zone;
        EXPECT_EQ(ponds[0][0].size, c.first.size) << c.zone;
    }
    EXPECT_EQ(OS::outdoor_ponds(3).size(), OS::FOREST_PONDS().size());
    for (int zone = 0; zone < 5; ++zone) EXPECT_EQ(OS::is_outdoor(zone), zone == 0 || zone == 3 || zone == 4);
}

// The number of pieces a full plan places from a table, without the pond blockers.
int pieces_of(const std::vector<ForestKind>& kinds) {
    return std::accumulate(kinds.begin(), kinds.end(), 0,
                           [](int sum, const ForestKind& row) { return sum + row.count; });
}

// The row count, the total of pieces and the first and last rows pin each table. Zone 2 isn't
// outdoor and gets the forest table, the same as zone 0.
TEST(OutdoorKindsTest, TablesByZone) {
    const struct {
        int zone;
        size_t rows;
        int pieces;
        ForestKind first;
        ForestKind last;
    } cases[] = {
        {3,
         16,
         162,
         {"palm", 18, {101, 129}, {24, 16}, 44, 64.0F, std::nullopt, true},
         {"cliff_tall", 4, {58, 100}, {48, 24}, 32, 58.0F, std::nullopt, false}},
        {4,
         13,
         155,
         {"fir_big", 26, {107, 147}, {28, 16}, 48, 64.0F, std::nullopt, true},
         {"cliff_tall", 4, {64, 105}, {52, 24}, 34, 58.0F, std::nullopt, false}},
        {0, 14, 177, stage_map_catalog::FOREST_KINDS().front(), stage_map_catalog::FOREST_KINDS().back()},
        {2, 14, 177, stage_map_catalog::FOREST_KINDS().front(), stage_map_catalog::FOREST_KINDS().back()},
    };
    for (const auto& c : cases) {
        const std::vector<ForestKind>& kinds = OS::outdoor_kinds(c.zone);
        ASSERT_EQ(kinds.size(), c.rows) << c.zone;
        EXPECT_EQ(pieces_of(kinds), c.pieces) << c.zone;
        for (const auto& [got, want] : {std::pair{kinds.front(), c.first}, std::pair{kinds.back(), c.last}}) {
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.count, want.count) << got.kind;
            EXPECT_EQ(got.size, want.size) << got.kind;
            EXPECT_EQ(got.collision, want.collision) << got.kind;
            EXPECT_EQ(got.radius, want.radius) << got.kind;
            EXPECT_EQ(got.road, want.road) << got.kind;
            EXPECT_EQ(got.cluster, want.cluster) << got.kind;
        }
    }
    // Desert and snow rows all keep a minimum distance from the road; none uses a roadside band.
    for (const auto* table : {&OS::DESERT_KINDS(), &OS::SNOW_KINDS()}) {
        for (const ForestKind& row : *table) {
            EXPECT_TRUE(row.road.has_value()) << row.kind;
            EXPECT_FALSE(row.roadside.has_value()) << row.kind;
        }
    }
    // Rows are read by index here, so inserting or reordering rows above them breaks these checks.
    const ForestKind& agave2 = OS::DESERT_KINDS()[9];
    EXPECT_EQ(agave2.kind, "agave2");
    EXPECT_EQ(agave2.size, Vector2(76, 68));
    const ForestKind& bush_small = OS::SNOW_KINDS()[8];
    EXPECT_EQ(bush_small.kind, "bush_small");
    EXPECT_EQ(bush_small.road, 52.0F);
}

// A road value is a minimum with no upper limit, so 500 passes and 53.99 fails against 54. A
// roadside value is a band: 52 and 82 both pass, 51.99 and 82.01 don't.
TEST(OutdoorScatterTest, RoadClearanceBoundsAreInclusive) {
    const ForestKind road_kind{"rock", 1, {1, 1}, {1, 1}, 10, 54.0F, std::nullopt, false};
    const ForestKind roadside_kind{"fence", 1, {1, 1}, {1, 1}, 10, std::nullopt, std::pair{52.0F, 82.0F}, false};
    const struct {
        const ForestKind* row;
        float d;
        bool clear;
    } cases[] = {
        {&road_kind, 54.0F, true},       {&road_kind, 53.99F, false},   {&road_kind, 500.0F, true},
        {&roadside_kind, 52.0F, true},   {&roadside_kind, 82.0F, true}, {&roadside_kind, 51.99F, false},
        {&roadside_kind, 82.01F, false}, {&roadside_kind, 60.0F, true},
    };
    for (const auto& c : cases) EXPECT_EQ(OS::road_clear(*c.row, c.d), c.clear) << c.row->kind << " " << c.d;
}

// The plan depends on nothing but zone and seed, and a neighbouring seed must give another one.
// forest_props is the same plan as zone 0.
TEST(OutdoorScatterTest, SameSeedSamePlan) {
    for (const int zone : {0, 3, 4}) {
        const auto plan = OS::outdoor_props(zone, 77);
        ASSERT_FALSE(plan.empty()) << zone;
        EXPECT_TRUE(maps_testing::same_plan(plan, OS::outdoor_props(zone, 77))) << zone;
        EXPECT_FALSE(maps_testing::same_plan(plan, OS::outdoor_props(zone, 78))) << zone;
    }
    EXPECT_TRUE(maps_testing::same_plan(OS::forest_props(5), OS::outdoor_props(0, 5)));
}

// Ponds first as hidden blockers, then every piece of the table in order, each clear of the spawn, the roads, the
// ponds and every piece before it.
TEST(OutdoorScatterTest, PlansKeepTheirClearances) {
    for (const int zone : {0, 3, 4}) {
        for (const int64_t seed : {1, 2024}) {
            const auto plan = OS::outdoor_props(zone, seed);
            const std::vector<ForestKind>& kinds = OS::outdoor_kinds(zone);
            // Nine pond blockers plus one piece for each count in the table. The check is fatal
            // because the loops below index the plan without testing its end.
            ASSERT_EQ(plan.size(), 9U + static_cast<size_t>(pieces_of(kinds))) << zone;
            for (size_t i = 0; i < 9; ++i) {
                EXPECT_TRUE(plan[i].hidden);
                EXPECT_EQ(plan[i].piece.kind, "pond");
            }
            size_t at = 9;
            std::vector<std::pair<Vector2, float>> placed;
            for (const ForestKind& row : kinds) {
                for (int n = 0; n < row.count; ++n, ++at) {
                    const maps::StagePropDefinition& piece = plan[at];
                    // Fatal, because after one piece out of order every later comparison would be
                    // made against the wrong row.
                    ASSERT_EQ(piece.piece.kind, row.kind);
                    EXPECT_FALSE(piece.hidden);
                    EXPECT_EQ(piece.piece.size, row.size);
                    EXPECT_EQ(piece.piece.collision, row.collision);
                    // The spawn is the origin, and this distance is in world pixels.
                    EXPECT_GE(piece.at.length(), 260.0F);
                    // Positions are in world pixels, two for each unit of the road and pond model,
                    // hence the halving. The radius is halved in the same way before its margin of
                    // 10: a palm of radius 44 must stay 32 units from a pond.
                    EXPECT_TRUE(OS::road_clear(row, OS::outdoor_road_distance(zone, piece.at / 2.0F))) << row.kind;
                    EXPECT_FALSE(OS::outdoor_pond_blocked(zone, piece.at / 2.0F, row.radius * 0.5F + 10.0F));
                    for (const auto& [other, radius] : placed) {
                        // The offset is taken across the map's repeating edges, so pieces near
                        // opposite borders count as neighbours. Circles may overlap a little: two
                        // palms need (44 + 44) * 0.8 = 70.4 pixels. The small tolerance absorbs
                        // float rounding.
                        EXPECT_GE(stage_map_catalog::wrapped_offset(piece.at, other).length(),
                                  (row.radius + radius) * 0.8F - 1e-3F);
                    }
                    // Added only after its own checks; otherwise the piece would be compared with
                    // itself at distance 0.
                    placed.emplace_back(piece.at, row.radius);
                }
            }
        }
    }
}

// The first blocker is the first pond rectangle doubled: centre (-256, 360) becomes (-512, 720),
// and 160 by 80 becomes 320 by 160. It has a collision but a zero picture size. The desert's is
// the same one mirrored in x.
TEST(OutdoorScatterTest, PondBlockersInWorldPixels) {
    const auto plan = OS::outdoor_props(0, 3);
    ASSERT_GE(plan.size(), 9U);
    EXPECT_EQ(plan[0].at, Vector2(-512, 720));
    EXPECT_EQ(plan[0].piece.collision, Vector2(320, 160));
    EXPECT_EQ(plan[0].piece.size, Vector2());
    const auto desert = OS::outdoor_props(3, 3);
    ASSERT_GE(desert.size(), 9U);
    EXPECT_EQ(desert[0].at, Vector2(512, 720));
}

// Two giants must stay (1400 + 1400) * 0.8 = 2240 pixels apart, and the repeating map has no room
// for forty of them. The plan comes back empty, without even the ponds and stones, and the error
// names the kind that didn't fit.
TEST(OutdoorScatterTest, APieceWithoutRoomFailsTheWholePlan) {
    const std::vector<ForestKind> crowded{
        {"stone", 3, {10, 10}, {8, 8}, 20, 0.0F, std::nullopt, false},
        {"giant", 40, {10, 10}, {8, 8}, 1400, 0.0F, std::nullopt, false},
    };
    engine::LogCapture log;
    EXPECT_TRUE(OS::scatter(0, 9, crowded).empty());
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "Could not place zone 0 scenery with safe road/spawn clearance: giant"));
    const std::vector<ForestKind> roomy{{"stone", 3, {10, 10}, {8, 8}, 20, 0.0F, std::nullopt, false}};
    // The same stones without the giants succeed with the same zone and seed, so the failure above
    // came from the giants alone.
    EXPECT_EQ(OS::scatter(0, 9, roomy).size(), 9U + 3U);
}

}  // namespace
