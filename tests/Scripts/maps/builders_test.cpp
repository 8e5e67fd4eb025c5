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

using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using maps::Cell;
using maps::ForestMapBase;
using maps_testing::array_of;
using maps_testing::dictionary_of;
using maps_testing::image_of;

constexpr Cell PAD{4, 4};

class BuilderTest : public testing::Test {
protected:
    maps_testing::ScopedResourceDir res_{MK_RES_DIR};
    engine::LogCapture log_;
};

Cell vertex_of_canvas(Vector2 canvas) {
    const Vector2 v = (canvas - ForestMapBase::ISLAND_ORIGIN_PX) / 32.0F;
    return {static_cast<int>(std::round(v.x)), static_cast<int>(std::round(v.y))};
}

bool open_vertex(const Dictionary& record, Cell v) {
    return dictionary_of(record, "land").has(Variant(v)) && !dictionary_of(record, "water").has(Variant(v - PAD));
}

std::set<std::pair<int, int>> reachable_from(const Dictionary& record, Cell start) {
    std::set<std::pair<int, int>> seen{{start.x, start.y}};
    std::deque<Cell> queue{start};
    while (!queue.empty()) {
        const Cell at = queue.front();
        queue.pop_front();
        for (const Cell step : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            const Cell next = at + step;
            if (open_vertex(record, next) && seen.insert({next.x, next.y}).second) queue.push_back(next);
        }
    }
    return seen;
}

TEST_F(BuilderTest, SameZoneAndSeedGiveEqualRecordsAndPixels) {
    const Dictionary first = seeded_stage_map::build(0, 424242);
    const Dictionary second = seeded_stage_map::build(0, 424242);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(maps_testing::same_value(first, second));
    const Dictionary other = seeded_stage_map::build(0, 424243);
    ASSERT_FALSE(other.empty());
    EXPECT_NE(image_of(first.get("terrain"))->get_data(), image_of(other.get("terrain"))->get_data());
    EXPECT_TRUE(log_.contains(engine::LogLevel::Print, "Generated area 1 seed 424242 in "));
}

TEST_F(BuilderTest, CastleGroundsRecordHasTheCommonKeysAndNoFlag) {
    const Dictionary record = seeded_stage_map::build(0, 99);
    ASSERT_FALSE(record.empty());
    for (const char* key : {"terrain", "world_scale", "spawn", "chest", "props", "decals", "blockers", "seed",
                            "water_mask", "land", "water", "gate_base", "foliage", "pond_count", "coastline"}) {
        EXPECT_TRUE(record.has(key)) << key;
    }
    for (const char* flag : {"castle", "sewer", "cavern", "desert", "snow"}) EXPECT_FALSE(record.has(flag)) << flag;
    EXPECT_EQ(maps::stage_map_kind(record), maps::StageMapKind::Grounds);
    EXPECT_EQ(image_of(record.get("terrain"))->size(), engine::Vector2i(2048, 2048));
    EXPECT_DOUBLE_EQ(record.get("world_scale").as_real(), 2.5);
    EXPECT_EQ(record.get("seed").as_int(), 99);
    EXPECT_TRUE(record.get("coastline").as_array().empty());
}

TEST_F(BuilderTest, ZonesWithoutAGeneratorFailSoTheFixedLandscapeIsUsed) {
    for (int zone = 2; zone <= 4; ++zone) {
        log_.clear();
        EXPECT_TRUE(seeded_stage_map::build(zone, 17).empty());
        EXPECT_TRUE(log_.contains(engine::LogLevel::Error,
                                  "Seeded area " + std::to_string(zone + 1) + " generation failed for seed 17."));
    }
    EXPECT_TRUE(seeded_stage_map::build(7, 17).empty());
    EXPECT_TRUE(seeded_stage_map::build(-1, 17).empty());
}

TEST_F(BuilderTest, TheCanvasOutsideTheIslandIsSeaInTheMask) {
    const Dictionary record = seeded_stage_map::build(0, 31337);
    ASSERT_FALSE(record.empty());
    const auto mask = image_of(record.get("water_mask"));
    const auto rows = mask->pixel_rows();
    for (int y = 0; y < 2048; y += 7) {
        for (int x = 0; x < 2048; x += 7) {
            if (x >= 384 && x < 384 + 1280 && y >= 512 && y < 512 + 960) continue;
            const engine::Rgba8 p = rows[y][static_cast<size_t>(x)];
            ASSERT_EQ(p, (engine::Rgba8{255, 0, 0, 255})) << x << "," << y;
        }
    }
}

// Over many seeds: the exit and the treasure are reachable from the spawn over open land, blockers stand only on
// sea or pond art and never on open land, inner pond cells carry none, and no scenery stands on a road or the spawn.
TEST_F(BuilderTest, LayoutAndRecordInvariantsHoldOverManySeeds) {
    int built = 0;
    for (int64_t seed = 1; seed <= 40; ++seed) {
        ForestMapBase planner;
        const std::optional<maps::IslandLayout> layout = planner.layout_for(seed);
        if (!layout) continue;
        ForestMapBase builder;
        const Dictionary record = builder.build(seed);
        ASSERT_FALSE(record.empty()) << seed;
        ++built;

        const Cell spawn = vertex_of_canvas(record.get("spawn").as_vector2());
        EXPECT_EQ(spawn, layout->spawn + PAD);
        EXPECT_TRUE(ForestMapBase::walkable(record, (record.get("spawn").as_vector2() - Vector2(1024, 1024)) * 2.5F));
        const auto reached = reachable_from(record, spawn);
        const Cell chest = layout->clearing + PAD;
        EXPECT_TRUE(reached.count({chest.x, chest.y})) << "seed " << seed;
        const Cell gate{static_cast<int>(std::floor(layout->gate->center.x)) + PAD.x, 1 + PAD.y};
        EXPECT_TRUE(reached.count({gate.x, gate.y})) << "seed " << seed;
        const int dx = layout->spawn.x - layout->clearing.x;
        const int dy = layout->spawn.y - layout->clearing.y;
        EXPECT_GE(dx * dx + dy * dy, 81);

        const auto mask = image_of(record.get("water_mask"));
        std::set<std::pair<int, int>> blocked;
        for (const Variant& value : array_of(record, "blockers")) {
            const Dictionary& blocker = value.as_dictionary();
            EXPECT_EQ(blocker.get("kind").as_string(), "water");
            const Vector2 size = blocker.get("size").as_vector2() / 2.5F;
            EXPECT_FLOAT_EQ(size.y, 32.0F);
            const int n = static_cast<int>(std::lround(size.x / 32.0F));
            const Vector2 centre = (blocker.get("pixel").as_vector2() - ForestMapBase::ISLAND_ORIGIN_PX) / 32.0F;
            const int x0 = static_cast<int>(std::lround(centre.x - static_cast<float>(n - 1) / 2.0F));
            const int y = static_cast<int>(std::lround(centre.y));
            for (int x = x0; x < x0 + n; ++x) {
                blocked.insert({x, y});
                EXPECT_FALSE(open_vertex(record, {x, y})) << "seed " << seed;
                const int px = 384 + x * 32 + 1;
                const int py = 512 + y * 32 + 1;
                EXPECT_GT(mask->pixel_rows()[py][static_cast<size_t>(px)].r, 127) << "seed " << seed;
            }
        }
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
            if (detail.ground) continue;
            const Cell cell{static_cast<int>(std::round(detail.pos.x)), static_cast<int>(std::round(detail.pos.y))};
            EXPECT_FALSE(layout->roads.contains(cell)) << detail.kind << " seed " << seed;
            EXPECT_FALSE(cell == layout->spawn);
        }
        for (size_t i = 0; i < layout->foliage.size(); ++i) {
            const Cell cell = layout->foliage.cells()[i];
            if (ForestMapBase::is_tree(layout->foliage.values()[i])) {
                for (const Cell side : {Cell{1, 0}, Cell{0, 1}}) {
                    EXPECT_FALSE(ForestMapBase::is_tree(layout->foliage.at(cell + side))) << "seed " << seed;
                }
            }
            const bool square = layout->foliage.contains(cell + Cell{1, 0}) &&
                                layout->foliage.contains(cell + Cell{0, 1}) && layout->foliage.contains(cell + Cell{1, 1});
            EXPECT_FALSE(square) << "seed " << seed;
        }
    }
    EXPECT_GT(built, 0);
}

TEST_F(BuilderTest, CastleGroundsRingClustersShadowsAndPads) {
    for (int64_t seed = 100; seed < 112; ++seed) {
        maps::ForestMapGenerator generator;
        const Dictionary record = generator.build(seed);
        if (record.empty()) continue;
        const Vector2 chest = record.get("chest").as_vector2();
        std::set<int> directions;
        int trees_and_rocks = 0;
        for (const Variant& value : array_of(record, "props")) {
            const Dictionary& piece = value.as_dictionary();
            const std::string kind = piece.get("kind").as_string();
            if (ForestMapBase::is_tree(kind) ||
                ((kind == "rock" || kind == "rock_big") && piece.get("art_variant", "").as_string() != "stones")) {
                ++trees_and_rocks;
            }
            if (!piece.has("treasure_grove")) continue;
            EXPECT_EQ(kind, "tree");
            EXPECT_FALSE(piece.get("flip").as_bool());
            EXPECT_NEAR(piece.get("size").as_vector2().x, 106.05F, 1e-3F);
            EXPECT_NEAR(piece.get("size").as_vector2().y, 148.05F, 1e-3F);
            EXPECT_NEAR(piece.get("collision").as_vector2().x, 27.3F, 1e-3F);
            EXPECT_NEAR(piece.get("collision").as_vector2().y, 16.8F, 1e-3F);
            Vector2 offset = piece.get("pixel").as_vector2() - chest;
            if (offset.y < 0.0F) offset.y /= 0.8F;  // undo the flattening of the north half
            EXPECT_NEAR(std::hypot(offset.x, offset.y), 108.8F, 1e-2F);
            const double slot = std::atan2(offset.y, offset.x) / (std::numbers::pi / 6.0);
            EXPECT_NEAR(slot, std::round(slot), 1e-3);
            EXPECT_TRUE(directions.insert(static_cast<int>(std::lround(slot) + 12) % 12).second);
        }
        for (const Variant& value : array_of(record, "clusters")) {
            EXPECT_LE(value.as_dictionary().get("count").as_int(), 4);
            EXPECT_LE(value.as_dictionary().get("trees").as_int(), 2);
        }
        EXPECT_EQ(record.get("shadow_count").as_int(), trees_and_rocks);
        std::vector<Vector2> pads;
        for (const Variant& value : array_of(record, "decals")) {
            const Dictionary& decal = value.as_dictionary();
            if (decal.get("kind").as_string().starts_with("lilypad")) pads.push_back(decal.get("pixel").as_vector2());
        }
        EXPECT_EQ(static_cast<int64_t>(pads.size()), record.get("lilypad_count").as_int());
        EXPECT_LE(pads.size(), 5U);
        if (record.get("pond_count").as_int() == 0) {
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
        maps_testing::ScopedResourceDir use(res.path());
        engine::LogCapture log;
        EXPECT_TRUE(seeded_stage_map::build(0, 5).empty()) << c.error;
        const std::vector<std::string> errors = log.texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 2U) << c.error;
        EXPECT_TRUE(errors[0].starts_with(c.error)) << errors[0];
        EXPECT_EQ(errors[1], "Seeded area 1 generation failed for seed 5.");
    }
}

// A builder with a hand-made plan, over a details folder whose picture sizes the test chooses.
class PlannedBuilder : public ForestMapBase {
public:
    explicit PlannedBuilder(std::string extra_detail = "") : extra_detail_(std::move(extra_detail)) {}

    std::optional<maps::IslandLayout> layout_for(int64_t seed) override {
        maps::IslandLayout layout;
        layout.seed = seed;
        layout.clearing = {16, 10};
        layout.spawn = {4, 4};
        layout.land = maps::ForestIsland::land_vertices(GRID, seed);
        for (int x = 2; x <= 12; ++x) layout.roads.insert({x, 4});
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) layout.water.insert({25 + dx, 15 + dy});
        }
        layout.pond_centers.push_back({25, 15});
        layout.props.push_back({"log", {20, 15}, false, {0, 0}, 1.12F, false, true});
        layout.details.push_back({"crate", {10, 10}, false, false, 1.0F, false});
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
    void SetUp() override {
        res_.copy_baked("new map tileset/forest_ground_clean.png");
        res_.copy_baked("new map tileset/forest_water_clean.png");
        res_.put_picture("new map tileset/details/crate.png", 40, 56);
        res_.put_picture("new map tileset/details/fence.png", 30, 10);
        res_.put_picture("new map tileset/details/grass_0.png", 6, 6);
    }
    const Dictionary* piece(const Dictionary& record, const char* list, const std::string& kind, int nth = 0) {
        for (const Variant& value : array_of(record, list)) {
            if (value.as_dictionary().get("kind").as_string() == kind && nth-- == 0) return &value.as_dictionary();
        }
        return nullptr;
    }

    maps_testing::TempResources res_;
};

TEST_F(PlannedBuildTest, SizesAreDisplaySizesTimesTheWorldScale) {
    maps_testing::ScopedResourceDir use(res_.path());
    PlannedBuilder builder;
    ASSERT_TRUE(builder.load_assets());
    EXPECT_EQ(builder.detail_display_size("crate"), Vector2(20, 28));
    EXPECT_FLOAT_EQ(builder.detail_display_size("fence").x, 46.0F);
    const Dictionary record = builder.build(7);
    ASSERT_FALSE(record.empty());
    const Dictionary* log = piece(record, "props", "log");
    ASSERT_NE(log, nullptr);
    EXPECT_NEAR(log->get("size").as_vector2().x, 184.632F, 1e-3F);
    EXPECT_NEAR(log->get("size").as_vector2().y, 79.968F, 1e-3F);
    EXPECT_NEAR(log->get("collision").as_vector2().x, 150.528F, 1e-3F);
    EXPECT_NEAR(log->get("collision").as_vector2().y, 28.224F, 1e-3F);
    const Dictionary* crate = piece(record, "props", "crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->get("size").as_vector2(), Vector2(50, 70));
    EXPECT_NEAR(crate->get("collision").as_vector2().x, 40.0F, 1e-4F);
    EXPECT_NEAR(crate->get("collision").as_vector2().y, 24.5F, 1e-4F);
    EXPECT_EQ(crate->get("texture").as_string(), "new map tileset/details/crate.png");
    const Dictionary* small = piece(record, "props", "crate", 1);
    ASSERT_NE(small, nullptr);
    EXPECT_NEAR(small->get("size").as_vector2().y, 50.0F, 1e-3F);
    EXPECT_FLOAT_EQ(small->get("collision").as_vector2().y, 18.0F);
    const Dictionary* fence = piece(record, "props", "fence");
    ASSERT_NE(fence, nullptr);
    EXPECT_NEAR(fence->get("size").as_vector2().x, 115.0F, 1e-3F);
    EXPECT_TRUE(fence->get("flip").as_bool());
    EXPECT_NE(piece(record, "decals", "grass_0"), nullptr);
    EXPECT_EQ(piece(record, "props", "grass_0"), nullptr);
}

TEST_F(PlannedBuildTest, ADetailWithoutItsPictureFailsTheBuildByName) {
    maps_testing::ScopedResourceDir use(res_.path());
    engine::LogCapture log;
    EXPECT_TRUE(PlannedBuilder("mushroom_2").build(7).empty());
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"Missing forest detail art: mushroom_2. Run tools/bake_forest_details before "
                                       "generating the forest island."});
}

TEST_F(PlannedBuildTest, WithoutAGatePlanTheGateBaseIsInfinite) {
    maps_testing::ScopedResourceDir use(res_.path());
    const Dictionary record = PlannedBuilder().build(7);
    ASSERT_FALSE(record.empty());
    const Vector2 gate = record.get("gate_base").as_vector2();
    EXPECT_TRUE(std::isinf(gate.x) && gate.x > 0);
    EXPECT_TRUE(std::isinf(gate.y) && gate.y > 0);
}

TEST_F(PlannedBuildTest, PondEdgesCarryBlockersAndWalkabilityStopsAtTheWater) {
    maps_testing::ScopedResourceDir use(res_.path());
    const Dictionary record = PlannedBuilder().build(7);
    ASSERT_FALSE(record.empty());
    const auto world = [](Cell vertex) {
        return (ForestMapBase::ISLAND_ORIGIN_PX + vertex.to_vector2() * 32.0F - Vector2(1024, 1024)) * 2.5F;
    };
    // Pond cells 24..26 × 14..16; vertex (28, 17) is the cell (24, 13) just above the pond.
    EXPECT_TRUE(ForestMapBase::walkable(record, world({28, 17})));
    EXPECT_FALSE(ForestMapBase::walkable(record, world({28, 18})));
    EXPECT_FALSE(ForestMapBase::walkable(record, world({28, 17}), 40.0F));
    bool centre_blocked = false;
    bool edge_blocked = false;
    for (const Variant& value : array_of(record, "blockers")) {
        const Dictionary& blocker = value.as_dictionary();
        const Vector2 centre = (blocker.get("pixel").as_vector2() - ForestMapBase::ISLAND_ORIGIN_PX) / 32.0F;
        const float half = (blocker.get("size").as_vector2().x / 2.5F / 32.0F - 1.0F) / 2.0F;
        const auto row = [&](int y, float x) {
            return std::lround(centre.y) == y && centre.x - half <= x + 1e-3F && x <= centre.x + half + 1e-3F;
        };
        centre_blocked = centre_blocked || row(19, 29.0F);
        edge_blocked = edge_blocked || row(18, 28.0F);
    }
    EXPECT_TRUE(edge_blocked);
    EXPECT_FALSE(centre_blocked);
}

}  // namespace
