/*
 * Checks Image pixel by pixel: how it stores and converts colours, clips rectangles, copies,
 * blends, turns and resizes, and how it answers sizes and coordinates it cannot use. Pictures come
 * from labelled() or from literal bytes, an operation runs on them, and the stored bytes are
 * mostly read back through at(), levels() or get_data(). Copies are compared with expected_copy(),
 * a slow per-pixel rule with no clipping step of its own. Tests driven by a table build a fresh
 * image for each case, so the order of cases does not matter. A LogCapture starts after the valid
 * setup, so the messages it counts come from the failing calls.
 */
#include "engine/render/image.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

using Format = Image::Format;
using Interpolation = Image::Interpolation;
using Rgba = std::array<int, 4>;

// Stored bytes of a pixel, read straight from the data (an L8 pixel repeats its level, alpha 255).
Rgba at(const Image& image, int x, int y) {
    const auto& data = image.get_data();
    if (image.format() == Format::L8) {
        // One byte per pixel, rows one after another without padding. The cast comes before the
        // multiplication, so the index is worked out in size_t rather than int.
        const int l = data[static_cast<size_t>(y) * image.width() + x];
        return {l, l, l, 255};
    }
    // Four bytes per pixel: in an image 3 pixels wide, (1, 1) is pixel 4 and starts at byte 16.
    // Neither branch checks bounds, so x and y must lie inside the image.
    const size_t i = (static_cast<size_t>(y) * image.width() + x) * 4;
    return {data[i], data[i + 1], data[i + 2], data[i + 3]};
}

// Channels are given as 0 to 255, pass through a float Color and are rounded again by set_pixel,
// so the tests rely on whole levels surviving that trip. On an L8 image the colour ends up as its
// luma and the alpha is dropped.
void put(Image& image, int x, int y, Rgba c) { image.set_pixel(x, y, Color::from_rgba8(c[0], c[1], c[2], c[3])); }

// Every pixel distinct: its level is 10·y + x + 1, so a misplaced pixel names where it came from.
std::shared_ptr<Image> labelled(int width, int height, Format format = Format::RGBA8) {
    auto image = Image::create(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Labels stay distinct only up to a width of 10, because the next row starts 10
            // higher, and they must not pass 255. In a 3 x 2 image the pixel (2, 1) gets 10 + 2 +
            // 1 = 13. No label is 0, so a 0 in a result marks a pixel that nothing was copied to.
            const int level = 10 * y + x + 1;
            put(*image, x, y, {level, level, level, 255});
        }
    }
    return image;
}

// Lists the first channel row by row from the top left. That is enough for labelled pictures,
// whose colour channels are equal, but it says nothing about alpha.
std::vector<int> levels(const Image& image) {
    std::vector<int> out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) out.push_back(at(image, x, y)[0]);
    }
    return out;
}

TEST(Image, CreateIsTransparentAndRejectsImpossibleSizes) {
    const auto image = Image::create(3, 2, Format::RGBA8);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->get_data(), std::vector<uint8_t>(24, 0));
    // A zero size is allowed and gives an image that is empty, not a null pointer; only the sizes
    // tried below give null.
    EXPECT_TRUE(Image::create(0, 0, Format::RGBA8)->is_empty());

    LogCapture log;
    EXPECT_FALSE(Image::create(-1, 4, Format::RGBA8));
    EXPECT_FALSE(Image::create(Image::MAX_SIDE + 1, 1, Format::L8));
    EXPECT_FALSE(Image::create(16000, 16000, Format::L8));  // each side fits, the total does not
    // 2 x 2 pixels of 4 bytes need 16 bytes, so 15 is one short. The data must match the size
    // exactly enough for this to be refused rather than padded.
    EXPECT_FALSE(Image::create_from_data(2, 2, Format::RGBA8, std::vector<uint8_t>(15)));
    // Four refused calls, four errors: each failure is reported once, and none passes silently.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 4U);
    EXPECT_TRUE(log.contains(LogLevel::Error, "needs 16 bytes, got 15"));
}

TEST(Image, PixelsRoundToEightBitsInRgbaByteOrder) {
    struct Case {
        float value;
        int stored;
    };
    const Case cases[] = {{0.0F, 0},           {1.0F, 255}, {0.5F, 128}, {0.25F, 64},
                          {100.4F / 255, 100}, {-0.3F, 0},  {1.7F, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto image = Image::create(1, 1, Format::RGBA8);
        image->set_pixel(0, 0, {c.value, 0.0F, c.value, c.value});
        EXPECT_EQ(at(*image, 0, 0), (Rgba{c.stored, 0, c.stored, c.stored}));
        // Reading gives the stored byte divided by 255, not the float that was set: 0.5 comes back
        // as 128 / 255, about 0.502.
        EXPECT_FLOAT_EQ(image->get_pixel(0, 0).r, c.stored / 255.0F);
    }
    const auto image = Image::create(2, 1, Format::RGBA8);
    image->set_pixel(1, 0, {1.0F, 0.5F, 0.0F, 0.25F});
    // Four different channel values in the second pixel show both the byte order and that the
    // pixel starts at byte 4, with the first pixel untouched.
    EXPECT_EQ(image->get_data(), (std::vector<uint8_t>{0, 0, 0, 0, 255, 128, 0, 64}));
}

// Grey keeps its level because the luma weights add up to one, so 77 stays 77. Pure red weighs
// about 0.21, which makes 255 into 54. The alpha of 10 has nowhere to be stored, so the pixel
// reads back as opaque.
TEST(Image, L8StoresLumaAndReadsAsOpaqueGrey) {
    const auto image = Image::create(2, 1, Format::L8);
    image->set_pixel(0, 0, Color::from_rgba8(77, 77, 77, 10));
    image->set_pixel(1, 0, {1.0F, 0.0F, 0.0F});
    EXPECT_EQ(image->get_data(), (std::vector<uint8_t>{77, 54}));
    EXPECT_EQ(image->get_pixel(0, 0), Color::from_rgba8(77, 77, 77, 255));
}

TEST(Image, OutsideCoordinatesAreLoggedAndHarmless) {
    const auto image = labelled(3, 2);
    const std::vector<uint8_t> before = image->get_data();
    LogCapture log;
    // One step past each of the four sides, then the extremes of int, for which an index worked
    // out before the bounds check would overflow.
    for (const Vector2i p :
         {Vector2i{-1, 0}, Vector2i{0, -1}, Vector2i{3, 0}, Vector2i{0, 2}, Vector2i{INT_MIN, INT_MAX}}) {
        EXPECT_EQ(image->get_pixel(p.x, p.y), Color(0, 0, 0, 0));
        image->set_pixel(p.x, p.y, Color(1, 1, 1));
    }
    EXPECT_EQ(image->get_data(), before);
    // Five points, each with one read and one write, make ten errors.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 10U);
    EXPECT_TRUE(log.contains(LogLevel::Error, "(3, 0) is outside the 3 x 2 image"));
}

TEST(Image, FillRectKeepsToTheImage) {
    const auto image = Image::create(3, 3, Format::RGBA8);
    // The rectangle covers columns -2 to 1 and rows 1 to 5, of which columns 0 and 1 and rows 1
    // and 2 lie in the image. Clipping must shorten the size along with moving the corner: moving
    // only the corner to 0 would fill four columns wide and reach column 2. Filling replaces
    // pixels without blending, so the alpha of 6 is stored as given.
    image->fill_rect({-2, 1, 4, 5}, Color::from_rgba8(9, 8, 7, 6));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(at(*image, x, y), (x < 2 && y >= 1 ? Rgba{9, 8, 7, 6} : Rgba{0, 0, 0, 0})) << x << "," << y;
        }
    }
    image->fill(Color(0, 0, 1, 1));
    EXPECT_EQ(at(*image, 2, 0), (Rgba{0, 0, 255, 255}));

    const auto grey = Image::create(3, 2, Format::L8);
    // Columns 1 to 5 of row 0 are asked for and two of them exist. The fill must stop at the row's
    // end, or it would run on into the first bytes of row 1.
    grey->fill_rect({1, 0, 5, 1}, Color::from_rgba8(70, 70, 70));
    EXPECT_EQ(grey->get_data(), (std::vector<uint8_t>{0, 70, 70, 0, 0, 0}));
}

TEST(Image, ConvertBetweenL8AndRgba8) {
    const auto grey = Image::create_from_data(3, 1, Format::L8, {0, 128, 255});
    // Conversion happens in place. Each level is repeated in three channels with alpha 255, and
    // since equal channels have their own level as luma, the way back gives the same bytes.
    grey->convert(Format::RGBA8);
    EXPECT_EQ(grey->format(), Format::RGBA8);
    EXPECT_EQ(grey->get_data(), (std::vector<uint8_t>{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}));
    grey->convert(Format::L8);
    EXPECT_EQ(grey->get_data(), (std::vector<uint8_t>{0, 128, 255}));

    // Alpha plays no part in the luma: green with alpha 9 still gives 182 and blue with alpha 0
    // still gives 18. The mixed pixel adds about 2.1 + 143.0 + 2.2 and rounds to 147.
    const auto colour =
        Image::create_from_data(4, 1, Format::RGBA8, {255, 0, 0, 255, 0, 255, 0, 9, 0, 0, 255, 0, 10, 200, 30, 255});
    colour->convert(Format::L8);
    EXPECT_EQ(colour->get_data(), (std::vector<uint8_t>{54, 182, 18, 147}));
}

TEST(Image, GreyscaleAndPremultiplyKeepAlpha) {
    const auto image = Image::create_from_data(3, 1, Format::RGBA8, {255, 0, 0, 77, 200, 100, 50, 128, 9, 9, 9, 255});
    // Works on a duplicate because both operations change the image in place and each needs the
    // same starting bytes.
    const auto premultiplied = image->duplicate();
    premultiplied->premultiply_alpha();
    // Colour is scaled by alpha / 255: 200 x 128 / 255 is 100.4 and becomes 100, 50 becomes 25,
    // and an opaque pixel does not change.
    EXPECT_EQ(premultiplied->get_data(), (std::vector<uint8_t>{77, 0, 0, 77, 100, 50, 25, 128, 9, 9, 9, 255}));
    image->to_greyscale();
    // Greyscale keeps the RGBA8 format and does not weigh by alpha: red gives 54 although its
    // alpha is 77.
    EXPECT_EQ(image->get_data(), (std::vector<uint8_t>{54, 54, 54, 77, 118, 118, 118, 128, 9, 9, 9, 255}));
}

// Every channel against every alpha, in each colour slot, so a carry between slots or an off-by-one rounding shows.
TEST(Image, PremultiplyRoundsEveryChannelAndAlphaToTheNearest) {
    std::vector<uint8_t> straight;
    for (unsigned alpha = 0; alpha < 256; ++alpha) {
        for (unsigned channel = 0; channel < 256; ++channel) {
            // The complement puts a large value beside a small one, and the second pixel swaps the
            // two patterns, so each colour slot meets each of the 65,536 pairs of channel and
            // alpha.
            const auto other = static_cast<uint8_t>(255 - channel);
            straight.insert(straight.end(), {static_cast<uint8_t>(channel), other, static_cast<uint8_t>(channel),
                                             static_cast<uint8_t>(alpha)});
            straight.insert(straight.end(), {other, static_cast<uint8_t>(channel), other, static_cast<uint8_t>(alpha)});
        }
    }
    std::vector<uint8_t> expected = straight;
    for (size_t i = 0; i < expected.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            // The reference is worked out in double. No product lands exactly on a half, since 2 x
            // channel x alpha is even and an odd multiple of 255 is odd, so the way lround breaks
            // ties does not matter.
            expected[i + c] = static_cast<uint8_t>(std::lround(expected[i + c] * expected[i + 3] / 255.0));
        }
    }
    std::vector<uint8_t> out(straight.size());
    premultiply_rgba8(straight, out.data());
    EXPECT_EQ(out, expected);
    // Source and destination may be the same buffer. This call comes last because it overwrites
    // the input that the first call needed.
    premultiply_rgba8(straight, straight.data());
    EXPECT_EQ(straight, expected);
}

TEST(Image, DuplicateIsIndependentAndKeepsMetadata) {
    const auto image = labelled(2, 2);
    // Metadata goes along with the copy, while a pixel written to the copy must not show in the
    // source.
    image->set_meta("anchor", Variant(7));
    image->set_resource_path("Art/a.png");
    const auto copy = image->duplicate();
    copy->set_pixel(0, 0, Color(0, 0, 0, 0));
    EXPECT_EQ(at(*image, 0, 0)[0], 1);
    EXPECT_EQ(copy->get_meta("anchor"), Variant(7));
    EXPECT_EQ(copy->resource_path(), "");
}

// Copies with every kind of clipping, checked against the obvious per-pixel rule.
struct CopyCase {
    const char* name;
    // In source pixels, and allowed to reach outside the source.
    Rect2i src_rect;
    // Where the corner of src_rect lands before any clipping. When clipping cuts off the left or
    // top of the rectangle, the landing place moves by the same amount.
    Vector2i dst;
};
// Written for a 3 x 3 source and a 4 x 4 target. For the rectangle left of and above the source,
// {-2, -1, 4, 3} at (0, 0), the first two columns and the first row have no source pixel, so
// source pixel (0, 0) lands on (2, 1), not on (0, 0).
const CopyCase COPY_CASES[] = {
    {"inside, at an offset", {0, 0, 3, 3}, {1, 1}},
    {"part of the source", {1, 1, 2, 1}, {0, 2}},
    {"negative offset", {0, 0, 3, 3}, {-2, -1}},
    {"past the right and bottom", {0, 0, 3, 3}, {3, 2}},
    {"source rect left of and above the source", {-2, -1, 4, 3}, {0, 0}},
    {"source rect past the source", {1, 2, 5, 5}, {1, 0}},
    {"both sides clipped at once", {-1, -1, 5, 5}, {-1, 2}},
    {"entirely outside", {0, 0, 3, 3}, {4, 0}},
    {"source rect outside the source", {3, 0, 2, 2}, {0, 0}},
    {"empty source rect", {0, 0, 0, 3}, {0, 0}},
    {"extreme values", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MIN}},
};

// Works backwards from a target pixel: its offset inside the rectangle gives the source pixel. If
// that offset is within the rectangle and the pixel is within the source, the source colour is
// expected, otherwise the colour the target had before.
Rgba expected_copy(const CopyCase& c, const Image& src, const Image& dst_before, int x, int y) {
    // 64 bits are needed for the extreme case: with y = 0 and a target row of INT_MIN the
    // difference is 2147483648, one more than an int can hold.
    const int64_t rx = int64_t{x} - c.dst.x;
    const int64_t ry = int64_t{y} - c.dst.y;
    const int64_t sx = c.src_rect.position.x + rx;
    const int64_t sy = c.src_rect.position.y + ry;
    const bool in_rect = rx >= 0 && ry >= 0 && rx < c.src_rect.size.x && ry < c.src_rect.size.y;
    const bool in_src = sx >= 0 && sy >= 0 && sx < src.width() && sy < src.height();
    return in_rect && in_src ? at(src, static_cast<int>(sx), static_cast<int>(sy)) : at(dst_before, x, y);
}

// Looks at the whole target, so a pixel written outside the clipped area fails as surely as one
// that was missed.
void expect_copied(const Image& dst, const CopyCase& c, const Image& src, const Image& dst_before) {
    for (int y = 0; y < dst.height(); ++y) {
        for (int x = 0; x < dst.width(); ++x) {
            EXPECT_EQ(at(dst, x, y), expected_copy(c, src, dst_before, x, y)) << x << "," << y;
        }
    }
}

TEST(Image, BlitAndOpaqueBlendClipOnBothSides) {
    const auto src = labelled(3, 3);
    // The labelled source is opaque, and blending an opaque pixel replaces what is below it, so
    // both calls must give the same picture.
    for (const bool blend : {false, true}) {
        for (const CopyCase& c : COPY_CASES) {
            SCOPED_TRACE(std::string(c.name) + (blend ? " (blend)" : " (blit)"));
            const auto dst = Image::create(4, 4, Format::RGBA8);
            // The labels of a 3 x 3 source end at 23, so a red of 200 cannot be mistaken for a
            // copied pixel.
            dst->fill(Color::from_rgba8(200, 0, 0, 255));
            const auto before = dst->duplicate();
            if (blend) {
                dst->blend_rect(*src, c.src_rect, c.dst);
            } else {
                dst->blit_rect(*src, c.src_rect, c.dst);
            }
            expect_copied(*dst, c, *src, *before);
        }
    }
}

// The first blit moves pixels right and the second moves them left, so neither fixed copying
// direction passes both. Copying 1 2 3 4 one step right from the left end, pixel by pixel, would
// smear it to 1 1 1 1 instead of 1 1 2 3.
TEST(Image, BlitOntoItselfReadsTheOriginalPixels) {
    const auto image = labelled(4, 1);
    image->blit_rect(*image, {0, 0, 3, 1}, {1, 0});
    EXPECT_EQ(levels(*image), (std::vector<int>{1, 1, 2, 3}));
    image->blit_rect(*image, {1, 0, 3, 1}, {0, 0});
    EXPECT_EQ(levels(*image), (std::vector<int>{1, 2, 3, 3}));
}

// With several rows the order of rows matters too. In the first case (2, 2) must receive 12 from
// (1, 1); copying from the top row down would already have overwritten (1, 1) with 1. Whole rows
// are tried as well, as they lie in one unbroken run of memory.
TEST(Image, BlitOntoItselfInTwoDimensions) {
    const CopyCase cases[] = {
        {"down and right", {0, 0, 4, 3}, {1, 1}},
        {"up and left", {1, 1, 4, 3}, {0, 0}},
        {"down, whole rows", {0, 0, 5, 3}, {0, 1}},
        {"up, whole rows", {0, 1, 5, 3}, {0, 0}},
        {"down and left", {1, 0, 4, 3}, {0, 1}},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = labelled(5, 4);
        const auto original = image->duplicate();
        image->blit_rect(*image, c.src_rect, c.dst);
        // The duplicate stands for both the source and the earlier target, because the image is
        // both at once and has changed by now.
        expect_copied(*image, c, *original, *original);
    }
}

TEST(Image, PixelRowsWriteInPlace) {
    const auto image = labelled(3, 2);
    const std::vector<uint8_t>* storage = &image->get_data();
    const auto rows = image->pixel_rows();
    ASSERT_EQ(rows.width(), 3);
    ASSERT_EQ(rows.height(), 2);
    EXPECT_EQ(rows[1][2], (Rgba8{13, 13, 13, 255}));
    // The rows are a view of the image's own bytes, so this assignment is the write and nothing
    // has to be stored back.
    rows[1][0] = {1, 2, 3, 4};
    EXPECT_EQ(at(*image, 0, 1), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(&image->get_data(), storage);
    EXPECT_EQ(image->get_data().data(), reinterpret_cast<const uint8_t*>(rows[0].data())) << "no copy";
    // Through a const reference the const form of pixel_rows() is chosen, which must see the same
    // bytes.
    const Image& read_only = *image;
    EXPECT_EQ(read_only.pixel_rows()[1][0], (Rgba8{1, 2, 3, 4}));

    LogCapture log;
    // An L8 image has one byte per pixel, so a view of four-byte pixels would run past its data.
    // It answers with an empty view and an error.
    EXPECT_TRUE(Image::create(2, 2, Format::L8)->pixel_rows().empty());
    EXPECT_TRUE(log.contains(LogLevel::Error, "L8 image has no RGBA8 pixels"));
}

TEST(Image, BlitConvertsAnotherFormat) {
    const auto dst = Image::create(2, 1, Format::RGBA8);
    // The grey source is converted on the way into the RGBA8 target, with alpha 255, and the
    // target keeps its format.
    dst->blit_rect(*Image::create_from_data(1, 1, Format::L8, {90}), {0, 0, 1, 1}, {1, 0});
    EXPECT_EQ(dst->get_data(), (std::vector<uint8_t>{0, 0, 0, 0, 90, 90, 90, 255}));
}

// Result alpha is sa + da x (1 - sa), and the colour is the alpha-weighted sum divided by that
// result. Half over half: 0.502 + 0.502 x 0.498 = 0.752, stored as 192; green is 255 x 0.502 /
// 0.752 = 170 and red gets the remaining 85. Without the division, half red over nothing would
// darken to 128.
TEST(Image, BlendIsStraightAlphaOver) {
    struct Case {
        const char* name;
        Rgba src;
        Rgba dst;
        Rgba out;
    };
    const Case cases[] = {
        {"opaque source replaces", {10, 20, 30, 255}, {200, 100, 50, 90}, {10, 20, 30, 255}},
        {"transparent source keeps", {10, 20, 30, 0}, {200, 100, 50, 90}, {200, 100, 50, 90}},
        {"half over opaque", {255, 0, 0, 128}, {0, 0, 255, 255}, {128, 0, 127, 255}},
        {"half over nothing keeps its colour", {255, 0, 0, 128}, {0, 0, 0, 0}, {255, 0, 0, 128}},
        {"half over half", {0, 255, 0, 128}, {255, 0, 0, 128}, {85, 170, 0, 192}},
        {"mixed", {40, 80, 120, 64}, {200, 100, 50, 200}, {152, 94, 71, 214}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto src = Image::create(1, 1, Format::RGBA8);
        const auto dst = Image::create(1, 1, Format::RGBA8);
        put(*src, 0, 0, c.src);
        put(*dst, 0, 0, c.dst);
        dst->blend_rect(*src, {0, 0, 1, 1}, {0, 0});
        EXPECT_EQ(at(*dst, 0, 0), c.out);
    }
    const auto grey = Image::create_from_data(1, 1, Format::L8, {100});
    const auto white = Image::create_from_data(1, 1, Format::RGBA8, {255, 255, 255, 128});
    // White at alpha 128 over level 100 gives 255 x 0.502 + 100 x 0.498, about 177.8, stored as
    // 178.
    grey->blend_rect(*white, {0, 0, 1, 1}, {0, 0});
    EXPECT_EQ(grey->get_data(), std::vector<uint8_t>{178});  // an L8 destination is opaque
}

TEST(Image, RegionAndCrop) {
    const auto image = labelled(3, 2);
    // The region has the size asked for, not the clipped one. Row -1 does not exist and becomes a
    // clear first row; below it come columns 1 and 2 with levels 2 and 3, then a clear pixel for
    // column 3.
    const auto region = image->get_region({1, -1, 3, 2});
    ASSERT_EQ(region->size(), Vector2i(3, 2));
    EXPECT_EQ(levels(*region), (std::vector<int>{0, 0, 0, 2, 3, 0}));
    EXPECT_EQ(region->get_pixel(2, 1), Color(0, 0, 0, 0));
    EXPECT_TRUE(image->get_region({0, 0, 0, 2})->is_empty());

    // Crop keeps the top left corner and can also grow: the width loses its third column while the
    // height gains a clear row.
    image->crop(2, 3);
    ASSERT_EQ(image->size(), Vector2i(2, 3));
    EXPECT_EQ(levels(*image), (std::vector<int>{1, 2, 11, 12, 0, 0}));
}

TEST(Image, FlipsAndQuarterTurnsMovePixels) {
    struct Case {
        const char* name;
        // A pointer to a member function, so that one loop can run all four operations on equal
        // terms.
        void (Image::*apply)();
        Vector2i size;
        std::vector<int> levels;
    };
    // The 3 x 2 picture   1  2  3
    //                    11 12 13
    const Case cases[] = {
        {"flip x", &Image::flip_x, {3, 2}, {3, 2, 1, 13, 12, 11}},
        {"flip y", &Image::flip_y, {3, 2}, {11, 12, 13, 1, 2, 3}},
        {"clockwise", &Image::rotate_90_clockwise, {2, 3}, {11, 1, 12, 2, 13, 3}},
        {"counterclockwise", &Image::rotate_90_counterclockwise, {2, 3}, {3, 13, 2, 12, 1, 11}},
    };
    // Both formats are run because pixels of four bytes and of one byte must move alike. Quarter
    // turns also swap width and height, which a square picture would not show.
    for (const Format format : {Format::RGBA8, Format::L8}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto image = labelled(3, 2, format);
            ((*image).*c.apply)();
            EXPECT_EQ(image->size(), c.size);
            EXPECT_EQ(levels(*image), c.levels);
        }
    }
}

TEST(Image, ResizeToOnePixel) {
    struct Case {
        Interpolation interpolation;
        Rgba out;
    };
    // Nearest takes the pixel under the centre (the bottom right one), the filters average all four.
    const Case cases[] = {
        {Interpolation::Nearest, {0, 0, 200, 255}},
        {Interpolation::Bilinear, {85, 40, 55, 255}},
        {Interpolation::Lanczos, {85, 40, 55, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.interpolation));
        // The averages are red (40 + 200 + 100 + 0) / 4 = 85, green (0 + 100 + 60 + 0) / 4 = 40
        // and blue (0 + 0 + 20 + 200) / 4 = 55.
        const auto image = Image::create_from_data(2, 2, Format::RGBA8,
                                                   {40, 0, 0, 255, 200, 100, 0, 255, 100, 60, 20, 255, 0, 0, 200, 255});
        image->resize(0, -4, c.interpolation);  // sizes below 1 count as 1
        ASSERT_EQ(image->size(), Vector2i(1, 1));
        EXPECT_EQ(at(*image, 0, 0), c.out);
    }
}

// When growing from 3 to 9 columns, the centre of the first new pixel lies at 0.17, left of the
// first source centre at 0.5. The filter must hold the edge level there rather than mix in
// something from outside. Lanczos is not listed: its negative weights may push a corner off its
// source level.
TEST(Image, UpscalesKeepTheCorners) {
    for (const Interpolation interpolation : {Interpolation::Nearest, Interpolation::Bilinear}) {
        for (const Vector2i size : {Vector2i{9, 4}, Vector2i{7, 5}, Vector2i{3, 7}}) {
            SCOPED_TRACE(static_cast<int>(interpolation));
            const auto image = labelled(3, 2);
            image->resize(size.x, size.y, interpolation);
            ASSERT_EQ(image->size(), size);
            EXPECT_EQ(at(*image, 0, 0)[0], 1);
            EXPECT_EQ(at(*image, size.x - 1, 0)[0], 3);
            EXPECT_EQ(at(*image, 0, size.y - 1)[0], 11);
            EXPECT_EQ(at(*image, size.x - 1, size.y - 1)[0], 13);
        }
    }
}

TEST(Image, LanczosShrinkAveragesEveryColumn) {
    // One lit column in four: a shrink by four must weigh it like its dark neighbours (about 64), not land on it.
    std::vector<uint8_t> columns(32);
    for (size_t x = 2; x < columns.size(); x += 4) columns[x] = 255;
    const auto image = Image::create_from_data(32, 1, Format::L8, columns);
    image->resize(8, 1, Interpolation::Lanczos);
    for (const uint8_t level : image->get_data()) {
        // The true average is 255 / 4, about 64. The bounds leave room for the uneven Lanczos
        // weights and for the edges, yet exclude 0 and 255, which picking a single column would
        // give.
        EXPECT_GT(level, 50);
        EXPECT_LT(level, 78);
    }
}

// Averaging opaque red with clear black channel by channel gives red 128 at alpha 128, a dark
// fringe. Weighing colour by alpha and dividing it out afterwards gives 255 at alpha 128, and this
// is what the default resize must do.
TEST(Image, FilteredResizeDoesNotDarkenTransparentEdges) {
    for (const Interpolation interpolation : {Interpolation::Bilinear, Interpolation::Lanczos}) {
        for (const Vector2i size : {Vector2i{13, 11}, Vector2i{5, 5}, Vector2i{32, 3}}) {
            SCOPED_TRACE(static_cast<int>(interpolation));
            // A red sprite on transparent black.
            const auto image = Image::create(8, 8, Format::RGBA8);
            image->fill_rect({2, 2, 4, 4}, Color(1, 0, 0, 1));
            image->resize(size.x, size.y, interpolation);
            int edge_pixels = 0;
            for (int y = 0; y < size.y; ++y) {
                for (int x = 0; x < size.x; ++x) {
                    const Rgba p = at(*image, x, y);
                    // A fully clear pixel shows no colour, so its channels are not checked.
                    if (p[3] == 0) continue;
                    edge_pixels += p[3] < 255 ? 1 : 0;
                    // One level of slack for rounding when the alpha is divided out again.
                    EXPECT_GE(p[0], 254) << x << "," << y;
                    EXPECT_EQ(p[1], 0);
                    EXPECT_EQ(p[2], 0);
                }
            }
            EXPECT_GT(edge_pixels, 0);  // the case really has soft edges to get wrong
        }
    }
}

// Premultiplied filtering lets a clear pixel add no colour, so the shrunk pair is pure blue and
// the clear green picture loses its green. Straight filtering averages each channel by itself: red
// and blue both become 127.5, and green survives at alpha 0.
TEST(Image, StraightResizeKeepsColourUnderAnyAlpha) {
    struct Case {
        const char* name;
        Image::AlphaFiltering alpha;
        Rgba shrunk;  // of a clear red pixel beside an opaque blue one
        Rgba clear;   // of a clear green picture grown
    };
    const Case cases[] = {
        {"premultiplied", Image::AlphaFiltering::Premultiplied, {0, 0, 255, 128}, {0, 0, 0, 0}},
        {"straight", Image::AlphaFiltering::Straight, {128, 0, 128, 128}, {0, 255, 0, 0}},
    };
    for (const Interpolation interpolation : {Interpolation::Bilinear, Interpolation::Lanczos}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (interpolation == Interpolation::Lanczos ? " Lanczos" : " bilinear"));
            const auto pair = Image::create_from_data(2, 1, Format::RGBA8, {255, 0, 0, 0, 0, 0, 255, 255});
            pair->resize(1, 1, interpolation, c.alpha);
            for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(at(*pair, 0, 0)[k], c.shrunk[k], 1);  // halves round either way
            const auto clear = Image::create(3, 2, Format::RGBA8);
            clear->fill(Color(0, 1, 0, 0));
            clear->resize(7, 5, interpolation, c.alpha);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 7; ++x) EXPECT_EQ(at(*clear, x, y), c.clear) << x << "," << y;
            }
        }
    }
}

// Both axes are filtered alike, the second through a ring of filtered rows: resizing the transposed picture gives
// the transposed result, so a row taken from the wrong ring slot shows.
TEST(Image, ResizeTreatsBothAxesAlike) {
    const auto transposed = [](const Image& image) {
        auto out = Image::create(image.height(), image.width(), Format::RGBA8);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Rows are indexed first, so the pixel at column x, row y goes to row x, column y.
                // The output must therefore be created with width and height swapped.
                out->pixel_rows()[x][static_cast<size_t>(y)] = image.pixel_rows()[y][static_cast<size_t>(x)];
            }
        }
        return out;
    };
    const auto varied = Image::create(23, 17, Format::RGBA8);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 23; ++x) {
            // Each channel varies in its own way, and the two sides differ, so swapped axes or
            // rows show up. The largest values, 22 x 11 = 242 and 16 x 15 = 240, fit a byte, and
            // alpha stays at 40 or more, so the colour can always be recovered.
            varied->pixel_rows()[y][static_cast<size_t>(x)] = {
                static_cast<uint8_t>(x * 11), static_cast<uint8_t>(y * 15), static_cast<uint8_t>((x * y * 7) % 256),
                static_cast<uint8_t>(x % 3 == 0 ? 255 : 40 + y * 9)};
        }
    }
    for (const Interpolation interpolation : {Interpolation::Bilinear, Interpolation::Lanczos}) {
        // From 23 x 17 these shrink across and grow down, grow across and shrink down, and shrink
        // both ways.
        for (const Vector2i size : {Vector2i{9, 31}, Vector2i{40, 5}, Vector2i{4, 3}}) {
            SCOPED_TRACE(static_cast<int>(interpolation));
            const auto direct = varied->duplicate();
            direct->resize(size.x, size.y, interpolation);
            const auto across = transposed(*varied);
            // The size is swapped like the picture, so each axis is scaled by the same factor as
            // in the direct resize.
            across->resize(size.y, size.x, interpolation);
            const auto back = transposed(*across);
            for (int y = 0; y < size.y; ++y) {
                for (int x = 0; x < size.x; ++x) {
                    const Rgba a = at(*direct, x, y);
                    const Rgba b = at(*back, x, y);
                    // The two results filter the picture's axes in opposite order and may round
                    // differently by one level.
                    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(a[c], b[c], 1) << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

// Each colour is multiplied by 255 / alpha and rounded. The trip is not exact: 200 at alpha 128
// was stored as 100 and comes back as 199. A colour above its alpha, 200 at alpha 100, would be
// 510 and is held at 255.
TEST(Image, UnpremultiplyUndoesPremultiply) {
    struct Case {
        Rgba stored;
        Rgba out;
    };
    const Case cases[] = {
        {{77, 0, 0, 77}, {255, 0, 0, 77}},
        {{100, 50, 25, 128}, {199, 100, 50, 128}},
        {{9, 9, 9, 255}, {9, 9, 9, 255}},
        {{200, 10, 0, 100}, {255, 26, 0, 100}},  // more colour than alpha allows: at most 255
        {{12, 34, 56, 0}, {12, 34, 56, 0}},      // no alpha to divide by
    };
    for (const Case& c : cases) {
        const auto image = Image::create(1, 1, Format::RGBA8);
        image->pixel_rows()[0][0] = {static_cast<uint8_t>(c.stored[0]), static_cast<uint8_t>(c.stored[1]),
                                     static_cast<uint8_t>(c.stored[2]), static_cast<uint8_t>(c.stored[3])};
        image->unpremultiply_alpha();
        EXPECT_EQ(at(*image, 0, 0), c.out);
    }
    const auto grey = Image::create_from_data(1, 1, Format::L8, {90});
    // L8 has no alpha to divide out, so the level stays.
    grey->unpremultiply_alpha();
    EXPECT_EQ(grey->get_data(), std::vector<uint8_t>{90});
}

TEST(Image, ResizeOfAnEmptyImageIsAnError) {
    const auto image = Image::create(0, 0, Format::RGBA8);
    LogCapture log;
    image->resize(4, 4, Interpolation::Bilinear);
    EXPECT_TRUE(image->is_empty());
    EXPECT_TRUE(log.contains(LogLevel::Error, "empty image cannot be resized"));
    // The in-place form leaves the image empty, while the copying form returns null, so callers of
    // resized() have to check the pointer.
    EXPECT_EQ(std::as_const(*image).resized(4, 4, Interpolation::Bilinear), nullptr);
}

// Runs resized() and resize() on equal pictures and compares size and bytes. The sizes grow,
// shrink and fall below 1, so the copying form must apply the same lower limit of 1 as the
// in-place one.
TEST(Image, ResizedIsTheResizeAndLeavesTheSourceAsItWas) {
    for (const Format format : {Format::RGBA8, Format::L8}) {
        for (const Interpolation interpolation : {Interpolation::Nearest, Interpolation::Bilinear, Interpolation::Lanczos}) {
            for (const Vector2i size : {Vector2i{7, 5}, Vector2i{2, 1}, Vector2i{0, -3}}) {
                SCOPED_TRACE(static_cast<int>(interpolation));
                const std::shared_ptr<const Image> source = labelled(3, 2, format);
                const std::vector<uint8_t> before = source->get_data();
                const std::shared_ptr<Image> made = source->resized(size.x, size.y, interpolation);
                const std::shared_ptr<Image> in_place = source->duplicate();
                in_place->resize(size.x, size.y, interpolation);
                // Stops the test here on null, since the lines below dereference the result.
                ASSERT_NE(made, nullptr);
                EXPECT_EQ(made->format(), format);
                EXPECT_EQ(made->size(), in_place->size());
                EXPECT_EQ(made->get_data(), in_place->get_data());
                EXPECT_EQ(source->get_data(), before);
            }
        }
    }
}

// A pixel counts when alpha / 255 is strictly above the threshold: at 0.5, alpha 127 (0.498) is
// out and 128 (0.502) is in. The rectangle runs from the smallest to the largest column and row,
// both included, so columns 2 to 4 make a width of 3.
TEST(Image, UsedRectBoundsThePixelsAboveTheThreshold) {
    struct Pixel {
        int x;
        int y;
        int alpha;
    };
    struct Case {
        const char* name;
        std::vector<Pixel> pixels;
        float threshold;
        Rect2i used;
    };
    const Case cases[] = {
        {"nothing", {}, 0.0F, {}},
        {"one pixel", {{3, 2, 1}}, 0.0F, {3, 2, 1, 1}},
        {"a shape", {{1, 4, 255}, {5, 1, 9}, {2, 2, 255}}, 0.0F, {1, 1, 5, 4}},
        {"corners", {{0, 0, 255}, {6, 5, 255}}, 0.0F, {0, 0, 7, 6}},
        {"above a half", {{0, 0, 127}, {4, 1, 128}, {2, 3, 200}}, 0.5F, {2, 1, 3, 3}},
        {"no alpha is above one", {{0, 0, 255}}, 1.0F, {}},
        {"the last column of an odd width", {{6, 3, 1}}, 0.0F, {6, 3, 1, 1}},
        {"below zero even clear pixels count", {}, -0.1F, {0, 0, 7, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = Image::create(7, 6, Format::RGBA8);
        for (const Pixel& p : c.pixels) put(*image, p.x, p.y, {50, 50, 50, p.alpha});
        EXPECT_EQ(image->get_used_rect(c.threshold), c.used);
    }
    EXPECT_EQ(Image::create(0, 0, Format::RGBA8)->get_used_rect(), Rect2i());
    // L8 pixels count as opaque, so even an all-black image is used in full.
    EXPECT_EQ(Image::create(2, 3, Format::L8)->get_used_rect(), Rect2i(0, 0, 2, 3));
}

}  // namespace
}  // namespace engine
