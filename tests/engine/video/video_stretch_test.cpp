/*
 * Runs place_video_frame over a table of target rectangles, all for one portrait footage size, and
 * compares both the area drawn to and the part of the footage that fills it. A last call swaps the
 * roles and gives the footage itself no width.
 */
#include "engine/video/video_stretch.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The expected numbers are rounded to two decimals, hence the tolerance: 768 * 390 / 432 is
// 693.333, written as 693.33.
void expect_near(const Rect2& got, const Rect2& want) {
    EXPECT_NEAR(got.position.x, want.position.x, 0.01F);
    EXPECT_NEAR(got.position.y, want.position.y, 0.01F);
    EXPECT_NEAR(got.size.x, want.size.x, 0.01F);
    EXPECT_NEAR(got.size.y, want.size.y, 0.01F);
}

TEST(VideoStretchTest, PlacesThePortraitFootageInARect) {
    const Vector2i footage{432, 768};
    struct Case {
        const char* name;
        Rect2 rect;
        VideoStretch stretch;
        Rect2 dest;
        Rect2 source;
    };
    // The wide cases work the same way: Fit scales by 384 / 768 = 0.5, giving width 216 at x (800
    // - 216) / 2 = 292; Cover scales by 864 / 432 = 2, so 384 / 2 = 192 source rows remain,
    // centred at (768 - 192) / 2 = 288.
    const Case cases[] = {
        {"stretch", {10, 20, 390, 844}, VideoStretch::Stretch, {10, 20, 390, 844}, {0, 0, 432, 768}},
        // 390 / 432 is the smaller factor: full width, bands above and below.
        {"fit a tall screen", {10, 20, 390, 844}, VideoStretch::Fit, {10, 95.33F, 390, 693.33F}, {0, 0, 432, 768}},
        {"fit a wide rect", {0, 0, 800, 384}, VideoStretch::Fit, {292, 0, 216, 384}, {0, 0, 432, 768}},
        // 844 / 768 is the larger factor: full height, the sides cut off the source.
        {"cover a tall screen", {10, 20, 390, 844}, VideoStretch::Cover, {10, 20, 390, 844},
         {38.56F, 0, 354.88F, 768}},
        {"cover a wide rect", {0, 0, 864, 384}, VideoStretch::Cover, {0, 0, 864, 384}, {0, 288, 432, 192}},
        {"cover at its own size", {0, 0, 432, 768}, VideoStretch::Cover, {0, 0, 432, 768}, {0, 0, 432, 768}},
        {"no area", {5, 5, 0, 100}, VideoStretch::Cover, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VideoPlacement placement = place_video_frame(footage, c.rect, c.stretch);
        expect_near(placement.dest, c.dest);
        expect_near(placement.source, c.source);
    }
    const VideoPlacement empty = place_video_frame({0, 768}, {0, 0, 100, 100}, VideoStretch::Fit);
    EXPECT_EQ(empty.dest, Rect2());
}

}  // namespace
}  // namespace engine
