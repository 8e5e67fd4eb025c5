#include "Scripts/art/frame_measure.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One tall leap or one crouch must not size the cycle; with two middles the taller wins, and no frames measure 0.
TEST(FrameMeasure, UpperMedianTakesTheMiddleFrameWhateverTheOrder) {
    struct Case {
        const char* what;
        std::vector<int> values;
        int median;
    };
    const Case cases[] = {
        {"no frames", {}, 0},
        {"one frame", {7}, 7},
        {"odd count, unsorted", {30, 10, 20}, 20},
        {"even count takes the upper middle", {10, 40, 20, 30}, 30},
        {"one leap among equals", {50, 50, 90, 50}, 50},
        {"one crouch among equals", {50, 12, 50, 50, 50}, 50},
    };
    for (const Case& c : cases) EXPECT_EQ(frame_measure::upper_median(c.values), c.median) << c.what;
}

}  // namespace
