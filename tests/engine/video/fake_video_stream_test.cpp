/*
 * Checks that scripted footage can stand in for packaged video files, first through load_video and
 * then inside a running player. While a ScopedFakeVideos object lives, load_video answers from its
 * settings and notes the asked paths; after it ends, the packaged files are asked again. The
 * player tests drive a bare SceneTree by hand with fixed deltas, so footage time moves only when
 * frames() is called.
 */
#include "engine/video/fake_video_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/video/video_loader.h"
#include "engine/video/video_stream_player.h"

namespace engine {
namespace {

TEST(FakeVideoTest, LoadVideoAnswersFakesWhileTheScopeLives) {
    {
        ScopedFakeVideos videos({.length = 2.5, .size = {20, 10}});
        const auto stream = load_video("UI/story/video/portal.ogv");
        ASSERT_NE(stream, nullptr);
        EXPECT_DOUBLE_EQ(stream->get_length(), 2.5);
        EXPECT_EQ(stream->get_size(), Vector2i(20, 10));

        videos.set_video({.fails_to_load = true});
        const LogCapture log;
        EXPECT_EQ(load_video("UI/story/video/iceberg.ogv"), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load the video \"UI/story/video/iceberg.ogv\""));
        {
            const ScopedFakeVideos inner;  // the innermost scope answers
            EXPECT_NE(load_video("inner.ogv"), nullptr);
            EXPECT_EQ(inner.get_loaded_paths(), std::vector<std::string>{"inner.ogv"});
        }
        // The inner scope has ended, so the outer one answers with its last setting,
        // fails_to_load. Failed loads enter the path list too, but the inner scope's path does
        // not.
        EXPECT_EQ(load_video("UI/story/video/castleground.ogv"), nullptr);
        EXPECT_EQ(videos.get_loaded_paths(),
                  (std::vector<std::string>{"UI/story/video/portal.ogv", "UI/story/video/iceberg.ogv",
                                            "UI/story/video/castleground.ogv"}));
    }
    // Gone: the packaged files are asked again.
    const LogCapture log;
    EXPECT_EQ(load_video("UI/story/video/not_packaged.ogv"), nullptr);
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "Cannot load the video \"UI/story/video/not_packaged.ogv\": file not found"));
}

TEST(FakeVideoTest, RefusesFootageThatCannotPlay) {
    const LogCapture log;
    EXPECT_EQ(FakeVideoStream::create({.size = {0, 768}}), nullptr);
    EXPECT_EQ(FakeVideoStream::create({.fps = 0.0}), nullptr);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2u);
}

class FakeVideoPlayerTest : public ::testing::Test {
protected:
    SceneTree tree;
    VideoStreamPlayer* player = tree.get_root()->add_child<VideoStreamPlayer>();
    int finished = 0;

    // Connects the counter on each call, so a test calls it once, before any frames().
    void play(const FakeVideo& video) {
        player->finished.connect(nullptr, [this] { ++finished; });
        player->set_stream(FakeVideoStream::create(video));
        player->play();
    }
    void frames(int count, double delta) {
        for (int i = 0; i < count; ++i) tree.iterate(delta);
    }
    Color shown() const { return player->get_video_texture()->get_image()->get_pixel(0, 0); }
};

TEST_F(FakeVideoPlayerTest, FakeTimeRunsItsLengthWithAFreshColourPerFrame) {
    play({.length = 1.5, .size = {4, 4}, .fps = 4.0});
    EXPECT_EQ(shown(), FakeVideoStream::frame_color(0));
    frames(3, 0.25);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.75);
    EXPECT_EQ(shown(), FakeVideoStream::frame_color(3));
    EXPECT_NE(FakeVideoStream::frame_color(3), FakeVideoStream::frame_color(2));
    // 0.75 + 2 × 0.25 = 1.25 s is still short of 1.5 s; the step after these reaches the end. At 4
    // fps, 1.5 s would point at frame 6, so the last frame, 5, has to stay.
    frames(2, 0.25);
    EXPECT_EQ(finished, 0);
    frames(1, 0.25);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(shown(), FakeVideoStream::frame_color(5));  // frames 0..5 cover 1.5 s
}

TEST_F(FakeVideoPlayerTest, AStalledFakeKeepsItsPositionAndNeverEnds) {
    play({.length = 2.0, .size = {4, 4}, .stall_at = 0.5});
    // One second passes, yet the position stops at 0.5; the 40 further steps add 10 s, far beyond
    // the length of 2 s, and must still not finish it.
    frames(4, 0.25);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.5);
    frames(40, 0.25);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.5);
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace engine
