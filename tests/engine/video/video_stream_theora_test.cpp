/*
 * Tests decoding of Theora video with an optional Vorbis track, from files the helpers encode on
 * the spot. Loading is checked first: the facts read from the headers and the reasons logged on
 * failure. Playback is then checked by advancing to a time and comparing pixels with the known
 * input, where lossy coding allows only near colours. Each playback has a worker that decodes
 * ahead into a queue of FRAMES_AHEAD pictures; tests that look at the queue poll with eventually()
 * rather than assume its timing. Damaged files close the set.
 */
#include "engine/video/video_stream_theora.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "tests/engine/core/temp_folder.h"
#include "tests/engine/video/test_videos.h"

namespace engine {
namespace {

using testing::Bytes;
using testing::TestChroma;
using testing::TestVideo;

// Both sides are multiples of 16, so without an offset the coded frame is exactly the picture.
constexpr Vector2i kSize{64, 48};

TestVideo ten_colours(TestChroma chroma = TestChroma::Yuv420) {
    TestVideo video;
    video.frames = testing::solid_frames(testing::distinct_colours(10), kSize);
    video.chroma = chroma;
    return video;
}

// Four quadrants of distinct colours: top-left, top-right, bottom-left, bottom-right.
const Color kQuadrants[4] = {
    {0.9F, 0.1F, 0.1F, 1}, {0.1F, 0.8F, 0.1F, 1}, {0.1F, 0.2F, 0.9F, 1}, {0.9F, 0.9F, 0.2F, 1}};

std::shared_ptr<Image> quadrant_picture() {
    auto image = Image::create(kSize.x, kSize.y, Image::Format::RGBA8);
    const Vector2i half{kSize.x / 2, kSize.y / 2};
    // q % 2 picks the column and q / 2 the row: q = 2 starts at (0, 24). The order matches
    // kQuadrants and the corner tables used later.
    for (int q = 0; q < 4; ++q) image->fill_rect({{half.x * (q % 2), half.y * (q / 2)}, half}, kQuadrants[q]);
    return image;
}

// The returned pointer shares the picture, so it outlives the playback it came from, as the
// picture region test needs with its temporary playback.
std::shared_ptr<const Image> frame_at(VideoPlayback& playback, double seconds) {
    playback.advance(seconds);
    return playback.get_frame();
}

TEST(VideoStreamTheoraTest, ReadsSizeRateFramesAndLengthFromTheFile) {
    const auto stream = VideoStreamTheora::load_from_memory(encode_ogv(ten_colours()), "UI/test.ogv");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->get_size(), kSize);
    EXPECT_EQ(stream->get_info().frame_size, Vector2i(64, 48));
    EXPECT_DOUBLE_EQ(stream->get_fps(), 10.0);
    EXPECT_EQ(stream->get_frame_count(), 10);
    EXPECT_DOUBLE_EQ(stream->get_length(), 1.0);
    EXPECT_EQ(stream->get_audio(), nullptr);
}

TEST(VideoStreamTheoraTest, LoadFailuresNameTheFileAndSayWhy) {
    TestVideo sound_only;
    sound_only.audio_seconds = 0.5;
    TestVideo damaged_setup = ten_colours();
    damaged_setup.cut_setup_header = true;
    TestVideo no_frames = ten_colours();
    no_frames.headers_only = true;
    const Bytes whole = encode_ogv(ten_colours());
    // The Theora identification header takes 42 bytes and its page header 28, so 100 bytes hold
    // the first page whole and only the start of the next.
    const Bytes first_page_only(whole.begin(), whole.begin() + 100);

    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // The failures go from no Ogg page at all, through a missing or broken video stream, to intact
    // headers with no frame behind them. The filler byte 0x5a is the letter Z, so the OggS mark
    // that opens a page does not occur.
    const Case cases[] = {
        {"empty", {}, "it is not an Ogg file"},
        {"garbage", Bytes(5000, 0x5a), "it is not an Ogg file"},
        {"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13}, "it is not an Ogg file"},
        {"Vorbis only", encode_ogv(sound_only), "it has no Theora video stream"},
        {"damaged setup header", encode_ogv(damaged_setup), "its Theora headers are damaged"},
        {"cut in the headers", first_page_only, "its Theora headers are incomplete"},
        {"no frames", encode_ogv(no_frames), "it holds no video frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogCapture log;
        EXPECT_EQ(VideoStreamTheora::load_from_memory(c.bytes, c.name), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, std::string("Cannot load the video \"") + c.name + "\": " + c.reason))
            << (log.lines().empty() ? "" : log.lines().front().text);
    }
}

TEST(VideoStreamTheoraTest, LoadsByResourcePath) {
    const testing::TempFolder folder;
    const Bytes file = encode_ogv(ten_colours());
    testing::put_file(folder / "res/UI/story/video/portal.ogv",
                      std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    // The resource folder is a global setting, so the old one is put back at the end for the tests
    // that follow.
    const std::string previous = resource_dir();
    set_resource_dir(folder / "res");

    const auto stream = VideoStreamTheora::load("UI/story/video/portal.ogv");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->resource_path(), "UI/story/video/portal.ogv");
    const LogCapture log;
    EXPECT_EQ(VideoStreamTheora::load("UI/story/video/missing.ogv"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load the video \"UI/story/video/missing.ogv\": file not found"));
    set_resource_dir(previous);
}

TEST(VideoStreamTheoraTest, DecodesEveryFrameInOrderAtItsTime) {
    for (const TestChroma chroma : {TestChroma::Yuv420, TestChroma::Yuv422, TestChroma::Yuv444}) {
        SCOPED_TRACE(static_cast<int>(chroma));
        const std::vector<Color> colours = testing::distinct_colours(10);
        const auto stream = VideoStreamTheora::load_from_memory(encode_ogv(ten_colours(chroma)));
        ASSERT_NE(stream, nullptr);
        const auto playback = stream->instantiate_playback();
        ASSERT_NE(playback, nullptr);
        // Nothing is shown before the first advance, even though the worker may have pictures
        // ready.
        EXPECT_EQ(playback->get_frame(), nullptr);
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            // Frame k is due from k / 10 s; the time reached the moment before is still frame k − 1.
            if (k > 0) {
                // For k = 3 this asks for 0.299 s, where frame 2 is still due.
                EXPECT_TRUE(testing::near_colour(frame_at(*playback, k / 10.0 - 0.001)->get_pixel(32, 24),
                                                 colours[k - 1]));
            }
            const auto frame = frame_at(*playback, k / 10.0);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->size(), kSize);
            // Serials run from 1, so the advance just before each frame time must not have raised
            // the number.
            EXPECT_EQ(playback->get_frame_serial(), static_cast<uint64_t>(k + 1));
            // The far corners catch a wrong row length or crop that the middle would hide.
            for (const Vector2i p : {Vector2i{0, 0}, Vector2i{63, 47}, Vector2i{32, 24}}) {
                EXPECT_TRUE(testing::near_colour(frame->get_pixel(p.x, p.y), colours[k])) << p.x << "," << p.y;
            }
        }
        // Past the end, advance() returns the length and the last picture stays.
        EXPECT_DOUBLE_EQ(playback->advance(5.0), 1.0);
        EXPECT_TRUE(testing::near_colour(playback->get_frame()->get_pixel(32, 24), colours[9]));
    }
}

// True once `holds` does, polled for at most five seconds.
template <typename Condition>
bool eventually(Condition holds) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!holds()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The main thread only takes pictures: the worker fills the queue before the first advance and refills it after
// each one, and the pictures still come one per frame time, each the right one.
TEST(VideoStreamTheoraTest, DecodesAheadOnAWorkerWhilePlayingAtItsRate) {
    const auto stream = VideoStreamTheora::load_from_memory(encode_ogv(ten_colours()));
    ASSERT_NE(stream, nullptr);
    const std::vector<Color> colours = testing::distinct_colours(10);
    const auto playback = stream->instantiate_playback();
    const size_t ahead = VideoStreamTheora::FRAMES_AHEAD;
    EXPECT_TRUE(eventually([&] { return playback->frames_ready() == ahead; }));
    EXPECT_EQ(playback->get_frame(), nullptr);
    // Time for the worker to overrun, which polling for equality alone would not notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(playback->frames_ready(), ahead) << "the worker decodes no further than its queue";

    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        // Two steps a frame, as a display faster than the video shows it.
        for (const double step : {0.0, 0.05}) {
            // The second step falls halfway into the frame, so the serial must stay as it is.
            playback->advance(frame * 0.1 + step);
            ASSERT_NE(playback->get_frame(), nullptr);
            EXPECT_TRUE(testing::near_colour(playback->get_frame()->get_pixel(5, 5), colours[frame]));
            EXPECT_EQ(playback->get_frame_serial(), static_cast<uint64_t>(frame + 1));
        }
        // After frame f, 9 − f are still to come, and the queue holds at most FRAMES_AHEAD of
        // them: after frame 9 it stays empty.
        const size_t left = std::min<size_t>(ahead, static_cast<size_t>(9 - frame));
        EXPECT_TRUE(eventually([&] { return playback->frames_ready() == left; }));
    }
    EXPECT_DOUBLE_EQ(playback->advance(5.0), 1.0);
    EXPECT_EQ(playback->get_frame_serial(), 10U);
}

// Closing a playback whose worker waits on a full queue, or is still decoding, neither hangs nor leaks.
TEST(VideoStreamTheoraTest, PlaybacksCloseAtAnyPoint) {
    const auto stream = VideoStreamTheora::load_from_memory(encode_ogv(ten_colours()));
    ASSERT_NE(stream, nullptr);
    // Closed at once, when the worker may be anywhere in its first pictures; the one named full
    // goes at the end of the test with its worker waiting, before the local pointer to its stream.
    for (int i = 0; i < 20; ++i) stream->instantiate_playback().reset();
    const auto full = stream->instantiate_playback();
    EXPECT_TRUE(eventually([&] { return full->frames_ready() == VideoStreamTheora::FRAMES_AHEAD; }));
}

TEST(VideoStreamTheoraTest, ShowsOnlyThePictureRegionTheRightWayUp) {
    struct Case {
        TestChroma chroma;
        Vector2i offset;
    };
    // The offset enlarges the coded frame: 6 + 64 = 70 becomes 80 and 10 + 48 = 58 becomes 64.
    // What lies around the picture is the magenta border, unlike each quadrant, so a wrong crop
    // shows. The offsets are even, so halved chroma planes start on a whole sample.
    const Case cases[] = {{TestChroma::Yuv420, {0, 0}}, {TestChroma::Yuv420, {6, 10}}, {TestChroma::Yuv422, {4, 2}},
                          {TestChroma::Yuv444, {10, 14}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.chroma) << " at " << c.offset.x << "," << c.offset.y);
        TestVideo video;
        video.frames = {quadrant_picture()};
        video.chroma = c.chroma;
        video.picture_offset = c.offset;
        const auto stream = VideoStreamTheora::load_from_memory(encode_ogv(video));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->get_info().picture, Rect2i(c.offset, kSize));
        const auto frame = frame_at(*stream->instantiate_playback(), 0.0);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->size(), kSize);
        // Each quadrant at its corner and two pixels from the middle lines, where an offset read wrong (or a
        // picture upside down) would show a neighbour.
        const Vector2i corners[4] = {{0, 0}, {63, 0}, {0, 47}, {63, 47}};
        const Vector2i near_middle[4] = {{29, 21}, {34, 21}, {29, 26}, {34, 26}};
        for (int q = 0; q < 4; ++q) {
            EXPECT_TRUE(testing::near_colour(frame->get_pixel(corners[q].x, corners[q].y), kQuadrants[q])) << q;
            EXPECT_TRUE(testing::near_colour(frame->get_pixel(near_middle[q].x, near_middle[q].y), kQuadrants[q]))
                << q;
        }
    }
}

// Reads until 0 frames come back. A read may fill less than the chunk, so only the part it reports
// is taken.
std::vector<StereoFrame> read_all(AudioPlayback& playback) {
    std::vector<StereoFrame> all;
    std::vector<StereoFrame> chunk(1000);
    while (const size_t got = playback.read(chunk)) all.insert(all.end(), chunk.begin(), chunk.begin() + got);
    return all;
}

// The track is found and played wherever the muxer put its pages among the video's.
TEST(VideoStreamTheoraTest, PlaysItsVorbisTrackFromAnyStart) {
    for (const bool sound_after_video : {false, true}) {
        SCOPED_TRACE(sound_after_video);
        TestVideo video = ten_colours();
        video.audio_seconds = 1.0;
        video.sound_after_video = sound_after_video;
        const auto stream = VideoStreamTheora::load_from_memory(encode_ogv(video));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->get_frame_count(), 10);
        const std::shared_ptr<AudioStream> sound = stream->get_audio();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->mix_rate(), 22050);
        EXPECT_EQ(sound->channel_count(), 1);
        EXPECT_EQ(sound->length_frames(), 22050);

        const std::vector<StereoFrame> whole = read_all(*sound->instantiate_playback(0.0));
        ASSERT_EQ(whole.size(), 22050u);
        // The sample of greatest magnitude, of either sign; the wide tolerance allows for lossy
        // Vorbis coding of the 0.5 sine.
        const float peak = std::max_element(whole.begin(), whole.end(), [](StereoFrame a, StereoFrame b) {
                               return std::abs(a.left) < std::abs(b.left);
                           })->left;
        EXPECT_NEAR(std::abs(peak), 0.5F, 0.1F);
        EXPECT_EQ(whole[5000].left, whole[5000].right);  // mono on both sides

        const auto from_middle = sound->instantiate_playback(0.5);
        EXPECT_EQ(from_middle->start_frame(), 11025);
        const std::vector<StereoFrame> rest = read_all(*from_middle);
        ASSERT_EQ(rest.size(), 11025u);
        // Exact equality: starting in the middle must give the same samples as playing through,
        // from the very first one to the last.
        for (const size_t i : {0u, 1u, 777u, 11024u}) EXPECT_EQ(rest[i].left, whole[11025 + i].left) << i;
    }
}

// Noise codes into large frames, so that damage lands among them rather than in the headers.
std::vector<std::shared_ptr<Image>> noise_frames(int count) {
    std::vector<std::shared_ptr<Image>> frames;
    // A fixed start makes the same noise, and so the same pictures, in each run.
    uint32_t state = 12345;
    for (int k = 0; k < count; ++k) {
        frames.push_back(Image::create(kSize.x, kSize.y, Image::Format::RGBA8));
        for (int y = 0; y < kSize.y; ++y) {
            for (int x = 0; x < kSize.x; ++x) {
                // Unsigned arithmetic wraps at 32 bits by definition. Colours come from the upper
                // three bytes, since the low bits of such a generator repeat quickly.
                state = state * 1664525u + 1013904223u;
                frames.back()->set_pixel(x, y, Color((state >> 24) / 255.0F, ((state >> 16) & 255) / 255.0F,
                                                     ((state >> 8) & 255) / 255.0F, 1));
            }
        }
    }
    return frames;
}

// Cut short or with bytes overwritten, a file loads with the frames left, warning about lost ones, or fails with
// a reason; a playback of what loaded runs to its end, and so does its sound.
TEST(VideoStreamTheoraTest, DamagedFilesPlayWhatIsLeft) {
    TestVideo video;
    video.frames = noise_frames(10);
    video.audio_seconds = 1.0;
    const Bytes whole = encode_ogv(video);
    std::vector<Bytes> damaged;
    // Two deep cuts lose many pages; dropping 7 bytes breaks just the last one.
    for (const size_t keep : {whole.size() / 3, whole.size() / 2, whole.size() - 7}) {
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
    }
    for (const size_t at : {whole.size() / 2, whole.size() * 4 / 5}) {
        Bytes copy = whole;
        // XOR with a nonzero value changes each of the 40 bytes, so the checksum of the page they
        // lie in no longer fits. Both places leave room for 40 bytes before the end.
        for (size_t i = at; i < at + 40; ++i) copy[i] ^= 0xa5;
        damaged.push_back(copy);
    }
    bool some_cut_short = false;
    bool some_warned = false;
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        const LogCapture log;
        const auto stream = VideoStreamTheora::load_from_memory(damaged[i], "broken.ogv");
        if (!stream) {
            EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load the video \"broken.ogv\""));
            continue;
        }
        EXPECT_LE(stream->get_frame_count(), 10);
        some_cut_short = some_cut_short || stream->get_frame_count() < 10;
        const auto playback = stream->instantiate_playback();
        ASSERT_NE(playback, nullptr);
        // 2 s lies beyond the longest possible length, 10 frames or 1 s, so the playback must end
        // at the length announced on loading, even when frames are lost.
        EXPECT_DOUBLE_EQ(playback->advance(2.0), stream->get_length());
        EXPECT_NE(playback->get_frame(), nullptr);
        if (const auto sound = stream->get_audio()) {
            // Damaged sound may decode to fewer frames than announced, not to more.
            EXPECT_LE(static_cast<int64_t>(read_all(*sound->instantiate_playback(0.0)).size()), sound->length_frames());
        }
        some_warned = some_warned || log.contains(LogLevel::Warning, "The video \"broken.ogv\" is damaged");
    }
    // Without these two, the loop would pass if each file were refused or if losses went
    // unreported.
    EXPECT_TRUE(some_cut_short);
    EXPECT_TRUE(some_warned);
}

}  // namespace
}  // namespace engine
