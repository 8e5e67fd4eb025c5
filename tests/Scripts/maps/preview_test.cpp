// Development builds: one picture of every zone's map under the build folder (maps/zone_<n>.png), to look at.

#ifdef MK_DEV_TOOLS

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Scripts/maps/outdoor/map_preview.h"
#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "engine/core/log.h"
#include "map_fixtures.h"

namespace {

TEST(MapPreviewTest, EveryZoneRendersToAPicture) {
    maps_testing::ScopedResourceDir use(MK_RES_DIR);
    engine::LogCapture quiet;  // the zones without a generator report their fallback
    const char* binary_dir = std::getenv("MK_TEST_BINARY_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(binary_dir != nullptr ? binary_dir : testing::TempDir()) / "maps";
    std::filesystem::create_directories(folder);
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
    const auto picture = map_preview::render_record(radial);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->save_png((folder / "radial_island.png").string()), engine::Error::Ok);
}

}  // namespace

#endif
