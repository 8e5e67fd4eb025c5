/*
 * Exercises the bake kit from the bottom up: colour ramps, UTF-8 and glyph lookup first, then
 * outlines, shapes, dithering, noise, sprites and text, and last the writer that puts results on
 * disk. Most drawing tests start from a blank image, draw in INK, and turn the result into rows of
 * '#' and '.' with mask, so an expected shape can be read in the source. Where colour matters too,
 * single pixels are compared as well. The writer tests work in temporary folders and mostly
 * against a small manifest of their own; they check return values, log messages and the bytes
 * written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"
#include "tests/engine/core/temp_folder.h"
#include "tools/bake/kit/dither.h"
#include "tools/bake/kit/glyphs.h"
#include "tools/bake/kit/noise.h"
#include "tools/bake/kit/outline.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/shapes.h"
#include "tools/bake/kit/sprite.h"
#include "tools/bake/kit/text.h"
#include "tools/bake/kit/utf8.h"

namespace bake {
namespace {

using engine::Color;
using engine::Image;

// INK and RIM use only channel values 0 and 1, which 8-bit storage keeps exactly, so the tests can
// compare pixels with EXPECT_EQ. They differ from each other so that an outline drawn over the
// body shows up.
const Color INK(1, 1, 1, 1);
const Color RIM(0, 0, 1, 1);

// The tests count on a new image being fully transparent: each '.' in an expected mask is a pixel
// that nothing has drawn on.
std::shared_ptr<Image> blank(int width, int height) { return Image::create(width, height, Image::Format::RGBA8); }

// One text row per image row: '#' where the pixel is covered, '.' where it is transparent.
std::vector<std::string> mask(const Image& image) {
    // Any alpha above zero counts as covered, whatever the colour, so a mask cannot tell INK from
    // RIM. Tests that care about colour read the pixel themselves.
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) row += image.get_pixel(x, y).a8() > 0 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

int covered_count(const Image& image) {
    int count = 0;
    for (const std::string& row : mask(image)) count += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    return count;
}

// True when each row reads the same backwards, which means left-right symmetry about the middle of
// the whole image. A shape has to be centred in its image for this to hold, and an empty list
// passes.
bool mirrored(const std::vector<std::string>& rows) {
    return std::all_of(rows.begin(), rows.end(), [](const std::string& row) {
        return std::equal(row.begin(), row.end(), row.rbegin());
    });
}

// Binary mode keeps line endings as they are on disk. A file that cannot be opened gives an empty
// string, so two missing files would compare equal; callers first make sure that the writes
// succeeded.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rec. 709 weights, applied to the stored channel values without undoing gamma. Green counts most:
// pure green gives 0.7152 and pure blue 0.0722.
float luma(const Color& c) { return 0.2126F * c.r + 0.7152F * c.g + 0.0722F * c.b; }

TEST(Palette, RampsBrightenStepByStep) {
    for (size_t i = 0; i < MASTER_RAMPS.size(); ++i) {
        const Ramp& ramp = MASTER_RAMPS[i];
        EXPECT_LT(luma(ramp.dark), luma(ramp.mid)) << "ramp " << i;
        EXPECT_LT(luma(ramp.mid), luma(ramp.light)) << "ramp " << i;
        EXPECT_LT(luma(ramp.light), luma(ramp.highlight)) << "ramp " << i;
    }
    // OUTLINE is held against the first ramp only, so reordering the ramps changes what this line
    // checks.
    EXPECT_LT(luma(OUTLINE), luma(MASTER_RAMPS[0].dark));
}

TEST(Utf8, DecodesAndEncodesCodePoints) {
    struct Case {
        std::string text;
        std::u32string codes;
    };
    // Each byte that cannot be used becomes its own U+FFFD, so the three bytes of a surrogate give
    // three marks and a sequence cut after two bytes gives two. The literal with the stray byte is
    // split before "b" because a hex escape would otherwise take the b as one more digit.
    const Case cases[] = {
        {"Az", U"Az"},
        {"\xC3\x97", U"\u00D7"},                          // ×, two bytes
        {"\xE2\x86\x92", U"\u2192"},                      // →, three bytes
        {"\xF0\x9F\x97\xA1", U"\U0001F5E1"},              // four bytes
        {"a\xFF" "b", U"a\uFFFDb"},                       // a stray byte
        {"\xE2\x86", U"\uFFFD\uFFFD"},                    // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                    // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},          // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_utf8(c.text), c.codes) << c.text;
        // The round trip compares code points, not bytes: malformed input comes back as the
        // encoding of U+FFFD and so cannot match the original text.
        std::string encoded;
        for (const char32_t code : c.codes) encoded += encode_utf8(code);
        EXPECT_EQ(decode_utf8(encoded), c.codes) << c.text;
    }
    // A surrogate and the first value past U+10FFFF have no UTF-8 form, so both encode as the
    // three bytes of U+FFFD.
    EXPECT_EQ(encode_utf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(encode_utf8(0x110000), "\xEF\xBF\xBD");
}

TEST(Glyphs, LookupFindsEveryGlyphAndNothingElse) {
    for (const Glyph& glyph : glyphs()) {
        const Glyph* found = find_glyph(glyph.code);
        ASSERT_NE(found, nullptr) << static_cast<uint32_t>(glyph.code);
        // Comparing addresses also proves that codes are unique: of two entries sharing a code,
        // the lookup could return only one, and the other would fail here.
        EXPECT_EQ(found, &glyph);
    }
    EXPECT_EQ(find_glyph(U'\t'), nullptr);
    // The unknown-character test in the Text group relies on U+00E9 having no glyph. Adding one
    // means choosing another character there.
    EXPECT_EQ(find_glyph(U'\u00E9'), nullptr);
    EXPECT_EQ(find_glyph(U'\U0010FFFF'), nullptr);
}

TEST(Outline, GrowsAroundCoveredPixelsOnly) {
    struct Case {
        const char* name;
        int thickness;
        Neighbourhood neighbourhood;
        std::vector<std::string> expected;
    };
    // Growth from one centre pixel shows the step rule. Two steps over eight neighbours fill the 5
    // × 5 square, while two steps over four neighbours reach only pixels whose horizontal and
    // vertical distances add up to 2 or less, which makes a diamond.
    const Case cases[] = {
        {"corners", 1, Neighbourhood::Eight, {".....", ".###.", ".###.", ".###.", "....."}},
        {"edges", 1, Neighbourhood::Four, {".....", "..#..", ".###.", "..#..", "....."}},
        {"two corner steps", 2, Neighbourhood::Eight, {"#####", "#####", "#####", "#####", "#####"}},
        {"two edge steps", 2, Neighbourhood::Four, {"..#..", ".###.", "#####", ".###.", "..#.."}},
        {"none", 0, Neighbourhood::Eight, {".....", ".....", "..#..", ".....", "....."}},
    };
    for (const Case& c : cases) {
        auto image = blank(5, 5);
        image->set_pixel(2, 2, INK);
        add_outline(*image, RIM, c.thickness, c.neighbourhood);
        EXPECT_EQ(mask(*image), c.expected) << c.name;
        // The mask would look the same if the outline had painted over the body, so the centre's
        // colour is checked apart.
        EXPECT_EQ(image->get_pixel(2, 2), INK) << c.name;
    }
}

TEST(Outline, ReachesTheImageEdgeWithoutWrapping) {
    auto image = blank(4, 3);
    image->set_pixel(0, 0, INK);
    add_outline(*image, RIM, 1);
    // A neighbour left of column 0 must be dropped; with plain index arithmetic it would land at
    // the end of another row and show as a '#' on the right. The call leaves the neighbourhood
    // out, and the covered corner (1, 1) shows that the default includes diagonals.
    EXPECT_EQ(mask(*image), (std::vector<std::string>{"##..", "##..", "...."}));
    EXPECT_EQ(image->get_pixel(1, 1), RIM);
}

TEST(Shapes, SmallDiscsHaveTheirPixelShape) {
    struct Case {
        int radius;
        std::vector<std::string> expected;
    };
    // The radius counts pixels outward from the centre pixel, so a disc is 2 × radius + 1 wide:
    // radius 3 spans all 7 columns, and radius 0 still draws one pixel.
    const Case cases[] = {
        {0, {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        {1, {".......", ".......", "...#...", "..###..", "...#...", ".......", "......."}},
        {2, {".......", "..###..", ".#####.", ".#####.", ".#####.", "..###..", "......."}},
        {3, {"..###..", ".#####.", "#######", "#######", "#######", ".#####.", "..###.."}},
    };
    for (const Case& c : cases) {
        auto image = blank(7, 7);
        fill_circle(*image, {3, 3}, c.radius, INK);
        EXPECT_EQ(mask(*image), c.expected) << "radius " << c.radius;
    }
}

TEST(Shapes, EllipsesAreSymmetricAndSpanTheirBounds) {
    for (int w = 1; w <= 14; ++w) {
        for (int h = 1; h <= 14; ++h) {
            // The clear margin of one pixel on each side makes overdraw visible: a stray pixel
            // would widen the used rectangle past (1, 1, w, h). Odd and even sizes both matter, as
            // an even width has no middle column and a half-pixel error would tilt the shape.
            auto image = blank(w + 2, h + 2);
            fill_ellipse(*image, {1, 1, w, h}, INK);
            const std::vector<std::string> rows = mask(*image);
            std::vector<std::string> flipped(rows.rbegin(), rows.rend());
            EXPECT_TRUE(mirrored(rows)) << w << " x " << h;
            EXPECT_EQ(flipped, rows) << w << " x " << h;
            EXPECT_EQ(image->get_used_rect(), engine::Rect2i(1, 1, w, h)) << w << " x " << h;
        }
    }
}

TEST(Shapes, LinesIncludeBothEndsAndStepOnePixelAtATime) {
    struct Case {
        engine::Vector2i from;
        engine::Vector2i to;
    };
    const Case cases[] = {{{0, 0}, {9, 0}}, {{0, 0}, {9, 9}}, {{9, 2}, {0, 7}}, {{3, 9}, {5, 0}}, {{4, 4}, {4, 4}}};
    for (const Case& c : cases) {
        auto image = blank(10, 10);
        draw_line(*image, c.from, c.to, INK);
        EXPECT_EQ(image->get_pixel(c.from.x, c.from.y), INK);
        EXPECT_EQ(image->get_pixel(c.to.x, c.to.y), INK);
        // The longer axis sets the number of steps, and a line has one pixel more than it has
        // steps. From (9, 2) to (0, 7) the distances are 9 and 5, so 10 pixels; a line from a
        // point to itself has 1.
        const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
        EXPECT_EQ(covered_count(*image), steps + 1) << c.to.x << "," << c.to.y;
    }
    auto thick = blank(10, 10);
    draw_line(*thick, {2, 5}, {7, 5}, INK, 3);
    // Thickness 3 adds one pixel around the path in every direction, the ends included: x runs
    // from 1 to 8 and y from 4 to 6, hence 8 × 3 starting at (1, 4).
    EXPECT_EQ(thick->get_used_rect(), engine::Rect2i(1, 4, 8, 3));
}

TEST(Shapes, PolygonsFillThePixelsWhoseCentresLieInside) {
    struct Case {
        const char* name;
        std::vector<engine::Vector2> points;
        std::vector<std::string> expected;
    };
    // A pixel is tested at its centre, half a pixel in from its corner. The square from 1 to 4
    // holds the centres 1.5, 2.5 and 3.5, so 3 pixels a side. In the triangle's top row the
    // slanted edge lies at x = 4.5, so centres 0.5 to 3.5 fill and 4.5 does not. Points outside
    // the image are clipped, and fewer than three points draw nothing.
    const Case cases[] = {
        {"square on pixel edges", {{1, 1}, {4, 1}, {4, 4}, {1, 4}}, {".....", ".###.", ".###.", ".###.", "....."}},
        // Centres on the slanted edge fall outside it, as on any right or lower edge.
        {"triangle", {{0, 0}, {5, 0}, {0, 5}}, {"####.", "###..", "##...", "#....", "....."}},
        {"notched", {{0, 0}, {5, 0}, {5, 5}, {3, 5}, {3, 2}, {2, 2}, {2, 5}, {0, 5}},
         {"#####", "#####", "##.##", "##.##", "##.##"}},
        {"reaching outside", {{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, {"###..", "###..", "###..", ".....", "....."}},
        {"too few points", {{0, 0}, {5, 5}}, {".....", ".....", ".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        auto image = blank(5, 5);
        fill_polygon(*image, c.points, INK);
        EXPECT_EQ(mask(*image), c.expected) << c.name;
    }
}

TEST(Shapes, RoundedRectsCutTheirCornersAndFramesStayInside) {
    auto rounded = blank(8, 6);
    fill_rounded_rect(*rounded, {0, 0, 8, 6}, 2, INK);
    // Radius 2 takes a single pixel off each corner at this size; radius 0 below must leave a
    // plain rectangle.
    EXPECT_EQ(mask(*rounded), (std::vector<std::string>{".######.", "########", "########", "########",
                                                         "########", ".######."}));
    auto square = blank(4, 4);
    fill_rounded_rect(*square, {0, 0, 4, 4}, 0, INK);
    EXPECT_EQ(covered_count(*square), 16);

    auto frame = blank(6, 5);
    // The rectangle is as large as the image, so a border drawn one pixel too far out would be
    // lost and leave the edge rows clear.
    stroke_rect(*frame, {0, 0, 6, 5}, INK);
    EXPECT_EQ(mask(*frame), (std::vector<std::string>{"######", "#....#", "#....#", "#....#", "######"}));
}

TEST(Dither, BayerThresholdsTakeEveryLevelOncePerTile) {
    std::set<float> levels;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            levels.insert(bayer_threshold(x, y));
            // The pattern repeats every 8 pixels in both directions. Going 16 up makes y negative,
            // where a bare % would give negative remainders for most rows.
            EXPECT_EQ(bayer_threshold(x, y), bayer_threshold(x + 8, y - 16));
        }
    }
    // 64 different levels from 64 cells means that no level repeats. They sit half a step in from
    // the ends, from 0.5/64 to 63.5/64, so amount 0 lies below the lowest and amount 1 above the
    // highest.
    ASSERT_EQ(levels.size(), 64U);
    EXPECT_FLOAT_EQ(*levels.begin(), 0.5F / 64.0F);
    EXPECT_FLOAT_EQ(*levels.rbegin(), 63.5F / 64.0F);
}

TEST(Dither, AmountsCoverTheirShareOfAnyTile) {
    for (const float amount : {0.0F, 0.25F, 0.5F, 0.75F, 1.0F}) {
        // Any 8 × 8 window, aligned or not, holds the same share.
        for (const engine::Vector2i origin : {engine::Vector2i{0, 0}, engine::Vector2i{3, 5}}) {
            int on = 0;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) on += dithered(origin.x + x, origin.y + y, amount) ? 1 : 0;
            }
            // The amounts are multiples of 1/64, so the product is exact and the cast drops
            // nothing: 0.25 must switch on 16 of the 64 pixels.
            EXPECT_EQ(on, static_cast<int>(amount * 64)) << amount;
        }
    }
}

TEST(Dither, GradientsRunFromTheFirstStepToTheLast) {
    const Color steps[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    // 17 rows put the three steps on exact rows: the last row is 16, the middle one 8. An even
    // height would have no middle row, and the second colour could not be expected pure anywhere.
    auto image = blank(16, 17);
    dither_gradient(*image, {0, 0, 16, 17}, steps);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(image->get_pixel(x, 0), steps[0]);
        EXPECT_EQ(image->get_pixel(x, 8), steps[1]);
        EXPECT_EQ(image->get_pixel(x, 16), steps[2]);
    }
    // Between the bands only the two neighbouring steps mix.
    std::set<uint32_t> seen;
    for (int x = 0; x < 16; ++x) seen.insert(image->get_pixel(x, 4).to_rgba32());
    // Row 4 is halfway between the first two steps, and 16 columns cover two dither tiles, so both
    // colours must turn up and the third must not.
    EXPECT_EQ(seen, (std::set<uint32_t>{steps[0].to_rgba32(), steps[1].to_rgba32()}));

    auto sideways = blank(9, 2);
    // Nine columns put the last step exactly on column 8, as the 17 rows did for the vertical
    // case.
    dither_gradient(*sideways, {0, 0, 9, 2}, steps, Axis::Horizontal);
    EXPECT_EQ(sideways->get_pixel(0, 1), steps[0]);
    EXPECT_EQ(sideways->get_pixel(8, 1), steps[2]);

    auto one = blank(3, 3);
    // With one step there is no second colour to run towards, and the rectangle must still be
    // filled.
    dither_gradient(*one, {0, 0, 3, 3}, std::span<const Color>(steps, 1));
    EXPECT_EQ(covered_count(*one), 9);
}

TEST(ValueNoise, IsSeededSmoothAndBounded) {
    const ValueNoise noise(42);
    const ValueNoise same(42);
    const ValueNoise other(43);
    int differing = 0;
    for (int i = 0; i < 200; ++i) {
        const float x = static_cast<float>(i) * 0.37F;
        const float y = static_cast<float>(i % 17) * 1.91F;
        const float value = noise.at(x, y);
        EXPECT_GE(value, 0.0F);
        EXPECT_LT(value, 1.0F);
        // The same seed must give the same value to the last bit, while the checks after it allow
        // a tolerance: one compares nearby points, the other loses a little precision when the
        // period is added to the coordinates.
        EXPECT_EQ(value, same.at(x, y));
        EXPECT_NEAR(value, noise.at(x + 0.01F, y), 0.05F);
        EXPECT_NEAR(value, noise.at(x + ValueNoise::PERIOD, y - ValueNoise::PERIOD), 1e-4F);
        const float layered = noise.fractal(x, y, 4);
        EXPECT_GE(layered, 0.0F);
        EXPECT_LT(layered, 1.0F);
        differing += value != other.at(x, y) ? 1 : 0;
    }
    // Two seeds may agree on a value now and then, so up to 9 of the 200 samples are allowed to
    // match.
    EXPECT_GT(differing, 190);
    // One layer must equal the plain noise exactly, so any scaling that fractal applies for its
    // layers has to cancel out here.
    EXPECT_EQ(noise.fractal(1.5F, 2.5F, 1), noise.at(1.5F, 2.5F));
}

TEST(SymmetricSprite, IsMirroredOutlinedAndOnePiece) {
    const SpriteStyle style{Color::hex("#3a7d3a"), Color::hex("#1f4a2c"), Color::hex("#b5e07a"), OUTLINE};
    struct Case {
        int width;
        int height;
        int64_t seed;
    };
    // Odd and even widths mirror differently, since an odd one has a middle column. The 1 × 1 case
    // must still yield a body pixel, inside a 3 × 3 image.
    const Case cases[] = {{12, 12, 1}, {11, 14, 2}, {16, 9, 3}, {5, 5, 4}, {1, 1, 5}};
    for (const Case& c : cases) {
        engine::Rng rng(c.seed);
        const auto sprite = make_symmetric_sprite({c.width, c.height, 0.5F, 0.12F, style}, rng);
        // The outline adds one pixel on each side, so the image is 2 larger than the requested
        // shape both ways.
        ASSERT_EQ(sprite->size(), engine::Vector2i(c.width + 2, c.height + 2));
        EXPECT_TRUE(mirrored(mask(*sprite))) << c.seed;

        const std::set<uint32_t> allowed{style.body.to_rgba32(), style.shade.to_rgba32(),
                                         style.highlight.to_rgba32(), style.outline.to_rgba32()};
        int body_pixels = 0;
        for (int y = 0; y < sprite->height(); ++y) {
            for (int x = 0; x < sprite->width(); ++x) {
                const Color pixel = sprite->get_pixel(x, y);
                if (pixel.a8() == 0) continue;
                EXPECT_TRUE(allowed.count(pixel.to_rgba32())) << c.seed << " at " << x << "," << y;
                // Body pixels are told apart by colour alone. The outline colour must therefore
                // differ from the other three and survive 8-bit storage unchanged; otherwise
                // outline pixels would count as body and fail the check below for touching the
                // clear.
                if (pixel == style.outline) continue;
                ++body_pixels;
                // The outline closes the body in: no body pixel touches the clear, even by a corner.
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        EXPECT_GT(sprite->get_pixel(x + dx, y + dy).a8(), 0) << c.seed << " at " << x << "," << y;
                    }
                }
            }
        }
        EXPECT_GT(body_pixels, 0) << c.seed;
    }
}

TEST(SymmetricSprite, DependsOnlyOnSpecAndSeed) {
    const SpriteShape shape{14, 12, 0.5F, 0.12F, {Color::hex("#9c6a3e"), Color::hex("#6b4429"), Color::hex("#cf9f68")}};
    const auto draw = [&](int64_t seed) {
        // A fresh generator for each drawing is what makes the seed decide the result. A shared
        // one would carry on its sequence, and the second drawing with seed 7 would start from
        // another state.
        engine::Rng rng(seed);
        return make_symmetric_sprite(shape, rng)->get_data();
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
}

TEST(Text, StampsGlyphBlocksOneBlockApart) {
    auto image = blank(30, 20);
    const int end = stamp_text(*image, {2, 1}, "Il", {2, INK});
    const Glyph& i = *find_glyph(U'I');
    const Glyph& l = *find_glyph(U'l');
    // The result is the x just past the last glyph. One clear column goes between glyphs and none
    // after the last: with widths 3 and 2 at scale 2 the end would be 2 + (3 + 1 + 2) × 2 = 14.
    EXPECT_EQ(end, 2 + (i.width + 1 + l.width) * 2);
    EXPECT_EQ(text_width("Il", 2), (i.width + 1 + l.width) * 2);
    for (int row = 0; row < GLYPH_ROWS; ++row) {
        for (int column = 0; column < i.width; ++column) {
            // At scale 2 each glyph cell becomes a 2 × 2 block, and all four of its pixels must
            // agree with the cell. Unlit cells are checked as well as lit ones.
            for (const engine::Vector2i block : {engine::Vector2i{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                const int x = 2 + column * 2 + block.x;
                const int y = 1 + row * 2 + block.y;
                EXPECT_EQ(image->get_pixel(x, y).a8() > 0, i.lit(column, row)) << x << "," << y;
            }
        }
    }
    // The gap column between the glyphs stays clear.
    for (int y = 0; y < 20; ++y) EXPECT_EQ(image->get_pixel(2 + i.width * 2, y).a8(), 0);
    EXPECT_EQ(text_height(2), GLYPH_ROWS * 2);
}

TEST(Text, UnknownCharactersStampAsQuestionMarksAndOutlinesSurround) {
    auto unknown = blank(12, 12);
    auto question = blank(12, 12);
    stamp_text(*unknown, {1, 1}, "\u00E9", {1, INK, RIM});
    stamp_text(*question, {1, 1}, "?", {1, INK, RIM});
    EXPECT_EQ(unknown->get_data(), question->get_data());
    EXPECT_EQ(text_width("\u00E9", 1), text_width("?", 1));
    // The top-left lit block of '?' (column 1, row 0) has outline above and to its left.
    EXPECT_EQ(question->get_pixel(2, 1), INK);
    // The outline reaches one pixel outside the text's own box: the text starts at y = 1 and its
    // outline at y = 0. A caller has to leave that margin or lose part of the outline.
    EXPECT_EQ(question->get_pixel(2, 0), RIM);
    EXPECT_EQ(question->get_pixel(1, 0), RIM);
    // Empty text returns the starting x. Taking off a trailing gap that was never added would give
    // 3.
    EXPECT_EQ(stamp_text(*question, {4, 4}, "", {1, INK}), 4);
}

TEST(BakeWriter, SamePixelsGiveTheSameBytes) {
    const engine::testing::TempFolder folder;
    auto first = blank(4, 3);
    auto second = blank(4, 3);
    first->set_pixel(1, 1, INK);
    second->set_pixel(1, 1, INK);
    // With alpha 0 this pixel looks the same as the clear one in the first image but holds other
    // bytes. The files can match only if the writer discards colour under zero alpha.
    second->set_pixel(2, 2, Color(0.3F, 0.6F, 0.9F, 0.0F));  // colour that no one can see
    ASSERT_EQ(write_png_file(folder / "a/deep/first.png", *first), engine::Error::Ok);
    ASSERT_EQ(write_png_file(folder / "second.png", *second), engine::Error::Ok);
    EXPECT_EQ(file_bytes(folder / "a/deep/first.png"), file_bytes(folder / "second.png"));
    const auto read_back = Image::load_from_file(folder / "a/deep/first.png");
    ASSERT_TRUE(read_back);
    EXPECT_EQ(read_back->get_data(), first->get_data());
    // A leftover temporary file in res/ would fail the manifest test that rejects unlisted files.
    EXPECT_FALSE(std::filesystem::exists(folder / "second.png.tmp"));
}

// A manifest of the writer's own, so these cases do not follow the game's resources.
constexpr BakedResource TEST_MANIFEST[] = {
    {"Art/tile.png", ResourceKind::Picture, 6, 4},
    {"Art/sky.jpeg", ResourceKind::Picture, 32, 16},
    {"Art/table.json", ResourceKind::Table},
    {"Art/a font, bold.otf", ResourceKind::Font},
};

TEST(BakeWriter, WritesOnlyWhatTheManifestLists) {
    const engine::testing::TempFolder folder;
    BakeOutput output(folder.path(), TEST_MANIFEST);
    engine::LogCapture log;
    struct Refusal {
        const char* path;
        bool picture;
        const char* reason;
    };
    // The paths are matched with case, so "art/tile.png" is unknown even where the file system
    // would treat the two as one. The kind has to fit the call too: a table cannot be written as a
    // picture, nor a picture as plain bytes.
    const Refusal refusals[] = {
        {"Art/unknown.png", true, "does not list it"},
        {"art/tile.png", true, "does not list it"},
        {"Art/table.json", true, "not list it as a picture"},
        {"Art/tile.png", true, "it is 8 x 8, the manifest says 6 x 4"},
        {"Art/tile.png", false, "lists it as a picture"},
    };
    // One 8 × 8 picture serves all the picture cases, so a bad path or kind must be reported as
    // such and not as a wrong size.
    const auto wrong_size = blank(8, 8);
    for (const Refusal& refusal : refusals) {
        const bool written = refusal.picture ? output.write_picture(refusal.path, *wrong_size)
                                             : output.write_file(refusal.path, "text");
        EXPECT_FALSE(written) << refusal.path;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, refusal.reason)) << refusal.reason;
        EXPECT_FALSE(std::filesystem::exists(folder / refusal.path)) << refusal.path;
    }
    EXPECT_TRUE(output.failed());
    // The path is listed, so this copy gets past the manifest and fails on its source instead.
    EXPECT_FALSE(output.copy_file("Art/a font, bold.otf", folder / "no such source"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "cannot be opened"));
}

TEST(BakeWriter, WritesListedFilesUnderTheRoot) {
    const engine::testing::TempFolder folder;
    engine::testing::put_file(folder / "source.otf", "font bytes");
    // The "res" folder does not exist yet, so the writer has to create the root as well as "Art"
    // below it.
    BakeOutput output(folder / "res", TEST_MANIFEST);
    EXPECT_TRUE(output.write_file("Art/table.json", "{}"));
    EXPECT_TRUE(output.copy_file("Art/a font, bold.otf", folder / "source.otf"));
    auto tile = blank(6, 4);
    // The last pixel of the last row is the one most likely to be lost if width and height are
    // mixed up.
    tile->set_pixel(5, 3, INK);
    EXPECT_TRUE(output.write_picture("Art/tile.png", *tile));
    EXPECT_FALSE(output.failed());
    EXPECT_EQ(file_bytes(folder / "res/Art/table.json"), "{}");
    EXPECT_EQ(file_bytes(folder / "res/Art/a font, bold.otf"), "font bytes");
    const auto picture = Image::load_from_file(folder / "res/Art/tile.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_data(), tile->get_data());
}

// A backdrop listed as .jpeg is a real JPEG the engine decodes to its colours, and the same picture gives the
// same bytes.
TEST(BakeWriter, WritesJpegForAJpegPath) {
    const engine::testing::TempFolder folder;
    BakeOutput output(folder.path(), TEST_MANIFEST);
    auto sky = blank(32, 16);
    sky->fill(Color(0.2F, 0.4F, 0.8F, 1));
    ASSERT_TRUE(output.write_picture("Art/sky.jpeg", *sky));
    const std::string bytes = file_bytes(folder / "Art/sky.jpeg");
    ASSERT_GE(bytes.size(), 3U);
    // A JPEG starts with the marker FF D8, and the next marker begins with FF. The size check
    // above makes sure there are three bytes to compare.
    EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(encode_jpeg(*sky), bytes);
    const auto picture = Image::load_from_file(folder / "Art/sky.jpeg");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), engine::Vector2i(32, 16));
    const Color centre = picture->get_pixel(16, 8);
    // JPEG is lossy, so the colour may be off by 0.02, about 5 of 255 levels.
    EXPECT_NEAR(centre.r, 0.2F, 0.02F);
    EXPECT_NEAR(centre.g, 0.4F, 0.02F);
    EXPECT_NEAR(centre.b, 0.8F, 0.02F);
}

TEST(BakeWriter, BakerMainWantsOneFolderAndReportsFailedWrites) {
    engine::LogCapture log;
    char name[] = "bake_test";
    char* argv[] = {name, nullptr};
    bool ran = false;
    // The exit codes are 2 for wrong arguments, 0 for success and 1 for a failed write. With no
    // folder given the callback must not run, as it would have nowhere to write.
    EXPECT_EQ(run_baker(1, argv, [&](BakeOutput&) { ran = true; }), 2);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Usage: bake_test RES_DIR"));

    const engine::testing::TempFolder folder;
    std::string root = folder.path();
    // The array points into root's own buffer, so root must stay alive and unchanged while the
    // baker runs.
    char* with_root[] = {name, root.data(), nullptr};
    std::string seen_root;
    EXPECT_EQ(run_baker(2, with_root, [&](BakeOutput& out) { seen_root = out.root(); }), 0);
    EXPECT_EQ(seen_root, root);
    // The callback ignores the result of write_file and the exit code is still 1: a failure is
    // remembered, so a baker need not check each write.
    EXPECT_EQ(run_baker(2, with_root, [](BakeOutput& out) { out.write_file("nowhere.txt", "x"); }), 1);
}

}  // namespace
}  // namespace bake
