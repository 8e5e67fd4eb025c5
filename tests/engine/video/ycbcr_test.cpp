/*
 * Tests ycbcr_to_rgba against a floating-point reference and against its own output. Single-pixel
 * frames check the colour arithmetic, an 8 x 6 frame with a distinct colour per chroma cell checks
 * which cell each pixel reads, and reduced sizes are compared with the full-size picture. The last
 * test covers the refusal of an empty picture. Frames only point at planes held by the tests, so
 * those buffers have to outlive each conversion.
 */
#include "engine/video/ycbcr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

struct Sample {
    uint8_t y, cb, cr;
};

// The BT.601 video-level matrix in reals: what the fixed-point code must match to within a step.
Color reference_rgb(Sample s) {
    // Stretches the video range 16..235 to 0..255, the factor being 255 / 219. Y 126 gives 110 *
    // 1.164383 = 128.08, which rounds to 128 when both chroma values are the neutral 128.
    const double l = 1.164383 * (s.y - 16);
    // Rounding to a whole step before dividing by 255 makes the reference a value that an 8-bit
    // channel can hold, so a tolerance of 1 / 255 means exactly one step.
    const auto channel = [](double v) { return static_cast<float>(std::clamp(std::round(v), 0.0, 255.0) / 255.0); };
    return {channel(l + 1.596027 * (s.cr - 128)), channel(l - 0.391762 * (s.cb - 128) - 0.812968 * (s.cr - 128)),
            channel(l + 2.017232 * (s.cb - 128)), 1.0F};
}

std::shared_ptr<Image> convert_one(Sample s) {
    // The planes are the bytes of the parameter itself, each with a stride of 1, and last only
    // until this function returns.
    const YCbCrFrame frame{{&s.y, 1}, {&s.cb, 1}, {&s.cr, 1}, ChromaLayout::Yuv444};
    return ycbcr_to_rgba(frame, {0, 0, 1, 1});
}

TEST(YCbCrTest, ConvertsWithVideoLevelsAndClamps) {
    const Sample samples[] = {
        {16, 128, 128},   // black
        {235, 128, 128},  // white
        {126, 128, 128},  // grey
        {81, 90, 240},    // red
        {145, 54, 34},    // green
        {41, 240, 110},   // blue
        {0, 128, 128},    // below black: clamps
        {255, 255, 255},  // beyond every range: clamps
        {200, 10, 250},
    };
    for (const Sample& s : samples) {
        // The int casts make the values print as numbers; a uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(::testing::Message() << "Y " << int{s.y} << " Cb " << int{s.cb} << " Cr " << int{s.cr});
        const auto image = convert_one(s);
        ASSERT_TRUE(image);
        const Color got = image->get_pixel(0, 0);
        const Color want = reference_rgb(s);
        EXPECT_NEAR(got.r, want.r, 1.0 / 255);
        EXPECT_NEAR(got.g, want.g, 1.0 / 255);
        EXPECT_NEAR(got.b, want.b, 1.0 / 255);
        EXPECT_EQ(got.a, 1.0F);
    }
    // The one-step tolerance above would accept a slightly grey black or white, so both ends of
    // the range are also checked exactly.
    EXPECT_EQ(convert_one({16, 128, 128})->get_pixel(0, 0), Color(0, 0, 0, 1));
    EXPECT_EQ(convert_one({235, 128, 128})->get_pixel(0, 0), Color(1, 1, 1, 1));
}

// Every chroma cell of an 8 x 6 frame has its own colour; a picture cut from the frame at odd offsets must show
// the colour of the cell each of its pixels lies in, counted in frame coordinates.
TEST(YCbCrTest, PicturePixelsTakeTheChromaOfTheirFrameCell) {
    // The shifts turn a frame coordinate into a chroma cell: with 1, columns 2 and 3 both fall in
    // cell 1.
    struct Layout {
        ChromaLayout layout;
        int shift_x, shift_y;
    };
    const Layout layouts[] = {{ChromaLayout::Yuv420, 1, 1}, {ChromaLayout::Yuv422, 1, 0}, {ChromaLayout::Yuv444, 0, 0}};
    constexpr int kWidth = 8;
    constexpr int kHeight = 6;
    const Rect2i picture{1, 1, 5, 4};
    // Cb depends on the column alone and Cr on the row alone, with luma constant, so a wrong cell
    // shows up as a wrong colour. The largest values, 60 + 20 * 7 = 200 and 70 + 30 * 5 = 220,
    // still fit a byte.
    const auto cell_sample = [](int cx, int cy) {
        return Sample{126, static_cast<uint8_t>(60 + 20 * cx), static_cast<uint8_t>(70 + 30 * cy)};
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(::testing::Message() << "shift " << l.shift_x << "," << l.shift_y);
        const int cw = kWidth >> l.shift_x;
        const int ch = kHeight >> l.shift_y;
        std::vector<uint8_t> luma(kWidth * kHeight, 126), cb(static_cast<size_t>(cw * ch)), cr(cb.size());
        for (int cy = 0; cy < ch; ++cy) {
            for (int cx = 0; cx < cw; ++cx) {
                cb[static_cast<size_t>(cy * cw + cx)] = cell_sample(cx, cy).cb;
                cr[static_cast<size_t>(cy * cw + cx)] = cell_sample(cx, cy).cr;
            }
        }
        const YCbCrFrame frame{{luma.data(), kWidth}, {cb.data(), cw}, {cr.data(), cw}, l.layout};
        const auto image = ycbcr_to_rgba(frame, picture);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->size(), picture.size);
        for (int y = 0; y < picture.size.y; ++y) {
            for (int x = 0; x < picture.size.x; ++x) {
                // The picture offset is added before the shift. For x = 1 in Yuv420 the cell is (1
                // + 1) >> 1 = 1, while shifting x alone would give 0.
                const Sample want = cell_sample((x + picture.position.x) >> l.shift_x,
                                                (y + picture.position.y) >> l.shift_y);
                const Color expected = reference_rgb(want);
                const Color got = image->get_pixel(x, y);
                // Red depends on Cr and blue on Cb, so these two channels pin down the row and the
                // column of the cell.
                EXPECT_NEAR(got.r, expected.r, 1.0 / 255) << x << "," << y;
                EXPECT_NEAR(got.b, expected.b, 1.0 / 255) << x << "," << y;
            }
        }
    }
}

// A smaller picture shows what nearest sampling of the whole one drawn at that size shows: the pixel under each
// centre, with its own chroma; a size beyond the picture's is the picture's.
TEST(YCbCrTest, ASmallerPictureTakesThePixelUnderEachCentre) {
    constexpr int kWidth = 8;
    constexpr int kHeight = 6;
    const Rect2i picture{1, 1, 6, 4};
    std::vector<uint8_t> luma(kWidth * kHeight), cb(kWidth * kHeight / 4), cr(cb.size());
    // Each pixel gets its own luma, and the ramps stay inside a byte: luma ends at 30 + 4 * 47 =
    // 218, Cb at 60 + 15 * 11 = 225, Cr at 200 - 12 * 11 = 68. Wrapping could make two pixels look
    // alike.
    for (size_t i = 0; i < luma.size(); ++i) luma[i] = static_cast<uint8_t>(30 + 4 * i);
    for (size_t i = 0; i < cb.size(); ++i) {
        cb[i] = static_cast<uint8_t>(60 + 15 * i);
        cr[i] = static_cast<uint8_t>(200 - 12 * i);
    }
    const YCbCrFrame frame{{luma.data(), kWidth}, {cb.data(), kWidth / 2}, {cr.data(), kWidth / 2},
                           ChromaLayout::Yuv420};
    const auto whole = ycbcr_to_rgba(frame, picture);
    ASSERT_TRUE(whole);
    // A zero size yields the full 6 x 4, 12 x 9 is held to it, and a negative width comes out as
    // one column while the height of 3 is kept.
    const struct {
        Vector2i asked;
        Vector2i made;
    } cases[] = {{{3, 2}, {3, 2}}, {{5, 3}, {5, 3}}, {{1, 1}, {1, 1}}, {{6, 4}, {6, 4}},
                 {{}, {6, 4}},     {{12, 9}, {6, 4}}, {{-2, 3}, {1, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asked.x << " x " << c.asked.y);
        const auto image = ycbcr_to_rgba(frame, picture, c.asked);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->size(), c.made);
        for (int y = 0; y < c.made.y; ++y) {
            for (int x = 0; x < c.made.x; ++x) {
                // The 0.5 samples at pixel centres. Going from 6 columns to 3 reads columns 1, 3
                // and 5; going to 5 reads 0, 1, 3, 4 and 5.
                const int from_x = static_cast<int>(std::floor((x + 0.5) * picture.size.x / c.made.x));
                const int from_y = static_cast<int>(std::floor((y + 0.5) * picture.size.y / c.made.y));
                EXPECT_EQ(image->get_pixel(x, y), whole->get_pixel(from_x, from_y)) << x << "," << y;
            }
        }
    }
}

TEST(YCbCrTest, APictureWithoutAreaIsRefused) {
    const uint8_t byte = 0;
    const YCbCrFrame frame{{&byte, 1}, {&byte, 1}, {&byte, 1}, ChromaLayout::Yuv444};
    // The capture has to exist before the call for the logged error to be found in it.
    const LogCapture log;
    EXPECT_EQ(ycbcr_to_rgba(frame, {0, 0, 0, 1}), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "no area"));
}

}  // namespace
}  // namespace engine
