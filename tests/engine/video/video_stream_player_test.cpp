/*
 * Tests a VideoStreamPlayer inside a rendered scene tree with small encoded videos, plus two
 * hand-made streams for a late first picture and a failed start. Time moves only through frames(),
 * which steps the tree and then the audio server, so the expected positions follow from known
 * deltas. What is shown is read back from the player's texture, from recorded vertices or from the
 * backend's log of resources; sound is judged by mixing buffers and looking for zeros. SetUp gives
 * each test a silent one-second video that is not playing yet.
 */
#include "engine/video/video_stream_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/video/video_stream_theora.h"
#include "tests/engine/render/render_fixture.h"
#include "tests/engine/video/test_videos.h"

namespace engine {
namespace {

constexpr double kFrame = 0.1;  // the test videos run at 10 fps

// 64 × 48, ten frames of distinct colours at 10 fps: one second.
std::shared_ptr<VideoStreamTheora> ten_frames(double audio_seconds = 0.0) {
    testing::TestVideo video;
    video.frames = testing::solid_frames(testing::distinct_colours(10), {64, 48});
    video.audio_seconds = audio_seconds;
    return VideoStreamTheora::load_from_memory(testing::encode_ogv(video));
}

// Encoded at the first call and then shared by the tests in this process, which all get the same
// stream object.
const std::shared_ptr<VideoStreamTheora>& silent_video() {
    static const auto stream = ten_frames();
    return stream;
}

const std::shared_ptr<VideoStreamTheora>& video_with_sound() {
    static const auto stream = ten_frames(1.0);
    return stream;
}

// Footage whose first picture comes only at 0.3 s, like a decoder that is still catching up.
class LateFirstFrame final : public VideoStream {
public:
    std::unique_ptr<VideoPlayback> instantiate_playback(Vector2i /*picture_size*/) const override { return std::make_unique<Playback>(); }
    Vector2i get_size() const override { return {8, 8}; }
    double get_length() const override { return 1.0; }

private:
    class Playback final : public VideoPlayback {
    public:
        // Returns the time reached, held at the 1 s length. The picture appears once, from 0.3 s
        // on; the 1e-9 absorbs rounding in summed steps of 0.1.
        double advance(double seconds) override {
            const double reached = std::min(seconds, 1.0);
            if (reached >= 0.3 - 1e-9 && !frame_) frame_ = Image::create(8, 8, Image::Format::RGBA8);
            return reached;
        }
        std::shared_ptr<const Image> get_frame() const override { return frame_; }
        uint64_t get_frame_serial() const override { return frame_ ? 1 : 0; }

    private:
        std::shared_ptr<const Image> frame_;
    };
};

// A stream that has a size and a length but cannot start: it logs the reason itself and hands back
// null.
class Unreadable final : public VideoStream {
public:
    std::unique_ptr<VideoPlayback> instantiate_playback(Vector2i /*picture_size*/) const override {
        log_error("Cannot play the video \"unreadable\": test.");
        return nullptr;
    }
    Vector2i get_size() const override { return {8, 8}; }
    double get_length() const override { return 1.0; }
};

class VideoStreamPlayerTest : public ::testing::Test {
protected:
    // Before the tree, so that the players go first.
    std::unique_ptr<AudioServer> audio = AudioServer::create({.headless = true});
    testing::RenderFixture render;
    VideoStreamPlayer* player = render.root()->add_child<VideoStreamPlayer>("Video");
    int finished = 0;

    void SetUp() override {
        player->finished.connect(nullptr, [this] { ++finished; });
        player->set_stream(silent_video());
    }

    // Steps the tree before the audio server. The server may be gone, as in the test that plays
    // without one.
    void frames(int count, double delta = kFrame) {
        for (int i = 0; i < count; ++i) {
            render.frame(delta);
            if (audio) audio->update(delta);
        }
    }

    // Reads the middle of a full 64 × 48 picture, so it suits only tests whose frames keep that
    // size; k in shows_frame runs from 0 to 9.
    Color shown() const { return player->get_video_texture()->get_image()->get_pixel(32, 24); }
    bool shows_frame(int k) const { return testing::near_colour(shown(), testing::distinct_colours(10)[k]); }
};

TEST_F(VideoStreamPlayerTest, PositionStaysZeroUntilTheFirstFrameShows) {
    EXPECT_EQ(player->get_video_texture(), nullptr);
    player->play();
    EXPECT_TRUE(player->is_playing());
    // play() itself already shows frame 0, before the tree takes a step.
    ASSERT_NE(player->get_video_texture(), nullptr);
    EXPECT_TRUE(shows_frame(0));
    EXPECT_EQ(player->get_stream_position(), 0.0);
    frames(1);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.1);

    player->set_stream(std::make_shared<LateFirstFrame>());
    player->play();
    // At 0.2 s there is no picture yet, so the position reads 0 and nothing is drawn. The hidden
    // time still counts: the next step jumps to 0.3, not to 0.1.
    frames(2);
    EXPECT_EQ(player->get_stream_position(), 0.0);
    EXPECT_TRUE(render.vertices_of("Video").empty());
    frames(1);
    EXPECT_NEAR(player->get_stream_position(), 0.3, 1e-9);
    EXPECT_FALSE(render.vertices_of("Video").empty());
}

TEST_F(VideoStreamPlayerTest, TheTextureShowsTheFrameDueAtEachTime) {
    player->play();
    const auto texture = player->get_video_texture();
    for (int k = 1; k < 10; ++k) {
        SCOPED_TRACE(k);
        frames(1);
        EXPECT_TRUE(shows_frame(k));
        EXPECT_EQ(player->get_video_texture(), texture);
    }
    EXPECT_EQ(texture->get_size(), Vector2i(64, 48));
}

TEST_F(VideoStreamPlayerTest, FinishedComesOnceAtTheEndAndTheLastFrameStays) {
    player->play();
    // 0.9 s is the start of the last frame, which still has its 0.1 s to run; the tenth step
    // reaches the end.
    frames(9);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(player->is_playing());
    frames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player->is_playing());
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 1.0);
    EXPECT_TRUE(shows_frame(9));
    frames(5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(render.vertices_of("Video").empty());

    player->play();  // a second play runs to a second end
    frames(1, 3.0);
    EXPECT_EQ(finished, 2);

    // A handler may start it again.
    player->finished.connect(nullptr, [this] { player->play(); }, ConnectFlags::OneShot);
    // OneShot keeps the handler from restarting the video at later ends. The counter also hears
    // this end, and the restarted player shows frame 0 within the same step.
    player->play();
    frames(1, 3.0);
    EXPECT_EQ(finished, 3);
    EXPECT_TRUE(player->is_playing());
    EXPECT_TRUE(shows_frame(0));
}

TEST_F(VideoStreamPlayerTest, ALoopStartsOverWithoutFinishing) {
    player->set_loop(true);
    player->play();
    // Ten steps reach 1.0 s and wrap to 0, where rounding may leave a tiny rest, hence the
    // tolerance.
    frames(10);
    EXPECT_TRUE(player->is_playing());
    EXPECT_NEAR(player->get_stream_position(), 0.0, 1e-9);
    EXPECT_TRUE(shows_frame(0));
    frames(2);
    EXPECT_TRUE(shows_frame(2));
    frames(1, 2.35);  // a long frame lands where the loops put it: 0.2 + 2.35 s is 0.55 s into the third loop
    EXPECT_NEAR(player->get_stream_position(), 0.55, 1e-9);
    EXPECT_TRUE(shows_frame(5));
    EXPECT_EQ(finished, 0);
}

TEST_F(VideoStreamPlayerTest, PauseHoldsThePositionUntilResumed) {
    player->pause();  // nothing plays: no effect
    EXPECT_FALSE(player->is_paused());
    player->play();
    frames(3);
    player->pause();
    EXPECT_TRUE(player->is_paused());
    EXPECT_TRUE(player->is_playing());
    // 20 steps are 2 s, twice the video's length, so a pause that leaked time would end it.
    frames(20);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.3);
    EXPECT_TRUE(shows_frame(3));
    EXPECT_EQ(finished, 0);
    player->resume();
    frames(1);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.4);
    EXPECT_TRUE(shows_frame(4));
}

TEST_F(VideoStreamPlayerTest, TheBackgroundHoldsPlaybackAndTheForegroundResumesIt) {
    player->play();
    frames(2);
    render.tree.notify_app_event(SceneTree::AppEvent::Background);
    frames(40);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.2);
    render.tree.notify_app_event(SceneTree::AppEvent::Foreground);
    frames(1);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.3);

    // A pause made while in the background outlasts it.
    render.tree.notify_app_event(SceneTree::AppEvent::Background);
    player->pause();
    render.tree.notify_app_event(SceneTree::AppEvent::Foreground);
    frames(3);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.3);
}

TEST_F(VideoStreamPlayerTest, TheTreesPauseHoldsAPausablePlayerOnly) {
    player->play();
    render.tree.set_paused(true);
    // The default process mode stops with the tree; the steps taken meanwhile are not made up when
    // the mode changes to Always, so the count starts from 0.
    frames(3);
    EXPECT_EQ(player->get_stream_position(), 0.0);
    player->set_process_mode(ProcessMode::Always);
    frames(3);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.3);
}

TEST_F(VideoStreamPlayerTest, StopAndLeavingTheTreeEndWithoutFinished) {
    player->play();
    frames(3);
    player->stop();
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->get_stream_position(), 0.0);
    frames(1);
    EXPECT_TRUE(render.vertices_of("Video").empty());

    player->play();
    frames(1);
    // Holding the removed node keeps the player pointer valid for the checks below. The 12 steps
    // would be enough for the video to end if it still ran.
    const std::unique_ptr<Node> removed = render.root()->remove_child(player);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->get_stream_position(), 0.0);
    frames(12);
    EXPECT_EQ(finished, 0);
}

TEST_F(VideoStreamPlayerTest, RefusesToPlayWithoutAStreamOutsideTheTreeOrUnreadable) {
    const LogCapture log;
    player->set_stream(nullptr);
    player->play();
    EXPECT_TRUE(log.contains(LogLevel::Error, "VideoStreamPlayer \"Video\" cannot play: it has no stream."));

    VideoStreamPlayer outside;
    outside.set_stream(silent_video());
    outside.play();
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot play: it is not inside the scene tree."));
    EXPECT_FALSE(outside.is_playing());

    player->set_stream(std::make_shared<Unreadable>());
    player->play();
    EXPECT_FALSE(player->is_playing());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot play the video \"unreadable\""));
}

TEST_F(VideoStreamPlayerTest, DrawsTheFramePlacedInItsRectAndUpdatesItWithoutRedrawing) {
    player->set_position({10, 20});
    player->play();
    frames(1);
    // Spans the recorded vertices in local and texture coordinates. The first vertex seeds each
    // rectangle, as an empty one would pull in the origin: the Fit case, from x = 32 to 96, would
    // seem to start at 0.
    const auto bounds = [this] {
        Rect2 local;
        Rect2 uv;
        const std::vector<Vertex> vertices = render.vertices_of("Video");
        for (size_t i = 0; i < vertices.size(); ++i) {
            local = i == 0 ? Rect2(vertices[i].local, {}) : local.expand(vertices[i].local);
            uv = i == 0 ? Rect2(vertices[i].uv, {}) : uv.expand(vertices[i].uv);
        }
        return std::pair{local, uv};
    };
    EXPECT_EQ(bounds().first, Rect2(0, 0, 64, 48));  // no size: the video's own

    struct Case {
        VideoStretch stretch;
        Rect2 local;
        Rect2 uv;
    };
    // The box is 128 × 48. Fit scales by min(2, 1) = 1 and centres: (128 − 64) / 2 = 32. Cover
    // scales by max(2, 1) = 2 to 128 × 96, of which the box shows half the height, from 0.25 on.
    const Case cases[] = {
        {VideoStretch::Stretch, {0, 0, 128, 48}, {0, 0, 1, 1}},
        {VideoStretch::Fit, {32, 0, 64, 48}, {0, 0, 1, 1}},
        {VideoStretch::Cover, {0, 0, 128, 48}, {0, 0.25F, 1, 0.5F}},
    };
    player->set_size({128, 48});
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stretch));
        player->set_stretch(c.stretch);
        frames(1);
        const auto [local, uv] = bounds();
        EXPECT_EQ(local, c.local);
        EXPECT_EQ(uv, c.uv);
    }

    // New frames reach the backend as texture updates; the item keeps its recorded drawing.
    const TextureId texture = player->get_video_texture()->get_id();
    render.backend.clear_resource_log();
    frames(2);
    const auto& log = render.backend.resource_log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "update " + std::to_string(texture)), 2);
}

// Whether the mixer's next frames are all silence.
bool next_mix_is_silent(AudioMixer& mixer) {
    // Mixing moves the sounds on, so each call hears the next stretch. The test is for exact
    // zeros; the faintest sample counts as sound.
    std::vector<float> out(2048 * AudioMixer::kChannels);
    mixer.mix(out);
    return std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0F; });
}

// Whether the mix is silent once a volume change has finished its ramp.
bool settled_mix_is_silent(AudioMixer& mixer) {
    std::vector<float> ramp(2048 * AudioMixer::kChannels);
    mixer.mix(ramp);
    return next_mix_is_silent(mixer);
}

// The 64 x 48 frames are converted at the window pixels they cover, never above their own size; a change while
// playing reaches the frames decoded after those already ahead (how many are ahead depends on the decoding thread).
TEST_F(VideoStreamPlayerTest, FramesAreConvertedAtTheWindowPixelsTheyCover) {
    // At twice the canvas, 32 × 24 covers 64 × 48 window pixels. Fit in 32 × 48 scales by min(0.5,
    // 1) = 0.5, giving 32 × 24; Cover of 16 × 24 scales by max(0.25, 0.5) = 0.5, also 32 × 24,
    // wider than the box because its sides are cropped. A width of 20.5 becomes 21.
    const struct {
        const char* what;
        Vector2 size;
        VideoStretch stretch;
        float node_scale;
        Vector2i window;
        Vector2i converted;
    } cases[] = {
        {"stretched smaller", {32, 24}, VideoStretch::Stretch, 1, {390, 844}, {32, 24}},
        {"stretched unevenly", {20.5F, 40}, VideoStretch::Stretch, 1, {390, 844}, {21, 40}},
        {"its own size", {}, VideoStretch::Stretch, 1, {390, 844}, {64, 48}},
        {"larger", {128, 96}, VideoStretch::Stretch, 1, {390, 844}, {64, 48}},
        {"a scaled node", {32, 24}, VideoStretch::Stretch, 0.5F, {390, 844}, {16, 12}},
        {"a screen at twice the canvas", {32, 24}, VideoStretch::Stretch, 1, {780, 1688}, {64, 48}},
        {"fitted, one scale for both sides", {32, 48}, VideoStretch::Fit, 1, {390, 844}, {32, 24}},
        {"covering, one scale for both sides", {16, 24}, VideoStretch::Cover, 1, {390, 844}, {32, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Everything that decides the size is set before play(), because the first picture is
        // converted there; stop() makes the next case start afresh.
        Viewport::of(render.tree).set_window_size(c.window);
        player->set_size(c.size);
        player->set_stretch(c.stretch);
        player->set_scale({c.node_scale, c.node_scale});
        player->play();
        ASSERT_NE(player->get_video_texture(), nullptr);
        EXPECT_EQ(player->get_video_texture()->get_size(), c.converted);
        player->stop();
    }
    Viewport::of(render.tree).set_window_size({390, 844});
    player->set_scale({1, 1});
    player->set_stretch(VideoStretch::Stretch);
    player->set_size({32, 24});
    player->play();
    frames(1);
    player->set_size({64, 48});
    // Enough steps to use up a full queue of pictures made at 32 × 24, with two to spare.
    frames(static_cast<int>(VideoStreamTheora::FRAMES_AHEAD) + 2);
    EXPECT_EQ(player->get_video_texture()->get_size(), Vector2i(64, 48));
}

TEST_F(VideoStreamPlayerTest, TheSoundTrackPlaysOnItsBusAtItsVolumeAndStopsWithTheVideo) {
    AudioMixer& mixer = audio->mixer();
    const int sfx = mixer.add_bus("SFX");
    mixer.set_bus_mute(sfx, true);
    player->set_stream(video_with_sound());
    player->set_bus("SFX");
    player->play();
    EXPECT_EQ(mixer.get_active_voice_count(), 1);
    frames(3);
    // Silent while its bus is muted, so it is on that bus and not on Master.
    EXPECT_TRUE(next_mix_is_silent(mixer));
    mixer.set_bus_mute(sfx, false);
    EXPECT_FALSE(next_mix_is_silent(mixer));

    player->pause();
    EXPECT_TRUE(next_mix_is_silent(mixer));
    player->resume();
    // By formula −80 dB is a gain of 0.0001, but the check wants exact zeros once the ramp is
    // over.
    player->set_volume_db(-80.0F);
    EXPECT_TRUE(settled_mix_is_silent(mixer));
    player->set_volume_db(-6.0F);
    EXPECT_FALSE(next_mix_is_silent(mixer));

    // 0.3 s were played before, and the mixing above does not move the video, so ten steps pass
    // the 1 s end; the voice must be gone with it.
    frames(10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(mixer.get_active_voice_count(), 0);
}

TEST_F(VideoStreamPlayerTest, TheSoundStartsOverWithEachLoop) {
    player->set_stream(video_with_sound());
    player->set_loop(true);
    player->play();
    // 1.5 s is halfway through the second loop: one voice, so the first loop's voice has not
    // stayed on beside the new one.
    frames(15);
    EXPECT_EQ(audio->mixer().get_active_voice_count(), 1);
    player->stop();
    EXPECT_EQ(audio->mixer().get_active_voice_count(), 0);
}

TEST_F(VideoStreamPlayerTest, PlaysWithoutAnAudioServer) {
    // Destroyed before play(), so the player finds no server; the position follows the tree's
    // steps alone.
    audio.reset();
    player->set_stream(video_with_sound());
    player->play();
    frames(4);
    EXPECT_DOUBLE_EQ(player->get_stream_position(), 0.4);
    EXPECT_TRUE(shows_frame(4));
}

}  // namespace
}  // namespace engine
