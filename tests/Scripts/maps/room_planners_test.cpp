// The castle room and sewer room scenery planners of the fixed walled maps.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "Scripts/maps/castle/castle_room_planner.h"
#include "Scripts/maps/castle/sewer_room_planner.h"
#include "Scripts/maps/castle/stage_interior_layout.h"
#include "Scripts/maps/outdoor/outdoor_scenery.h"
#include "map_fixtures.h"

namespace {

namespace CR = castle_room_planner;
namespace SR = sewer_room_planner;
using engine::Vector2;
using Plan = std::vector<maps::StagePropDefinition>;

// Linear search by value. The plan tests use it to tell which wall, pillar or clutter list a
// placed piece was drawn from.
bool listed(const std::vector<std::string_view>& kinds, std::string_view kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// One expected row: size and collision are compared exactly, the radius within 0.001 because some
// radii are fractional products such as 43.68.
struct SizeCase {
    const char* kind;
    Vector2 size;
    Vector2 collision;
    float radius;
};

// The planner's three lookups come in as function pointers, so the castle and sewer tables share
// these checks. N is deduced from the array, so a new row needs no count changed.
template <size_t N>
void expect_sizes(const SizeCase (&cases)[N], Vector2 (*size)(std::string_view), Vector2 (*collision)(std::string_view),
                  float (*radius)(std::string_view)) {
    for (const SizeCase& c : cases) {
        EXPECT_EQ(size(c.kind), c.size) << c.kind;
        EXPECT_EQ(collision(c.kind), c.collision) << c.kind;
        EXPECT_NEAR(radius(c.kind), c.radius, 1e-3F) << c.kind;
    }
}

TEST(CastleRoomPlannerTest, SizesCollisionsAndRadii) {
    // The rows cover different radius rules: wall_plain has half its width (123 / 2 = 61.5), while
    // bench and rubble_b have 0.42 of theirs (104 * 0.42 = 43.68).
    const SizeCase cases[] = {
        {"wall_plain", {123, 107}, {111, 24}, 61.5F}, {"knight", {64, 125}, {40, 24}, 42.0F},
        {"torch", {27, 79}, {18, 12}, 18.0F},         {"bench", {104, 46}, {81, 18}, 43.68F},
        {"rubble_b", {78, 52}, {56, 20}, 32.76F},     {"pillar_thin", {31, 104}, {24, 20}, 26.0F},
    };
    expect_sizes(cases, CR::castle_size, CR::castle_collision, CR::castle_radius);
}

TEST(CastleRoomPlannerTest, KindTablesAndLists) {
    // The six group counts below add up to this total, 15 + 13 + 2 + 4 + 12 + 3 = 49, so no row
    // can belong to a further group. A new kind changes both this number and its group's.
    EXPECT_EQ(CR::CASTLE_KINDS().size(), 49U);
    std::map<CR::CastleGroup, int> groups;
    for (const CR::CastleKind& row : CR::CASTLE_KINDS()) ++groups[row.group];
    EXPECT_EQ(groups[CR::CastleGroup::Wall], 15);
    EXPECT_EQ(groups[CR::CastleGroup::Pillar], 13);
    EXPECT_EQ(groups[CR::CastleGroup::Statue], 2);
    EXPECT_EQ(groups[CR::CastleGroup::Light], 4);
    EXPECT_EQ(groups[CR::CastleGroup::Clutter], 12);
    EXPECT_EQ(groups[CR::CastleGroup::Rubble], 3);
    // The sizes count entries, not distinct kinds: the bottom walls hold six entries although
    // wall_broken takes two of them.
    const struct {
        const std::vector<std::string_view>* list;
        size_t size;
        CR::CastleGroup group;
    } lists[] = {
        {&CR::CASTLE_TOP_WALLS(), 12, CR::CastleGroup::Wall},
        {&CR::CASTLE_BOTTOM_WALLS(), 6, CR::CastleGroup::Wall},
        {&CR::CASTLE_SIDE_PILLARS(), 9, CR::CastleGroup::Pillar},
        {&CR::CASTLE_HALL_PILLARS(), 6, CR::CastleGroup::Pillar},
        {&CR::CASTLE_LIGHTS(), 4, CR::CastleGroup::Light},
        {&CR::CASTLE_ROOM_CLUTTER(), 10, CR::CastleGroup::Clutter},
    };
    for (const auto& l : lists) {
        EXPECT_EQ(l.list->size(), l.size);
        for (const std::string_view kind : *l.list) {
            // Fatal on purpose, since the next line dereferences the same lookup.
            ASSERT_NE(CR::castle_kind(kind), nullptr) << kind;
            EXPECT_EQ(CR::castle_kind(kind)->group, l.group) << kind;
        }
    }
    EXPECT_EQ(std::count(CR::CASTLE_BOTTOM_WALLS().begin(), CR::CASTLE_BOTTOM_WALLS().end(), "wall_broken"), 2);
    EXPECT_EQ(CR::CASTLE_ROOMS().size(), 6U);
}

TEST(CastleRoomPlannerTest, RoomContainmentWrapsAndGrows) {
    // The map repeats every 2048 units on both axes, so (2348, -3796) is the same spot as (300,
    // 300). A positive margin grows the room: x = 119 is just outside at margin 0 and inside at
    // margin 2. A negative one shrinks it, which puts (-300, -300) outside at -200.
    const struct {
        Vector2 point;
        float margin;
        bool inside;
    } cases[] = {
        {{300, 300}, 0, true},       {{119, 300}, 0, false},
        {{119, 300}, 2, true},       {{300 + 2048, 300 - 4096}, 0, true},
        {{0, 0}, 0, false},          {{-300, -300}, 0, true},
        {{-300, -300}, -200, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CR::castle_room_contains(c.point, c.margin), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST(CastleRoomPlannerTest, SameSeedSamePlan) {
    const Plan plan = CR::castle_props(11);
    ASSERT_FALSE(plan.empty());
    EXPECT_TRUE(maps_testing::same_plan(plan, CR::castle_props(11)));
    EXPECT_FALSE(maps_testing::same_plan(plan, CR::castle_props(12)));
}

// Four side pillars in each column of a 660-pixel room, three of a 600-pixel one, five of the 760 and 780 ones.
TEST(CastleRoomPlannerTest, RoomsGetTheirWallsAndPillarColumns) {
    // Indexed by room in the order of CASTLE_ROOMS, so reordering or resizing the rooms means
    // changing this array with them.
    const int pillars_per_column[] = {4, 5, 5, 3, 3, 4};
    for (const int64_t seed : {1, 2, 3, 99}) {
        const Plan plan = CR::castle_props(seed);
        for (size_t r = 0; r < CR::CASTLE_ROOMS().size(); ++r) {
            const engine::Rect2 room = CR::CASTLE_ROOMS()[r];
            // Rooms are stored at half the scale of the plan's positions, hence the doubling of
            // each edge.
            const float left = room.position.x * 2.0F;
            const float top = room.position.y * 2.0F;
            const float right = (room.position.x + room.size.x) * 2.0F;
            const float bottom = (room.position.y + room.size.y) * 2.0F;
            // The pillar columns stand 26 units inside the left and right edges. The x is compared
            // exactly, and the strict bounds on y leave out anything standing on the top or bottom
            // wall line.
            for (const float x : {left + 26.0F, right - 26.0F}) {
                const auto count = std::count_if(plan.begin(), plan.end(), [&](const auto& d) {
                    return d.at.x == x && listed(CR::CASTLE_SIDE_PILLARS(), d.piece.kind) && d.at.y > top &&
                           d.at.y < bottom;
                });
                EXPECT_EQ(count, pillars_per_column[r]) << "seed " << seed << " room " << r;
            }
            for (const auto& [y, kinds] :
                 {std::pair{top, &CR::CASTLE_TOP_WALLS()}, std::pair{bottom, &CR::CASTLE_BOTTOM_WALLS()}}) {
                std::vector<const maps::StagePropDefinition*> row;
                for (const auto& d : plan) {
                    // Other rooms may have a wall on the same y, so the x window with 10 units of
                    // slack keeps their pieces out. The row keeps the plan's order, and the gap
                    // check below therefore also demands that walls are placed from left to right.
                    if (d.at.y == y && d.at.x > left - 10.0F && d.at.x < right + 10.0F && listed(*kinds, d.piece.kind))
                        row.push_back(&d);
                }
                ASSERT_GE(row.size(), 2U) << "seed " << seed << " room " << r;
                // Fill neighbours stand at most a wall's width apart; none of them repeat a kind.
                for (size_t i = 1; i < row.size(); ++i) {
                    const float gap = row[i]->at.x - row[i - 1]->at.x;
                    EXPECT_GT(gap, 0.0F);
                    // Two pieces count as neighbours when their pictures overlap. For two walls
                    // 123 wide the limit is 123: at a gap of 120 they must differ in kind, at 130
                    // the run is broken and the same kind may stand on both sides.
                    const bool neighbours = gap < (row[i]->piece.size.x + row[i - 1]->piece.size.x) / 2.0F;
                    EXPECT_FALSE(neighbours && row[i]->piece.kind == row[i - 1]->piece.kind)
                        << "seed " << seed << " room " << r << " " << row[i]->piece.kind;
                }
            }
        }
    }
}

TEST(CastleRoomPlannerTest, StatuesAlwaysStandAndNothingBlocksTheSpawnOrHalls) {
    // Exact positions, mirrored about the origin so that equal kinds face each other diagonally.
    // Each lies about 372 units from the origin, which satisfies the 260-unit clearance demanded
    // of the whole plan below.
    const std::pair<const char*, Vector2> statues[] = {
        {"gargoyle", {-172, -330}}, {"knight", {172, -330}}, {"knight", {-172, 330}}, {"gargoyle", {172, 330}}};
    for (const int64_t seed : {5, 6, 7}) {
        const Plan plan = CR::castle_props(seed);
        for (const auto& statue : statues) {
            EXPECT_TRUE(std::any_of(plan.begin(), plan.end(), [&](const auto& d) {
                return d.piece.kind == statue.first && d.at == statue.second;
            })) << statue.first;
        }
        for (const auto& d : plan) {
            ASSERT_NE(CR::castle_kind(d.piece.kind), nullptr) << d.piece.kind;
            EXPECT_FALSE(d.hidden);
            // A plan piece carries its own copy of size and collision, so both must agree with the
            // kind tables.
            EXPECT_EQ(d.piece.size, CR::castle_size(d.piece.kind));
            EXPECT_EQ(d.piece.collision, CR::castle_collision(d.piece.kind));
            EXPECT_GE(d.at.length(), 260.0F) << d.piece.kind;
            // The hall distance expects room scale, so the plan position is halved first.
            EXPECT_GE(outdoor_scenery::castle_hall_distance(d.at / 2.0F), 56.0F)
                << d.piece.kind << " " << d.at.x << "," << d.at.y;
        }
    }
}

TEST(SewerRoomPlannerTest, SizesCollisionsAndRadii) {
    // Walls again have half their width as radius (185 / 2 = 92.5), while minecart, keg and planks
    // have 0.45 of theirs (53 * 0.45 = 23.85 for the keg).
    const SizeCase cases[] = {
        {"wall_stairs", {185, 136}, {173, 24}, 92.5F}, {"minecart", {91, 158}, {73, 30}, 40.95F},
        {"lamp_post", {33, 112}, {18, 12}, 20.0F},     {"spout", {57, 129}, {44, 20}, 28.0F},
        {"block_wall", {114, 83}, {100, 24}, 57.0F},   {"keg", {53, 62}, {41, 18}, 23.85F},
        {"planks", {75, 71}, {54, 18}, 33.75F},
    };
    expect_sizes(cases, SR::sewer_size, SR::sewer_collision, SR::sewer_radius);
}

TEST(SewerRoomPlannerTest, KindTablesAndLists) {
    EXPECT_EQ(SR::SEWER_KINDS().size(), 48U);
    const struct {
        const std::vector<std::string_view>* list;
        size_t size;
    } lists[] = {{&SR::SEWER_TOP_WALLS(), 10},
                 {&SR::SEWER_OUTFALLS(), 6},
                 {&SR::SEWER_BOTTOM_WALLS(), 7},
                 {&SR::SEWER_SIDE_PILLARS(), 7},
                 {&SR::SEWER_WALL_CLUTTER(), 12}};
    for (const auto& l : lists) {
        EXPECT_EQ(l.list->size(), l.size);
        for (const std::string_view kind : *l.list) EXPECT_NE(SR::sewer_kind(kind), nullptr) << kind;
    }
    ASSERT_EQ(SR::SEWER_CLUSTERS().size(), 10U);
    for (const auto& cluster : SR::SEWER_CLUSTERS()) {
        // The first piece sits at the cluster's centre. The furnishing test depends on this when
        // it takes the leading piece's position as the centre.
        EXPECT_EQ(cluster.front().offset, Vector2());
        for (const SR::ClusterPiece& piece : cluster) EXPECT_NE(SR::sewer_kind(piece.kind), nullptr) << piece.kind;
    }
}

// Wall lines of the sewer outline, in plan units, which are twice the scale of the pool
// rectangles.
constexpr float LEFT = -1120.0F;
constexpr float TOP = -1040.0F;
constexpr float RIGHT = 1120.0F;

TEST(SewerRoomPlannerTest, OutlineIsFixed) {
    const Plan outline = SR::sewer_perimeter();
    EXPECT_TRUE(maps_testing::same_plan(outline, SR::sewer_perimeter()));
    // The top row: outfalls 34 below the wall line, never two kinds alike side by side, two walls at least between
    // outfalls.
    std::vector<const maps::StagePropDefinition*> top;
    for (const auto& d : outline) {
        if ((d.at.y == TOP && listed(SR::SEWER_TOP_WALLS(), d.piece.kind)) ||
            (d.at.y == TOP + 34.0F && listed(SR::SEWER_OUTFALLS(), d.piece.kind))) {
            top.push_back(&d);
        }
    }
    ASSERT_GT(top.size(), 10U);
    // Starts at 2 so that an outfall could come first without breaking the spacing rule. An
    // outfall sets it to 0, two walls bring it back to 2, and a next outfall after a single wall
    // fails with 1.
    int walls_since_outfall = 2;
    int outfalls = 0;
    for (size_t i = 0; i < top.size(); ++i) {
        if (i > 0) {
            EXPECT_NE(top[i]->piece.kind, top[i - 1]->piece.kind);
            EXPECT_GT(top[i]->at.x, top[i - 1]->at.x);
        }
        if (listed(SR::SEWER_OUTFALLS(), top[i]->piece.kind)) {
            EXPECT_GE(walls_since_outfall, 2) << i;
            EXPECT_GT(top[i]->at.x, LEFT + 120.0F);
            walls_since_outfall = 0;
            ++outfalls;
        } else {
            ++walls_since_outfall;
        }
    }
    EXPECT_GT(outfalls, 0);
    // Side pillars stand 22 units outside the wall lines, at x = -1142 and 1142. Thirty-four of
    // them from -1032 to 1080 span 2112 units, an average step of 64.
    for (const float x : {LEFT - 22.0F, RIGHT + 22.0F}) {
        std::vector<float> ys;
        for (const auto& d : outline) {
            if (d.at.x == x && listed(SR::SEWER_SIDE_PILLARS(), d.piece.kind)) ys.push_back(d.at.y);
        }
        ASSERT_EQ(ys.size(), 34U) << x;
        EXPECT_EQ(ys.front(), -1032.0F);
        EXPECT_EQ(ys.back(), 1080.0F);
    }
    const std::vector<SR::SewerPool> pools = SR::sewer_pools();
    std::vector<Vector2> side_tops;
    for (const SR::SewerPool& pool : pools) {
        if (pool.kind == SR::PoolKind::Side) side_tops.push_back(pool.rect.position);
    }
    // The comparison covers order as well as position. These are top left corners at half scale: x
    // = -558 is -1116 in the plan, four units inside LEFT.
    EXPECT_EQ(side_tops, (std::vector<Vector2>{{-558, -250}, {526, -210}, {-558, 230}, {526, 270}}));
    // One pool for each outfall in the top row, plus the four side pools.
    EXPECT_EQ(pools.size(), static_cast<size_t>(outfalls) + 4U);
    EXPECT_EQ(std::count_if(outline.begin(), outline.end(), [](const auto& d) { return d.piece.kind == "spout"; }), 4);
}

// After the outline and the pool blockers: whole clusters (each led by its template's first kind), then the wall
// clutter, which keeps clear of treasure, pools and the spawn.
TEST(SewerRoomPlannerTest, FurnishingKeepsClearOfTreasureAndPools) {
    const size_t outline = SR::sewer_perimeter().size();
    const std::vector<SR::SewerPool> pools = SR::sewer_pools();
    for (const int64_t seed : {1, 2, 42, 1234}) {
        const Plan plan = SR::sewer_props(seed);
        // Must hold before the slices and indexing below: it guarantees a plan entry for the
        // outline and for each pool, and at least one piece of furnishing after them.
        ASSERT_GT(plan.size(), outline + pools.size());
        EXPECT_TRUE(maps_testing::same_plan(Plan(plan.begin(), plan.begin() + static_cast<long>(outline)),
                                            SR::sewer_perimeter()));
        // Cursor through the plan's fixed order of outline, pool blockers, clusters and wall
        // clutter. Each stage leaves it at the first entry of the next, so a change of order in
        // the planner breaks this walk.
        size_t i = outline;
        for (const SR::SewerPool& pool : pools) {
            EXPECT_TRUE(plan[i].hidden);
            EXPECT_EQ(plan[i].piece.kind, "slime_pool");
            EXPECT_EQ(plan[i].at, pool.rect.get_center() * 2.0F);
            EXPECT_EQ(plan[i].piece.collision, pool.rect.size * 2.0F);
            ++i;
        }
        std::vector<Vector2> centres;
        std::map<size_t, int> uses;
        // A cluster is recognised by its leading kind alone, so templates need distinct first
        // kinds, and the first clutter piece must not be of a kind that leads a template. The
        // bounds test inside the search ends the loop when the plan runs out.
        for (;;) {
            const auto& templates = SR::SEWER_CLUSTERS();
            const auto found = std::find_if(templates.begin(), templates.end(), [&](const auto& t) {
                return i < plan.size() && t.front().kind == plan[i].piece.kind;
            });
            if (found == templates.end()) break;
            const Vector2 centre = plan[i].at;
            ASSERT_LE(i + found->size(), plan.size());
            // A cluster may be placed mirrored in x. If the second piece's offset is 40 and it
            // stands at -40 from the centre, the x offsets of the whole template are negated; y is
            // never mirrored.
            const float mirror =
                found->size() > 1 && plan[i + 1].at.x - centre.x == -(*found)[1].offset.x ? -1.0F : 1.0F;
            for (size_t k = 0; k < found->size(); ++k) {
                EXPECT_EQ(plan[i + k].piece.kind, (*found)[k].kind);
                EXPECT_EQ(plan[i + k].at - centre, Vector2((*found)[k].offset.x * mirror, (*found)[k].offset.y));
            }
            EXPECT_GE(centre.length(), 470.0F);
            // The centre joins the list only after this check, otherwise it would be measured
            // against itself at distance 0.
            for (const Vector2 other : centres) EXPECT_GE((centre - other).length(), 360.0F);
            for (const Vector2 t : stage_interior_layout::SEWER_TREASURE()) EXPECT_GE((centre - t).length(), 250.0F);
            centres.push_back(centre);
            ++uses[static_cast<size_t>(found - templates.begin())];
            i += found->size();
        }
        // Ten templates used at most twice would allow 20 clusters, so this limit of 13 is the
        // tighter one.
        EXPECT_LE(centres.size(), 13U);
        EXPECT_GT(centres.size(), 0U);
        for (const auto& [index, count] : uses) EXPECT_LE(count, 2) << index;
        EXPECT_LE(plan.size() - i, 16U);
        for (; i < plan.size(); ++i) {
            const maps::StagePropDefinition& piece = plan[i];
            ASSERT_TRUE(listed(SR::SEWER_WALL_CLUTTER(), piece.piece.kind)) << piece.piece.kind;
            const float r = SR::sewer_radius(piece.piece.kind);
            EXPECT_GE(piece.at.length(), 300.0F);
            // The piece's own radius is added to the clearance: with a radius of 23.85 it must
            // stay 153.85 from the treasure and, below, outside the pool's rectangle grown by
            // 39.85 on each side. The distance to the origin above ignores the radius.
            for (const Vector2 t : stage_interior_layout::SEWER_TREASURE())
                EXPECT_GE((piece.at - t).length(), 130.0F + r);
            for (const SR::SewerPool& pool : pools) {
                const engine::Rect2 world{pool.rect.position * 2.0F, pool.rect.size * 2.0F};
                EXPECT_FALSE(world.grow(r + 16.0F).has_point(piece.at)) << piece.piece.kind;
            }
        }
    }
    EXPECT_FALSE(maps_testing::same_plan(SR::sewer_props(1), SR::sewer_props(2)));
    EXPECT_TRUE(maps_testing::same_plan(SR::sewer_props(9), SR::sewer_props(9)));
}

}  // namespace
