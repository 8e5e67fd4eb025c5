// Development builds: one picture of every zone's map under the build folder (maps/zone_<n>.png) and of every
// scenery plan (maps/plan_<name>.png), to look at.

#ifdef MK_DEV_TOOLS

#include <gtest/gtest.h>

#include <filesystem>

#include "../../engine/core/output_folder.h"
#include "Scripts/maps/outdoor/map_preview.h"
#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "engine/core/log.h"
#include "map_fixtures.h"

namespace {

// The radial island as a record to draw: its floor and its props at the fixed maps' scale.
maps::StageMapRecord drawn_record(const engine::Dictionary& island) {
    maps::StageMapRecord record;
    record.terrain = maps_testing::image_of(island.get("terrain"));
    record.world_scale = 2.0F;
    for (const engine::Variant& value : maps_testing::array_of(island, "props")) {
        const engine::Dictionary& prop = value.as_dictionary();
        maps::MapPiece piece;
        piece.kind = prop.get("kind").as_string();
        piece.pixel = prop.get("pixel").as_vector2();
        piece.size = prop.get("size").as_vector2();
        piece.flip = prop.get("flip", false).as_bool();
        record.props.push_back(std::move(piece));
    }
    return record;
}

TEST(MapPreviewTest, EveryZoneRendersToAPicture) {
    maps_testing::ScopedResourceDir use(MK_RES_DIR);
    engine::LogCapture quiet;  // the zones without a generator report their fallback
    const std::filesystem::path folder = engine::testing::output_folder("maps");
    for (int zone = 0; zone < 5; ++zone) {
        const auto picture = map_preview::render_zone(zone, 2024 + zone);
        ASSERT_NE(picture, nullptr) << zone;
        EXPECT_EQ(picture->size(), engine::Vector2i(2048, 2048));
        const std::string path = (folder / ("zone_" + std::to_string(zone) + ".png")).string();
        EXPECT_EQ(picture->save_png(path), engine::Error::Ok) << path;
    }
    const engine::Dictionary radial =
        procedural_island_generator::generate(2024, "new map tileset/shoreline tileset.png");
    procedural_island_generator::clear_run_seed();
    const auto picture = map_preview::render_record(drawn_record(radial));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->save_png((folder / "radial_island.png").string()), engine::Error::Ok);
}

// Each scenery plan and interior layout drawn over its floor, under the build folder as maps/plan_<name>.png.
TEST(MapPreviewTest, EveryPlanRendersToAPicture) {
    maps_testing::ScopedResourceDir use(MK_RES_DIR);
    const char* binary_dir = std::getenv("MK_TEST_BINARY_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(binary_dir != nullptr ? binary_dir : testing::TempDir()) / "maps";
    std::filesystem::create_directories(folder);
    for (const std::string_view name : map_preview::plan_names()) {
        const auto picture = map_preview::render_plan(name, 2024);
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_EQ(picture->size(), engine::Vector2i(2048, 2048)) << name;
        const std::string path = (folder / ("plan_" + std::string(name) + ".png")).string();
        EXPECT_EQ(picture->save_png(path), engine::Error::Ok) << path;
    }
    EXPECT_EQ(map_preview::render_plan("castle", 1), nullptr);
}

}  // namespace

#endif
