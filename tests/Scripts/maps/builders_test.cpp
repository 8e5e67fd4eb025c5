// The builder table, the base island generator and the Castle grounds generator against the baked map art.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <set>

#include "Scripts/maps/outdoor/forest_map_base.h"
#include "Scripts/maps/outdoor/forest_map_generator.h"
#include "Scripts/maps/outdoor/seeded_stage_map.h"
#include "engine/core/log.h"
#include "map_fixtures.h"

namespace {

using engine::Vector2;
using maps::Cell;
using maps::ForestMapBase;
using maps::MapPiece;
using maps::StageMapRecord;

// Builds outdoor stage records from seeds and from one hand-made plan, then checks them against
// those plans and the picture files. Several coordinate systems meet here: a layout cell plus PAD
// is a record vertex, a vertex times 32 plus the island origin is a canvas pixel, and a canvas
// pixel minus 1024, times 2.5, is a world offset. Layout cell (4, 4) is therefore vertex (8, 8). A
// resource directory has to be in place before a builder runs, so a fixture or the test itself
// sets one up first, and expected failures are read back from a captured log.
constexpr Cell PAD{4, 4};

// Members are constructed in order and destroyed in reverse, so the resource directory is set
// before the log capture begins and outlives it.
class BuilderTest : public testing::Test {
protected:
    maps_testing::ScopedResourceDir res_{MK_RES_DIR};
    engine::LogCapture log_;
};

using maps_testing::open_vertex;
using maps_testing::reachable_from;
using maps_testing::vertex_of_canvas;

// The third build uses the next seed, so a generator that ignored its seed would pass the equality
// check but fail on the terrain bytes. Zone 0 appears in the log as area 1, because the message
// counts areas from one.
TEST_F(BuilderTest, SameZoneAndSeedGiveEqualRecordsAndPixels) {
    const std::optional<StageMapRecord> first = seeded_stage_map::build(0, 424242);
    const std::optional<StageMapRecord> second = seeded_stage_map::build(0, 424242);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(maps_testing::same_record(*first, *second));
    const std::optional<StageMapRecord> other = seeded_stage_map::build(0, 424243);
    ASSERT_TRUE(other);
    EXPECT_NE(first->terrain->get_data(), other->terrain->get_data());
    EXPECT_TRUE(log_.contains(engine::LogLevel::Print, "Generated area 1 seed 424242 in "));
}

TEST_F(BuilderTest, CastleGroundsRecordIsAGroundsIslandWithTheCommonParts) {
    const std::optional<StageMapRecord> record = seeded_stage_map::build(0, 99);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, maps::StageMapKind::Grounds);
    EXPECT_EQ(record->terrain->size(), engine::Vector2i(2048, 2048));
    EXPECT_EQ(record->water_mask->size(), engine::Vector2i(2048, 2048));
    EXPECT_FLOAT_EQ(record->world_scale, 2.5F);
    EXPECT_EQ(record->seed, 99);
    // A plan without a gate gives an infinite gate base, so finite coordinates show that this
    // zone's plan has one.
    EXPECT_TRUE(std::isfinite(record->gate_base.x) && std::isfinite(record->gate_base.y));
    EXPECT_FALSE(record->props.empty());
    EXPECT_FALSE(record->decals.empty());
    EXPECT_FALSE(record->blockers.empty());
    EXPECT_FALSE(record->land.empty());
    // The floor cells and the gate block belong to castle records; a grounds record leaves both
    // unset.
    EXPECT_TRUE(record->floor.empty());
    EXPECT_FALSE(record->gate_block);
}

TEST_F(BuilderTest, ZonesOutsideTheTableHaveNoBuilder) {
    for (const int zone : {7, -1}) {
        // Clearing the capture means the error found below has to come from the current zone and
        // not from the pass before it.
        log_.clear();
        EXPECT_FALSE(seeded_stage_map::build(zone, 17));
        EXPECT_TRUE(log_.contains(engine::LogLevel::Error, "No stage map builder for zone " + std::to_string(zone) + "."));
    }
}

TEST_F(BuilderTest, TheCanvasOutsideTheIslandIsSeaInTheMask) {
    const std::optional<StageMapRecord> record = seeded_stage_map::build(0, 31337);
    ASSERT_TRUE(record);
    const auto rows = record->water_mask->pixel_rows();
    // A step of 7 shares no factor with the 32 pixel cell, so the samples fall on changing offsets
    // inside the cells while visiting about one pixel in 49.
    for (int y = 0; y < 2048; y += 7) {
        for (int x = 0; x < 2048; x += 7) {
            // Skips the island rectangle of 40 by 30 cells: x from 384 to 1663 and y from 512 to
            // 1471. Everything sampled outside it must be pure red, which is how the mask stores
            // sea.
            if (x >= 384 && x < 384 + 1280 && y >= 512 && y < 512 + 960) continue;
            const engine::Rgba8 p = rows[y][static_cast<size_t>(x)];
            ASSERT_EQ(p, (engine::Rgba8{255, 0, 0, 255})) << x << "," << y;
        }
    }
}

// Over many seeds: the exit and the treasure are reachable from the spawn over open land, blockers stand only on
// sea or pond art and never on open land, inner pond cells carry none, and no scenery stands on a road or the spawn.
TEST_F(BuilderTest, LayoutAndRecordInvariantsHoldOverManySeeds) {
    // Counts the seeds that gave a plan. Without the check on it at the end, the test would pass
    // with nothing examined if each seed were skipped.
    int built = 0;
    for (int64_t seed = 1; seed <= 40; ++seed) {
        ForestMapBase planner;
        // The plan comes from one object and the record from another, so the comparison relies on
        // equal seeds giving equal plans. A seed without a plan is skipped, but a seed with one
        // must also build.
        const std::optional<maps::IslandLayout> layout = planner.layout_for(seed);
        if (!layout) continue;
        ForestMapBase builder;
        const std::optional<StageMapRecord> built_record = builder.build(seed);
        ASSERT_TRUE(built_record) << seed;
        const StageMapRecord& record = *built_record;
        ++built;

        const Cell spawn = vertex_of_canvas(record.spawn);
        EXPECT_EQ(spawn, layout->spawn + PAD);
        // walkable() takes a world offset from the canvas centre, hence the subtraction of 1024
        // and the scale of 2.5. Canvas (1056, 1024) becomes world (80, 0), one cell to the east.
        EXPECT_TRUE(ForestMapBase::walkable(record, (record.spawn - Vector2(1024, 1024)) * 2.5F));
        const auto reached = reachable_from(record, spawn);
        const Cell chest = layout->clearing + PAD;
        EXPECT_TRUE(reached.count({chest.x, chest.y})) << "seed " << seed;
        // The gate centre may be fractional in x, so it is floored to a cell before the padding is
        // added. A centre at x 20.5 gives vertex (24, 5): 20 + 4 across, and row 1 + 4 down.
        const Cell gate{static_cast<int>(std::floor(layout->gate->center.x)) + PAD.x, 1 + PAD.y};
        EXPECT_TRUE(reached.count({gate.x, gate.y})) << "seed " << seed;
        const int dx = layout->spawn.x - layout->clearing.x;
        const int dy = layout->spawn.y - layout->clearing.y;
        // Compares squared distances, so 81 means at least 9 cells between spawn and clearing. An
        // offset of (9, 0) just passes, while (6, 6) gives 72 and fails.
        EXPECT_GE(dx * dx + dy * dy, 81);

        const auto& mask = record.water_mask;
        std::set<std::pair<int, int>> blocked;
        for (const maps::MapBlocker& blocker : record.blockers) {
            EXPECT_EQ(blocker.kind, "water");
            // Blocker sizes are in world units but their positions are canvas pixels. Dividing by
            // 2.5 brings both to one scale, where a row is one cell, 32 pixels, high.
            const Vector2 size = blocker.size / 2.5F;
            EXPECT_FLOAT_EQ(size.y, 32.0F);
            const int n = static_cast<int>(std::lround(size.x / 32.0F));
            const Vector2 centre = (blocker.pixel - ForestMapBase::ISLAND_ORIGIN_PX) / 32.0F;
            // A blocker can cover a run of n vertices and stores only the middle of the run. With
            // n = 3 and a centre at 6, the first vertex is 6 - 1 = 5 and the loop visits 5, 6 and
            // 7. An even run has its centre halfway between two vertices, and subtracting (n - 1)
            // / 2 still lands on a whole number.
            const int x0 = static_cast<int>(std::lround(centre.x - static_cast<float>(n - 1) / 2.0F));
            const int y = static_cast<int>(std::lround(centre.y));
            for (int x = x0; x < x0 + n; ++x) {
                blocked.insert({x, y});
                EXPECT_FALSE(open_vertex(record, {x, y})) << "seed " << seed;
                // Samples the mask one pixel right of and below the vertex; a red value above 127
                // counts as water.
                const int px = 384 + x * 32 + 1;
                const int py = 512 + y * 32 + 1;
                EXPECT_GT(mask->pixel_rows()[py][static_cast<size_t>(px)].r, 127) << "seed " << seed;
            }
        }
        // A pond cell is inner when all eight cells around it are water too. In a 3 by 3 pond that
        // is the middle cell alone. The cells around it already stop the player, so it must not
        // carry a blocker.
        for (const Cell pond : layout->water) {
            bool inner = true;
            for (int oy = -1; oy <= 1; ++oy) {
                for (int ox = -1; ox <= 1; ++ox) inner = inner && layout->water.contains(pond + Cell{ox, oy});
            }
            if (inner) {
                EXPECT_FALSE(blocked.count({pond.x + PAD.x, pond.y + PAD.y})) << "seed " << seed;
            }
        }

        for (const maps::LayoutProp& prop : layout->props) {
            EXPECT_FALSE(layout->roads.contains(prop.cell)) << prop.kind << " seed " << seed;
            EXPECT_FALSE(prop.cell == layout->spawn);
        }
        for (const maps::LayoutDetail& detail : layout->details) {
            // Ground details lie flat and may cover a road, so just the standing ones are checked.
            if (detail.ground) continue;
            // Detail positions can be fractional and are assigned to the nearest cell, so 9.6
            // belongs to cell 10.
            const Cell cell{static_cast<int>(std::round(detail.pos.x)), static_cast<int>(std::round(detail.pos.y))};
            EXPECT_FALSE(layout->roads.contains(cell)) << detail.kind << " seed " << seed;
            EXPECT_FALSE(cell == layout->spawn);
        }
        for (size_t i = 0; i < layout->foliage.size(); ++i) {
            // cells() and values() are parallel lists: index i names a cell in one and the kind
            // growing there in the other.
            const Cell cell = layout->foliage.cells()[i];
            if (ForestMapBase::is_tree(layout->foliage.values()[i])) {
                // Looking right and down is enough, because a pair of neighbouring trees is met
                // from its left or upper member.
                for (const Cell side : {Cell{1, 0}, Cell{0, 1}}) {
                    EXPECT_FALSE(ForestMapBase::is_tree(layout->foliage.at(cell + side))) << "seed " << seed;
                }
            }
            // The current cell is taken as the upper left corner of a 2 by 2 block, so any full
            // block is found from that corner, whatever kinds of foliage fill it.
            const bool square = layout->foliage.contains(cell + Cell{1, 0}) &&
                                layout->foliage.contains(cell + Cell{0, 1}) && layout->foliage.contains(cell + Cell{1, 1});
            EXPECT_FALSE(square) << "seed " << seed;
        }
    }
    EXPECT_GT(built, 0);
}

// Checks what the Castle grounds generator adds to the base island: the ring of trees around the
// chest, small clusters, shadows and lily pads.
TEST_F(BuilderTest, CastleGroundsRingClustersShadowsAndPads) {
    for (int64_t seed = 100; seed < 112; ++seed) {
        maps::ForestMapGenerator generator;
        const std::optional<StageMapRecord> built = generator.build(seed);
        if (!built) continue;
        const StageMapRecord& record = *built;
        const Vector2 chest = record.chest;
        std::set<int> directions;
        int trees_and_rocks = 0;
        for (const MapPiece& piece : record.props) {
            const std::string& kind = piece.kind;
            // Recounts the pieces that cast a shadow, for comparison with shadow_count: trees, and
            // rocks of both sizes unless they are drawn with the "stones" variant.
            if (ForestMapBase::is_tree(kind) ||
                ((kind == "rock" || kind == "rock_big") && piece.art_variant != "stones")) {
                ++trees_and_rocks;
            }
            if (!piece.treasure_grove) continue;
            EXPECT_EQ(kind, "tree");
            EXPECT_FALSE(piece.flip);
            EXPECT_NEAR(piece.size.x, 106.05F, 1e-3F);
            EXPECT_NEAR(piece.size.y, 148.05F, 1e-3F);
            EXPECT_NEAR(piece.collision.x, 27.3F, 1e-3F);
            EXPECT_NEAR(piece.collision.y, 16.8F, 1e-3F);
            // The grove is a circle of radius 108.8 canvas pixels around the chest, squeezed to
            // 0.8 in its north half. A tree due north stands at (0, -87.04), and dividing by 0.8
            // restores -108.8, so both halves can be tested against one radius and one set of
            // angles.
            Vector2 offset = piece.pixel - chest;
            if (offset.y < 0.0F) offset.y /= 0.8F;  // undo the flattening of the north half
            EXPECT_NEAR(std::hypot(offset.x, offset.y), 108.8F, 1e-2F);
            // Expresses the angle in steps of 30 degrees, so a tree on one of the twelve
            // directions gives a whole number.
            const double slot = std::atan2(offset.y, offset.x) / (std::numbers::pi / 6.0);
            EXPECT_NEAR(slot, std::round(slot), 1e-3);
            // atan2 can report due west as slot 6 or -6. Adding 12 and taking the remainder maps
            // both to 6, and for example -3 to 9. insert() reports false for a direction already
            // used, so two trees in one direction fail.
            EXPECT_TRUE(directions.insert(static_cast<int>(std::lround(slot) + 12) % 12).second);
        }
        for (const maps::MapCluster& cluster : record.clusters) {
            EXPECT_LE(cluster.count, 4);
            EXPECT_LE(cluster.trees, 2);
        }
        EXPECT_EQ(record.shadow_count, trees_and_rocks);
        std::vector<Vector2> pads;
        for (const MapPiece& decal : record.decals) {
            if (decal.kind.starts_with("lilypad")) pads.push_back(decal.pixel);
        }
        // The stored count must match the decals really placed. There are at most five pads, none
        // without a pond, and any two are at least 42 canvas pixels apart.
        EXPECT_EQ(static_cast<int>(pads.size()), record.lilypad_count);
        EXPECT_LE(pads.size(), 5U);
        if (record.pond_count == 0) {
            EXPECT_TRUE(pads.empty());
        }
        for (size_t i = 0; i < pads.size(); ++i) {
            for (size_t j = i + 1; j < pads.size(); ++j) {
                EXPECT_GE(std::hypot(pads[i].x - pads[j].x, pads[i].y - pads[j].y), 42.0F);
            }
        }
    }
}

// Missing or wrong packaged art: the builder names the bake tool and the table adds its own line.
TEST(BuilderArtTest, MissingArtGivesTheEmptyRecordWithBothLines) {
    struct Case {
        std::vector<std::string> baked;
        bool small_atlas;
        std::string error;
    };
    // The rows supply the art step by step, so each one stops at a different check: ground, water,
    // details, then undergrowth or woodland. The second row has a ground atlas of only 256 by 256,
    // which must be reported just like a missing one.
    const std::vector<Case> cases{
        {{}, false, "Run tools/bake_forest_tiles before generating the forest island."},
        {{"new map tileset/forest_water_clean.png", "new map tileset/details"}, true,
         "Run tools/bake_forest_tiles before generating the forest island."},
        {{"new map tileset/forest_ground_clean.png"}, false,
         "Run tools/bake_forest_water before generating the forest island."},
        {{"new map tileset/forest_ground_clean.png", "new map tileset/forest_water_clean.png"}, false,
         "Run tools/bake_forest_details before generating the forest island."},
        {{"new map tileset/forest_ground_clean.png", "new map tileset/forest_water_clean.png",
          "new map tileset/details", "new map tileset/woodland"},
         false, "Missing Castle grounds undergrowth art: "},
        {{"new map tileset/forest_ground_clean.png", "new map tileset/forest_water_clean.png",
          "new map tileset/details", "new map tileset/undergrowth"},
         false, "Missing Castle grounds woodland art: "},
    };
    for (const Case& c : cases) {
        maps_testing::TempResources res;
        for (const std::string& path : c.baked) res.copy_baked(path);
        if (c.small_atlas) res.put_picture("new map tileset/forest_ground_clean.png", 256, 256);
        // Declared after res, so it is destroyed before the temporary folder it points to.
        maps_testing::ScopedResourceDir use(res.path());
        engine::LogCapture log;
        EXPECT_FALSE(seeded_stage_map::build(0, 5)) << c.error;
        const std::vector<std::string> errors = log.texts(engine::LogLevel::Error);
        // Exactly two lines are expected, the builder's own first and the table's second. The
        // first is compared by its beginning, since the undergrowth and woodland messages go on
        // after the colon.
        ASSERT_EQ(errors.size(), 2U) << c.error;
        EXPECT_TRUE(errors[0].starts_with(c.error)) << errors[0];
        EXPECT_EQ(errors[1], "Seeded area 1 generation failed for seed 5.");
    }
}

// A builder with a hand-made plan, over a details folder whose picture sizes the test chooses.
class PlannedBuilder : public ForestMapBase {
public:
    // The optional extra detail lets a test ask for a kind that has no picture in the folder.
    explicit PlannedBuilder(std::string extra_detail = "") : extra_detail_(std::move(extra_detail)) {}

    // build() takes its plan from this override, so sizes and positions are known in advance and
    // do not depend on the seed; only the land outline still uses it. The gate is left unset on
    // purpose for the infinite gate base test.
    std::optional<maps::IslandLayout> layout_for(int64_t seed) override {
        maps::IslandLayout layout;
        layout.seed = seed;
        layout.clearing = {16, 10};
        layout.spawn = {4, 4};
        layout.land = maps::ForestIsland::land_vertices(GRID, seed);
        for (int x = 2; x <= 12; ++x) layout.roads.insert({x, 4});
        // A pond of 3 by 3 cells around (25, 15), the smallest square with an inner cell.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) layout.water.insert({25 + dx, 15 + dy});
        }
        layout.pond_centers.push_back({25, 15});
        layout.props.push_back({"log", {20, 15}, false, {0, 0}, 1.12F, false, true});
        layout.details.push_back({"crate", {10, 10}, false, false, 1.0F, false});
        // The crate is shown 28 pixels high, so a scale of 20/28 makes this second one 20 pixels
        // high.
        layout.details.push_back({"crate", {11, 12}, false, false, 20.0F / 28.0F, false});
        layout.details.push_back({"fence", {12, 12}, true, false, 1.0F, false});
        layout.details.push_back({"grass_0", {8, 8}, false, true, 1.0F, false});
        if (!extra_detail_.empty()) layout.details.push_back({extra_detail_, {9, 8}, false, true, 1.0F, false});
        return layout;
    }

private:
    std::string extra_detail_;
};

class PlannedBuildTest : public testing::Test {
protected:
    // Provides only what the base builder needs, with no undergrowth or woodland art. The picture
    // sizes are the inputs of the size calculations in the tests, so changing one changes the
    // expected numbers.
    void SetUp() override {
        res_.copy_baked("new map tileset/forest_ground_clean.png");
        res_.copy_baked("new map tileset/forest_water_clean.png");
        res_.put_picture("new map tileset/details/crate.png", 40, 56);
        res_.put_picture("new map tileset/details/fence.png", 30, 10);
        res_.put_picture("new map tileset/details/grass_0.png", 6, 6);
    }
    // Finds the nth piece of a kind, counting from zero in list order. nth is lowered only on a
    // matching kind, because && stops at the first false operand. The pointer refers into the
    // given list and is valid only as long as that list; it is null when there are too few
    // matches.
    static const MapPiece* piece(const std::vector<MapPiece>& list, const std::string& kind, int nth = 0) {
        for (const MapPiece& value : list) {
            if (value.kind == kind && nth-- == 0) return &value;
        }
        return nullptr;
    }

    maps_testing::TempResources res_;
};

TEST_F(PlannedBuildTest, SizesAreDisplaySizesTimesTheWorldScale) {
    maps_testing::ScopedResourceDir use(res_.path());
    PlannedBuilder builder;
    // Loaded by hand because the display sizes are asked for before build() runs.
    ASSERT_TRUE(builder.load_assets());
    EXPECT_EQ(builder.detail_display_size("crate"), Vector2(20, 28));
    EXPECT_FLOAT_EQ(builder.detail_display_size("fence").x, 46.0F);
    const std::optional<StageMapRecord> record = builder.build(7);
    ASSERT_TRUE(record);
    const MapPiece* log = piece(record->props, "log");
    ASSERT_NE(log, nullptr);
    // The log's plan scale of 1.12 times the world scale of 2.5 is 2.8, so 184.632 by 79.968 world
    // units stand for an unscaled 65.94 by 28.56.
    EXPECT_NEAR(log->size.x, 184.632F, 1e-3F);
    EXPECT_NEAR(log->size.y, 79.968F, 1e-3F);
    EXPECT_NEAR(log->collision.x, 150.528F, 1e-3F);
    EXPECT_NEAR(log->collision.y, 28.224F, 1e-3F);
    const MapPiece* crate = piece(record->props, "crate");
    ASSERT_NE(crate, nullptr);
    // The 40 by 56 picture is shown at half size, 20 by 28, and the world scale makes that 50 by
    // 70. The collision box is 0.8 of the width and 0.35 of the height: 40 by 24.5.
    EXPECT_EQ(crate->size, Vector2(50, 70));
    EXPECT_NEAR(crate->collision.x, 40.0F, 1e-4F);
    EXPECT_NEAR(crate->collision.y, 24.5F, 1e-4F);
    EXPECT_EQ(crate->texture, "new map tileset/details/crate.png");
    const MapPiece* small = piece(record->props, "crate", 1);
    ASSERT_NE(small, nullptr);
    EXPECT_NEAR(small->size.y, 50.0F, 1e-3F);
    // The small crate is 50 units high, and 0.35 of that would be 17.5; the expected 18 shows that
    // collision height has a lower limit.
    EXPECT_FLOAT_EQ(small->collision.y, 18.0F);
    const MapPiece* fence = piece(record->props, "fence");
    ASSERT_NE(fence, nullptr);
    EXPECT_NEAR(fence->size.x, 115.0F, 1e-3F);
    EXPECT_TRUE(fence->flip);
    // A ground detail goes to the decals and must not appear among the standing props as well.
    EXPECT_NE(piece(record->decals, "grass_0"), nullptr);
    EXPECT_EQ(piece(record->props, "grass_0"), nullptr);
}

TEST_F(PlannedBuildTest, ADetailWithoutItsPictureFailsTheBuildByName) {
    maps_testing::ScopedResourceDir use(res_.path());
    engine::LogCapture log;
    EXPECT_FALSE(PlannedBuilder("mushroom_2").build(7));
    // The builder is called directly and not through the zone table, so its own line is the only
    // error.
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"Missing forest detail art: mushroom_2. Run tools/bake_forest_details before "
                                       "generating the forest island."});
}

TEST_F(PlannedBuildTest, WithoutAGatePlanTheGateBaseIsInfinite) {
    maps_testing::ScopedResourceDir use(res_.path());
    const std::optional<StageMapRecord> record = PlannedBuilder().build(7);
    ASSERT_TRUE(record);
    const Vector2 gate = record->gate_base;
    EXPECT_TRUE(std::isinf(gate.x) && gate.x > 0);
    EXPECT_TRUE(std::isinf(gate.y) && gate.y > 0);
}

TEST_F(PlannedBuildTest, PondEdgesCarryBlockersAndWalkabilityStopsAtTheWater) {
    maps_testing::ScopedResourceDir use(res_.path());
    const std::optional<StageMapRecord> built = PlannedBuilder().build(7);
    ASSERT_TRUE(built);
    const StageMapRecord& record = *built;
    // Turns a record vertex into a world offset. Vertex (28, 17) is canvas pixel (1280, 1056),
    // which is world (640, 80).
    const auto world = [](Cell vertex) {
        return (ForestMapBase::ISLAND_ORIGIN_PX + vertex.to_vector2() * 32.0F - Vector2(1024, 1024)) * 2.5F;
    };
    // Pond cells 24..26 × 14..16; vertex (28, 17) is the cell (24, 13) just above the pond.
    EXPECT_TRUE(ForestMapBase::walkable(record, world({28, 17})));
    EXPECT_FALSE(ForestMapBase::walkable(record, world({28, 18})));
    // A radius of 40 world units is half a cell, enough to make the same point fail because of the
    // water one row below.
    EXPECT_FALSE(ForestMapBase::walkable(record, world({28, 17}), 40.0F));
    bool centre_blocked = false;
    bool edge_blocked = false;
    for (const maps::MapBlocker& blocker : record.blockers) {
        const Vector2 centre = (blocker.pixel - ForestMapBase::ISLAND_ORIGIN_PX) / 32.0F;
        // Distance in cells from the middle of the blocker to its outermost vertices: a width of
        // 240 is 3 cells, so half is 1. The row lambda uses it to ask whether a vertex is covered,
        // with a small tolerance for rounding.
        const float half = (blocker.size.x / 2.5F / 32.0F - 1.0F) / 2.0F;
        const auto row = [&](int y, float x) {
            return std::lround(centre.y) == y && centre.x - half <= x + 1e-3F && x <= centre.x + half + 1e-3F;
        };
        // Vertex (29, 19) is the pond's inner cell (25, 15) plus PAD, and (28, 18) is its corner
        // cell (24, 14) plus PAD.
        centre_blocked = centre_blocked || row(19, 29.0F);
        edge_blocked = edge_blocked || row(18, 28.0F);
    }
    EXPECT_TRUE(edge_blocked);
    EXPECT_FALSE(centre_blocked);
}

}  // namespace
