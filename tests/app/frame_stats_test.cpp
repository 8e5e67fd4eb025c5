#include "app/frame_stats.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameStats, ReportsTheMedianTheTailAndWhichFrameWasLongest) {
    app::FrameStats stats;
    // 100 frames of 2 ms, one slow frame (the 40th) of 30 ms, and one of 9 ms that sets the 99th percentile.
    for (int frame = 1; frame <= 100; ++frame) stats.add(frame == 40 ? 30'000 : frame == 70 ? 9'000 : 2'000);
    EXPECT_EQ(stats.report(420 * 1024),
              "frames 100: median 2.00 ms, p99 9.00 ms, longest 30.00 ms (frame 40); peak memory 420 MiB");
}

TEST(FrameStats, ARunWithoutFramesStillReportsItsMemory) {
    EXPECT_EQ(app::FrameStats().report(2048), "frames 0; peak memory 2 MiB");
}

}  // namespace
