/*
 * Checks the glow behind a worn trinket: its size and pulse for each tier, the texture made for a
 * set and tier, and the drawing of glow and badge on a presentation frame. Drawing goes to a
 * RecordingCanvas, so the tests compare recorded calls and need no screen. The tier drives radius,
 * gradient and strength, and time drives only the pulse.
 */
#include "Scripts/art/trinket_visuals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/Scripts/art/art_support.h"

namespace {

using art_testing::RecordingCanvas;
using engine::Vector2;
namespace BADGE = trinket_visuals;

TEST(TrinketGlow, ReachAndPulsePerTier) {
    const struct {
        int tier;
        double reach;
        double middle_stop;
        double lowest;
        double highest;
    } cases[] = {
        {0, 0.55, 0.6509, 0.036, 0.06},   {1, 0.68, 0.6029, 0.069, 0.115}, {2, 0.81, 0.5704, 0.111, 0.185},
        {3, 0.94, 0.5468, 0.165, 0.275}, {4, 1.07, 0.5290, 0.234, 0.39},
    };
    // The alpha follows power × (0.4 + 0.1 sin 3t). Tier 4 has power 0.78, so it swings between
    // 0.78 × 0.3 = 0.234 and 0.78 × 0.5 = 0.39.
    const double peak = std::numbers::pi / 6.0;  // sin(3t) = 1
    for (const auto& test : cases) {
        SCOPED_TRACE(test.tier);
        EXPECT_NEAR(BADGE::glow_radius(test.tier, 10.0), test.reach * 10.0, 1e-9);
        EXPECT_NEAR(BADGE::glow_middle_stop(test.tier), test.middle_stop, 1e-4);
        EXPECT_NEAR(BADGE::glow_alpha(test.tier, -peak), test.lowest, 1e-9);
        EXPECT_NEAR(BADGE::glow_alpha(test.tier, peak), test.highest, 1e-9);
        EXPECT_NEAR(BADGE::glow_alpha(test.tier, 0.0), 0.4 * BADGE::POWERS[static_cast<size_t>(test.tier)], 1e-9);
    }
}

TEST(TrinketGlow, OneTexturePerSetAndTier) {
    const auto glow = BADGE::glow_texture("frost", 2);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(BADGE::glow_texture("frost", 2), glow);
    EXPECT_NE(BADGE::glow_texture("frost", 3), glow);
    // An unknown set gives null and no fallback glow.
    EXPECT_EQ(BADGE::glow_texture("plasma", 2), nullptr);
    EXPECT_EQ(glow->get_size(), engine::Vector2i(128, 128));
    const auto pixels = glow->get_image();
    const engine::Color core = pixels->get_pixel(64, 64);
    EXPECT_NEAR(core.r, 0x81 / 255.0, 0.01);
    EXPECT_NEAR(core.a, 1.0, 0.01);
    EXPECT_LT(pixels->get_pixel(0, 0).a, 0.01F) << "the corners are clear";
}

TEST(TrinketGlow, DrawnCentredOnTheBadge) {
    RecordingCanvas canvas;
    BADGE::draw_glow(canvas, "dawn", 4, {50, 60}, 20.0, 0.0);
    ASSERT_EQ(canvas.calls.size(), 1U);
    EXPECT_EQ(canvas.calls[0].texture, BADGE::glow_texture("dawn", 4));
    // At tier 4 the radius is 1.07 × 20 = 21.4, so the square starts 21.4 left of the badge and is
    // 42.8 high.
    EXPECT_NEAR(canvas.calls[0].rect.position.x, 50 - 21.4, 1e-4);
    EXPECT_NEAR(canvas.calls[0].rect.size.y, 42.8, 1e-4);
    EXPECT_NEAR(canvas.calls[0].color.a, 0.4 * 0.78, 1e-6);
}

TEST(TrinketGlow, PresentationIsUprightAndNeedsTrinketLayers) {
    auto frame = engine::ImageTexture::create_from_image(*engine::Image::create(100, 50, engine::Image::Format::RGBA8));
    auto icon = engine::ImageTexture::create_from_image(*engine::Image::create(8, 6, engine::Image::Format::RGBA8));
    RecordingCanvas none;
    BADGE::presentation(none, *frame, {{0, 0}, {100, 50}}, 0.0);
    EXPECT_TRUE(none.calls.empty());

    // The weapon's angle is set to show that it does not turn the badge: the expected transform
    // below has no rotation.
    frame->set_meta("weapon_layers", engine::Dictionary{{"angle", 1.2}});
    frame->set_meta("trinket_layers", engine::Dictionary{{"icon", icon},
                                                         {"anchor", Vector2(20, 10)},
                                                         {"side", 8.0},
                                                         {"tier", 1},
                                                         {"set", "ember"}});
    RecordingCanvas canvas;
    BADGE::presentation(canvas, *frame, {{10, 10}, {200, 100}}, 0.0);
    ASSERT_EQ(canvas.calls.size(), 2U);
    // The 100 × 50 frame is drawn at 200 × 100, a scale of 2. The anchor (20, 10) then lands on
    // (10 + 40, 10 + 20) = (50, 30).
    EXPECT_EQ(canvas.calls[0].transform, engine::Transform2D(0.0F, {2, 2}, {50, 30}));
    EXPECT_EQ(canvas.calls[1].texture, icon);
    // The 8 × 6 icon is centred on the anchor, and the transform does the scaling.
    EXPECT_EQ(canvas.calls[1].rect, engine::Rect2(-4, -3, 8, 6));
    // The transform is put back, or whatever is drawn next would be scaled and shifted too.
    EXPECT_EQ(canvas.current, engine::Transform2D());
}

}  // namespace
