/*
 * Checks AudioStreamPlayer from play() to the samples that come out of the mixer, on a headless
 * server where time moves only when a test asks for it. Tests either run whole frames, which step
 * the tree and then the null device, or pull frames straight from the mixer, which advances voices
 * without the tree. Constant sounds make the output countable: each full-volume voice adds 0.125,
 * so one sample tells how many are sounding. Player state, voice counts and the finished signal
 * are compared with that arithmetic.
 */
#include "engine/audio/audio_stream_player.h"

#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_ogg_vorbis.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/audio/test_sounds.h"

namespace engine {
namespace {

using testing::constant_pcm;
using testing::mix_frames;

// 44100 / 60 = 735 output frames, which use up 367.5 frames of a 22050 Hz sound at pitch 1.
constexpr double kFrame = 1.0 / 60.0;  // 735 output frames on the null device
// 4096 / 32768 = 0.125, a power of two, so sums of a few voices stay exact in float.
constexpr int16_t kEighth = 4096;      // 0.125 once decoded

// A headless server and a tree; the tree goes first, so its players stop while the server is still there.
class AudioPlayerTest : public ::testing::Test {
protected:
    std::shared_ptr<AudioStreamSample> constant_sound(int frames, int16_t value = kEighth) {
        return AudioStreamSample::from_pcm16(constant_pcm(value, frames));
    }

    // Without a parent the player goes under the root. The tree owns it, and the returned pointer
    // is good until the node is freed.
    AudioStreamPlayer* add_player(const std::shared_ptr<AudioStream>& stream, Node* parent = nullptr) {
        auto* player = (parent ? parent : tree.get_root())->add_child<AudioStreamPlayer>();
        player->set_stream(stream);
        // The counter is shared by the players of a test, so a test that loops over cases resets
        // it before counting again.
        player->finished.connect(nullptr, [this] { ++finished_count; });
        return player;
    }

    // Runs frames on the tree and the null device, as the main loop does.
    void run_frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The tree goes first, so changes made while it iterates are in place before that
            // frame's sound is mixed. A voice that ends does so in the update that follows.
            tree.iterate(kFrame);
            server->update(kFrame);
        }
    }

    AudioMixer& mixer() { return server->mixer(); }

    // Members are destroyed in reverse order of declaration, so the server has to stand above the
    // tree to outlive it.
    std::unique_ptr<AudioServer> server = AudioServer::create({.headless = true});
    SceneTree tree;
    int finished_count = 0;
};

TEST_F(AudioPlayerTest, PolyphonyLimitsTheVoicesThatSoundTogether) {
    struct Case {
        int max_polyphony;
        int plays;
        int voices;
    };
    // The voice count is the smaller of plays and the limit: six plays at limit 4 leave 4 voices
    // and an output of 0.5.
    const Case cases[] = {{4, 6, 4}, {4, 2, 2}, {3, 5, 3}, {3, 3, 3}, {1, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.plays << " plays at max polyphony " << c.max_polyphony);
        AudioStreamPlayer* player = add_player(constant_sound(1000));
        player->set_max_polyphony(c.max_polyphony);
        for (int i = 0; i < c.plays; ++i) player->play();
        EXPECT_EQ(mixer().get_active_voice_count(), c.voices);
        EXPECT_FLOAT_EQ(mix_frames(mixer(), 1)[0], 0.125f * static_cast<float>(c.voices));
        // The earlier players stay in the tree, so their voices must stop here or they would add
        // to the next case's count and output.
        player->stop();
        EXPECT_EQ(mixer().get_active_voice_count(), 0);
    }
}

TEST_F(AudioPlayerTest, APlayBeyondTheLimitRestartsTheOldestVoice) {
    // Each voice lasts 2000 output frames; they start 100 frames apart.
    AudioStreamPlayer* player = add_player(constant_sound(1000));
    // With a limit of 3, the fourth play, at frame 300, has to take over the voice that started at
    // frame 0.
    player->set_max_polyphony(3);
    for (int i = 0; i < 4; ++i) {
        player->play();
        mix_frames(mixer(), 100);
    }
    // The first voice would have ended at frame 2000; the ones started at 100, 200 and 300 still sound at 2050.
    mix_frames(mixer(), 2050 - 400);
    // Three voices give 3 × 0.125. Had the voice from frame 100 been restarted instead, the first
    // would have ended at 2000 and only 0.25 would be left.
    EXPECT_FLOAT_EQ(mix_frames(mixer(), 1)[0], 0.375f);
}

TEST_F(AudioPlayerTest, AtPolyphonyOneANewPlayRestartsTheSound) {
    AudioStreamPlayer* player = add_player(constant_sound(22050));
    player->play();
    mix_frames(mixer(), 1000);
    // 1000 output frames at 44100 Hz are 500 frames of the 22050 Hz sound.
    EXPECT_DOUBLE_EQ(player->get_playback_position(), 500.0 / 22050);
    player->play(0.5);
    // The new start position is reported at once, before anything is mixed.
    EXPECT_DOUBLE_EQ(player->get_playback_position(), 0.5);
    mix_frames(mixer(), 200);
    EXPECT_DOUBLE_EQ(player->get_playback_position(), 0.5 + 100.0 / 22050);
    EXPECT_EQ(mixer().get_active_voice_count(), 1);
}

TEST_F(AudioPlayerTest, PitchScalesTheDurationAndFinishedFiresOnceAtTheEnd) {
    struct Case {
        float pitch;
        int frames_to_finish;  // 0.1 s of sound at 22050 Hz plays for 4410 output frames at pitch 1
    };
    // 4410 output frames are 6 × 735. Pitch 2 halves that to 2205, three frames; pitch 0.5 doubles
    // it to 8820, twelve frames.
    const Case cases[] = {{1.0f, 6}, {2.0f, 3}, {0.5f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        finished_count = 0;
        AudioStreamPlayer* player = add_player(constant_sound(2205));
        player->set_pitch_scale(c.pitch);
        player->play();
        // Stopping one frame short proves that the signal does not come early; the next frame must
        // both end the sound and emit finished.
        run_frames(c.frames_to_finish - 1);
        EXPECT_TRUE(player->is_playing());
        EXPECT_EQ(finished_count, 0);
        run_frames(1);
        EXPECT_FALSE(player->is_playing());
        EXPECT_EQ(finished_count, 1);
        run_frames(10);
        EXPECT_EQ(finished_count, 1);
        // A player with nothing sounding reports position 0, not the end of the sound.
        EXPECT_EQ(player->get_playback_position(), 0.0);
    }
}

TEST_F(AudioPlayerTest, FinishedWaitsForTheLastVoiceAndNeverFollowsAStop) {
    AudioStreamPlayer* player = add_player(constant_sound(2205));
    player->set_max_polyphony(2);
    player->play();
    // The first voice spans frames 1 to 6 and the second 4 to 9, so at frame 6 one voice ends
    // while the player is still playing.
    run_frames(3);
    player->play();  // ends three frames after the first
    run_frames(3);
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(finished_count, 0);
    run_frames(3);
    EXPECT_EQ(finished_count, 1);

    player->play();
    run_frames(2);
    // The sound has four frames left here, so the ten that follow would reveal a finished signal
    // sent late for the stopped voice.
    player->stop();
    EXPECT_FALSE(player->is_playing());
    run_frames(10);
    EXPECT_EQ(finished_count, 1);
}

TEST_F(AudioPlayerTest, ALoopingStreamNeverFinishes) {
    const auto music = AudioStreamOggVorbis::load_from_memory(testing::encode_ogg_vorbis(1, 22050, 2205, 0.3f));
    ASSERT_NE(music, nullptr);
    // Looping is set on the stream before play() makes a playback from it.
    music->set_loop(true);
    AudioStreamPlayer* player = add_player(music);
    player->play();
    run_frames(30);  // five rounds
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(finished_count, 0);
    // Half a second has passed, but the position wraps within the 0.1 s stream instead of adding
    // up.
    EXPECT_LT(player->get_playback_position(), 0.1);
}

// Seconds into a 22050 Hz sound after `frames` frames of 1/60 s.
double position_after(int frames) {
    // Dividing by 2.0 keeps the half frame: one frame gives 367.5 / 22050 s, where integer
    // division would lose the 0.5.
    return frames * 735 / 2.0 / 22050.0;
}

TEST_F(AudioPlayerTest, PauseFollowsTheProcessMode) {
    using M = ProcessMode;
    struct Case {
        const char* name;
        M parent;
        M player;
        bool paused;       // for the last three of five frames
        int frames_heard;  // of the five
    };
    // The tree runs for two frames and then takes the `paused` value for three, so a player heard
    // only while running counts 2, one heard only while paused counts 3, and one unaffected by
    // pausing counts 5.
    const Case cases[] = {
        {"pausable in a running tree", M::Inherit, M::Inherit, false, 5},
        {"pausable in a paused tree", M::Inherit, M::Pausable, true, 2},
        {"inherits pausable", M::Pausable, M::Inherit, true, 2},
        {"always", M::Inherit, M::Always, true, 5},
        {"under an Always node", M::Always, M::Inherit, true, 5},
        {"when paused, in a running tree", M::Inherit, M::WhenPaused, false, 0},
        {"when paused, in a paused tree", M::Inherit, M::WhenPaused, true, 3},
        {"disabled", M::Inherit, M::Disabled, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = tree.get_root()->add_child<Node>("Parent");
        parent->set_process_mode(c.parent);
        AudioStreamPlayer* player = add_player(constant_sound(22050), parent);
        player->set_process_mode(c.player);
        player->play();
        run_frames(2);
        tree.set_paused(c.paused);
        run_frames(3);

        EXPECT_DOUBLE_EQ(player->get_playback_position(), position_after(c.frames_heard));
        // The mixer is asked directly, without another tree step, so this shows whether the voice
        // is held at this moment. A held voice gives exact silence.
        EXPECT_EQ(mix_frames(mixer(), 1)[0], player->can_process() ? 0.125f : 0.0f);
        // Being held is not being stopped: even a player that was never heard still counts as
        // playing.
        EXPECT_TRUE(player->is_playing());

        // The next case needs a running tree and a silent mixer. The sound lasts a full second, so
        // without freeing the player its voice would still be sounding there.
        tree.set_paused(false);
        parent->queue_free();
        run_frames(1);
    }
}

TEST_F(AudioPlayerTest, APausedPlayerResumesWhereItStopped) {
    AudioStreamPlayer* player = add_player(constant_sound(22050));
    player->play();
    run_frames(2);
    tree.set_paused(true);
    run_frames(5);
    tree.set_paused(false);
    run_frames(1);
    // Two frames before the pause and one after it count; the five paused ones do not.
    EXPECT_DOUBLE_EQ(player->get_playback_position(), position_after(3));

    tree.set_paused(true);
    // At the default polyphony of 1 this restarts the voice, so the position falls back to 0 and
    // stays there while the tree is paused.
    player->play();  // started while it cannot process: it waits too
    run_frames(2);
    EXPECT_DOUBLE_EQ(player->get_playback_position(), 0.0);
}

TEST_F(AudioPlayerTest, VolumeAndBusReachTheVoicesAtOnce) {
    // The bus has to exist before the player starts on it, or the voice would go to Master with a
    // warning.
    const int sfx = mixer().add_bus("SFX");
    AudioStreamPlayer* player = add_player(constant_sound(22050));
    player->set_bus("SFX");
    player->set_volume_db(-6.0f);
    player->play();
    // -6 dB is a factor of 10^(-6/20) = 0.501187. It holds from the very first frame, since a
    // volume set before play() needs no glide.
    EXPECT_NEAR(mix_frames(mixer(), 1)[0], 0.125f * 0.501187f, 1e-6f);

    // Volume and mute glide there over a few milliseconds.
    const auto settled = [&] { return mix_frames(mixer(), AudioMixer::kGainRampFrames).back(); };
    player->set_volume_db(0.0f);
    EXPECT_FLOAT_EQ(settled(), 0.125f);
    mixer().set_bus_mute(sfx, true);
    EXPECT_EQ(settled(), 0.0f);
    player->set_bus("Master");
    // Moving to a bus that is not muted is heard in the very next frame, without a ramp.
    EXPECT_FLOAT_EQ(mix_frames(mixer(), 1)[0], 0.125f);

    LogCapture log;
    // NaN must be refused at the setter: the stored volume stays at 0 dB and the sounding voice
    // keeps its gain.
    player->set_volume_db(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(log.contains(LogLevel::Error, "refused"));
    EXPECT_EQ(player->get_volume_db(), 0.0f);
    EXPECT_FLOAT_EQ(mix_frames(mixer(), 1)[0], 0.125f);
}

TEST_F(AudioPlayerTest, AnUnknownBusPlaysOnMasterWithAWarning) {
    LogCapture log;
    AudioStreamPlayer* player = add_player(constant_sound(1000));
    player->set_bus("Music");
    player->play();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "there is no audio bus \"Music\"; it plays on Master"));
    EXPECT_FLOAT_EQ(mix_frames(mixer(), 1)[0], 0.125f);
}

TEST_F(AudioPlayerTest, LeavingTheTreeStopsAndEnteringItAutoplays) {
    AudioStreamPlayer* player = add_player(constant_sound(22050));
    player->play();
    // remove_child hands ownership to `removed`, which keeps `player` valid while it is outside
    // the tree.
    std::unique_ptr<Node> removed = tree.get_root()->remove_child(player);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(mixer().get_active_voice_count(), 0);

    player->set_autoplay(true);
    // Entering the tree with autoplay set starts the sound from its beginning; the earlier play is
    // not resumed.
    tree.get_root()->add_child(std::move(removed));
    EXPECT_TRUE(player->is_playing());
    run_frames(1);
    EXPECT_DOUBLE_EQ(player->get_playback_position(), position_after(1));

    // The node is freed during the next tree frame, and its voice must go with it.
    player->queue_free();
    run_frames(1);
    EXPECT_EQ(mixer().get_active_voice_count(), 0);
}

TEST_F(AudioPlayerTest, MisuseIsLoggedAndPlaysNothing) {
    LogCapture log;
    AudioStreamPlayer* silent = add_player(nullptr);
    silent->play();
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot play: it has no stream"));

    AudioStreamPlayer outside;
    outside.set_stream(constant_sound(100));
    outside.play();
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot play: it is not inside the scene tree"));

    AudioStreamPlayer* player = add_player(constant_sound(100));
    player->set_pitch_scale(0.0f);
    player->set_pitch_scale(-1.0f);
    player->set_max_polyphony(0);
    // Five errors: no stream, outside the tree, two refused pitches and one refused polyphony. The
    // refused values leave the defaults of 1 in place.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 5u);
    EXPECT_EQ(player->get_pitch_scale(), 1.0f);
    EXPECT_EQ(player->get_max_polyphony(), 1);

    // Here the server goes before the tree, so the player has to cope with none being there, both
    // in play() and when it is destroyed.
    server.reset();
    player->play();
    EXPECT_TRUE(log.contains(LogLevel::Error, "cannot play: no audio server exists"));
    EXPECT_FALSE(player->is_playing());
}

TEST_F(AudioPlayerTest, AFinishedHandlerMayFreeThePlayer) {
    AudioStreamPlayer* player = add_player(constant_sound(100));
    // Runs during the emission of the player's own signal, so the player must survive until that
    // is over; queue_free puts the deletion off to a later point.
    player->finished.connect(player, [player] { player->queue_free(); });
    const Weak<AudioStreamPlayer> weak(player);
    player->play();
    // 100 sound frames are 200 output frames, so the sound ends within the first frame; the second
    // lets the tree carry out the queued deletion.
    run_frames(2);
    EXPECT_EQ(finished_count, 1);
    EXPECT_FALSE(weak);
}

}  // namespace
}  // namespace engine
