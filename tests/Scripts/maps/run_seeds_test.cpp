// The one remembered pair of seed key and seed.

#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/maps/outdoor/approved_landscapes.h"
#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "engine/core/log.h"
#include "map_fixtures.h"

namespace {

namespace seeds = procedural_island_generator;

// The remembered pair outlives a test, so it is cleared on both sides: no test starts with
// another's seed, and none is left behind even when a fatal check ends the body early.
class RunSeedTest : public testing::Test {
protected:
    void SetUp() override { seeds::clear_run_seed(); }
    void TearDown() override { seeds::clear_run_seed(); }
};

TEST_F(RunSeedTest, ARetryOfTheSameStageReusesItsSeed) {
    const int64_t first = seeds::seed_for_run("stage-1-3");
    EXPECT_EQ(seeds::seed_for_run("stage-1-3"), first);
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 2147483647);
}

TEST_F(RunSeedTest, AnotherKeyReplacesThePairAndAHubVisitForgetsIt) {
    // Each step draws a fresh seed; a repeat of 31 random bits by chance is too unlikely to matter.
    const int64_t stage = seeds::seed_for_run("stage-1-3");
    // Asking for a second key drops the first, so going back to stage-1-3 below draws a new seed
    // rather than finding the old one.
    const int64_t training = seeds::seed_for_run("training-1-3");
    EXPECT_NE(training, stage);
    const int64_t again = seeds::seed_for_run("stage-1-3");
    EXPECT_NE(again, stage);
    seeds::clear_run_seed();
    const int64_t after_hub = seeds::seed_for_run("stage-1-3");
    EXPECT_NE(after_hub, again);
    EXPECT_EQ(seeds::seed_for_run("stage-1-3"), after_hub);
}

TEST_F(RunSeedTest, SeedsStayWithinThePositiveRange) {
    for (int i = 0; i < 200; ++i) {
        // Without this the same key would return its remembered seed, and the loop would check one
        // draw 200 times.
        seeds::clear_run_seed();
        const int64_t seed = seeds::seed_for_run("endless-1-1");
        ASSERT_GE(seed, 1);
        ASSERT_LE(seed, 2147483647);
    }
}

constexpr const char* SHORELINE = "new map tileset/shoreline tileset.png";

TEST_F(RunSeedTest, TheRadialIslandIsCachedBySeed) {
    maps_testing::ScopedResourceDir use(MK_RES_DIR);
    const engine::Dictionary first = seeds::generate(11, SHORELINE);
    ASSERT_FALSE(first.empty());
    const auto terrain = maps_testing::image_of(first.get("terrain"));
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->size(), engine::Vector2i(2048, 2048));
    EXPECT_EQ(first.get("coastline").as_array().size(), 220U);
    // The island's middle shows the warped floor and the corners the sea.
    EXPECT_EQ(terrain->pixel_rows()[0][0], (engine::Rgba8{0x0f, 0x2c, 0x2e, 255}));
    const engine::Dictionary again = seeds::generate(11, SHORELINE);
    // Compares the picture objects, not their pixels: a repeated seed must hand back the very same
    // picture. The check for seed 12 compares pixel data instead.
    EXPECT_EQ(maps_testing::image_of(again.get("terrain")), terrain);
    const engine::Dictionary other = seeds::generate(12, SHORELINE);
    ASSERT_FALSE(other.empty());
    EXPECT_NE(maps_testing::image_of(other.get("terrain"))->get_data(), terrain->get_data());
    seeds::clear_run_seed();
    const engine::Dictionary rebuilt = seeds::generate(11, SHORELINE);
    // The first picture is still held here, so a rebuilt one cannot take over its address. The
    // object must be new while its contents, compared on the next line, are equal.
    EXPECT_NE(maps_testing::image_of(rebuilt.get("terrain")), terrain);
    EXPECT_TRUE(maps_testing::same_value(rebuilt, first));
    for (const engine::Variant& prop : maps_testing::array_of(first, "props")) {
        const engine::Vector2 offset = prop.as_dictionary().get("pixel").as_vector2() - engine::Vector2(1024, 1024);
        // The bound is 900 + 72 + 36 = 1008 pixels from the centre at (1024, 1024), which keeps
        // the props' anchor points on the 2048-pixel canvas.
        EXPECT_LT(std::hypot(offset.x, offset.y), 900.0F + 18 * 4 + 9 * 4);
    }
}

// Each step supplies just enough to reach the next failure: no atlas, then no floor, then a floor
// of 64 x 64. The seed stays 5 throughout, so a cached failure would show up as a missing message.
TEST_F(RunSeedTest, TheRadialIslandFailsWithoutItsArtAndCachesNothing) {
    maps_testing::TempResources res;
    maps_testing::ScopedResourceDir use(res.path());
    engine::LogCapture log;
    EXPECT_TRUE(seeds::generate(5, SHORELINE).empty());
    res.copy_baked(SHORELINE);
    EXPECT_TRUE(seeds::generate(5, SHORELINE).empty());
    res.put_picture("stages/landscapes/floor_0.png", 64, 64);
    EXPECT_TRUE(seeds::generate(5, SHORELINE).empty());
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              (std::vector<std::string>{std::string("Cannot load island shoreline atlas: ") + SHORELINE,
                                        "Cannot load baked forest floor: stages/landscapes/floor_0.png",
                                        "Baked forest floor must be 2048 x 2048 pixels."}));
    // Drops what was cached while the temporary folder was in use, so that later tests do not meet
    // it. Only non-fatal checks come before it, so it runs even when one of them fails.
    approved_landscapes::forget_cached();
}

}  // namespace
