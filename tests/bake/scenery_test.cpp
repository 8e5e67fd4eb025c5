// The scenery painters: they stay inside the picture, keep to their colours, and the ones that scroll give the same
// pixels for the same world column whatever strip they are painted into, which the videos' parallax relies on.

#include "tools/bake/kit/scenery.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "tools/bake/kit/noise.h"
#include "tools/bake/kit/palette.h"

namespace bake {
namespace {

using engine::Color;
using engine::Image;

// Each canvas starts in this colour, and the tests take a pixel that differs from it as painted. A
// painter tested that way must therefore not be given this grey.
const Color GROUND = Color::from_rgba8(128, 128, 128);

std::shared_ptr<Image> canvas(int width, int height) {
    auto image = Image::create(width, height, Image::Format::RGBA8);
    image->fill(GROUND);
    return image;
}

// Column `from + i` of `wide` equals column `i` of `narrow`, for every row.
void expect_same_columns(const Image& wide, int from, const Image& narrow, const char* name) {
    // Runs over the narrow picture, so the wide one must reach from + narrow.width(). The largest
    // use needs columns 101 to 140 of 160. The assertion ends this helper alone; its caller goes
    // on to the next strip.
    for (int y = 0; y < narrow.height(); ++y) {
        for (int x = 0; x < narrow.width(); ++x) {
            ASSERT_EQ(wide.get_pixel(from + x, y), narrow.get_pixel(x, y)) << name << " at " << x << "," << y;
        }
    }
}

TEST(Scenery, ScrolledStripsMatchTheWorldTheyShow) {
    const ValueNoise noise(5);
    const Ridge ridge{.base = 40,
                      .rise = 20,
                      .wavelength = 9.0F,
                      .fill = ramps::SAND.light,
                      .crest = ramps::SAND.highlight,
                      .shade = ramps::ORANGE.light,
                      .shadow = 3.0F};
    struct Case {
        const char* name;
        // Gives painters with different argument lists one signature, so that a single loop can
        // scroll them all.
        std::function<void(Image&, int scroll)> paint;
    };
    const Case cases[] = {
        {"ridge", [&](Image& image, int scroll) { paint_ridge(image, ridge, noise, scroll); }},
        {"stonework",
         [](Image& image, int scroll) {
             // The area spans whatever picture it is given, 160 or 40 columns. The pattern must
             // follow the world column and not depend on that width.
             paint_stonework(image, {0, 4, image.width(), 40}, ramps::STONE, {7, 4}, 3, scroll);
         }},
        {"water",
         [](Image& image, int scroll) {
             // As with the stonework, just the scroll may differ between the two pictures; the
             // remaining arguments are fixed here, so a mismatch comes from the scroll or the
             // width.
             paint_water(image, {0, 10, image.width(), 30}, ramps::TEAL, 0.4F, 9, scroll);
         }},
    };
    for (const Case& c : cases) {
        for (const int scroll : {13, 50, 101}) {
            auto wide = canvas(160, 64);
            auto narrow = canvas(40, 64);
            // With no scroll, column x of the wide picture is world column x. Scrolled by 13,
            // column 0 of the narrow one has to show what column 13 shows here.
            c.paint(*wide, 0);
            c.paint(*narrow, scroll);
            expect_same_columns(*wide, scroll, *narrow, c.name);
        }
    }
}

TEST(Scenery, RidgesStandOnTheirTopsAndShadeOnlyFallingFlanks) {
    const ValueNoise noise(8);
    const Ridge ridge{.base = 50,
                      .rise = 30,
                      .wavelength = 11.0F,
                      .fill = ramps::SAND.light,
                      .crest = ramps::SAND.highlight,
                      .shade = ramps::ORANGE.light};
    auto image = canvas(120, 70);
    paint_ridge(*image, ridge, noise);
    int shaded_columns = 0;
    for (int x = 0; x < image->width(); ++x) {
        // ridge_top must give the row that paint_ridge used for the same ridge, noise and column;
        // the pixel checks below rest on the two agreeing.
        const int top = ridge_top(ridge, noise, x);
        // Rows count downwards, so the highest top is base - rise = 20 and the lowest is 50. These
        // bounds are fatal because they also keep top - 1 and top + 1 inside the 70 rows.
        ASSERT_GE(top, ridge.base - ridge.rise);
        ASSERT_LE(top, ridge.base);
        EXPECT_EQ(image->get_pixel(x, top - 1), GROUND) << x;
        EXPECT_EQ(image->get_pixel(x, top), ridge.crest) << x;
        // The last row, 69, lies at least 19 rows under any top, well past the crest and the
        // flank's shade, so the plain fill must show there.
        EXPECT_EQ(image->get_pixel(x, image->height() - 1), ridge.fill) << x;
        // A column that has climbed (or kept level) from the one before it is a peak so far: lit under its crest.
        const bool climbed = top <= ridge_top(ridge, noise, x - 1);
        // Looks at the pixel right under the crest. For column 0 the comparison above asks for the
        // top of column -1, so ridge_top has to accept columns left of the picture.
        const bool shaded = image->get_pixel(x, top + 1) == ridge.shade;
        // The rule runs one way: a climbing column is never shaded, but a falling one need not be.
        // The count after the loop then makes sure that shading happens at all.
        if (climbed) {
            EXPECT_FALSE(shaded) << x;
        }
        shaded_columns += shaded ? 1 : 0;
    }
    EXPECT_GT(shaded_columns, 10);
}

TEST(Scenery, BandsAreFlatWithSeamsOfTheirNeighboursOnly) {
    const Color steps[] = {ramps::BLUE.dark, ramps::BLUE.mid, ramps::BLUE.light};
    auto image = canvas(16, 60);
    // Three steps over 60 rows give bands of 20. The last argument, 6, sets the seam: rows 14 to
    // 19 and 34 to 39 may mix in the colour of the band below, and the lowest band has none.
    paint_bands(*image, {0, 0, 16, 60}, steps, 6);
    for (int y = 0; y < 60; ++y) {
        // A set, so its size is the number of different colours in the row. Outside a seam that
        // has to be exactly one.
        std::set<uint32_t> row;
        for (int x = 0; x < 16; ++x) row.insert(image->get_pixel(x, y).to_rgba32());
        const size_t band = static_cast<size_t>(y / 20);
        const bool seam = y % 20 >= 14 && band < 2;
        std::set<uint32_t> allowed{steps[band].to_rgba32()};
        // A seam may use its own colour and the next one, with nothing blended between them and
        // nothing from two bands away.
        if (seam) allowed.insert(steps[band + 1].to_rgba32());
        for (const uint32_t colour : row) EXPECT_TRUE(allowed.count(colour)) << "row " << y;
        if (!seam) {
            EXPECT_EQ(row.size(), 1U) << "row " << y;
        }
    }
    EXPECT_EQ(image->get_pixel(3, 0), steps[0]);
    EXPECT_EQ(image->get_pixel(3, 59), steps[2]);
}

TEST(Scenery, GlowsLightOnlyTheirDisc) {
    auto image = canvas(40, 40);
    paint_glow(*image, {20.0F, 20.0F}, 10.0F, ramps::GOLD.highlight, 1.0F);
    int lit = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool changed = image->get_pixel(x, y) != GROUND;
            // Distance is measured from the middle of the pixel. Pixel 29, 20 is 9.5 and 0.5 away,
            // 90.5 squared, and may be lit; pixel 30, 20 is 10.5 away and must keep the ground
            // colour.
            const float dx = static_cast<float>(x) + 0.5F - 20.0F;
            const float dy = static_cast<float>(y) + 0.5F - 20.0F;
            if (dx * dx + dy * dy >= 100.0F) {
                EXPECT_FALSE(changed) << x << "," << y;
            }
            lit += changed ? 1 : 0;
        }
    }
    // Pixels inside the disc may stay unchanged where the light is too faint to move an 8-bit
    // value, so the test asks for a count and not for each of them.
    EXPECT_GT(lit, 20);
    auto dark = canvas(40, 40);
    paint_glow(*dark, {20.0F, 20.0F}, 10.0F, ramps::GOLD.highlight, 0.0F);
    // At zero strength the picture must be left byte for byte as it was, alpha included.
    EXPECT_EQ(dark->get_data(), canvas(40, 40)->get_data());
}

TEST(Scenery, PaintersHangingOverTheEdgesStayInside) {
    const ValueNoise noise(2);
    // The test judges by the log and not by pixels: a painter passes when it reports no error
    // while part of its shape lies outside the picture.
    engine::LogCapture log;
    struct Case {
        const char* name;
        std::function<void(Image&, engine::Vector2i)> paint;
    };
    const Case cases[] = {
        {"tree", [](Image& i, engine::Vector2i at) { paint_tree(i, at, 9, ramps::MEADOW, ramps::WOOD); }},
        {"pine", [](Image& i, engine::Vector2i at) { paint_pine(i, at, 30, ramps::TEAL, true); }},
        {"palm", [](Image& i, engine::Vector2i at) { paint_palm(i, at, 24, -5, ramps::MEADOW, ramps::WOOD); }},
        {"cloud", [](Image& i, engine::Vector2i at) { paint_cloud(i, at, 30, ramps::BONE); }},
        {"column", [](Image& i, engine::Vector2i at) { paint_column(i, at, 5, 20, true, ramps::SAND); }},
        {"torch", [](Image& i, engine::Vector2i at) { paint_torch(i, at, 3); }},
        {"mushroom", [](Image& i, engine::Vector2i at) { paint_mushroom(i, at, 8, ramps::VIOLET, 1.5F); }},
        {"lantern", [](Image& i, engine::Vector2i at) { paint_lantern(i, at, 1.0F); }},
        {"portal", [](Image& i, engine::Vector2i at) { paint_portal(i, at, 10, 16, 0.7F); }},
        {"iceberg", [](Image& i, engine::Vector2i at) { paint_iceberg(i, at, 30, 18, 4); }},
        {"sun", [](Image& i, engine::Vector2i at) { paint_sun(i, at, 8); }},
        {"stars",
         [](Image& i, engine::Vector2i at) {
             // The area is centred on the corner it is given, so at 0, 0 it runs from -10 to 9 and
             // three quarters of it hang outside.
             scatter_stars(i, {at.x - 10, at.y - 10, 20, 20}, 30, 1, ramps::BLUE.light, ramps::BONE.highlight);
         }},
        {"rock",
         [&](Image& i, engine::Vector2i at) {
             paint_cave_rock(i, noise, {at.x - 10, at.y - 10, 20, 20}, true);
         }},
        {"battlements",
         [](Image& i, engine::Vector2i at) {
             // Spans 20 columns to each side of the corner, which from column 0 or 31 of a picture
             // 32 wide always passes one edge.
             paint_battlements(i, at.x - 20, at.x + 20, at.y, 4, 3, 5, ramps::STONE);
         }},
    };
    for (const Case& c : cases) {
        // The four outermost pixels of a picture of 32 x 24, so each painter is pushed over all
        // four edges.
        for (const engine::Vector2i corner :
             {engine::Vector2i{0, 0}, engine::Vector2i{31, 0}, engine::Vector2i{0, 23}, engine::Vector2i{31, 23}}) {
            auto image = canvas(32, 24);
            c.paint(*image, corner);
        }
        EXPECT_EQ(log.texts(engine::LogLevel::Error), std::vector<std::string>{}) << c.name;
        // Cleared after each painter, so an error is blamed on the one that caused it and not on
        // those that follow.
        log.clear();
    }
}

TEST(Scenery, ShadedBodiesUseTheRampAndOnlyTheMask) {
    auto mask = Image::create(12, 12, Image::Format::RGBA8);
    for (int y = 2; y < 10; ++y) {
        // Sets a block of 8 by 8 with three empty columns on its left and one on its right. Off
        // centre like this, a mix-up of mask and picture coordinates would show.
        for (int x = 3; x < 11; ++x) mask->set_pixel(x, y, Color(1, 1, 1, 1));
    }
    auto image = canvas(20, 20);
    shade_body(*image, *mask, {4, 4}, ramps::MEADOW, {7.0F, 6.0F}, 5.0F);
    // Compared as exact packed colours: the shading has to pick one of the four steps of the ramp
    // and may not blend between them.
    const std::set<uint32_t> ramp{ramps::MEADOW.dark.to_rgba32(), ramps::MEADOW.mid.to_rgba32(),
                                  ramps::MEADOW.light.to_rgba32(), ramps::MEADOW.highlight.to_rgba32()};
    std::set<uint32_t> used;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The mask's block shifted by the offset of 4, 4: columns 3 to 10 become 7 to 14 and
            // rows 2 to 9 become 6 to 13.
            const bool inside = x >= 7 && x < 15 && y >= 6 && y < 14;
            const uint32_t colour = image->get_pixel(x, y).to_rgba32();
            if (!inside) {
                EXPECT_EQ(colour, GROUND.to_rgba32()) << x << "," << y;
                continue;
            }
            EXPECT_TRUE(ramp.count(colour)) << x << "," << y;
            used.insert(colour);
        }
    }
    // Three of the four steps must appear, so a body filled flat or in two tones fails even though
    // its colours are all in the ramp.
    EXPECT_GE(used.size(), 3U);
    // Lit from the upper left: that corner is lighter than the lower right one.
    EXPECT_NE(image->get_pixel(7, 6), ramps::MEADOW.dark);
    // Pixel 14, 13 is the last one the mask covers, the one furthest from the upper left.
    EXPECT_EQ(image->get_pixel(14, 13), ramps::MEADOW.dark);
}

}  // namespace
}  // namespace bake
