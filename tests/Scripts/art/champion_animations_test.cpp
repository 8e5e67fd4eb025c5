#include "Scripts/art/champion_animations.h"

#include <gtest/gtest.h>

#include <string>

#include "Scripts/art/directional_hero.h"
#include "Scripts/progress/champion_catalog.h"
#include "art_support.h"
#include "engine/core/log.h"

namespace {

namespace CA = champion_animations;
using engine::Image;

std::shared_ptr<Image> image_of(const CA::AnimationSet& set, const char* name, int i) {
    return set->get_frame_texture(name, i)->get_image();
}

TEST(ClassicSets, IdleBodiesStandOnTheRunGroundAtTheRunScale) {
    art_testing::use_art_resources();
    for (const std::string_view id : champion_catalog::IDS) {
        SCOPED_TRACE(std::string(id));
        const CA::AnimationSet set = CA::combat_animations(id, false, false, false);
        ASSERT_TRUE(set);
        ASSERT_EQ(set->get_frame_count("run"), 4);
        EXPECT_EQ(set->get_animation_speed("run"), 8.0);
        EXPECT_EQ(set->get_animation_speed("idle"), 2.0);
        EXPECT_EQ(set->get_frame_count("idle"), id == "rat" ? 4 : 2);
        EXPECT_EQ(CA::combat_animations(id, false, false, false), set) << "built once";
        const auto run = champion_catalog::frames(id, true);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(set->get_frame_texture("run", i), run[static_cast<size_t>(i)]);
        const auto idle = champion_catalog::frames(id, false);
        int run_bottom = 0;
        for (int i = 0; i < 4; ++i) run_bottom = std::max(run_bottom, image_of(set, "run", i)->get_used_rect().end().y);
        for (int i = 0; i < set->get_frame_count("idle"); ++i) {
            const auto frame = image_of(set, "idle", i);
            if (id == "rat") {
                EXPECT_EQ(set->get_frame_texture("idle", i), idle[static_cast<size_t>(i)]) << "Scamp's idles are his own";
                continue;
            }
            EXPECT_EQ(frame->size(), run[0]->get_size());
            EXPECT_EQ(frame->get_used_rect().end().y, run_bottom) << "feet on the run frames' ground line";
        }
        if (id == "otto" || id == "tuck") {
            // Scaled by height: the idle cycle is as tall as the run bodies' upper median.
            std::vector<int> heights;
            for (int i = 0; i < 4; ++i) heights.push_back(image_of(set, "run", i)->get_used_rect().size.y);
            std::sort(heights.begin(), heights.end());
            const engine::Rect2i idle_cycle =
                image_of(set, "idle", 0)->get_used_rect().merge(image_of(set, "idle", 1)->get_used_rect());
            EXPECT_NEAR(idle_cycle.size.y, heights[2], 1);
        }
        if (id == "brog" || id == "hedgey" || id == "bruno") {
            EXPECT_GT(CA::combat_body_width(id, *run[0]->get_image()), 0) << "the baked face is measurable";
        }
        const bool brooch = id == "tuck" || id == "hedgey";
        EXPECT_EQ(set->get_frame_texture("run", 0)->has_meta("brooch_pose"), brooch);
        EXPECT_EQ(set->get_frame_texture("idle", 0)->has_meta("brooch_pose"), brooch);
    }
}

TEST(ClassicSets, MissingArtGivesNothing) {
    art_testing::use_art_resources();
    const engine::LogCapture log;
    EXPECT_FALSE(CA::combat_animations("nobody", false, false, false));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Missing combat animation: nobody"));
}

TEST(ClassicSets, FaceWidthCountsOnlyFaceColouredRowsOfTheUpperBody) {
    // A 20-row body: face colour 6 wide on row 5 (inside 15 %..55 %), 12 wide on row 15 (below it).
    const auto image = Image::create(20, 20, Image::Format::RGBA8);
    image->fill_rect({0, 0, 20, 20}, {0.2F, 0.2F, 0.2F, 1.0F});
    const engine::Color tan{0.8F, 0.6F, 0.4F, 1.0F};
    const engine::Color green{0.3F, 0.7F, 0.3F, 1.0F};
    image->fill_rect({4, 5, 6, 1}, tan);
    image->fill_rect({2, 15, 12, 1}, tan);
    image->fill_rect({1, 6, 3, 1}, green);
    EXPECT_EQ(CA::combat_body_width("otto", *image), 6);
    EXPECT_EQ(CA::combat_body_width("brog", *image), 3);
    image->fill_rect({4, 5, 6, 1}, {0.8F, 0.6F, 0.4F, 0.85F});  // not opaque enough
    EXPECT_EQ(CA::combat_body_width("otto", *image), 0);
}

TEST(ClassicSets, CapedIdleKeepsOnlyTheCapeOutsideTheBody) {
    // Bare idle: a 4 × 4 body at (4, 2); worn: the same body with a cape filling the padded box behind it.
    constexpr int pad = 2;
    const auto bare = Image::create(12, 8, Image::Format::RGBA8);
    bare->fill_rect({4, 2, 4, 4}, {0, 0, 1, 1});
    const auto worn = Image::create(12 + 2 * pad, 8, Image::Format::RGBA8);
    worn->fill_rect({4, 2, 4 + 2 * pad, 4}, {1, 0, 0, 1});
    const auto canvas = Image::create(12, 8, Image::Format::RGBA8);
    canvas->fill_rect({4, 2, 4, 4}, {0, 1, 0, 1});
    const auto frame = CA::_caped_idle(*canvas, *worn, *bare, {4, 2, 4, 4}, 1.0, pad, 2);
    ASSERT_EQ(frame->size(), (engine::Vector2i{12 + 2 * pad, 8}));
    // Cape layer 8 wide centred at x = 4, rows 2..5: its middle (under the body) was cleared, the body laid over.
    for (int x = 0; x < frame->width(); ++x) {
        const engine::Color c = frame->get_pixel(x, 3);
        if (x >= 6 && x < 10) {
            EXPECT_EQ(c.to_rgba32(), engine::Color(0, 1, 0, 1).to_rgba32()) << x;
        } else if ((x >= 4 && x < 6) || (x >= 10 && x < 12)) {
            EXPECT_EQ(c.to_rgba32(), engine::Color(1, 0, 0, 1).to_rgba32()) << x;
        } else {
            EXPECT_EQ(c.a, 0.0F) << x;
        }
    }
}

TEST(HeldSets, EmptyGearStillCarriesHandsAndHeight) {
    art_testing::use_art_resources();
    const engine::Dictionary none;
    for (const char* id : {"rat", "otto"}) {
        SCOPED_TRACE(id);
        const CA::AnimationSet set = CA::_held_animations(id, false, &none);
        ASSERT_TRUE(set);
        EXPECT_EQ(CA::_held_animations(id, false, &none), set);
        const engine::Dictionary hands = set->get_meta("hands").as_dictionary();
        EXPECT_EQ(hands.get("run").as_array().size(), 4U);
        EXPECT_EQ(hands.get("idle").as_array().size(), static_cast<size_t>(set->get_frame_count("idle")));
        EXPECT_GE(set->get_meta("hero_height").as_real(), 1.0);
        EXPECT_FALSE(set->has_meta("weapon"));
        EXPECT_EQ(set->get_meta("weapon_tier").as_int(), -1);
        EXPECT_EQ(set->get_meta("weapon_set").as_string(), "");
        EXPECT_FALSE(set->get_frame_texture("run", 0)->has_meta("trinket_layers"));
        const bool scamp = std::string_view(id) == "rat";
        EXPECT_DOUBLE_EQ(set->get_meta("weapon_angle").as_real(), scamp ? 0.15 : 0.0);
        EXPECT_DOUBLE_EQ(set->get_meta("grip_fraction").as_real(), scamp ? 0.06 : 0.14);
        EXPECT_EQ(set->has_meta("hand_overlays"), scamp);
    }
}

TEST(DirectionalSets, RunAndIdleAreTheSouthWestFrames) {
    art_testing::use_art_resources();
    const CA::AnimationSet set = CA::combat_animations("fixture");
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->get_meta("directional_hero").as_bool());
    for (const std::string_view facing : directional_hero::FACINGS) {
        EXPECT_EQ(set->get_frame_count("run_" + std::string(facing)), 4);
        EXPECT_EQ(set->get_frame_count("idle_" + std::string(facing)), 1);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(set->get_frame_texture("run", i), set->get_frame_texture("run_SW", i));
    EXPECT_EQ(set->get_frame_texture("idle", 0), set->get_frame_texture("idle_SW", 0));
    EXPECT_EQ(set->get_animation_speed("run"), 8.0);
    EXPECT_EQ(CA::combat_animations("fixture"), set);
}

}  // namespace
