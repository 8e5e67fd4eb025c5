/*
 * Checks the hero pictures shown on menu screens: the directional form of the stats and expedition
 * surfaces, the classic form built from the held animations, and the portraits. Tests that load
 * real art call use_art_resources first, while the one geometry test needs just a blank texture. A
 * frame is judged by its pixels and by its metadata, where directional_hero, weapon_layers and
 * trinket_layers tell the drawing code what to place. Comparing frames or portraits with EXPECT_EQ
 * compares pointers, which is how the tests prove that a second request is answered from a cache.
 */
#include <gtest/gtest.h>

#include <string>

#include "Scripts/art/champion_animations.h"
#include "Scripts/art/menu_frames.h"
#include "Scripts/progress/champion_catalog.h"
#include "art_support.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"

namespace {

namespace PF = presentation_frames;

// The surface and the running flag together pick the poses and the facing. Standing steps through
// poses 0, 1, 2, 1 on stats but holds pose 1 alone on expedition, both facing S. Running on
// expedition plays the four-step cycle facing SW.
TEST(PresentationFrames, StatsStandAndExpeditionRuns) {
    art_testing::use_art_resources();
    const engine::Dictionary none;
    struct Case {
        bool running;
        const char* surface;
        std::vector<int> poses;
        const char* facing;
    };
    for (const Case& c : {Case{false, "stats", {0, 1, 2, 1}, "S"}, Case{false, "expedition", {1}, "S"},
                          Case{true, "expedition", {0, 1, 2, 1}, "SW"}}) {
        SCOPED_TRACE(std::string(c.surface) + (c.running ? " running" : ""));
        const auto frames = PF::_presentation_frames("otto", c.running, false, &none, c.surface);
        // Fatal on purpose, because i indexes both lists below.
        ASSERT_EQ(frames.size(), c.poses.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_TRUE(frames[i]);
            const engine::Dictionary info = frames[i]->get_meta("directional_hero").as_dictionary();
            EXPECT_EQ(info.get("pose").as_int(), c.poses[i]);
            EXPECT_EQ(info.get("direction").as_string(), c.facing);
            // One canvas size for the poses lets a screen swap frames without changing the rect it
            // draws them in.
            EXPECT_EQ(frames[i]->get_size(), (engine::Vector2i{512, 280}));
        }
    }
}

engine::Dictionary storm_sword(int64_t tier) {
    return {{"weapon", champion_catalog::_texture("Hero/directional/gear-storm-icon.png")},
            {"weapon_tier", tier},
            {"weapon_set", "storm"}};
}

// Any surface but the hub pages' gives the classic form: the held frames, outlined, on the presentation ground.
TEST(PresentationFrames, ClassicFormStandsTheTallestBodyOnTheGroundAtTheBodyScale) {
    art_testing::use_art_resources();
    const engine::Dictionary none;
    for (const std::string_view id : champion_catalog::IDS) {
        SCOPED_TRACE(std::string(id));
        // The maximum is taken over standing and running together: eight frames for the rat, six
        // for the others. A single pose may be shorter than BODY_SCALE, but the tallest of them
        // has to match it exactly, so scaling the two cycles separately would fail here.
        int tallest = 0;
        for (const bool running : {false, true}) {
            const auto frames = PF::_presentation_frames(id, running, false, &none, "");
            // Running has four frames for each hero. Standing has four for the rat and two for the
            // rest.
            ASSERT_EQ(frames.size(), running ? 4U : (id == "rat" ? 4U : 2U));
            for (const auto& frame : frames) {
                ASSERT_TRUE(frame);
                EXPECT_EQ(frame->get_height(), PF::CANVAS_HEIGHT);
                EXPECT_EQ(frame->get_width(), frames[0]->get_width()) << "one canvas for the whole cycle";
                EXPECT_FALSE(frame->has_meta("directional_hero"));
                EXPECT_FALSE(frame->has_meta("weapon_layers"));
                const auto image = frame->get_image();
                const engine::Rect2i used = image->get_used_rect();
                // The end of a rect is one past its last row, so the lowest drawn pixel lies on
                // GROUND_ROW - 1.
                EXPECT_EQ(used.end().y, PF::GROUND_ROW) << "feet on the ground row";
                tallest = std::max(tallest, used.size.y);
                // The one pixel of tolerance covers rounding, such as halving an odd width.
                EXPECT_NEAR(champion_catalog::body_anchor(*image), frame->get_width() / 2, 1) << "the head centred";
            }
            EXPECT_EQ(PF::_presentation_frames(id, running, false, &none, ""), frames) << "built once";
        }
        EXPECT_EQ(tallest, static_cast<int>(PF::BODY_SCALE));
    }
}

TEST(PresentationFrames, ClassicFormHoldsTheWeaponAndCarriesTheBadge) {
    art_testing::use_art_resources();
    engine::Dictionary gear = storm_sword(2);
    gear.set("trinket", champion_catalog::_texture("Hero/directional/badge-ember-icon.png"));
    gear.set("trinket_tier", int64_t{1});
    gear.set("trinket_set", "ember");
    const engine::Dictionary none;
    for (const char* id : {"rat", "tuck"}) {
        SCOPED_TRACE(id);
        const bool scamp = std::string_view(id) == "rat";
        const auto bare = PF::_presentation_frames(id, true, false, &none, "");
        const auto frames = PF::_presentation_frames(id, true, false, &gear, "");
        // The held animations serve as the reference for the badge: the presentation frame must
        // show the same badge, only resized with the body.
        const champion_animations::AnimationSet held = champion_animations::_held_animations(id, false, &gear);
        ASSERT_EQ(frames.size(), 4U);
        ASSERT_FALSE(bare.empty());
        EXPECT_GT(frames[0]->get_width(), bare[0]->get_width()) << "the canvas makes room for the weapon";
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            const engine::Dictionary weapon = frames[i]->get_meta("weapon_layers").as_dictionary();
            ASSERT_FALSE(weapon.empty());
            EXPECT_TRUE(weapon.get("weapon").as_resource());
            EXPECT_EQ(weapon.get("tier").as_int(), 2);
            EXPECT_EQ(weapon.get("set").as_string(), "storm");
            // The rat holds its weapon turned by 0.15, and the other hero holds it unturned.
            EXPECT_DOUBLE_EQ(weapon.get("angle").as_real(), scamp ? 0.15 : 0.0);
            EXPECT_GT(weapon.get("side").as_real(), 0.0);
            const engine::Vector2 hand = weapon.get("anchor").as_vector2();
            // The anchor is in pixels of the finished canvas, so it has to fall inside that
            // canvas.
            EXPECT_TRUE(engine::Rect2(0, 0, frames[i]->get_width(), PF::CANVAS_HEIGHT).has_point(hand));
            const auto mask = std::dynamic_pointer_cast<engine::Texture>(weapon.get("mask").as_resource());
            EXPECT_EQ(mask != nullptr, scamp) << "only Scamp's paw is drawn over the weapon";
            if (mask) {
                // The mask is as large as the whole frame, so it can be laid over the frame with
                // the same rect and no offset of its own.
                EXPECT_EQ(mask->get_size(), frames[i]->get_size());
                EXPECT_TRUE(mask->get_image()->get_used_rect().has_area());
            }
            // The badge keeps its place on the body, scaled with it.
            const engine::Dictionary badge = frames[i]->get_meta("trinket_layers").as_dictionary();
            const engine::Dictionary held_badge =
                held->get_frame_texture("run", static_cast<int>(i))->get_meta("trinket_layers").as_dictionary();
            ASSERT_FALSE(badge.empty());
            // The ratio of the two sides is the scale from held frame to presentation frame, and
            // the icon has to follow it. With a ratio of 2, a held icon 10 pixels wide would have
            // to come out 19 to 21 pixels wide, one pixel being left for rounding.
            const double ratio = badge.get("side").as_real() / held_badge.get("side").as_real();
            EXPECT_GT(ratio, 0.0);
            const auto icon = std::dynamic_pointer_cast<engine::Texture>(badge.get("icon").as_resource());
            const auto held_icon = std::dynamic_pointer_cast<engine::Texture>(held_badge.get("icon").as_resource());
            ASSERT_TRUE(icon && held_icon);
            EXPECT_NEAR(icon->get_width(), held_icon->get_width() * ratio, 1.0);
            EXPECT_EQ(badge.get("tier").as_int(), 1);
            EXPECT_EQ(badge.get("set").as_string(), "ember");
            // The anchor is cut down to a whole pixel, and that pixel must not be fully
            // transparent. A clear pixel there would mean the badge floats beside the body.
            EXPECT_TRUE(frames[i]->get_image()->get_pixel(static_cast<int>(badge.get("anchor").as_vector2().x),
                                                          static_cast<int>(badge.get("anchor").as_vector2().y)).a > 0)
                << "the badge sits on the burnt-in brooch";
        }
    }
}

TEST(PresentationFrames, MissingArtGivesNoClassicFrames) {
    art_testing::use_art_resources();
    const engine::Dictionary none;
    // Capturing starts before the call because the warning is logged while the frames are being
    // built.
    const engine::LogCapture log;
    EXPECT_TRUE(PF::_presentation_frames("nobody", false, false, &none, "").empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Missing combat animation: nobody"));
}

TEST(PresentationFrames, ProgressiveFormsBuildOneFramePerDrawnFrame) {
    art_testing::use_art_resources();
    engine::SceneTree tree;
    // Runs one progressive build to its end and returns how many drawn frames it took, with the
    // result left in the last argument. The empty gear passed below as a temporary lives until the
    // whole expression ends, which covers the complete run.
    const auto frames_for = [&](bool running, const engine::Dictionary& gear, const char* surface,
                                menu_frames::Frames& frames) {
        return art_testing::frames_until_done(
            tree, PF::_presentation_frames_progressive(tree, "otto", running, false, gear, surface), frames);
    };
    menu_frames::Frames frames;
    // Directional: one drawn frame per beat.
    EXPECT_EQ(frames_for(true, engine::Dictionary{}, "expedition", frames), 4);
    EXPECT_EQ(frames.size(), 4U);
    // Classic, with gear no other test builds: Otto's 4 run and 2 idle held frames, then each of his 2 idle frames
    // cut and then composed.
    const engine::Dictionary gear = storm_sword(4);
    EXPECT_EQ(frames_for(false, gear, "shop", frames), 4 + 2 + 2 + 2);
    ASSERT_EQ(frames.size(), 2U);
    EXPECT_TRUE(frames[0]->has_meta("weapon_layers"));
    // The direct call must hand back the very textures the progressive build made, so the two ways
    // share one cache.
    EXPECT_EQ(PF::_presentation_frames("otto", false, false, &gear, "shop"), frames) << "the progressive list is cached";
    menu_frames::Frames again;
    // A cached list is ready without waiting for a drawn frame.
    EXPECT_EQ(frames_for(false, gear, "shop", again), 0);
    EXPECT_EQ(again, frames);
}

TEST(PresentationFrames, GroundedRectPutsTheBodyOnTheFeet) {
    const auto image = engine::Image::create(512, 280, engine::Image::Format::RGBA8);
    const auto texture = engine::ImageTexture::create_from_image(*image);
    // At size 256 the texture keeps its scale. The feet at x 300 minus half of 512 give 44, and y
    // 400 minus 132 puts the ground row at 268.
    EXPECT_EQ(PF::grounded_rect(*texture, {300, 400}, 256), engine::Rect2(44, 132, 512, 280));
    // At 96 the scale is 96 / 256 = 0.375, which gives 192 × 105. The ground row is then 100.5
    // below the top, so the top would be at -0.5 and lands on the whole pixel -1.
    EXPECT_EQ(PF::grounded_rect(*texture, {100, 100}, 96), engine::Rect2(4, -1, 192, 105));
}

TEST(Portraits, SelectionPortraitsShareOneHeightAndStandOnRow120) {
    art_testing::use_art_resources();
    // Negative until the first portrait is measured. That portrait then sets the height the others
    // must share.
    int height = -1;
    for (const std::string_view id : champion_catalog::IDS) {
        SCOPED_TRACE(std::string(id));
        const auto portrait = PF::selection_portrait(id);
        ASSERT_TRUE(portrait);
        EXPECT_EQ(PF::status_portrait(id), portrait);
        EXPECT_EQ(PF::status_size(id), (engine::Vector2i{30, 30}));
        ASSERT_EQ(portrait->get_size(), (engine::Vector2i{128, 128}));
        const engine::Rect2i used = portrait->get_image()->get_used_rect();
        // The body ends at 120 of 128, which leaves eight clear rows below the feet. The width
        // limit of 112 leaves at least 16 clear columns.
        EXPECT_EQ(used.end().y, 120);
        EXPECT_LE(used.size.x, 112);
        if (height < 0) height = used.size.y;
        EXPECT_EQ(used.size.y, height);
    }
    const engine::LogCapture log;
    EXPECT_FALSE(PF::selection_portrait("nobody"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Unknown champion portrait: nobody"));
}

TEST(Portraits, DialoguePortraitsAreReframedCopiesButScamps) {
    art_testing::use_art_resources();
    // The rat gets its plain portrait back, the same texture and not a copy.
    EXPECT_EQ(PF::dialogue_portrait("rat"), PF::portrait("rat"));
    const auto plain = PF::portrait("tuck");
    const auto framed = PF::dialogue_portrait("tuck");
    ASSERT_TRUE(plain && framed);
    EXPECT_NE(framed, plain);
    // The new framing is made once, so a second request gives the same texture.
    EXPECT_EQ(PF::dialogue_portrait("tuck"), framed);
    const engine::Rect2i body = plain->get_image()->get_used_rect();
    EXPECT_GE(framed->get_width(), body.size.x);
    EXPECT_EQ(framed->get_image()->get_used_rect().size, body.size) << "the body is kept whole, only re-framed";
}

}  // namespace
