/*
 * Starts voices on short made-up sounds, pulls output from the mixer with mix_frames and compares
 * samples, voice positions, finished reports or logged errors with values worked out by hand. A
 * constant sound lets an output sample be read directly as level times gain. Sounds from
 * from_pcm16 run at 22050 Hz against an output of 44100, so at pitch 1 one source frame lasts two
 * output frames. Mixing moves the voices on, so the order and sizes of the mixes within a test
 * matter.
 */
#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "tests/engine/audio/test_sounds.h"

namespace engine {
namespace {

using testing::constant_pcm;
using testing::left_channel;
using testing::make_wav;
using testing::mix_frames;

constexpr int16_t kHalf = 16384;  // 0.5 once decoded

std::unique_ptr<AudioPlayback> constant_playback(int16_t value, int frames) {
    return AudioStreamSample::from_pcm16(constant_pcm(value, frames))->instantiate_playback(0.0);
}

// Output frames a voice lasts: the frames with sound, and it must have finished by the end.
int sounding_frames(AudioMixer& mixer, VoiceId voice, int budget) {
    // Counts samples other than zero, so the sound itself must hold no zeros, and the budget must
    // be at least as long as the voice or the check for its end fails.
    const std::vector<float> left = left_channel(mix_frames(mixer, budget));
    EXPECT_FALSE(mixer.is_voice_active(voice));
    int count = 0;
    for (const float sample : left) count += sample != 0.0f ? 1 : 0;
    return count;
}

TEST(AudioMixer, GainChainFromVoiceThroughBusToMaster) {
    struct Case {
        const char* name;
        float voice_db;
        float bus_db;
        float master_db;
        bool bus_mute;
        bool master_mute;
        bool on_master;  // the voice plays on Master instead of the bus
        // Product of the gains on the voice's path, each 10^(dB / 20): -6 dB gives 0.501187, and
        // three of them in a row 0.125893.
        float factor;
    };
    const Case cases[] = {
        {"unity", 0, 0, 0, false, false, false, 1.0f},
        {"voice -6 dB", -6, 0, 0, false, false, false, 0.501187f},
        {"voice -80 dB is near silence", -80, 0, 0, false, false, false, 0.0001f},
        {"bus -6 dB", 0, -6, 0, false, false, false, 0.501187f},
        {"bus and Master -6 dB each", 0, -6, -6, false, false, false, 0.251189f},
        {"voice, bus and Master -6 dB each", -6, -6, -6, false, false, false, 0.125893f},
        {"bus +6 dB", 0, 6, 0, false, false, false, 1.995262f},
        {"muted bus", 0, 0, 0, true, false, false, 0.0f},
        {"muted Master", 0, 0, 0, false, true, false, 0.0f},
        {"Master mutes a bus voice whatever the bus says", 0, -6, 0, false, true, false, 0.0f},
        {"a muted bus leaves Master's own voices", 0, 0, 0, true, false, true, 1.0f},
        {"a bus volume leaves Master's own voices", 0, -20, 0, false, false, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer mixer;
        const int sfx = mixer.add_bus("SFX");
        mixer.set_bus_volume_db(sfx, c.bus_db);
        mixer.set_bus_mute(sfx, c.bus_mute);
        mixer.set_bus_volume_db(AudioMixer::kMasterBus, c.master_db);
        mixer.set_bus_mute(AudioMixer::kMasterBus, c.master_mute);
        // Quiet enough that +6 dB stays below the clamp.
        mixer.start_voice(constant_playback(kHalf / 4, 2000), {c.on_master ? AudioMixer::kMasterBus : sfx, c.voice_db},
                          0);

        mix_frames(mixer, AudioMixer::kGainRampFrames);  // the buses' ramps from 0 dB
        // The voice has 2000 frames, 4000 of output, so it is still sounding after the 256 ramp
        // frames and these 64. Its value kHalf / 4 decodes to 0.125, the level that `factor`
        // scales.
        const std::vector<float> out = mix_frames(mixer, 64);
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_NEAR(out[i], 0.125f * c.factor, 1e-6f) << "sample " << i;
        }
    }
}

// Ducking, muting and volume changes glide from the next mix on: no sample jumps by more than one ramp step.
TEST(AudioMixer, GainChangesRampWithoutAJump) {
    struct Case {
        const char* name;
        std::function<void(AudioMixer&, int bus, VoiceId)> change;
        // The voice's 0.5 times the new gain: ducking to 0.2 gives 0.1, and -20 dB on the voice
        // gives 0.05.
        float level;  // after the ramp
    };
    const Case cases[] = {
        {"ducking the bus", [](AudioMixer& m, int bus, VoiceId) { m.set_bus_volume_db(bus, linear_to_db(0.2f)); },
         0.1f},
        {"muting the bus", [](AudioMixer& m, int bus, VoiceId) { m.set_bus_mute(bus, true); }, 0.0f},
        {"muting Master", [](AudioMixer& m, int, VoiceId) { m.set_bus_mute(AudioMixer::kMasterBus, true); }, 0.0f},
        {"turning the voice up", [](AudioMixer& m, int bus, VoiceId v) { m.update_voice(v, {bus, 3.0f}); },
         0.5f * 1.412538f},
        {"turning the voice down", [](AudioMixer& m, int bus, VoiceId v) { m.update_voice(v, {bus, -20.0f}); },
         0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer mixer;
        const int music = mixer.add_bus("Music");
        const VoiceId voice = mixer.start_voice(constant_playback(kHalf, 22050), {music}, 0);
        // A voice starts at its full gain with no ramp of its own, which gives the 0.5 the steps
        // are measured from.
        EXPECT_FLOAT_EQ(mix_frames(mixer, 10)[0], 0.5f);

        c.change(mixer, music, voice);
        const std::vector<float> left = left_channel(mix_frames(mixer, AudioMixer::kGainRampFrames + 10));
        const float target = left.back();
        float previous = 0.5f;
        for (const float sample : left) {
            // The bound is the step of a straight ramp plus rounding: from 0.5 to 0.1 over 256
            // frames that is 0.4 / 256, about 0.0016.
            ASSERT_LE(std::fabs(sample - previous), std::fabs(0.5f - target) / AudioMixer::kGainRampFrames + 1e-5f);
            previous = sample;
        }
        EXPECT_NE(left.front(), 0.5f);  // on its way from the next mix on
        EXPECT_NEAR(target, c.level, 1e-6f);
    }
}

TEST(AudioMixer, MutedVoicesKeepAdvancing) {
    AudioMixer mixer;
    const int music = mixer.add_bus("Music");
    const VoiceId voice = mixer.start_voice(constant_playback(kHalf, 22050), {music}, 0);
    mixer.set_bus_mute(music, true);
    // The fade to silence is mixed apart, since its frames are not all zero yet. The 10 frames
    // after it are compared exactly, as 20 interleaved stereo samples.
    mix_frames(mixer, AudioMixer::kGainRampFrames);
    EXPECT_EQ(mix_frames(mixer, 10), std::vector<float>(20, 0.0f));
    // 266 output frames are 133 frames of a 22050 Hz sound, muted or not.
    EXPECT_DOUBLE_EQ(*mixer.get_voice_position(voice), 133.0 / 22050.0);
}

TEST(AudioMixer, RefusesVolumesWithoutAFiniteGain) {
    struct Case {
        const char* name;
        float volume_db;
        bool refused;
    };
    // A gain is 10^(dB / 20), so 1000 dB would be 10^50, past the largest float, while minus
    // infinity gives a plain 0 and is accepted.
    const Case cases[] = {
        {"NaN", std::numeric_limits<float>::quiet_NaN(), true},
        {"+inf", std::numeric_limits<float>::infinity(), true},
        {"loud past float range", 1000.0f, true},
        {"-inf is silence", -std::numeric_limits<float>::infinity(), false},
        {"+12 dB", 12.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        AudioMixer mixer;
        const int sfx = mixer.add_bus("SFX");
        mixer.set_bus_volume_db(sfx, c.volume_db);
        // No row uses 0 dB, so a volume still at 0 means that the bus kept its default.
        EXPECT_EQ(mixer.get_bus_volume_db(sfx) == 0.0f, c.refused);
        const VoiceId started = mixer.start_voice(constant_playback(kHalf / 8, 2000), {sfx, c.volume_db}, 0);
        EXPECT_EQ(started == 0, c.refused);
        // This voice starts with a good volume, so that update_voice can be given the bad one. A
        // refused row thus logs three errors: for the bus, the start and the update.
        const VoiceId voice = mixer.start_voice(constant_playback(kHalf / 8, 2000), {sfx}, 0);
        mixer.update_voice(voice, {sfx, c.volume_db});
        EXPECT_EQ(log.texts(LogLevel::Error).size(), c.refused ? 3u : 0u);
        for (const float sample : mix_frames(mixer, AudioMixer::kGainRampFrames * 2)) ASSERT_TRUE(std::isfinite(sample));
    }
}

TEST(AudioMixer, BusesAreAddedAtTheEndAndFoundByName) {
    LogCapture log;
    AudioMixer mixer;
    EXPECT_EQ(mixer.get_bus_count(), 1);
    EXPECT_EQ(mixer.get_bus_name(AudioMixer::kMasterBus), "Master");

    struct Case {
        const char* name;
        int index;  // −1: refused
    };
    // The rows build on one another in one mixer. A duplicate, the taken "Master" and an empty
    // name are refused and use up no index, so "Voice" still gets 3.
    const Case cases[] = {{"Music", 1}, {"SFX", 2}, {"Music", -1}, {"Master", -1}, {"", -1}, {"Voice", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(mixer.add_bus(c.name), c.index);
        EXPECT_EQ(log.contains(LogLevel::Error, "Cannot add the audio bus"), c.index < 0);
    }
    EXPECT_EQ(mixer.get_bus_count(), 4);
    EXPECT_EQ(mixer.get_bus_index("SFX"), 2);
    EXPECT_EQ(mixer.get_bus_index("sfx"), -1);
    EXPECT_EQ(mixer.get_bus_name(3), "Voice");
    EXPECT_EQ(mixer.get_bus_name(4), "");

    log.clear();
    // With four buses the valid indices are 0 to 3. Setters outside them log an error each; the
    // getters below answer with the defaults, unmuted and 0 dB.
    mixer.set_bus_mute(7, true);
    mixer.set_bus_volume_db(-1, -6.0f);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2u);
    EXPECT_FALSE(mixer.is_bus_mute(7));
    EXPECT_EQ(mixer.get_bus_volume_db(-1), 0.0f);
}

// A crowd of voices is turned down as a whole to stay below the ceiling, and the quiet part after it comes back.
TEST(AudioMixer, LimiterKeepsHeadroom) {
    struct Case {
        const char* name;
        int voices;
        int16_t value;
        float first;  // the first output sample
    };
    // Three voices of 0.125 add up to 0.375 and pass, while three of 0.5 would reach 1.5 and are
    // held at the ceiling.
    const Case cases[] = {
        {"quiet voices pass untouched", 3, kHalf / 4, 0.375f},
        {"three loud voices", 3, kHalf, AudioMixer::kLimiterCeiling},
        {"negative ones", 3, -kHalf, -AudioMixer::kLimiterCeiling},
        {"six hundred, most of them refused", 600, kHalf, AudioMixer::kLimiterCeiling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer mixer;
        for (int i = 0; i < c.voices; ++i) mixer.start_voice(constant_playback(c.value, 100), {}, 0);
        EXPECT_EQ(mixer.get_active_voice_count(), std::min(c.voices, mixer.get_max_voices()));
        // Priority 1 outranks the default 0 of the crowd, so this voice gets in by stealing a
        // place even when the crowd has filled them all.
        const VoiceId quiet = mixer.start_voice(constant_playback(kHalf / 8, 44100), {.priority = 1}, 0);
        const std::vector<float> out = mix_frames(mixer, 50);
        EXPECT_NEAR(out[0], c.first + (c.first == 0.375f ? 0.0625f : 0.0f), 1e-6f);
        for (const float sample : out) ASSERT_LE(std::fabs(sample), AudioMixer::kLimiterCeiling + 1e-6f);
        // The loud voices end after 200 output frames; half a second later the quiet one plays at its level.
        const std::vector<float> after = mix_frames(mixer, 22050);
        EXPECT_TRUE(mixer.is_voice_active(quiet));
        EXPECT_NEAR(after.back(), 0.0625f, 1e-4f);
    }
}

// When voices run out, a new one takes the place of the oldest of lowest priority, unless all outrank it.
TEST(AudioMixer, StealsTheLeastImportantVoiceWhenVoicesRunOut) {
    LogCapture log;
    AudioMixer mixer;
    mixer.set_max_voices(0);
    EXPECT_TRUE(log.contains(LogLevel::Error, "at least 1 voice"));
    mixer.set_max_voices(3);
    // The three voices fill the limit. With 9000 frames each they outlast all the mixes here, so a
    // finished report can come from a steal alone.
    const VoiceId old_step = mixer.start_voice(constant_playback(kHalf / 8, 9000), {}, 1);
    const VoiceId music = mixer.start_voice(constant_playback(kHalf / 8, 9000), {.priority = 5}, 2);
    const VoiceId new_step = mixer.start_voice(constant_playback(kHalf / 8, 9000), {}, 3);
    mix_frames(mixer, 10);

    struct Case {
        const char* name;
        int priority;
        bool starts;
        VoiceId stolen;  // 0: none
    };
    // Rows run on the same mixer, so a steal changes what the next row meets. By the third row
    // new_step is the oldest voice left at priority 0, because the first row's footstep started
    // after it.
    const Case cases[] = {
        {"a footstep steals the oldest footstep", 0, true, old_step},
        {"below every voice playing", -1, false, 0},
        {"a hit steals the newer footstep", 1, true, new_step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float before = mix_frames(mixer, 1)[0];
        const VoiceId voice = mixer.start_voice(constant_playback(kHalf / 8, 9000), {.priority = c.priority}, 9);
        EXPECT_EQ(voice != 0, c.starts);
        EXPECT_EQ(mixer.get_active_voice_count(), 3);
        const std::vector<FinishedVoice> finished = mixer.take_finished_voices();
        if (c.stolen == 0) {
            EXPECT_TRUE(finished.empty());
            continue;
        }
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_EQ(finished[0].voice, c.stolen);
        EXPECT_FALSE(mixer.is_voice_active(c.stolen));
        // The stolen voice fades out while the new one starts: one voice's worth of step at most.
        const std::vector<float> left = left_channel(mix_frames(mixer, AudioMixer::kGainRampFrames + 1));
        // In the first frame the new voice is at full level and the stolen one has lost at most
        // one ramp step: 0.1875 + 0.0625 = 0.25, less 0.0625 / 256. After the ramp three voices
        // remain, back at 0.1875.
        EXPECT_NEAR(left.front(), before + 0.0625f, 0.0625f / AudioMixer::kGainRampFrames + 1e-5f);
        EXPECT_NEAR(left.back(), before, 1e-6f);
    }
    EXPECT_TRUE(mixer.is_voice_active(music));
}

TEST(AudioMixer, DurationFollowsTheStreamRateAndPitch) {
    struct Case {
        int rate;
        float pitch;
        int frames;
        int output_frames;
    };
    // Output frames are frames * 44100 / (rate * pitch): 2205 frames at 22050 Hz and pitch 0.5
    // give 2205 * 2 / 0.5 = 8820.
    const Case cases[] = {
        {22050, 1.0f, 2205, 4410}, {22050, 2.0f, 2205, 2205}, {22050, 0.5f, 2205, 8820},
        {44100, 1.0f, 2205, 2205}, {11025, 1.0f, 1000, 4000}, {88200, 1.0f, 1000, 500},
        {44100, 0.0f, 100, 100},  // a pitch that is not positive plays at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz at pitch " << c.pitch);
        AudioMixer mixer;
        const auto wav = make_wav({.rate = c.rate}, std::vector<int16_t>(static_cast<size_t>(c.frames), kHalf));
        const VoiceId voice = mixer.start_voice(
            AudioStreamSample::load_wav_from_memory(wav)->instantiate_playback(0.0), {0, 0.0f, c.pitch}, 0);
        EXPECT_EQ(sounding_frames(mixer, voice, 10000), c.output_frames);
    }
}

TEST(AudioMixer, ResamplesByLinearInterpolation) {
    AudioMixer mixer;
    // The four frames decode to 0, 0.25, 0.5 and -0.5, and each gives itself and the midpoint to
    // the next: between 0.5 and -0.5 that is 0.
    mixer.start_voice(AudioStreamSample::from_pcm16(testing::pcm16_bytes({0, 8192, 16384, -16384}))
                          ->instantiate_playback(0.0),
                      {}, 0);
    // Halfway points between the frames, then the last frame fading into silence.
    const std::vector<float> expected = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.0f, -0.5f, -0.25f, 0.0f, 0.0f};
    EXPECT_EQ(left_channel(mix_frames(mixer, 10)), expected);
}

TEST(AudioMixer, PausedVoicesHoldTheirPlaceInSilence) {
    AudioMixer mixer;
    const VoiceId voice = mixer.start_voice(constant_playback(kHalf, 1000), {}, 0);
    mix_frames(mixer, 100);
    // Pausing takes effect at once, without the glide that a gain change has: the very next sample
    // is 0.
    mixer.update_voice(voice, {.paused = true});
    EXPECT_EQ(mix_frames(mixer, 10), std::vector<float>(20, 0.0f));
    EXPECT_DOUBLE_EQ(*mixer.get_voice_position(voice), 50.0 / 22050.0);
    // Default settings clear the pause. The first frame after it is at 0.5 again, and one output
    // frame moves the position by half a source frame, from 50 to 50.5.
    mixer.update_voice(voice, {});
    EXPECT_FLOAT_EQ(mix_frames(mixer, 1)[0], 0.5f);
    EXPECT_DOUBLE_EQ(*mixer.get_voice_position(voice), 50.5 / 22050.0);
}

TEST(AudioMixer, ReportsVoicesThatPlayedToTheEndOnceButNotStoppedOnes) {
    AudioMixer mixer;
    const VoiceId ends = mixer.start_voice(constant_playback(kHalf, 100), {}, 7);
    const VoiceId stopped = mixer.start_voice(constant_playback(kHalf, 100), {}, 8);
    const VoiceId longer = mixer.start_voice(constant_playback(kHalf, 1000), {}, 9);
    EXPECT_EQ(mixer.get_active_voice_count(), 3);
    mixer.stop_voice(stopped);

    // The 100 frames of `ends` last 200 output frames, so it is still playing after 199 and done
    // after one more. `stopped` would have ended there too, but no report comes for it.
    mix_frames(mixer, 199);
    EXPECT_TRUE(mixer.take_finished_voices().empty());
    mix_frames(mixer, 1);
    const std::vector<FinishedVoice> finished = mixer.take_finished_voices();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].voice, ends);
    EXPECT_EQ(finished[0].tag, 7u);
    EXPECT_FALSE(mixer.get_voice_position(ends).has_value());

    // `longer` needs 2000 output frames, 200 of them already mixed. Its report can be taken once;
    // the second call finds nothing.
    mix_frames(mixer, 2000);
    ASSERT_EQ(mixer.take_finished_voices().size(), 1u);
    EXPECT_TRUE(mixer.take_finished_voices().empty());
    EXPECT_FALSE(mixer.is_voice_active(longer));
    EXPECT_EQ(mixer.get_active_voice_count(), 0);
}

TEST(AudioMixer, DecibelConversions) {
    struct Case {
        float db;
        float linear;
    };
    const Case cases[] = {{0.0f, 1.0f}, {-6.0f, 0.501187f}, {-20.0f, 0.1f}, {-80.0f, 0.0001f}, {20.0f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        // The tolerance scales with the value, since a fixed one wide enough for 10 would say
        // little about 0.0001.
        EXPECT_NEAR(db_to_linear(c.db), c.linear, c.linear * 1e-5f);
        EXPECT_NEAR(linear_to_db(c.linear), c.db, 1e-4f);
    }
}

}  // namespace
}  // namespace engine
