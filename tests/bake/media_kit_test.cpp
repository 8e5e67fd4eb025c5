// The bakers' sound and video tools: voices and loops, WAV and Ogg Vorbis files, Theora videos, and the writer's
// checks of their shapes. Files are read back with the game's own decoders and libtheora's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_ogg_vorbis.h"
#include "engine/core/log.h"
#include "tests/bake/theora_probe.h"
#include "tests/engine/core/temp_folder.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/sound.h"
#include "tools/bake/kit/synth.h"
#include "tools/bake/kit/theora.h"
#include "tools/bake/kit/vorbis.h"

namespace bake {
namespace {

// The span borrows the string's storage and copies nothing, so the string must outlive it. A
// temporary such as the result of file_bytes lives to the end of the full expression, which covers
// the load call it is passed to.
std::span<const uint8_t> bytes_of(const std::string& file) {
    return {reinterpret_cast<const uint8_t*>(file.data()), file.size()};
}

std::string file_bytes(const std::string& path) {
    // Binary mode keeps each byte as stored; text mode on Windows would turn CR LF into LF and
    // change lengths and offsets. A file that cannot be opened gives an empty string, not an
    // exception.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes with the lowest first, as RIFF and Ogg headers store them: 00 7D 00 00 gives
// 0x7D00, or 32000. The index is not checked, so the caller must know that at + 3 lies inside the
// string.
uint32_t u32_at(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    // The inner cast to uint8_t matters where char is signed: a byte of 0x80 would otherwise widen
    // to 0xFFFFFF80, and the OR would fill the higher bytes with ones.
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// The same byte order over two bytes, so 04 00 gives 4. It returns 32 bits so that it compares
// with unsigned literals without a sign or width mismatch. The shift binds tighter than the OR, so
// just the second byte moves up.
uint32_t u16_at(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

// A sine of `frequency` on every channel, or on the first channel alone.
Sound sine(int rate, int channels, int64_t frames, double frequency, bool first_channel_only = false) {
    // Mind the order of arguments: silent_sound takes the frames before the channels, this helper
    // the channels before the frames. The silence also supplies the zeros of the channels left out
    // when first_channel_only is set.
    Sound sound = silent_sound(rate, frames, channels);
    for (int64_t i = 0; i < frames; ++i) {
        // The product is already a double when it is divided by rate, so no integer division cuts
        // the phase. At 8000 Hz a 400 Hz sine takes 20 frames a cycle and reaches its top of 0.5
        // at frame 5.
        const auto value = static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * frequency * i / rate));
        for (int c = 0; c < (first_channel_only ? 1 : channels); ++c) {
            // Samples are interleaved: frame i, channel c sits at i * channels + c, so the right
            // side of stereo frame 2 is sample 5.
            sound.samples[static_cast<size_t>(i * channels + c)] = value;
        }
    }
    return sound;
}

// Every frame of a stream through one playback, interleaved.
std::vector<float> decoded(const engine::AudioStream& stream) {
    // The result has the layout of Sound::samples, which lets the Vorbis test compare the two
    // index by index.
    auto playback = stream.instantiate_playback(0.0);
    std::vector<engine::StereoFrame> frames(static_cast<size_t>(stream.length_frames()));
    // The read fills the full-length buffer before resize runs, because an argument is evaluated
    // before the call. A short read then leaves a short vector, which the caller's size check
    // reports instead of comparing against leftover zeros.
    frames.resize(playback->read(frames));
    std::vector<float> samples;
    for (const engine::StereoFrame& frame : frames) {
        samples.push_back(frame.left);
        // A StereoFrame has two sides even for a mono stream. Keeping the right one there would
        // double the number of samples.
        if (stream.channel_count() == 2) samples.push_back(frame.right);
    }
    return samples;
}

TEST(Synth, NoteNumbersGiveEqualTemperedFrequencies) {
    struct Case {
        double midi;
        double hertz;
    };
    // The frequency is 440 * 2^((midi - 69) / 12). Twelve steps double it, 21 lies four octaves
    // under 69 and gives 440 / 16 = 27.5, and 69.5 shows that fractions of a semitone count and
    // are not rounded to a note.
    const Case cases[] = {{69, 440.0}, {57, 220.0}, {81, 880.0}, {60, 261.6256}, {69.5, 452.8930}, {21, 27.5}};
    for (const Case& c : cases) EXPECT_NEAR(note_frequency(c.midi), c.hertz, 1e-3) << c.midi;
}

TEST(Synth, EnvelopesRiseFallAndRelease) {
    // The swell rises in a straight line for 0.1 s and falls in one for 0.2 s after the hold. Let
    // go at 0.05 s it has reached 0.5, and the release starts from there, not from 1: at 0.15 s
    // half of the release is over and 0.25 is left.
    const Envelope swell{.attack = 0.1F, .decay = 0.0F, .sustain = 1.0F, .release = 0.2F};
    // The pluck starts at full level, since its attack is zero, and decays exponentially towards
    // the sustain. Its decay is a time constant, not a duration: after 0.1 s the level is 0.25 +
    // 0.75 / e, about 0.526, and at 0.9 s the rest is under 0.0001.
    const Envelope pluck{.attack = 0.0F, .decay = 0.1F, .sustain = 0.25F, .release = 0.1F};
    struct Case {
        const char* name;
        // A reference to one of the two envelopes above, which therefore have to be declared
        // before the table and outlive it.
        const Envelope& envelope;
        float time;
        float held;
        float level;
    };
    const Case cases[] = {
        {"before the note", swell, -0.1F, 1.0F, 0.0F},
        {"half way up", swell, 0.05F, 1.0F, 0.5F},
        {"held", swell, 0.5F, 1.0F, 1.0F},
        {"half released", swell, 1.1F, 1.0F, 0.5F},
        {"released", swell, 1.2F, 1.0F, 0.0F},
        {"released before the top", swell, 0.15F, 0.05F, 0.25F},
        {"struck", pluck, 0.0F, 1.0F, 1.0F},
        {"one time constant on", pluck, 0.1F, 1.0F, 0.25F + 0.75F / std::exp(1.0F)},
        {"settled", pluck, 0.9F, 1.0F, 0.25F},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.envelope.level(c.time, c.held), c.level, 1e-3F) << c.name;
}

TEST(Synth, ALoopedNoteGoesOnFromTheStartAndACutOneStops) {
    constexpr int RATE = 8000;
    const Instrument voice{.wave = Wave::Pulse, .duty = 0.25F, .envelope = {.attack = 0.01F, .release = 0.05F}};
    // The note sounds from 0.8 s to 1.3 s and its release ends at 1.35 s. It thus crosses the end
    // of a one-second loop but fits whole into the two-second reference.
    const Note note{.start = 0.8, .held = 0.5F, .pitch = 69.0, .volume = 0.5F};
    Sound whole = silent_sound(RATE, 2 * RATE);
    add_note(whole, voice, note);
    Sound looped = silent_sound(RATE, RATE);
    add_note(looped, voice, note, Placement::Wrap);
    Sound cut = silent_sound(RATE, RATE);
    add_note(cut, voice, note, Placement::Clip);
    for (size_t i = 0; i < static_cast<size_t>(RATE); ++i) {
        // Wrapping must equal folding the reference's second half onto its first, and clipping
        // must equal the first half alone. The note is shorter than the loop, so one fold accounts
        // for all of it.
        ASSERT_FLOAT_EQ(looped.samples[i], whole.samples[i] + whole.samples[i + RATE]) << i;
        ASSERT_FLOAT_EQ(cut.samples[i], whole.samples[i]) << i;
    }
    // Guards the comparisons above, which would also hold if add_note had written nothing but
    // silence.
    EXPECT_GT(peak(whole), 0.4F);
    EXPECT_NE(looped.samples[100], 0.0F);  // the tail, 0.2 s past the loop's end
    EXPECT_EQ(cut.samples[100], 0.0F);
}

TEST(Synth, PulsesSpendTheirDutyHighAroundNoOffset) {
    // A pulse with a duty of 0.25 is high for a quarter of each cycle. To average zero, its high
    // level must lie three times as far from zero as its low one. The two checks after the sample
    // loop cover both halves of that: the mean and the share of high samples.
    constexpr int RATE = 44100;
    for (const float duty : {0.125F, 0.25F, 0.5F}) {
        // With no attack and no release the level is constant for the whole second. A ramp would
        // not move the high share but would shift the mean by the part of a cycle it covers.
        const Instrument voice{.wave = Wave::Pulse, .duty = duty, .envelope = {.attack = 0.0F, .release = 0.0F}};
        Sound sound = silent_sound(RATE, RATE);
        // Pitch 45 is two octaves under 69. At 110 Hz a cycle takes about 400.9 samples, so its
        // edges fall between samples; that and the partial sums are what the tolerance of 0.01
        // allows for.
        add_note(sound, voice, {.start = 0.0, .held = 1.0F, .pitch = 45.0});  // 110 Hz, whole cycles
        double sum = 0.0;
        int high = 0;
        for (const float sample : sound.samples) {
            sum += sample;
            high += sample > 0.0F ? 1 : 0;
        }
        EXPECT_NEAR(sum / RATE, 0.0, 0.01) << duty;
        EXPECT_NEAR(static_cast<double>(high) / RATE, duty, 0.01) << duty;
    }
}

TEST(Synth, NoiseIsTwoLevelsBalancedAndTheSameEveryTime) {
    constexpr int RATE = 8000;
    const Instrument noise{.wave = Wave::Noise, .envelope = {.attack = 0.0F, .release = 0.0F}};
    // This turns note_frequency around: 69 + 12 * log2(8000 / 440) is about 119.2, the pitch whose
    // frequency equals the sample rate, or one cycle a sample.
    const Note note{.start = 0.0, .held = 1.0F, .pitch = 69.0 + 12.0 * std::log2(RATE / 440.0), .volume = 0.5F};
    Sound first = silent_sound(RATE, RATE);
    Sound second = silent_sound(RATE, RATE);
    add_note(first, noise, note);
    add_note(second, noise, note);
    // Exact equality: the noise must depend on its arguments alone and carry no generator state
    // from one call to the next, or a bake would not repeat.
    EXPECT_EQ(first.samples, second.samples);
    int high = 0;
    for (const float sample : first.samples) {
        // The levels are the volume with either sign, compared exactly. That works because 0.5 is
        // exact in binary and the envelope has neither attack nor release.
        ASSERT_TRUE(sample == 0.5F || sample == -0.5F) << sample;
        high += sample > 0.0F ? 1 : 0;
    }
    // Allows between 3600 and 4400 high samples of 8000.
    EXPECT_NEAR(static_cast<double>(high) / RATE, 0.5, 0.05);
}

TEST(Synth, EchoesOfALoopSoundFromItsStart) {
    // At 1000 Hz the delay of 0.004 s is four frames. A single sample at 18 echoes at 22 and 26,
    // which in a loop of 20 frames land on 2 and 6, at 0.5 and then 0.25 of its level.
    Sound looped = silent_sound(1000, 20);
    looped.samples[18] = 1.0F;
    // The copy has to be taken before the first add_echo, or the clipped case would start with
    // echoes already in it.
    Sound cut = looped;
    add_echo(looped, 0.004F, 0.5F, 2, Placement::Wrap);
    add_echo(cut, 0.004F, 0.5F, 2, Placement::Clip);
    EXPECT_EQ(looped.samples[18], 1.0F);
    EXPECT_EQ(looped.samples[2], 0.5F);
    EXPECT_EQ(looped.samples[6], 0.25F);
    // Both echoes fall past the end and are dropped, so the struck sample is still the loudest.
    EXPECT_EQ(peak(cut), 1.0F);
    EXPECT_EQ(cut.samples[2], 0.0F);

    Sound target = silent_sound(1000, 4, 2);
    Sound other = silent_sound(1000, 4, 1);
    // The samples are all at full level, so even a partial mix would lift the target's peak from
    // zero.
    other.samples = {1, 1, 1, 1};
    mix_into(target, other, 1.0F);
    EXPECT_EQ(peak(target), 0.0F) << "a mono sound is not mixed into a stereo one";
}

TEST(Sound, LevelsPeaksAndFades) {
    // Decibels here are of amplitude, 10^(dB / 20): -20 gives 0.1, where the power formula would
    // give 0.01.
    EXPECT_NEAR(decibels(-3.0F), 0.7079F, 1e-4F);
    EXPECT_FLOAT_EQ(decibels(0.0F), 1.0F);
    EXPECT_NEAR(decibels(-20.0F), 0.1F, 1e-6F);

    Sound sound = silent_sound(100, 3);
    sound.samples = {0.1F, -0.5F, 0.25F};
    // The loudest sample is the negative one, so the peak is taken by magnitude: the gain is 0.708
    // / 0.5 = 1.416. All samples share that gain, which keeps 0.1 to 0.25 at a ratio of 0.4.
    normalize_peak(sound, 0.708F);
    EXPECT_FLOAT_EQ(peak(sound), 0.708F);
    EXPECT_FLOAT_EQ(sound.samples[0] / sound.samples[2], 0.4F);
    Sound silence = silent_sound(100, 3);
    // Silence has no peak to scale from; dividing by it would give infinities or NaN, so it has to
    // stay as it is.
    normalize_peak(silence, 0.708F);
    EXPECT_EQ(peak(silence), 0.0F);

    Sound steady = silent_sound(100, 20, 2);
    std::fill(steady.samples.begin(), steady.samples.end(), 1.0F);
    // The ramp climbs by a quarter a frame from 0 at the outermost frame, so the fifth frame in is
    // the first at full level.
    fade_edges(steady, 0.04F);  // four frames each end
    const std::vector<float> expected_left = {0.0F, 0.25F, 0.5F, 0.75F, 1.0F};
    for (size_t i = 0; i < expected_left.size(); ++i) {
        EXPECT_FLOAT_EQ(steady.samples[2 * i], expected_left[i]) << i;
        EXPECT_FLOAT_EQ(steady.samples[2 * i + 1], expected_left[i]) << i;
        // Walks back from the last sample two at a time: of 40 samples it reads 39, 37, 35 and so
        // on, the right side of each frame. The fade-out must mirror the fade-in and end on zero.
        EXPECT_FLOAT_EQ(steady.samples[steady.samples.size() - 1 - 2 * i], expected_left[i]) << i;
    }
}

TEST(Wav, HeaderAndSamplesReadBackThroughTheGamesLoader) {
    Sound sound = silent_sound(32000, 3, 2);
    // The fifth sample, 2.0, is out of range on purpose, to show that the encoder clamps it and
    // does not let it wrap to a negative value.
    sound.samples = {0.0F, 1.0F, -1.0F, 0.5F, 2.0F, -0.25F};
    const std::string file = encode_wav(sound);
    ASSERT_EQ(file.size(), 44U + 12U);
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    // A RIFF size leaves out its own field and the tag before it: 56 bytes of file store 48.
    EXPECT_EQ(u32_at(file, 4), file.size() - 8);
    EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32_at(file, 16), 16U);
    EXPECT_EQ(u16_at(file, 20), 1U);  // PCM
    EXPECT_EQ(u16_at(file, 22), 2U);
    EXPECT_EQ(u32_at(file, 24), 32000U);
    // Bytes a second: 32000 frames of two channels of two bytes. The next field is the size of one
    // frame, 2 * 2 = 4.
    EXPECT_EQ(u32_at(file, 28), 128000U);
    EXPECT_EQ(u16_at(file, 32), 4U);
    EXPECT_EQ(u16_at(file, 34), 16U);
    EXPECT_EQ(file.substr(36, 4), "data");
    EXPECT_EQ(u32_at(file, 40), 12U);

    const auto stream = engine::AudioStreamSample::load_wav_from_memory(bytes_of(file));
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->mix_rate(), 32000);
    EXPECT_EQ(stream->channel_count(), 2);
    // Samples scale by 32767 and round to nearest: 0.5 gives 16383.5 and so 16384, -0.25 gives
    // -8191.75 and so -8192. Full level is symmetric, so -1.0 becomes -32767 and not -32768.
    EXPECT_EQ(stream->samples(), (std::vector<int16_t>{0, 32767, -32767, 16384, 32767, -8192}));
}

TEST(Vorbis, DecodesToTheSoundAtItsExactLengthAndGivesTheSameBytesTwice) {
    struct Case {
        int channels;
        int rate;
        int64_t frames;
    };
    // Vorbis blocks are powers of two of at least 64 samples, and neither length is a multiple of
    // that. The exact length therefore has to come from the end position stored in the stream, not
    // from counting whole blocks.
    const Case cases[] = {{1, 44100, 30000}, {2, 22050, 12345}};
    for (const Case& c : cases) {
        // On stereo, the right side is silent: the channels must not be swapped or mixed.
        const Sound sound = sine(c.rate, c.channels, c.frames, 441.0, true);
        const std::string file = encode_ogg_vorbis(sound, 0.3F, 1234);
        ASSERT_FALSE(file.empty());
        // A second encode must match byte for byte. The serial number is passed in for that
        // reason; a random one would change every page.
        EXPECT_EQ(file, encode_ogg_vorbis(sound, 0.3F, 1234));
        EXPECT_EQ(file.substr(0, 4), "OggS");
        // An Ogg page starts with a four-byte tag, a version byte, a flag byte and an eight-byte
        // position, which puts the serial number at byte 14.
        EXPECT_EQ(u32_at(file, 14), 1234U);  // the serial number of the first page

        const auto stream = engine::AudioStreamOggVorbis::load_from_memory(bytes_of(file));
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->mix_rate(), c.rate);
        EXPECT_EQ(stream->channel_count(), c.channels);
        ASSERT_EQ(stream->length_frames(), c.frames);
        const std::vector<float> samples = decoded(*stream);
        // Fatal, because the loop below indexes both vectors by the length of one.
        ASSERT_EQ(samples.size(), sound.samples.size());
        double error = 0.0;
        for (size_t i = 0; i < samples.size(); ++i) error += std::pow(samples[i] - sound.samples[i], 2.0);
        // The root mean square error over all channels. Swapped stereo sides would give about
        // 0.35, so 0.02 leaves room for the loss of coding and none for a mix-up.
        EXPECT_LT(std::sqrt(error / static_cast<double>(samples.size())), 0.02) << c.channels << " channels";
    }
}

TEST(Vorbis, RefusesWhatTheEncoderCannotTake) {
    // The capture must exist before the calls whose messages it is asked about. A refusal shows
    // twice: as an empty string to the caller and as an error in the log.
    engine::LogCapture log;
    EXPECT_EQ(encode_ogg_vorbis(silent_sound(1000000, 100, 1), 0.3F, 1), "");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "libvorbisenc refuses 1 channels at 1000000 Hz in quality 0.3"));
    EXPECT_EQ(encode_ogg_vorbis(silent_sound(44100, 100, 0), 0.3F, 1), "");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "libvorbisenc refuses 0 channels at 44100 Hz"));
}

// Three pictures of 20 × 12 scaled by 2: a colour block in each quarter, shifted from picture to picture. 40 × 24
// is no multiple of 16, so the encoder pads the frame to 48 × 32.
std::vector<std::shared_ptr<engine::Image>> test_pictures() {
    const engine::Color colours[] = {engine::Color(0.8F, 0.2F, 0.2F), engine::Color(0.2F, 0.7F, 0.3F),
                                     engine::Color(0.2F, 0.3F, 0.9F), engine::Color(0.95F, 0.9F, 0.6F)};
    std::vector<std::shared_ptr<engine::Image>> pictures;
    for (int p = 0; p < 3; ++p) {
        // Each picture needs an image of its own. The vector holds shared pointers, so one reused
        // image would leave three entries showing the last drawing.
        auto picture = engine::Image::create(20, 12, engine::Image::Format::RGBA8);
        // q % 2 picks the column and q / 2 the row, so q = 3 is the block at 10, 6. Adding p moves
        // every colour by one quarter, which makes a dropped, repeated or swapped picture visible
        // in all four blocks.
        for (int q = 0; q < 4; ++q) picture->fill_rect({(q % 2) * 10, (q / 2) * 6, 10, 6}, colours[(q + p) % 4]);
        pictures.push_back(picture);
    }
    return pictures;
}

EncodedVideo encode_test_video() {
    TheoraEncoder encoder(40, 24, 10, 63, 7);
    // EXPECT and not ASSERT: the fatal kind returns without a value and cannot compile in a
    // function that returns one. The scale of 2 makes 20 x 12 fill the 40 x 24 the encoder was
    // made for.
    for (const auto& picture : test_pictures()) EXPECT_TRUE(encoder.add_picture(*picture, 2));
    return encoder.finish();
}

TEST(Theora, PicturesReadBackWithTheirShapeAndColours) {
    const EncodedVideo video = encode_test_video();
    ASSERT_FALSE(video.file.empty());
    EXPECT_EQ(video.width, 40);
    EXPECT_EQ(video.height, 24);
    EXPECT_EQ(video.fps, 10);
    EXPECT_EQ(video.pictures, 3);
    EXPECT_EQ(video.file, encode_test_video().file);

    const testing::TheoraProbe probe = testing::probe_theora(video.file, true);
    ASSERT_EQ(probe.error, "");
    // The coded frame is rounded up to multiples of 16, while the picture size below keeps the
    // true shape. A player crops by the latter, so both have to be right.
    EXPECT_EQ(probe.frame_width, 48);
    EXPECT_EQ(probe.frame_height, 32);
    EXPECT_EQ(probe.picture_width, 40);
    EXPECT_EQ(probe.picture_height, 24);
    EXPECT_EQ(probe.fps_numerator, 10);
    EXPECT_EQ(probe.fps_denominator, 1);
    EXPECT_TRUE(probe.four_two_zero);
    EXPECT_TRUE(probe.ends_stream);
    EXPECT_EQ(probe.pictures, 3);
    ASSERT_EQ(probe.decoded.size(), 3U);
    // Drawn afresh rather than kept from the encode, which works because test_pictures gives the
    // same pixels on each call.
    const auto pictures = test_pictures();
    for (size_t p = 0; p < 3; ++p) {
        // The middle of each block, and the corners where an offset picture or padding would show.
        for (const engine::Vector2i at : {engine::Vector2i{5, 3}, engine::Vector2i{15, 3}, engine::Vector2i{5, 9},
                                          engine::Vector2i{15, 9}, engine::Vector2i{0, 0}, engine::Vector2i{19, 11}}) {
            const engine::Color drawn = pictures[p]->get_pixel(at.x, at.y);
            // A drawn pixel covers two by two shown ones, and doubling finds the first of them.
            // For the last column and row one more is added, so 19, 11 reads 39, 23, the outermost
            // pixel before the padding.
            const engine::Color shown = probe.decoded[p]->get_pixel(at.x * 2 + (at.x == 19), at.y * 2 + (at.y == 11));
            // The codec is lossy and the colours pass through a luma and chroma form with halved
            // chroma, so a channel may be off by about 15 steps of 255.
            EXPECT_NEAR(shown.r, drawn.r, 0.06F) << "picture " << p << " at " << at.x << "," << at.y;
            EXPECT_NEAR(shown.g, drawn.g, 0.06F) << "picture " << p << " at " << at.x << "," << at.y;
            EXPECT_NEAR(shown.b, drawn.b, 0.06F) << "picture " << p << " at " << at.x << "," << at.y;
        }
    }
}

TEST(Theora, LosesTheVideoOnAPictureOfAnotherSizeOrNoPicturesAtAll) {
    engine::LogCapture log;
    TheoraEncoder wrong_size(40, 24, 10, 30, 7);
    const auto picture = engine::Image::create(20, 12, engine::Image::Format::RGBA8);
    EXPECT_TRUE(wrong_size.add_picture(*picture, 2));
    // Scaled by 1 the picture covers 20 x 12 of the 40 x 24 frame. The accepted picture before it
    // shows that the scale is at fault, not the image.
    EXPECT_FALSE(wrong_size.add_picture(*picture, 1));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "a picture of 20 x 12 scaled by 1 does not fill 40 x 24"));
    // A failure sticks: even a picture that fits is refused afterwards, and finish gives no file.
    // The caller thus never gets a video that is one picture short.
    EXPECT_FALSE(wrong_size.add_picture(*picture, 2));
    EXPECT_EQ(wrong_size.finish().file, "");

    TheoraEncoder empty(40, 24, 10, 30, 7);
    EXPECT_EQ(empty.finish().file, "");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "it has no pictures"));

    // A shape that cannot be encoded does not throw from the constructor. The encoder stays usable
    // as an object, refuses each picture and finishes with an empty file.
    TheoraEncoder shapeless(0, 24, 10, 30, 7);
    EXPECT_FALSE(shapeless.add_picture(*picture, 2));
    EXPECT_EQ(shapeless.finish().file, "");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "a video of 0 x 24 at 10 pictures a second cannot be made"));
}

// A manifest of the writer's own, so these cases do not follow the game's resources.
constexpr BakedResource MEDIA_MANIFEST[] = {
    {.path = "Sfx/beep.wav", .kind = ResourceKind::Audio, .rate = 8000, .channels = 1, .length = 80},
    {.path = "Music/loop.ogg", .kind = ResourceKind::Audio, .rate = 22050, .channels = 2, .length = 4410},
    {.path = "Video/clip.ogv", .kind = ResourceKind::Video, .width = 40, .height = 24, .rate = 10, .length = 3},
    {.path = "Art/tile.png", .kind = ResourceKind::Picture, .width = 6, .height = 4},
};

TEST(MediaWriter, WritesSoundsAndVideosOfTheListedShape) {
    const engine::testing::TempFolder folder;
    // In the manifest, rate and length depend on the kind: hertz and frames for audio, pictures a
    // second and a count of pictures for video. Thus 4410 at 22050 is a loop of 0.2 s, and the
    // clip's 3 at 10 matches encode_test_video.
    BakeOutput output(folder.path(), MEDIA_MANIFEST);
    // One write_sound call serves both formats: the .wav path reads back below as WAV and the .ogg
    // path as Ogg Vorbis. The test makes no Sfx, Music or Video folder beforehand.
    EXPECT_TRUE(output.write_sound("Sfx/beep.wav", sine(8000, 1, 80, 400.0)));
    EXPECT_TRUE(output.write_sound("Music/loop.ogg", sine(22050, 2, 4410, 441.0)));
    EXPECT_TRUE(output.write_video("Video/clip.ogv", encode_test_video()));
    EXPECT_FALSE(output.failed());

    const auto beep = engine::AudioStreamSample::load_wav_from_memory(bytes_of(file_bytes(folder / "Sfx/beep.wav")));
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->length_frames(), 80);
    const auto loop = engine::AudioStreamOggVorbis::load_from_memory(bytes_of(file_bytes(folder / "Music/loop.ogg")));
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->length_frames(), 4410);
    EXPECT_EQ(loop->channel_count(), 2);
    EXPECT_EQ(testing::probe_theora(file_bytes(folder / "Video/clip.ogv")).pictures, 3);
}

TEST(MediaWriter, RefusesSoundsAndVideosOfAnotherShapeOrKind) {
    const engine::testing::TempFolder folder;
    BakeOutput output(folder.path(), MEDIA_MANIFEST);
    engine::LogCapture log;
    EncodedVideo small = encode_test_video();
    // Changes the declared width and leaves the encoded bytes alone, so the refusal rests on the
    // fields of EncodedVideo.
    small.width = 20;
    EncodedVideo broken = encode_test_video();
    // An empty file is how TheoraEncoder::finish reports failure, so this stands for an encode
    // that went wrong although its shape is still the listed one.
    broken.file.clear();
    struct Refusal {
        const char* name;
        const char* path;
        // Deferred, so that the loop can check each result, message and path together. The lambdas
        // capture by reference and must run while output, small and broken are in scope.
        std::function<bool()> write;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"a frame too many", "Sfx/beep.wav", [&] { return output.write_sound("Sfx/beep.wav", sine(8000, 1, 81, 400)); },
         "it has 81 frames of 1 channels at 8000 Hz, the manifest says 80 of 1 at 8000 Hz"},
        {"another rate", "Sfx/beep.wav", [&] { return output.write_sound("Sfx/beep.wav", sine(8001, 1, 80, 400)); },
         "at 8001 Hz"},
        {"mono for stereo", "Music/loop.ogg",
         [&] { return output.write_sound("Music/loop.ogg", sine(22050, 1, 4410, 400)); }, "of 1 channels"},
        {"a picture as a sound", "Art/tile.png",
         [&] { return output.write_sound("Art/tile.png", sine(8000, 1, 80, 400)); }, "not list it as a sound"},
        {"a sound as a file", "Sfx/beep.wav", [&] { return output.write_file("Sfx/beep.wav", "RIFF"); },
         "lists it as a sound"},
        {"a video as a file", "Video/clip.ogv", [&] { return output.write_file("Video/clip.ogv", "OggS"); },
         "lists it as a video"},
        {"a narrow video", "Video/clip.ogv", [&] { return output.write_video("Video/clip.ogv", small); },
         "it has 3 pictures of 20 x 24 at 10 a second, the manifest says 3 of 40 x 24 at 10"},
        {"a failed encode", "Video/clip.ogv", [&] { return output.write_video("Video/clip.ogv", broken); },
         "its encode failed"},
        {"a sound as a video", "Sfx/beep.wav", [&] { return output.write_video("Sfx/beep.wav", small); },
         "not list it as a video"},
    };
    for (const Refusal& refusal : refusals) {
        EXPECT_FALSE(refusal.write()) << refusal.name;
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, refusal.reason)) << refusal.name;
        // The folder starts empty and no row writes successfully, so a file here could only come
        // from a refused write.
        EXPECT_FALSE(std::filesystem::exists(folder / refusal.path)) << refusal.name;
    }
    // The refusals add up to one flag that a bake can check at the end, instead of testing the
    // result of each write.
    EXPECT_TRUE(output.failed());
}

}  // namespace
}  // namespace bake
