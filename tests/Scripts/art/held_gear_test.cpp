/*
 * These tests check how held_gear turns saved equipment into pictures in a hero's hands. The path
 * under test runs from the save file, through equipped() to a gear dictionary, then to the scales,
 * the scaled weapon and brooch images, the anchors found in a frame, and compose(), which draws
 * the result. Most inputs are tiny images painted pixel by pixel, so each expected coordinate can
 * be worked out by hand; the Scamp test reads real art instead. Save files go into the fixture's
 * own folder, and equipped() has to be called after the file is written.
 */
#include "Scripts/art/held_gear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Scripts/progress/champion_catalog.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "tests/Scripts/art/art_support.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using engine::Color;
using engine::Dictionary;
using engine::Image;
using engine::Vector2;
namespace GEAR = held_gear;

std::shared_ptr<engine::Texture> texture_of(const std::shared_ptr<Image>& image) {
    return engine::ImageTexture::create_from_image(*image);
}

std::shared_ptr<Image> blank(int width, int height) { return Image::create(width, height, Image::Format::RGBA8); }

// A new fixture object is made for each test, so a save written by one test does not reach the
// next. The folder member is built before the constructor body runs, which is why its path can
// already be handed to set_user_dir there.
class HeldGear : public ::testing::Test {
protected:
    HeldGear() {
        art_testing::use_art_resources();
        engine::set_user_dir(folder.path());
    }
    engine::testing::TempFolder folder;
};

// The signature is the weapon part, a bar, then the trinket part, each part being path and tier
// joined by a colon. An empty slot leaves its part blank, and a picture without a tier is written
// with -1, so the last case gives "|" followed by path and ":-1".
TEST_F(HeldGear, EquippedGearAndItsSignature) {
    save_testing::SaveBuilder()
        .set(save_keys::EQUIPPED,
             Dictionary{{"weapon", "storm_blade:2"}, {"trinket", "moon_charm:1"}, {"armor", "dawn_mail:4"}})
        .put(folder / "stage_progress.cfg");
    const Dictionary gear = GEAR::equipped();
    EXPECT_EQ(gear.get("weapon_set").as_string(), "storm");
    EXPECT_EQ(gear.get("weapon_tier").as_int(), 2);
    EXPECT_EQ(gear.get("weapon").as_resource(), champion_catalog::_texture("Hero/directional/gear-storm-icon.png"));
    EXPECT_FALSE(gear.has("trinket")) << "an unknown item leaves its slot out";
    EXPECT_FALSE(gear.has("trinket_tier"));
    EXPECT_EQ(GEAR::signature(gear), "Hero/directional/gear-storm-icon.png:2|");
    EXPECT_EQ(GEAR::signature({}), "|");
    EXPECT_EQ(GEAR::signature({{"trinket", gear.get("weapon")}}), "|Hero/directional/gear-storm-icon.png:-1");

    // A number where the dictionary of slots belongs must count as nothing equipped.
    save_testing::SaveBuilder().set(save_keys::EQUIPPED, 3).put(folder / "stage_progress.cfg");
    engine::LogCapture log;
    EXPECT_TRUE(GEAR::equipped().empty());
}

// A missing tier means scale 1.0, which differs from tier 0 (0.75 for a weapon). Tiers outside the
// range take the scale at the nearer end: weapon tier 9 gives 1.4 and trinket tier -3 gives 0.85.
TEST_F(HeldGear, TierScalesAreClamped) {
    const struct {
        Dictionary gear;
        double weapon;
        double trinket;
    } cases[] = {
        {{}, 1.0, 1.0},
        {{{"weapon_tier", 0}, {"trinket_tier", 4}}, 0.75, 1.6},
        {{{"weapon_tier", 9}, {"trinket_tier", -3}}, 1.4, 0.85},
    };
    for (const auto& test : cases) {
        EXPECT_DOUBLE_EQ(GEAR::weapon_scale(test.gear), test.weapon);
        EXPECT_DOUBLE_EQ(GEAR::trinket_scale(test.gear), test.trinket);
    }
}

// Opaque white stands out from both the transparent background and the brooch's dark rim, so one
// pixel tells which layer is on top.
std::shared_ptr<Image> solid(int side) {
    auto icon = blank(side, side);
    icon->fill({1, 1, 1, 1});
    return icon;
}

TEST_F(HeldGear, HeldImagesHaveFloorsOnTheirSizes) {
    const auto texture = texture_of(solid(32));
    // Unfloored, a height of 2 would give 2 × 0.46 = 0.92, about one pixel; the floor lifts it to
    // 4.
    EXPECT_EQ(GEAR::weapon_image(*texture, 2.0).first->width(), 4);
    EXPECT_EQ(GEAR::weapon_image(*texture, 100.0, 0.14, 1.4).first->width(), 64);  // round(100 × 0.46 × 1.4)
    // Each side is written as icon plus rim, the rim counted on both edges: 110 + 18 is an icon of
    // 0.11 × 1000 with 9 pixels of rim around it, and 7 + 2 has a rim of one pixel.
    const struct {
        double height;
        double scale;
        int side;
    } brooches[] = {{10.0, 0.85, 7 + 2}, {10.0, 0.4, 4 + 2}, {1000.0, 1.0, 110 + 18}};
    for (const auto& test : brooches) {
        const auto brooch = GEAR::brooch_image(*texture, test.height, test.scale);
        EXPECT_EQ(brooch->width(), test.side) << test.height << " " << test.scale;
        EXPECT_EQ(brooch->get_pixel(0, 0), Color::hex("#140c10"));
        EXPECT_EQ(brooch->get_pixel(test.side / 2, test.side / 2), Color(1, 1, 1, 1));
    }
}

TEST_F(HeldGear, GripSnapsToTheHandleOnlyForOtherFractions) {
    auto icon = blank(20, 20);
    icon->set_pixel(2, 17, {1, 1, 1, 1});  // the lowest-left end
    icon->set_pixel(10, 10, {1, 1, 1, 1});
    icon->set_pixel(8, 12, {0.6F, 0.35F, 0.2F, 1});  // handle brown
    // The default fraction is 0.14: from the lowest-left pixel (2, 17) the grip moves 20 × 0.14 =
    // 2.8 right and 2.8 up, to (4.8, 14.2). The brown pixel is ignored here, while the call with
    // GRIP_FRACTION lands exactly on it.
    const Vector2 plain = GEAR::grip_point(*icon);
    EXPECT_NEAR(plain.x, 4.8, 1e-4);
    EXPECT_NEAR(plain.y, 14.2, 1e-4);
    EXPECT_EQ(GEAR::grip_point(*icon, scamp_visuals::GRIP_FRACTION), Vector2(8, 12));
    EXPECT_EQ(GEAR::grip_point(*blank(6, 6), 0.06), Vector2(0.36F, -0.36F)) << "no opaque pixel: from (0, 0)";
}

TEST_F(HeldGear, TiltTurnsClockwiseAboutTheGrip) {
    auto icon = blank(4, 2);
    icon->set_pixel(2, 1, {1, 0, 0, 1});  // right of the pivot (1, 1)
    // The result is a larger square with the pivot at its centre, so the turned picture is not cut
    // off. With y growing downwards, a clockwise quarter turn takes the offset (1, 0) to (0, 1),
    // hence the red pixel at (5, 6).
    const auto [turned, pivot] = GEAR::_rotated(*icon, std::numbers::pi / 2, {1, 1});
    EXPECT_EQ(turned->width(), 10);
    EXPECT_EQ(turned->height(), 10);
    EXPECT_EQ(pivot, Vector2(5, 5));
    EXPECT_EQ(turned->get_pixel(5, 6), Color(1, 0, 0, 1)) << "now below it";
}

TEST_F(HeldGear, ClassicAnchorSearch) {
    auto frame = blank(100, 100);
    frame->fill_rect({20, 0, 40, 100}, {0.3F, 0.3F, 0.3F, 1});
    frame->fill_rect({60, 45, 20, 5}, {0.3F, 0.3F, 0.3F, 1});  // a paw held out at 45 % of the height
    // The body covers columns 20 to 59 and the paw reaches column 79. The hand lies 5 pixels
    // inside the foremost edge, at 79 - 5 = 74, level with the paw's middle row 47. The brooch is
    // measured on row 60, where the paw does not widen the body: 28 % of 39 back from column 59.
    const GEAR::HeroAnchors tuck = GEAR::anchors("tuck", *frame);
    EXPECT_EQ(tuck.hand, Vector2(74, 47));
    EXPECT_NEAR(tuck.brooch.x, 59 - 39 * 0.28, 1e-4);
    EXPECT_EQ(tuck.brooch.y, 60);
    EXPECT_EQ(tuck.height, 100);
    // Bruno's search starts at 56 %, below the paw.
    const GEAR::HeroAnchors bruno = GEAR::anchors("bruno", *frame);
    EXPECT_EQ(bruno.hand, Vector2(54, 66.5F));
    // A pinned brooch wins over the chest scan.
    EXPECT_EQ(GEAR::anchors("hedgey", *frame, Vector2(30, 44.6F)).brooch, Vector2(30, 45));
    const GEAR::HeroAnchors none = GEAR::anchors("otto", *blank(10, 10));
    EXPECT_EQ(none.hand, Vector2(0, 0));
    EXPECT_EQ(none.height, 1.0);
}

TEST_F(HeldGear, ScampHoldsHisWeaponInHisPaw) {
    const auto frames = champion_catalog::frames("rat");
    ASSERT_FALSE(frames.empty());
    const auto image = frames[0]->get_image();
    const GEAR::HeroAnchors found = GEAR::anchors("rat", *image);
    EXPECT_TRUE(found.hand_overlay);
    EXPECT_DOUBLE_EQ(found.grip_fraction, 0.06);
    EXPECT_DOUBLE_EQ(found.height, 350.0);
    // The anchor may be fractional, so it is rounded to the nearest pixel before the colour is
    // sampled.
    EXPECT_TRUE(scamp_visuals::is_hand(image->get_pixel(static_cast<int>(std::lround(found.hand.x)),
                                                        static_cast<int>(std::lround(found.hand.y)))));
}

TEST_F(HeldGear, ComposeBurnsBroochAndWeaponAndRestoresThePaw) {
    const Color paw(0.9F, 0.7F, 0.6F, 1);
    const Color outline(0.1F, 0.1F, 0.1F, 1);
    auto frame = blank(60, 60);
    frame->fill_rect({29, 29, 3, 3}, outline);
    frame->set_pixel(30, 30, paw);
    frame->set_pixel(31, 31, {0.5F, 0.5F, 0.5F, 1});  // neither paw nor its outline
    // With no tier keys both scales are 1.0, so the sizes depend on anchors.height alone.
    const Dictionary gear = {{"weapon", texture_of(solid(32))}, {"trinket", texture_of(solid(8))}};
    GEAR::HeroAnchors anchors;
    anchors.hand = {30, 30};
    anchors.brooch = {20, 20};
    anchors.height = 40;
    const auto plain = GEAR::compose(*frame, anchors, gear);
    EXPECT_EQ(plain->get_pixel(15, 15), Color::hex("#140c10")) << "the brooch's rim, centred on its point";
    EXPECT_EQ(plain->get_pixel(30, 30), Color(1, 1, 1, 1)) << "the weapon over the paw";
    // With hand_overlay set, paw-coloured pixels and the dark outline beside them are copied back
    // over the weapon. The grey pixel at (31, 31) also touches the paw but is neither, so the
    // weapon's white stays there.
    anchors.hand_overlay = true;
    const auto restored = GEAR::compose(*frame, anchors, gear);
    EXPECT_EQ(restored->get_pixel(30, 30), frame->get_pixel(30, 30));
    EXPECT_EQ(restored->get_pixel(29, 30), frame->get_pixel(29, 30)) << "the paw's outline comes back with it";
    EXPECT_EQ(restored->get_pixel(31, 31), Color(1, 1, 1, 1));
    EXPECT_EQ(frame->get_pixel(15, 15), Color(0, 0, 0, 0)) << "the frame itself is left alone";
}

}  // namespace
