/*
 * Draws shapes and controls into recorded commands, or outlines a small image, and compares the
 * resulting rectangles, colours and pixels with expected values. The shape tests hand a lambda to
 * a canvas control, run one frame and read its quads back, so no real screen is needed. The meter
 * is asked for its value and colour directly, and the outline helper changes its image in place
 * without a fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "Scripts/ui/pixel_meter.h"
#include "Scripts/ui/podium_sky.h"
#include "Scripts/ui/pixel_shapes.h"
#include "Scripts/ui/transparent_image.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/image.h"
#include "kit_fixture.h"

namespace {

using kit_testing::KitFixture;
using kit_testing::rects_of;

// Runs `paint` as its draw step.
class Canvas : public engine::Control {
public:
    std::function<void(Canvas&)> paint;

protected:
    void _draw() override {
        if (paint) paint(*this);
    }
};

struct DrawFixture : KitFixture {
    Canvas* canvas = screen->add_child<Canvas>();
    // Replaces the stored paint, then needs both the redraw request and a frame before the
    // commands can be read. A second call returns only the new paint's rects, which lets one test
    // draw several shapes in turn.
    std::vector<engine::Rect2> draw(std::function<void(Canvas&)> paint) {
        canvas->paint = std::move(paint);
        canvas->queue_redraw();
        frame();
        return rects_of(canvas->get_draw_commands());
    }
};

const engine::Color kInk{1, 0, 0, 1};

TEST(PixelShapes, ALineIsOneGridSquarePerCell) {
    DrawFixture ui;
    const auto squares = ui.draw([](Canvas& c) { pixel_shapes::line(c, {0, 0}, {30, 0}, kInk); });
    // Both ends are drawn: 30 px in steps of 3 is 10 steps, so 11 squares. Each is centred on its
    // grid point, the last one spanning 28.5 to 31.5.
    ASSERT_EQ(squares.size(), 11U);
    for (size_t i = 0; i < squares.size(); ++i) {
        EXPECT_EQ(squares[i], engine::Rect2(3.0F * static_cast<float>(i) - 1.5F, -1.5F, 3, 3)) << i;
    }
    const auto dot = ui.draw([](Canvas& c) { pixel_shapes::line(c, {0, 0}, {0, 0}, kInk); });
    // A line without length still takes one step, so its start and end squares land on the same
    // spot.
    ASSERT_EQ(dot.size(), 2U);
    EXPECT_EQ(dot[0], dot[1]);
    const auto wide = ui.draw([](Canvas& c) { pixel_shapes::line(c, {0, 0}, {0, 9}, kInk, 7); });
    EXPECT_EQ(wide.front().size, engine::Vector2(6, 6));  // the width snapped to the grid
}

TEST(PixelShapes, RingsDisksAndEllipsesKeepTheirMinimumSteps) {
    DrawFixture ui;
    EXPECT_EQ(ui.draw([](Canvas& c) { pixel_shapes::ring(c, {50, 50}, 1, kInk); }).size(), 9U);
    const auto disk = ui.draw([](Canvas& c) { pixel_shapes::disk(c, {50, 50}, 0.4F, kInk); });
    ASSERT_EQ(disk.size(), 1U);  // drawn as radius 1: one 3 px row
    EXPECT_EQ(disk[0], engine::Rect2(50, 49, 3, 3));
    const auto ellipse = ui.draw([](Canvas& c) { pixel_shapes::ellipse(c, {50, 50}, {20, 8}, kInk); });
    // The size is the full extent: 8 px high gives 4 px either side of the centre, in rows 2 px
    // apart. The middle row spans the whole 20 px from x = 50 − 10, while the outermost rows keep
    // a width of 2 px.
    ASSERT_EQ(ellipse.size(), 5U);  // rows at −4, −2, 0, 2, 4
    EXPECT_EQ(ellipse[2], engine::Rect2(40, 50, 20, 2));
    EXPECT_EQ(ellipse[0].size, engine::Vector2(2, 2));
}

TEST(PixelMeter, ClampsAndColoursByTheSafeZone) {
    KitFixture ui;
    auto* meter = ui.screen->add_child<PixelMeter>();
    meter->set_value(150);
    EXPECT_EQ(meter->get_value(), 100.0F);
    meter->safe_zone = true;
    meter->set_value(80);
    EXPECT_EQ(meter->fill_color(), engine::Color::from_rgba8(0xd2, 0x6b, 0x67));
    meter->set_value(50);
    EXPECT_EQ(meter->fill_color(), meter->ink);
    meter->set_value(-5);
    EXPECT_EQ(meter->get_value(), 0.0F);
}

TEST(PodiumSky, RedrawsAtItsNewSize) {
    KitFixture ui;
    auto* sky = ui.screen->add_child<PodiumSky>();
    sky->set_size({200, 100});
    ui.frame();
    // The bands overlap by a pixel, so the last reaches one past the bottom.
    EXPECT_EQ(sky->get_draw_commands().bounds().size.x, 200.0F);
    EXPECT_NEAR(sky->get_draw_commands().bounds().size.y, 100.0F, 1.1F);
    sky->set_size({300, 400});
    // No redraw is requested here, so the new bounds appear only if resizing the control leads to
    // one.
    ui.frame();
    EXPECT_EQ(sky->get_draw_commands().bounds().size.x, 300.0F);
    EXPECT_NEAR(sky->get_draw_commands().bounds().size.y, 400.0F, 1.1F);
    const auto rects = rects_of(sky->get_draw_commands());
    EXPECT_NE(std::find(rects.begin(), rects.end(), engine::Rect2(0, 0.12F * 400, 2, 2)), rects.end());  // star 0
}

TEST(DarkOutline, DarkensTheSpritesOwnEdgePixels) {
    const engine::Color outline = engine::Color::from_rgba8(0x21, 0x1c, 0x21);
    const engine::Color white{1, 1, 1, 1};
    {
        auto image = engine::Image::create(5, 5, engine::Image::Format::RGBA8);
        image->fill(white);
        transparent_image::dark_outline(*image);
        EXPECT_EQ(image->get_pixel(0, 2), outline);  // the image's border counts as exposed
        EXPECT_EQ(image->get_pixel(4, 4), outline);
        EXPECT_EQ(image->get_pixel(1, 1), white);
        EXPECT_EQ(image->get_pixel(2, 2), white);
    }
    {
        auto image = engine::Image::create(7, 7, engine::Image::Format::RGBA8);
        image->fill_rect({1, 1, 5, 5}, white);
        // Lies on the sprite's top edge, as the sprite covers pixels 1 to 5 both ways. An alpha of
        // 0.5 is stored in eight bits as 128.
        image->set_pixel(3, 1, {1, 1, 1, 0.5F});
        transparent_image::dark_outline(*image, 2);
        EXPECT_EQ(image->get_pixel(3, 1).a, 128.0F / 255.0F);  // half-transparent counts, alpha kept
        EXPECT_EQ(image->get_pixel(3, 1).r, outline.r);
        EXPECT_EQ(image->get_pixel(2, 2), outline);  // two steps from the edge, diagonally
        EXPECT_EQ(image->get_pixel(3, 3), white);    // three steps from any transparent pixel
        EXPECT_EQ(image->get_pixel(0, 0).a, 0.0F);   // nothing outside the sprite is painted
    }
    {
        auto image = engine::Image::create(3, 3, engine::Image::Format::RGBA8);
        // A new image is fully transparent, so there is no sprite to outline and every byte must
        // stay as it was.
        const auto before = image->get_data();
        transparent_image::dark_outline(*image);
        EXPECT_EQ(image->get_data(), before);
        image->set_pixel(1, 1, white);
        transparent_image::dark_outline(*image);
        EXPECT_EQ(image->get_pixel(1, 1), outline);
    }
}

}  // namespace
