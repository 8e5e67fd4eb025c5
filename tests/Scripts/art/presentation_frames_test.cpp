#include <gtest/gtest.h>

#include <string>

#include "Scripts/art/menu_frames.h"
#include "Scripts/progress/champion_catalog.h"
#include "art_support.h"
#include "engine/core/log.h"

namespace {

namespace PF = presentation_frames;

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
        ASSERT_EQ(frames.size(), c.poses.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_TRUE(frames[i]);
            const engine::Dictionary info = frames[i]->get_meta("directional_hero").as_dictionary();
            EXPECT_EQ(info.get("pose").as_int(), c.poses[i]);
            EXPECT_EQ(info.get("direction").as_string(), c.facing);
            EXPECT_EQ(frames[i]->get_size(), (engine::Vector2i{512, 280}));
        }
    }
}

TEST(PresentationFrames, GroundedRectPutsTheBodyOnTheFeet) {
    const auto image = engine::Image::create(512, 280, engine::Image::Format::RGBA8);
    const auto texture = engine::ImageTexture::create_from_image(*image);
    EXPECT_EQ(PF::grounded_rect(*texture, {300, 400}, 256), engine::Rect2(44, 132, 512, 280));
    EXPECT_EQ(PF::grounded_rect(*texture, {100, 100}, 96), engine::Rect2(4, -1, 192, 105));
}

TEST(Portraits, SelectionPortraitsShareOneHeightAndStandOnRow120) {
    art_testing::use_art_resources();
    int height = -1;
    for (const std::string_view id : champion_catalog::IDS) {
        SCOPED_TRACE(std::string(id));
        const auto portrait = PF::selection_portrait(id);
        ASSERT_TRUE(portrait);
        EXPECT_EQ(PF::status_portrait(id), portrait);
        EXPECT_EQ(PF::status_size(id), (engine::Vector2i{30, 30}));
        ASSERT_EQ(portrait->get_size(), (engine::Vector2i{128, 128}));
        const engine::Rect2i used = portrait->get_image()->get_used_rect();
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
    EXPECT_EQ(PF::dialogue_portrait("rat"), PF::portrait("rat"));
    const auto plain = PF::portrait("tuck");
    const auto framed = PF::dialogue_portrait("tuck");
    ASSERT_TRUE(plain && framed);
    EXPECT_NE(framed, plain);
    EXPECT_EQ(PF::dialogue_portrait("tuck"), framed);
    const engine::Rect2i body = plain->get_image()->get_used_rect();
    EXPECT_GE(framed->get_width(), body.size.x);
    EXPECT_EQ(framed->get_image()->get_used_rect().size, body.size) << "the body is kept whole, only re-framed";
}

}  // namespace
