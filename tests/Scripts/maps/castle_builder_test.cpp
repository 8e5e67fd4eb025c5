// The shared map catalogue, the throne-hall planner with its furnishing, and the castle builder with its painting,
// against the baked castle art.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Scripts/maps/castle/castle_map_builder.h"
#include "Scripts/maps/castle/castle_seaside_layout.h"
#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/outdoor/approved_landscapes.h"
#include "Scripts/maps/outdoor/seeded_stage_map.h"
#include "engine/core/hashes.h"
#include "engine/core/log.h"
#include "map_fixtures.h"

namespace {

namespace MAP = stage_map_catalog;
using engine::Vector2;
using maps::CastleMapBuilder;
using maps::CastleSeasideLayout;
using maps::Cell;
using maps::StageMapRecord;

// Checks the castle stage in the order in which it is made: catalogue tables, the planned hall,
// the finished record and the painted pixels. The planner tests read the layout alone and need no
// art, the builder tests run on the packaged atlases through a fixture, and the painting tests
// call static functions with flat tiles, so that a single pixel can be predicted. Positions change
// units on the way: plan cells are 32 canvas pixels wide, and a canvas pixel minus 1024, times
// 2.5, is a world offset, so a cell measures 80 world units.
constexpr int64_t SEEDS[] = {1, 7, 42, 999, 123456, 2147483647};

TEST(StageMapCatalogTest, WrappedOffsetsLieInTheHalfOpenPeriod) {
    struct Case {
        Vector2 a, b, expected;
    };
    // The period is 4096 on each axis and results lie from -2048 up to but not including 2048, so
    // 2048 itself turns into -2048. 4100 wraps to 4, and 10000 - 1808 = 8192 is two whole periods
    // and gives 0.
    for (const Case& c : {Case{{2048, 0}, {0, 0}, {-2048, 0}}, Case{{-2048, 0}, {0, 0}, {-2048, 0}},
                          Case{{4100, -4100}, {0, 0}, {4, -4}}, Case{{123, -77}, {123, -77}, {0, 0}},
                          Case{{2047, 0}, {0, 0}, {2047, 0}}, Case{{0, 10000}, {0, 1808}, {0, 0}}}) {
        EXPECT_EQ(MAP::wrapped_offset(c.a, c.b), c.expected) << c.a.x << "," << c.a.y;
    }
}

TEST(StageMapCatalogTest, PathsRedirectOnlyTheExactSharedKinds) {
    // A shared kind is read from the one zone that owns its picture: zone 4 takes its barrel from
    // zone 3, and zone 2 its crate from zone 0. The match is on the whole name, so "barrel_broken"
    // stays with its own zone.
    EXPECT_EQ(MAP::scenery_path(4, "barrel"), "stages/processed/3_barrel.png");
    EXPECT_EQ(MAP::scenery_path(2, "crate"), "stages/processed/0_crate.png");
    EXPECT_EQ(MAP::scenery_path(1, "barrel_broken"), "stages/processed/1_barrel_broken.png");
    EXPECT_EQ(MAP::floor_path(3), "stages/landscapes/floor_3.png");
    EXPECT_EQ(MAP::world_scale(0), 2.0F);
    EXPECT_EQ(MAP::world_scale(4), 2.0F);
}

TEST(StageMapCatalogTest, GlowTablesByZone) {
    EXPECT_EQ(MAP::glows(1).size(), 16U);
    ASSERT_NE(MAP::glow_points(1, "wall_2torch"), nullptr);
    EXPECT_EQ(MAP::glow_points(1, "wall_2torch")->size(), 2U);
    ASSERT_NE(MAP::glow_points(2, "lamp_post"), nullptr);
    EXPECT_EQ(*MAP::glow_points(2, "lamp_post"), (std::vector<Vector2>{{0.48F, 0.27F}}));
    // A zone without glowing scenery gives an empty table and not an error.
    for (const int zone : {0, 3, 4}) EXPECT_TRUE(MAP::glows(zone).empty()) << zone;
}

TEST(StageMapCatalogTest, ForestKinds) {
    int pieces = 0;
    // Adds up the counts of all rows, so a change to any single row shows in the total of 177 even
    // when the number of rows stays 14.
    for (const MAP::ForestKind& row : MAP::FOREST_KINDS()) pieces += row.count;
    EXPECT_EQ(MAP::FOREST_KINDS().size(), 14U);
    EXPECT_EQ(pieces, 177);
    for (const char* kind : {"wood_barrel", "fence"}) {
        const MAP::ForestKind* row = MAP::forest_kind(kind);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->roadside.has_value());
        EXPECT_FALSE(row->road.has_value());
        EXPECT_FALSE(row->cluster);
    }
}

// The inner block ends the first resource directory before the second is installed. The cache has
// to be dropped after each switch, or the props read from the real folder would still be returned
// for the empty one. The last call keeps the empty result from reaching later tests.
TEST(StageMapCatalogTest, FixedPropsIgnoreTheSeedAndVanishWithTheirFile) {
    {
        maps_testing::ScopedResourceDir use(MK_RES_DIR);
        approved_landscapes::forget_cached();
        const engine::Array a = MAP::props(1, 1);
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, MAP::props(1, 6109));
    }
    maps_testing::TempResources empty;
    maps_testing::ScopedResourceDir use(empty.path());
    approved_landscapes::forget_cached();
    engine::LogCapture log;
    EXPECT_TRUE(MAP::props(1).empty());
    approved_landscapes::forget_cached();
}

// ---- planner ----

bool same_layout(const maps::CastleHallLayout& a, const maps::CastleHallLayout& b) {
    // Compares field by field, so a new field of the plan takes part only once it is added here.
    return a.land.cells() == b.land.cells() && a.roads.cells() == b.roads.cells() && a.clearing == b.clearing &&
           a.entrance == b.entrance && a.style == b.style && a.nave_length == b.nave_length && a.zones == b.zones &&
           a.props == b.props && a.debris == b.debris && a.scattered == b.scattered && a.cleared == b.cleared;
}

// Uses floor and not a plain cast, which would round towards zero: -0.25 belongs to cell -1, not
// to cell 0.
Cell foot_cell(Vector2 p) { return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))}; }

TEST(CastleLayoutTest, OneSeedOnePlan) {
    for (const int64_t seed : SEEDS) {
        // Two separate planners, so state kept inside one of them cannot make the plans agree.
        CastleSeasideLayout a;
        CastleSeasideLayout b;
        EXPECT_TRUE(same_layout(a.build(seed), b.build(seed))) << seed;
    }
    CastleSeasideLayout planner;
    EXPECT_FALSE(same_layout(planner.build(1), planner.build(2)));
}

TEST(CastleLayoutTest, NaveTreasureAndRingHoldForEverySeed) {
    for (int64_t seed = 1; seed <= 60; ++seed) {
        CastleSeasideLayout planner;
        // Multiplying by 7919 spreads the sixty seeds from 7919 to 475140 instead of testing
        // neighbours only.
        const maps::CastleHallLayout plan = planner.build(seed * 7919);
        SCOPED_TRACE(seed);
        // A nave that runs north to south may be at most 13 cells long, one that runs east to west
        // 16.
        const bool north_south = plan.nave_dir.x == 0;
        EXPECT_LE(plan.nave_length, north_south ? 13 : 16);
        EXPECT_GE(plan.nave_length, 5);
        int square = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                // The carpet around the treasure is a 5 by 5 square without its four corners,
                // where |dx| + |dy| would be 4. That leaves 25 - 4 = 21 cells, and all of them
                // must be carpet.
                const bool inside = std::abs(dx) <= 2 && std::abs(dy) <= 2 && std::abs(dx) + std::abs(dy) <= 3;
                if (inside) square += plan.roads.contains(plan.clearing + Cell{dx, dy}) ? 1 : 0;
            }
        }
        EXPECT_EQ(square, 21);
        // Each style puts its own limit on how close to the north edge an important cell may come:
        // the clearing for a north throne, the entrance for a south sanctum.
        if (plan.style == "north_throne") { EXPECT_GE(plan.clearing.y, 6); }
        if (plan.style == "south_sanctum") {
            EXPECT_GE(plan.entrance.y, 4);
            EXPECT_TRUE(plan.gate.joins_end);
        }
        // Stops the test here when the list is empty, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(plan.props.empty());
        EXPECT_EQ(plan.props.front().kind, "pillar_banner");
        // Kind and role must both match, so a torch placed in some other role does not count as a
        // light.
        const auto count = [&](const char* kind, const char* role) {
            return std::count_if(plan.props.begin(), plan.props.end(),
                                 [&](const maps::CastlePropEntry& p) { return p.kind == kind && p.role == role; });
        };
        EXPECT_EQ(count("chest", "chest"), 1);
        EXPECT_GE(count("torch_b", "light"), 2);
        // No ring pillar stands on carpet.
        for (const maps::CastlePropEntry& p : plan.props) {
            // Props are tested by the cell under their foot point; a kind that may stand on the
            // carpet says so itself through allow_carpet.
            if (!p.allow_carpet) { EXPECT_FALSE(plan.roads.contains(foot_cell(p.cell))) << p.kind; }
        }
    }
}

TEST(CastleLayoutTest, FurnishingKeepsItsRules) {
    // The bulky kinds. No two of them may touch along a side, and as clutter they stand on a fixed
    // point of their cell.
    const std::set<std::string> large{"table",         "bench",       "pillar_broken", "column_broken",
                                      "chandelier_fallen", "bookshelf_collapsed", "weapon_rack", "throne_broken"};
    for (int64_t seed = 1; seed <= 40; ++seed) {
        CastleSeasideLayout planner;
        const maps::CastleHallLayout plan = planner.build(seed * 104729);
        SCOPED_TRACE(seed);
        EXPECT_LE(plan.zones.size(), 9U);
        EXPECT_LE(plan.cleared, 200);
        for (const maps::CastleZone& zone : plan.zones) {
            // Copies the placements into a map keyed by cell, so that a neighbour can be looked up
            // directly.
            std::map<Cell, std::string> placed(zone.placed.begin(), zone.placed.end());
            for (const auto& [cell, kind] : zone.placed) {
                // Benches need both sides free of any piece, so left and right are both examined
                // and either partner may be the bench.
                for (const Cell side : {Cell{1, 0}, Cell{-1, 0}}) {
                    const auto next = placed.find(cell + side);
                    if (next != placed.end()) { EXPECT_FALSE(kind == "bench" || next->second == "bench"); }
                }
                // For two large pieces the rule is the same in both directions, so looking right
                // and down meets each touching pair once.
                for (const Cell side : {Cell{1, 0}, Cell{0, 1}}) {
                    const auto next = placed.find(cell + side);
                    if (next != placed.end()) { EXPECT_FALSE(large.contains(kind) && large.contains(next->second)); }
                }
                // Refuses a full 2 by 2 block of any kinds, seen from its upper left cell, which
                // keeps the furniture from closing into a solid mass.
                const bool square = placed.contains(cell + Cell{1, 0}) && placed.contains(cell + Cell{0, 1}) &&
                                    placed.contains(cell + Cell{1, 1});
                EXPECT_FALSE(square) << "a 2 x 2 block of pieces";
            }
        }
        for (const maps::CastlePropEntry& p : plan.props) {
            // Benches are never mirrored.
            if (p.kind == "bench") { EXPECT_FALSE(p.flip); }
            if (p.role == "clutter" && large.contains(p.kind)) {
                // Large clutter stands centred in x and three quarters down its cell, so a piece
                // in cell (7, 3) has its foot at (7.5, 3.75).
                EXPECT_FLOAT_EQ(p.cell.x - std::floor(p.cell.x), 0.5F);
                EXPECT_FLOAT_EQ(p.cell.y - std::floor(p.cell.y), 0.75F);
            }
        }
        for (const maps::CastleDebris& d : plan.debris) {
            // On the carpet only holes, puddles, torn tapestries, the four small scraps and
            // pebbles may lie; any other debris kind there fails.
            if (plan.roads.contains(foot_cell(d.cell)) && d.kind != "floor_hole" && d.kind != "puddle" &&
                d.kind != "tapestry_torn") {
                const bool scrap = d.kind == "pottery_shards" || d.kind == "chains" || d.kind == "bones" ||
                                   d.kind == "rubble_c";
                if (!scrap) { EXPECT_TRUE(d.kind.starts_with("pebble_")) << d.kind; }
            }
            if (d.kind == "floor_hole") {
                EXPECT_EQ(d.height, 28.0F);
                // A floor hole must lie in the 3 by 3 cells around the centre of a ruin zone. The
                // centre's diagonal neighbours count, since x and y are tested separately.
                const bool near_ruin = std::any_of(plan.zones.begin(), plan.zones.end(), [&](const maps::CastleZone& z) {
                    const Cell c = foot_cell(d.cell);
                    return z.type == "ruin" && std::abs(c.x - z.center.x) <= 1 && std::abs(c.y - z.center.y) <= 1;
                });
                EXPECT_TRUE(near_ruin);
            }
        }
    }
}

TEST(CastleLayoutTest, CompatibilityTable) {
    struct Case {
        const char* a;
        const char* b;
        bool horizontal;
        bool expected;
    };
    // The direction matters for a bench, which refuses a big crate beside it but accepts one above
    // or below. Table and bench, both large, are refused even vertically, and the broken throne
    // refuses a mere pot there.
    for (const Case& c : {Case{"", "bench", true, true}, Case{"bench", "crate_big", true, false},
                          Case{"bench", "crate_big", false, true}, Case{"weapon_rack", "bookshelf_collapsed", true, false},
                          Case{"throne_broken", "pot", false, false}, Case{"table", "bench", false, false},
                          Case{"pot", "sack", true, true}}) {
        EXPECT_EQ(CastleSeasideLayout::compatible(c.a, c.b, c.horizontal), c.expected) << c.a << " " << c.b;
    }
    EXPECT_DOUBLE_EQ(CastleSeasideLayout::_affinity("table", "bench"), 4.0);
    // Equal kinds start from 1.5 and are scaled by how well they group: pots by 2.5 to 3.75,
    // tables by 0.2 to 0.3. Pots therefore gather while tables keep apart.
    EXPECT_DOUBLE_EQ(CastleSeasideLayout::_affinity("pot", "pot"), 1.5 * 2.5);
    EXPECT_DOUBLE_EQ(CastleSeasideLayout::_affinity("table", "table"), 1.5 * 0.2);
}

// ---- builder ----

class CastleBuilderTest : public testing::Test {
protected:
    maps_testing::ScopedResourceDir res_{MK_RES_DIR};
    engine::LogCapture log_;
};

// Uses two builders, so nothing left over from a first build can be behind the equality.
TEST_F(CastleBuilderTest, OneSeedOneRecordAndCanvas) {
    CastleMapBuilder a;
    CastleMapBuilder b;
    const std::optional<StageMapRecord> first = a.build(42);
    const std::optional<StageMapRecord> second = b.build(42);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(maps_testing::same_record(*first, *second));
}

// The painted halls are stored as digests of their pixels, so a faster painting that changes one pixel fails here;
// the art is our own bake, the same on every build.
TEST_F(CastleBuilderTest, ASeedPaintsTheSameHallsAsStored) {
    // The digest covers all bytes of the terrain picture, so a change in the plan, the art or the
    // painting alters it. An intended change of the picture needs new digests here.
    const struct {
        int64_t seed;
        const char* terrain;
    } cases[] = {
        {42, "003d497a05214c3876de1381c512099a7d2a123a154e0c3192115743c4bf9112"},
        {999, "8f2a1f4a8290083a9977d39812375495cc1660d10ed3c72480b0c8ee6c175aa1"},
    };
    for (const auto& c : cases) {
        CastleMapBuilder builder;
        const std::optional<StageMapRecord> built = builder.build(c.seed);
        ASSERT_TRUE(built && built->terrain);
        const std::vector<uint8_t>& pixels = built->terrain->get_data();
        // The view carries an explicit length, so zero bytes among the pixels do not cut the hash
        // short.
        EXPECT_EQ(engine::sha256_hex({reinterpret_cast<const char*>(pixels.data()), pixels.size()}), c.terrain)
            << c.seed;
    }
}

TEST_F(CastleBuilderTest, RecordInvariants) {
    for (const int64_t seed : SEEDS) {
        SCOPED_TRACE(seed);
        CastleMapBuilder builder;
        const std::optional<StageMapRecord> built = builder.build(seed);
        ASSERT_TRUE(built);
        const StageMapRecord& record = *built;
        EXPECT_EQ(record.kind, maps::StageMapKind::Castle);
        // The castle is 40 cells or 1280 pixels wide, so 384 pixels on either side centre it on
        // the 2048 pixel canvas.
        EXPECT_EQ(record.castle_origin, engine::Vector2i(384, 0));
        EXPECT_EQ(record.terrain->size(), engine::Vector2i(2048, 2048));
        ASSERT_TRUE(record.gate_block);
        // Three cells wide and one high in world units: 3 * 32 * 2.5 = 240 and 32 * 2.5 = 80.
        EXPECT_EQ(record.gate_block->size, Vector2(240, 80));
        for (const maps::MapBlocker& row : record.blockers) {
            // Blockers are rows one cell high and a whole, positive number of cells wide.
            EXPECT_EQ(row.size.y, 80.0F);
            EXPECT_EQ(std::fmod(row.size.x, 80.0F), 0.0F);
            EXPECT_GT(row.size.x, 0.0F);
        }
        // Starts below zero so that a first prop at y 0 is accepted. From there y must never fall,
        // which keeps the props sorted from north to south.
        float last_y = -1.0F;
        bool throne = false;
        for (const maps::MapPiece& p : record.props) {
            // The plan lists the chest as a prop, but the record carries it only as a position in
            // record.chest.
            EXPECT_NE(p.kind, "chest");
            EXPECT_GE(p.pixel.y, last_y);
            last_y = p.pixel.y;
            if (p.kind == "throne") {
                throne = true;
                EXPECT_NEAR(p.pixel.y, 251.2F, 1e-3F);
            }
        }
        EXPECT_TRUE(throne);
        // The chest stands on the centre of a floor cell, the spawn too.
        for (const auto& [name, canvas] : {std::pair{"chest", record.chest}, std::pair{"spawn", record.spawn}}) {
            // Half a cell past a cell border is the cell's centre in x: canvas 1040 is 656 past
            // the origin, and 656 is 20 cells of 32 plus 16.
            EXPECT_EQ(std::fmod(canvas.x - 384.0F, 32.0F), 16.0F) << name;
            EXPECT_TRUE(CastleMapBuilder::walkable(record, (canvas - Vector2(1024, 1024)) * 2.5F)) << name;
        }
    }
}

TEST_F(CastleBuilderTest, WalkableExactlyOnFloorCells) {
    CastleMapBuilder builder;
    const std::optional<StageMapRecord> built = builder.build(7);
    ASSERT_TRUE(built);
    const StageMapRecord& record = *built;
    for (int y = 0; y < 46; ++y) {
        for (int x = 0; x < 40; ++x) {
            const Vector2 centre = Vector2(384.0F + (static_cast<float>(x) + 0.5F) * 32.0F, (static_cast<float>(y) + 0.5F) * 32.0F);
            const Vector2 offset = (centre - Vector2(1024, 1024)) * 2.5F;
            // Compares both ways over all 40 by 46 cells, so an open wall and a closed floor cell
            // fail alike. Cell (0, 0) has its centre at canvas (400, 16), which is world (-1560,
            // -2520).
            EXPECT_EQ(CastleMapBuilder::walkable(record, offset), record.floor.contains(Cell{x, y})) << x << "," << y;
        }
    }
    const Vector2 gate_block = record.gate_block->pixel;
    // walkable() looks at the floor and not at the gate block, so the place under the block counts
    // as open.
    EXPECT_TRUE(CastleMapBuilder::walkable(record, (gate_block - Vector2(1024, 1024)) * 2.5F));
    // A radius larger than the whole hall cannot fit anywhere, and a default record has no floor
    // to stand on.
    EXPECT_FALSE(CastleMapBuilder::walkable(record, {}, 100000.0F));
    EXPECT_FALSE(CastleMapBuilder::walkable(StageMapRecord{}, {}));
}

TEST_F(CastleBuilderTest, ANonSquareAtlasFailsTheBuild) {
    maps_testing::TempResources res;
    res.put_picture(CastleMapBuilder::COAST_ATLAS, 512, 256);
    res.put_picture(CastleMapBuilder::CARPET_ATLAS, 256, 128);
    maps_testing::ScopedResourceDir use(res.path());
    CastleMapBuilder builder;
    EXPECT_FALSE(builder.build(5));
    const std::vector<std::string> errors = log_.texts(engine::LogLevel::Error);
    // Both atlases are reported, coast first, so the builder does not stop at the first bad one.
    EXPECT_EQ(errors, (std::vector<std::string>{std::string("Could not load square atlas: ") + CastleMapBuilder::COAST_ATLAS,
                                               std::string("Could not load square atlas: ") + CastleMapBuilder::CARPET_ATLAS}));
}

TEST_F(CastleBuilderTest, TheZoneTableBuildsThroneHalls) {
    const std::optional<StageMapRecord> record = seeded_stage_map::build(1, 17);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, maps::StageMapKind::Castle);
}

// ---- painting ----

TEST(CastlePaintingTest, WallHashAndFaceRows) {
    // Negative and very large coordinates are included because the % operator gives a negative
    // remainder for a negative operand, while the hash has to stay within 0 to 999.
    for (const auto& [x, y] : {std::pair<int64_t, int64_t>{0, 0}, {-5, 3}, {123456, -98765}, {-1, -1}, {INT32_MAX, 7}}) {
        const int64_t h = CastleMapBuilder::_wall_hash(x, y);
        EXPECT_GE(h, 0);
        EXPECT_LT(h, 1000);
    }
    const engine::Color outline{0.1059F, 0.0824F, 0.1451F, 1.0F};
    // The columns run from the first to the last pixel of the 1280 pixel wide hall. The listed
    // rows of the wall face must be plain outline in all of them, whatever pattern lies between.
    for (const int x : {0, 21, 300, 1279}) {
        for (const int fy : {0, 1, 12, 62, 63}) EXPECT_EQ(CastleMapBuilder::_wall_face_pixel(x, fy), outline) << x << " " << fy;
    }
}

TEST(CastlePaintingTest, InnerFloorIsUntouchedAndCarpetFramesFollowTheirNeighbours) {
    // Single-colour tiles make anything painted on top of them visible as a changed pixel.
    auto floor_tile = engine::Image::create(32, 32, engine::Image::Format::RGBA8);
    floor_tile->fill({0.5F, 0.5F, 0.5F, 1.0F});
    auto carpet_tile = engine::Image::create(32, 32, engine::Image::Format::RGBA8);
    carpet_tile->fill({0.6F, 0.1F, 0.1F, 1.0F});
    maps::CellSet floor;
    for (int y = 10; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) floor.insert({x, y});
    }
    maps::CellSet carpet;
    carpet.insert({12, 12});  // alone
    // A run of three gives its middle cell carpet to the east and west, so no frame belongs on
    // those two sides.
    for (int x = 15; x < 18; ++x) carpet.insert({x, 15});
    const auto picture = CastleMapBuilder::paint_castle(floor, carpet, *floor_tile, *carpet_tile);
    const auto rows = picture->pixel_rows();
    const auto at = [&](Cell cell, int px, int py) { return rows[cell.y * 32 + py][static_cast<size_t>(cell.x * 32 + px)]; };
    const engine::Rgba8 grey = floor_tile->pixel_rows()[0][0];
    // Cell (14, 14) has floor on all sides and touches the carpet at (15, 15) only by a corner, so
    // no wall shade or frame may reach it. The samples run along its diagonal from lower left to
    // upper right.
    for (int p = 0; p < 32; p += 5) EXPECT_EQ(at({14, 14}, p, 31 - p), grey);
    const engine::Rgba8 dark{76, 23, 29, 255};
    const engine::Rgba8 gold{216, 138, 50, 255};
    // The frame begins with a dark line on the outermost pixel and has gold on the next one
    // inwards.
    EXPECT_EQ(at({12, 12}, 16, 0), dark);
    EXPECT_EQ(at({12, 12}, 16, 1), gold);
    EXPECT_EQ(at({12, 12}, 31, 16), dark);
    // Its corners are decided by the drawing order: the east border is drawn last.
    EXPECT_EQ(at({12, 12}, 31, 0), dark);
    // Pixel (0, 1) lies on both the gold row of the north border and the dark column of the west
    // border; dark wins there, and two pixels further in the gold shows again.
    EXPECT_EQ(at({12, 12}, 0, 1), dark);
    EXPECT_EQ(at({12, 12}, 2, 1), gold);
    // The middle of a run of three has borders only north and south.
    EXPECT_EQ(at({16, 15}, 0, 16), carpet_tile->pixel_rows()[0][0]);
    EXPECT_EQ(at({16, 15}, 16, 0), dark);
}

TEST(CastlePaintingTest, WallTopsDarkenWithDistanceToTheFloor) {
    auto tile = engine::Image::create(32, 32, engine::Image::Format::RGBA8);
    tile->fill({0.5F, 0.5F, 0.5F, 1.0F});
    maps::CellSet floor;
    floor.insert({20, 20});
    const auto picture = CastleMapBuilder::paint_castle(floor, {}, *tile, *tile);
    const auto rows = picture->pixel_rows();
    // A cell 10 away has the full 0.45 darkening, as the outer pattern.
    const int x = 5 * 32 + 10;
    // The sample is ten pixels inside cell (5, 20), fifteen columns west of the only floor cell,
    // so it stays clear of outlines at the cell's edge.
    const int y = 20 * 32 + 10;
    const engine::Color top = CastleMapBuilder::_wall_top_pixel(x, y);
    const engine::Rgba8 stored = rows[y][static_cast<size_t>(x)];
    // Darkening by 0.45 leaves a factor of 0.55: a red of 0.4 would be stored as about 0.22. The
    // tolerance is slightly less than one step of an 8 bit channel, 1/255.
    EXPECT_NEAR(stored.r / 255.0F, top.r * 0.55F, 0.003F);
    // A wall top west of the floor cell, 1 away: undarkened, outlined at the shared edge.
    const engine::Rgba8 edge = rows[20 * 32 + 16][static_cast<size_t>(19 * 32 + 31)];
    // This is the last pixel column of cell (19, 20), right beside the floor. The colour is the
    // wall face outline from above in bytes: 0.1059 * 255 is 27, 0.0824 * 255 is 21 and 0.1451 *
    // 255 is 37.
    EXPECT_EQ(edge, (engine::Rgba8{27, 21, 37, 255}));
}

TEST(CastleShaderTest, SceneryProgramsParseAndCompile) {
    maps_testing::expect_programs_compile({"Shaders/scenery_outline", "Shaders/torch_glow", "Shaders/castle_smog"});
}

}  // namespace
