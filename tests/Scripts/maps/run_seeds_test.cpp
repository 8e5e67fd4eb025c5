// The one remembered pair of seed key and seed.

#include <gtest/gtest.h>

#include "Scripts/maps/outdoor/procedural_island_generator.h"

namespace {

namespace seeds = procedural_island_generator;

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
        seeds::clear_run_seed();
        const int64_t seed = seeds::seed_for_run("endless-1-1");
        ASSERT_GE(seed, 1);
        ASSERT_LE(seed, 2147483647);
    }
}

}  // namespace
