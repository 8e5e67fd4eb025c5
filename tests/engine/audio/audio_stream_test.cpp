/*
 * Checks how sounds get from bytes to playable frames, for 16-bit PCM samples and for Ogg Vorbis.
 * Files are built in memory, loaded into a stream, and compared by their properties or by what a
 * playback of them yields, read directly or through a mixer. Sources at 44100 Hz match the mixer's
 * rate, so frame counts and sample values can be compared without resampling in between. A refused
 * file must give a null stream and a logged error with the name and the reason.
 */
#include "engine/audio/audio_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream_ogg_vorbis.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "tests/engine/audio/test_sounds.h"
#include "tests/engine/core/temp_folder.h"

namespace engine {
namespace {

using testing::Bytes;
using testing::encode_ogg_vorbis;
using testing::make_wav;
using testing::mix_frames;
using testing::WavLayout;

// Copies by range, so zero bytes inside the binary data do not cut the text short.
std::string as_text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Expects stereo output with left as channel 0 and right as channel 1. Half the sample count is
// the number of frames, so at least one frame is needed to avoid 0 / 0.
double rms(const std::vector<float>& interleaved, int channel) {
    double sum = 0.0;
    for (size_t i = static_cast<size_t>(channel); i < interleaved.size(); i += 2) {
        sum += interleaved[i] * interleaved[i];
    }
    return std::sqrt(sum / (static_cast<double>(interleaved.size()) / 2));
}

TEST(AudioStreamSample, DecodesWavFilesOfEitherLayout) {
    struct Case {
        const char* name;
        WavLayout layout;
        std::vector<int16_t> samples;
        int64_t frames;
    };
    // The last column counts whole frames: three samples in stereo make one frame, and the third
    // is dropped. The extra chunk has an odd size, so a reader that forgets its pad byte would
    // miss the data chunk.
    const Case cases[] = {
        {"mono 22050 Hz", {.channels = 1, .rate = 22050}, {1, -2, 32767, -32768, 5}, 5},
        {"stereo 44100 Hz", {.channels = 2, .rate = 44100}, {1, -1, 2, -2, 3, -3}, 3},
        {"a chunk to skip before the data", {.channels = 1, .rate = 48000, .extra_chunk = true}, {9, 8, 7}, 3},
        {"a partial last frame is dropped", {.channels = 2, .rate = 11025}, {1, 2, 3}, 1},
        {"no samples", {.channels = 2, .rate = 44100}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stream = AudioStreamSample::load_wav_from_memory(make_wav(c.layout, c.samples));
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->channel_count(), c.layout.channels);
        EXPECT_EQ(stream->mix_rate(), c.layout.rate);
        EXPECT_EQ(stream->length_frames(), c.frames);
        EXPECT_DOUBLE_EQ(stream->get_length(), static_cast<double>(c.frames) / c.layout.rate);
        // Only the samples of whole frames are expected back: for {1, 2, 3} in stereo that is {1,
        // 2}.
        const std::vector<int16_t> whole(c.samples.begin(), c.samples.begin() + c.frames * c.layout.channels);
        EXPECT_EQ(stream->samples(), whole);
    }
}

TEST(AudioStreamSample, StereoKeepsItsSidesAndMonoFillsBoth) {
    AudioMixer mixer;
    const std::vector<int16_t> stereo = {8192, -16384, 4096, 0};
    mixer.start_voice(AudioStreamSample::load_wav_from_memory(make_wav({.channels = 2, .rate = 44100}, stereo))
                          ->instantiate_playback(0.0),
                      {}, 0);
    // Samples are divided by 32768, so 8192 gives 0.25 and -16384 gives -0.5. These fractions are
    // exact in float, which allows a plain equality check.
    EXPECT_EQ(mix_frames(mixer, 2), (std::vector<float>{0.25f, -0.5f, 0.125f, 0.0f}));

    AudioMixer mono_mixer;
    mono_mixer.start_voice(
        AudioStreamSample::load_wav_from_memory(make_wav({.rate = 44100}, {-8192}))->instantiate_playback(0.0), {}, 0);
    // A single mono sample comes out as one frame with the same value on both sides.
    EXPECT_EQ(mix_frames(mono_mixer, 1), (std::vector<float>{-0.25f, -0.25f}));
}

TEST(AudioStreamSample, RefusesWavFilesItCannotPlay) {
    const std::vector<int16_t> samples = {1, 2, 3, 4};
    const Bytes good = make_wav({}, samples);
    Bytes not_riff = good;
    not_riff[0] = 'X';
    // The data chunk still announces 8 bytes, but only 5 are left.
    Bytes cut_data(good.begin(), good.end() - 3);
    // 12 bytes of RIFF header, 8 of chunk header and 16 of format make 36, so the cut falls just
    // before the data chunk.
    Bytes no_data(good.begin(), good.begin() + 36);  // RIFF header and format chunk only
    Bytes no_format = good;
    // Offset 12 holds the "fmt " tag. Renamed, the chunk is an unknown one to pass over, and the
    // data chunk then arrives with no format known.
    std::copy_n("junk", 4, no_format.begin() + 12);

    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    // make_wav stores 16-bit samples whatever the layout says, so the unsupported formats differ
    // in their header fields alone and must be refused from those.
    const Case cases[] = {
        {"empty", {}, "not a RIFF WAVE file"},
        {"another signature", not_riff, "not a RIFF WAVE file"},
        {"data cut short", cut_data, "\"data\" chunk runs past the end"},
        {"no data chunk", no_data, "no data chunk"},
        {"no format chunk", no_format, "no format chunk"},
        {"8-bit", make_wav({.bits = 8}, samples), "only 16-bit PCM in mono or stereo"},
        {"three channels", make_wav({.channels = 3}, samples), "only 16-bit PCM in mono or stereo"},
        {"float samples", make_wav({.format_tag = 3, .bits = 32}, samples), "only 16-bit PCM in mono or stereo"},
        {"rate too low", make_wav({.rate = 500}, samples), "500 Hz is outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(AudioStreamSample::load_wav_from_memory(c.file, "sfx/test.wav"), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load the WAV sound \"sfx/test.wav\""));
        // The first error text is added to the output when the check fails, to show which reason
        // was given instead.
        EXPECT_TRUE(log.contains(LogLevel::Error, c.reason)) << log.texts(LogLevel::Error).at(0);
    }
}

TEST(AudioStreamSample, GeneratedSoundsAreLittleEndianMonoAt22050Hz) {
    // The low byte comes first: ff 7f is 0x7fff = 32767, 00 80 is 0x8000 = -32768, and fe ff is
    // -2.
    const auto stream = AudioStreamSample::from_pcm16(Bytes{0x01, 0x00, 0xff, 0x7f, 0x00, 0x80, 0xfe, 0xff});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->samples(), (std::vector<int16_t>{1, 32767, -32768, -2}));
    EXPECT_EQ(stream->mix_rate(), 22050);
    EXPECT_EQ(stream->channel_count(), 1);
    EXPECT_FALSE(stream->is_looping());

    LogCapture log;
    // An odd number of bytes cannot be split into 16-bit samples, so the whole input is refused
    // rather than trimmed.
    EXPECT_EQ(AudioStreamSample::from_pcm16(Bytes{1, 2, 3}), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "given 3 bytes"));
}

TEST(AudioStreamSample, PlaybackStartsWhereAskedWithinTheStream) {
    const auto stream = AudioStreamSample::from_pcm16(testing::pcm16_bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    struct Case {
        double from_seconds;
        int64_t start_frame;
    };
    // Negative and NaN starts fall back to frame 0. One second lies far beyond the ten frames, so
    // it is held at 10, the end.
    const Case cases[] = {{0.0, 0}, {3.0 / 22050, 3}, {-1.0, 0}, {NAN, 0}, {1.0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from_seconds);
        const auto playback = stream->instantiate_playback(c.from_seconds);
        EXPECT_EQ(playback->start_frame(), c.start_frame);
        std::vector<StereoFrame> frames(20);
        // The buffer is larger than the sound, so read() returns what remains: 7 frames from a
        // start at 3, and 0 from the end.
        EXPECT_EQ(playback->read(frames), static_cast<size_t>(10 - c.start_frame));
        // A start at the end reads nothing, so there is no first frame to compare. Elsewhere each
        // sample's value is its own index, which identifies the frame that was read.
        if (c.start_frame < 10) {
            EXPECT_FLOAT_EQ(frames[0].left, static_cast<float>(c.start_frame) / 32768.0f);
        }
    }
}

TEST(AudioStreamSample, LoadsWavResourcesByPath) {
    testing::TempFolder folder;
    testing::put_file(folder / "res/sfx/tap.wav", as_text(make_wav({.rate = 44100}, {1, 2, 3})));
    // Load paths are relative to this folder, and the stream keeps the relative path as its
    // resource_path.
    set_resource_dir(folder / "res");

    const auto stream = AudioStreamSample::load_wav("sfx/tap.wav");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->resource_path(), "sfx/tap.wav");
    EXPECT_EQ(stream->length_frames(), 3);

    LogCapture log;
    EXPECT_EQ(AudioStreamSample::load_wav("sfx/missing.wav"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load the sound \"sfx/missing.wav\": file not found"));
}

class OggVorbisTest : public ::testing::Test {
protected:
    static constexpr int kFrames = 22050;  // half a second at 44100 Hz
    // Carries a 441 Hz sine on the left channel and silence on the right, so swapped or mixed
    // sides would show up. GoogleTest builds a fixture for each test, so the file is encoded anew
    // each time.
    const Bytes file = encode_ogg_vorbis(2, 44100, kFrames, 0.5f);
};

TEST_F(OggVorbisTest, DecodesTheWholeLengthWithItsSides) {
    const auto stream = AudioStreamOggVorbis::load_from_memory(file, "Audio/test.ogg");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->mix_rate(), 44100);
    EXPECT_EQ(stream->channel_count(), 2);
    EXPECT_EQ(stream->length_frames(), kFrames);
    EXPECT_DOUBLE_EQ(stream->get_length(), 0.5);

    AudioMixer mixer;
    const VoiceId voice = mixer.start_voice(stream->instantiate_playback(0.0), {}, 0);
    // Stopping one frame short checks the exact length: the voice must still be active here and
    // finish with the very next frame.
    const std::vector<float> first = mix_frames(mixer, kFrames - 1);
    EXPECT_TRUE(mixer.is_voice_active(voice));
    mix_frames(mixer, 1);
    EXPECT_FALSE(mixer.is_voice_active(voice));
    EXPECT_EQ(mixer.take_finished_voices().size(), 1u);
    // The sine on the left (RMS of 0.5 / √2), silence on the right, within the codec's loss.
    EXPECT_NEAR(rms(first, 0), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_LT(rms(first, 1), 0.01);
}

TEST_F(OggVorbisTest, LoopsWithoutEndAndWrapsItsPosition) {
    const auto stream = AudioStreamOggVorbis::load_from_memory(file);
    // Set before the playback is made, so that the voice starts out looping.
    stream->set_loop(true);
    AudioMixer mixer;
    const VoiceId voice = mixer.start_voice(stream->instantiate_playback(0.0), {}, 0);

    // 55125 frames are two and a half rounds of 22050, so the position wraps to half a round, 0.25
    // s.
    const std::vector<float> out = mix_frames(mixer, kFrames * 5 / 2);
    EXPECT_TRUE(mixer.is_voice_active(voice));
    EXPECT_TRUE(mixer.take_finished_voices().empty());
    EXPECT_DOUBLE_EQ(*mixer.get_voice_position(voice), 0.25);
    // Sound on the left all along: the second and third rounds are the first one again.
    const std::vector<float> second_round(out.begin() + 2 * kFrames, out.begin() + 4 * kFrames);
    // With two floats per frame, the slice from 44100 up to 88200 holds frames 22050 to 44099, the
    // whole second round.
    EXPECT_NEAR(rms(second_round, 0), 0.5 / std::sqrt(2.0), 0.02);
}

TEST_F(OggVorbisTest, PlaysFromAPosition) {
    const auto stream = AudioStreamOggVorbis::load_from_memory(file);
    AudioMixer mixer;
    const VoiceId voice = mixer.start_voice(stream->instantiate_playback(0.25), {}, 0);
    EXPECT_DOUBLE_EQ(*mixer.get_voice_position(voice), 0.25);
    // From 0.25 s there are 11025 frames left; after 11024 the voice is still active, and one more
    // ends it.
    mix_frames(mixer, kFrames / 2 - 1);
    EXPECT_TRUE(mixer.is_voice_active(voice));
    mix_frames(mixer, 1);
    EXPECT_FALSE(mixer.is_voice_active(voice));

    stream->set_loop(true);
    // A looping stream wraps a start beyond its end: 0.75 s in a 0.5 s stream becomes 0.25 s,
    // frame 11025.
    EXPECT_EQ(stream->instantiate_playback(0.75)->start_frame(), kFrames / 2);
}

TEST_F(OggVorbisTest, RefusesWhatItCannotPlay) {
    Bytes damaged = file;
    // The Ogg signature at the front survives the cut, so this fails later than the inputs that
    // are not Ogg at all; the case checks for the file's name rather than an exact reason.
    damaged.resize(200);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "not Ogg Vorbis"},
        {"a WAV file", make_wav({}, {1, 2}), "not Ogg Vorbis"},
        {"cut inside its headers", damaged, "\"Audio/bad.ogg\""},
        {"three channels", encode_ogg_vorbis(3, 44100, 1000, 0.5f), "3 channels, and only mono or stereo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(AudioStreamOggVorbis::load_from_memory(c.bytes, "Audio/bad.ogg"), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load the Ogg Vorbis sound \"Audio/bad.ogg\""));
        EXPECT_TRUE(log.contains(LogLevel::Error, c.reason));
    }
}

TEST_F(OggVorbisTest, LoadsResourcesByPath) {
    testing::TempFolder folder;
    testing::put_file(folder / "res/Audio/night_run.ogg", as_text(file));
    set_resource_dir(folder / "res");

    const auto stream = AudioStreamOggVorbis::load("Audio/night_run.ogg");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->resource_path(), "Audio/night_run.ogg");
    EXPECT_EQ(stream->length_frames(), kFrames);

    // A missing file is reported by load() in its own words, not with the message that
    // load_from_memory uses for bad content.
    LogCapture log;
    EXPECT_EQ(AudioStreamOggVorbis::load("Audio/none.ogg"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load the music \"Audio/none.ogg\": file not found"));
}

}  // namespace
}  // namespace engine
