/*
 * Exercises the sound synthesis, the stored audio settings, the bus levels and the painted icons
 * without a sound device. The synthesis tests recompute the samples from formulas written out
 * here. The settings tests share a fixture that points the user folder at a temporary one and
 * creates a headless server. They put a file in place first and start the manager afterwards,
 * since the results show the file being taken up at start. From there they change settings through
 * the manager and read the outcome from its fields, the mixer or the file on disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "Scripts/ui/audio_button.h"
#include "Scripts/ui/audio_manager.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/config_file.h"
#include "engine/core/files.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/core/temp_folder.h"

namespace {

namespace am = audio_manager;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

int16_t expected_sample(double v) { return static_cast<int16_t>(std::trunc(std::clamp(v, -1.0, 1.0) * 32767.0)); }

TEST(SynthesizedSounds, MatchTheirFormulasSampleForSample) {
    struct Case {
        const char* name;
        std::vector<int16_t> samples;
        size_t count;
        // Called once per sample in order: t is the time in seconds and f the fraction of the
        // sound already played, from 0 to just under 1. The generator and the two filter values
        // are references because each sample builds on what the last one left in them.
        double (*value)(double t, double f, engine::Rng& noise, double& low, double& band);
        int64_t noise_seed;
    };
    const std::vector<Case> cases = {
        {"tap", am::synthesize_tap(), 1212,
         [](double t, double, engine::Rng&, double&, double&) {
             // The frequency is the slope of the phase, 780 - 4400t, so the tone falls from 780 Hz
             // to about 538 Hz over its 0.055 seconds. The min term ramps the level up over the
             // first 2 ms, so the sound starts from zero.
             return (std::sin(kTwoPi * (780 * t - 2200 * t * t)) + 0.25 * std::sin(kTwoPi * 1560 * t)) *
                    std::min(1.0, t / 0.002) * std::exp(-100 * t) * 0.45;
         },
         0},
        {"hurt", am::synthesize_hurt(), 2646,
         [](double t, double f, engine::Rng&, double&, double&) {
             // The slope is 180 - 700t, a fall from 180 Hz to 96 Hz at the end, 0.12 seconds in.
             // The overtones below multiply this phase, so they glide along with it.
             const double phi = kTwoPi * (180 * t - 350 * t * t);
             return (std::sin(phi) + 0.3 * std::sin(2 * phi) + 0.1 * std::sin(3 * phi)) *
                    std::min(1.0, t / 0.008) * std::pow(1 - f, 2) * 0.6;
         },
         0},
        {"whoosh", am::synthesize_whoosh(), 6174,
         [](double, double f, engine::Rng& noise, double& low, double& band) {
             // One draw per sample. An extra or skipped draw would shift the rest of the sequence
             // and break the match from there on.
             const double n = noise.randf_range(-1, 1);
             // The filter opens and closes again: c is 0.06 at the start, 0.55 at f = 0.5, and
             // back near 0.06 at the end.
             const double c = 0.06 + 0.49 * std::sin(f * std::numbers::pi);
             low = low + (n - low) * c;
             // Uses the value of low just updated above, so these two lines cannot change places.
             // Subtracting this slower follower from low removes the deep part of the noise.
             band = band + (low - band) * 0.6 * c;
             return (low - band) * std::sin(std::pow(f, 0.7) * std::numbers::pi) * 1.6;
         },
         90210},
        {"splash", am::synthesize_splash(), 9261,
         [](double t, double f, engine::Rng& noise, double& low, double&) {
             const double n = noise.randf_range(-1, 1);
             // The share of new noise shrinks from 0.75 to 0.18 over the sound, so the splash
             // grows duller as it fades.
             low = low + (n - low) * (0.75 - 0.57 * f);
             // A tone under the noise whose frequency, 320 - 520t, sinks from 320 Hz to about 102
             // Hz at 0.42 seconds. The fourth power makes it die away sooner than the noise does.
             const double gulp = std::sin(kTwoPi * (320 * t - 260 * t * t)) * 0.35 * std::pow(1 - f, 4);
             return (0.8 * low + gulp) * std::min(1.0, t / 0.006) * std::pow(1 - f, 2.2);
         },
         5150},
    };
    for (const Case& c : cases) {
        // Stops the test on a wrong length, because the loop below indexes the samples up to
        // count.
        ASSERT_EQ(c.samples.size(), c.count) << c.name;
        // Generator and filter values start afresh for each sound, so no case depends on the ones
        // before it.
        engine::Rng noise(c.noise_seed);
        double low = 0.0;
        double band = 0.0;
        // Mismatches are added up and checked once, so a wrong formula gives one failure per sound
        // instead of thousands.
        int mismatches = 0;
        for (size_t i = 0; i < c.count; ++i) {
            const double t = static_cast<double>(i) / 22050.0;
            const double f = static_cast<double>(i) / static_cast<double>(c.count);
            const int16_t want = expected_sample(c.value(t, f, noise, low, band));
            if (c.samples[i] != want) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0) << c.name;
    }
}

// Covers the two sounds made from noise, where a generator seeded differently on each call would
// show up.
TEST(SynthesizedSounds, AreTheSameAtEveryStart) {
    EXPECT_EQ(am::synthesize_whoosh(), am::synthesize_whoosh());
    EXPECT_EQ(am::synthesize_splash(), am::synthesize_splash());
}

// A headless server, a temporary user folder and, once start() has run, a tree holding one
// manager. Member order matters: old_user_dir is read before the constructor body changes the
// folder, and the temporary folder, declared first, is destroyed last.
struct AudioFixture : ::testing::Test {
    engine::testing::TempFolder user;
    const std::string old_user_dir = engine::user_dir();
    std::unique_ptr<engine::AudioServer> server = engine::AudioServer::create({.headless = true});
    std::unique_ptr<engine::SceneTree> tree;
    AudioManager* audio = nullptr;

    AudioFixture() { engine::set_user_dir(user.path()); }
    ~AudioFixture() override {
        // The tree goes while the server still exists and the user folder is still the temporary
        // one, so the manager's teardown cannot touch the previous folder.
        tree.reset();
        engine::set_user_dir(old_user_dir);
    }

    // May be called repeatedly in one test to load another file. The assignment destroys the old
    // tree, and its manager with it, before the new manager is added; pointers taken from the
    // earlier manager are then dangling. The server stays the same throughout.
    void start() {
        tree = std::make_unique<engine::SceneTree>();
        audio = tree->get_root()->add_child<AudioManager>();
    }
    std::string settings_path() const { return user / "audio.cfg"; }
    void put_settings(const std::string& text) const { engine::testing::put_file(settings_path(), text); }
    std::string settings_text() const { return engine::testing::file_text(settings_path()); }
    int bus(const char* name) const { return server->mixer().get_bus_index(name); }
    float level(const char* name) const { return server->mixer().get_bus_volume_db(bus(name)); }
    bool muted(const char* name) const { return server->mixer().is_bus_mute(bus(name)); }
};

TEST_F(AudioFixture, WithoutAFileTheDefaultsHold) {
    start();
    EXPECT_EQ(audio->music_volume, 0.7);
    EXPECT_EQ(audio->sfx_volume, 0.8);
    EXPECT_FALSE(audio->music_muted || audio->sfx_muted || audio->all_muted());
    EXPECT_TRUE(audio->button_taps_enabled);
    // At least 1 means the bus was found and is not the first one, index 0.
    EXPECT_GE(bus("Music"), 1);
    EXPECT_GE(bus("SFX"), 1);
    // Starting up writes nothing; only a change of a setting may create the file.
    EXPECT_FALSE(engine::file_exists(settings_path()));
}

// Text that does not parse, a string in place of a number and an oversized file all give the
// default 0.7. The number 1e30 is valid but out of range, so it is limited to 1.0. Comparing the
// text afterwards shows that loading leaves a bad file as it was.
TEST_F(AudioFixture, HostileFilesGiveDefaultsAndAreNotRewritten) {
    struct Case {
        std::string text;
        double music;
    };
    for (const Case& c : std::vector<Case>{{"[audio\nmusic_volume=", 0.7},
                                           {"[audio]\nmusic_volume=\"loud\"\n", 0.7},
                                           {"[audio]\nmusic_volume=1e30\n", 1.0},
                                           {std::string(70 * 1024, '#'), 0.7}}) {
        put_settings(c.text);
        start();
        EXPECT_EQ(audio->music_volume, c.music);
        EXPECT_EQ(settings_text(), c.text);
    }
}

// An infinity could be limited to the range as 1e30 is, but the default is expected instead. NaN
// compares false with every number, so a range check alone may let it through. The bus levels are
// checked too, because a bad value could reach the mixer even when the field looks right.
TEST_F(AudioFixture, AVolumeThatIsNotAFiniteNumberTakesTheDefault) {
    struct Case {
        const char* key;
        const char* word;
    };
    for (const Case& c : std::vector<Case>{{"music_volume", "nan"},
                                           {"music_volume", "inf"},
                                           {"music_volume", "-inf"},
                                           {"sfx_volume", "nan"},
                                           {"sfx_volume", "inf"},
                                           {"sfx_volume", "-inf"}}) {
        put_settings(std::string("[audio]\n") + c.key + "=" + c.word + "\n");
        start();
        EXPECT_EQ(audio->music_volume, 0.7) << c.key << "=" << c.word;
        // Each file sets one key only, so the other volume shows the default for an absent key.
        EXPECT_EQ(audio->sfx_volume, 0.8) << c.key << "=" << c.word;
        EXPECT_NEAR(level("Music"), am::volume_db(0.7), 1e-4F) << c.key << "=" << c.word;
        EXPECT_NEAR(level("SFX"), am::volume_db(0.8), 1e-4F) << c.key << "=" << c.word;
    }
}

// The file starts with one key, and a change to a different setting must write out the whole set,
// keeping the sfx_muted that was loaded.
TEST_F(AudioFixture, EverySaveKeepsAllFiveKeys) {
    put_settings("[audio]\nsfx_muted=true\n");
    start();
    EXPECT_TRUE(audio->sfx_muted);
    audio->set_music_volume(0.25);
    engine::ConfigFile saved;
    ASSERT_EQ(saved.parse(settings_text()), engine::Error::Ok);
    // The vectors compare in order, so the sequence of the keys in the file is checked as well as
    // their presence.
    EXPECT_EQ(saved.get_section_keys("audio"),
              (std::vector<std::string>{"music_volume", "sfx_volume", "music_muted", "sfx_muted", "button_taps"}));
    // A quarter is exact in binary, so the value survives the trip through text and can be
    // compared without a tolerance.
    EXPECT_EQ(saved.get_value("audio", "music_volume").as_real(), 0.25);
    EXPECT_TRUE(saved.get_value("audio", "sfx_muted").as_bool());
    // The new text goes to a .tmp file that is renamed over the settings, so none may be left
    // after a save.
    EXPECT_FALSE(engine::file_exists(settings_path() + ".tmp"));
}

TEST_F(AudioFixture, AFailedSaveRestoresTheMuteFlagsAndBuses) {
    start();
    // One flag on and the other off is the telling start: an undo that set both flags alike would
    // pass from an even state but fails from this one.
    audio->music_muted = true;
    audio->apply();
    // A folder where the file belongs: the rename over it fails.
    std::filesystem::create_directory(settings_path());
    // False reports the failed save. Flags and buses must both be back as they were, so that what
    // is heard agrees with what is stored.
    EXPECT_FALSE(audio->toggle_all());
    EXPECT_TRUE(audio->music_muted);
    EXPECT_FALSE(audio->sfx_muted);
    EXPECT_TRUE(muted("Music"));
    EXPECT_FALSE(muted("SFX"));
    EXPECT_FALSE(engine::file_exists(settings_path() + ".tmp"));
    EXPECT_FALSE(audio->set_button_taps(false));
    EXPECT_TRUE(audio->button_taps_enabled);
    // The volume setters keep the new value even so.
    audio->set_sfx_volume(0.3);
    EXPECT_EQ(audio->sfx_volume, 0.3);

    // With the folder gone the same call succeeds. From the mixed state it mutes both, and only
    // the next call unmutes both.
    std::filesystem::remove(settings_path());
    EXPECT_TRUE(audio->toggle_all());
    EXPECT_TRUE(audio->music_muted && audio->sfx_muted);
    EXPECT_TRUE(audio->toggle_all());
    EXPECT_FALSE(audio->music_muted || audio->sfx_muted);
}

TEST_F(AudioFixture, BusLevelsFollowVolumesAndDucks) {
    start();
    struct Case {
        double volume;
        bool muted;
        float db;
    };
    // The level is 20 × log10 of the volume: 0.001 gives -60 dB and 0.002 gives -53.98 dB. Zero
    // has no logarithm and takes the floor of -80 dB. The bus is muted at 0.001 and audible at
    // 0.002.
    for (const Case& c : std::vector<Case>{{0.0, true, -80.0F}, {0.001, true, -60.0F}, {0.002, false, -53.98F}}) {
        audio->set_sfx_volume(c.volume);
        EXPECT_EQ(muted("SFX"), c.muted) << c.volume;
        EXPECT_NEAR(level("SFX"), c.db, 0.01F) << c.volume;
    }
    // Each object stands for a separate holder of the duck. When the first lets go, the second
    // still keeps the music down.
    engine::Object first;
    engine::Object second;
    audio->set_music_volume(0.5);
    audio->set_music_duck(first, true);
    audio->set_music_duck(second, true);
    audio->set_music_duck(first, false);
    // The ducked level is that of 0.5 × 0.2 = 0.1, so two holders had no more effect than one.
    EXPECT_NEAR(level("Music"), am::volume_db(0.1), 1e-4F);
    audio->set_music_duck(second, false);
    EXPECT_NEAR(level("Music"), am::volume_db(0.5), 1e-4F);
    // Audible alone, but ducked it comes to 0.004 × 0.2 = 0.0008, under the 0.001 at which a bus
    // is muted. The mute therefore follows the ducked volume, not the set one.
    audio->set_music_volume(0.004);
    audio->set_music_duck(first, true);
    EXPECT_TRUE(muted("Music"));
}

TEST_F(AudioFixture, TheTapHonoursItsSettingAndTheOtherEffectsDoNot) {
    start();
    auto* tap = dynamic_cast<engine::AudioStreamPlayer*>(audio->find_child("ButtonTapSound"));
    auto* whoosh = dynamic_cast<engine::AudioStreamPlayer*>(audio->find_child("ThrowWhoosh"));
    ASSERT_TRUE(tap && whoosh);
    struct Case {
        bool taps;
        bool muted;
        double volume;
        bool tap_plays;
        bool whoosh_plays;
    };
    // Switching taps off silences the tap alone, while a mute or a volume of zero silences both
    // sounds.
    for (const Case& c : std::vector<Case>{{true, false, 0.8, true, true},
                                           {false, false, 0.8, false, true},
                                           {true, true, 0.8, false, false},
                                           {true, false, 0.0, false, false}}) {
        // Both are stopped first; a sound still playing from the case before would otherwise count
        // as started by this one.
        tap->stop();
        whoosh->stop();
        // The fields are set directly, with no apply() and no save, so the play calls must read
        // them at the moment they are called.
        audio->button_taps_enabled = c.taps;
        audio->sfx_muted = c.muted;
        audio->sfx_volume = c.volume;
        audio->play_button_tap();
        audio->play_whoosh();
        EXPECT_EQ(tap->is_playing(), c.tap_plays);
        EXPECT_EQ(whoosh->is_playing(), c.whoosh_plays);
    }
}

TEST_F(AudioFixture, MusicRestartsOnlyForAnotherKey) {
    start();
    audio->play_music("menu");
    ASSERT_TRUE(audio->music_player()->is_playing());
    // The tree runs its frames and the server is then moved on by hand, so the playback position
    // has left zero. Without that, the comparison after the second "menu" could not tell a restart
    // from a continuation.
    for (int i = 0; i < 30; ++i) tree->iterate(1.0 / 60.0);
    server->update(0.5);
    const double position = audio->music_player()->get_playback_position();
    ASSERT_GT(position, 0.0);
    audio->play_music("menu");
    EXPECT_EQ(audio->music_player()->get_playback_position(), position);
    audio->play_music("game");
    EXPECT_EQ(audio->current_music(), "game");
    // Nothing has advanced since the call, so a fresh start reads exactly zero.
    EXPECT_EQ(audio->music_player()->get_playback_position(), 0.0);
}

}  // namespace

namespace {

// A size or kind that is not offered gives null. Comparing pointers shows that a second request
// gets the same texture, while the variant chosen by the third argument has one of its own.
TEST(AudioIcons, OnlyTheTwoKindsAndSizesArePaintedAndEachOnce) {
    EXPECT_EQ(audio_icon_art::texture("mute", 24), nullptr);
    EXPECT_EQ(audio_icon_art::texture("volume", 28), nullptr);
    const auto gear = audio_icon_art::texture("settings", 32);
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(audio_icon_art::texture("settings", 32), gear);
    EXPECT_NE(audio_icon_art::texture("settings", 32, true), gear);
}

TEST(AudioIcons, TheGearsTeethPointAlongTheAxesAndDiagonals) {
    const auto gear = audio_icon_art::paint("settings", 32, false);
    // The middle of a 32-pixel picture whose pixels run from 0 to 31.
    const float c = 15.5F;
    // 0.4 of the size out: inside a tooth (0.43), outside the body (0.34).
    for (int step = 0; step < 16; ++step) {
        // Steps are 22.5 degrees apart, so even ones fall on multiples of 45, where the eight
        // teeth are, and odd ones in the gaps.
        const double angle = step * std::numbers::pi / 8.0;
        const int x = static_cast<int>(std::lround(c + 12.8 * std::cos(angle)));
        const int y = static_cast<int>(std::lround(c + 12.8 * std::sin(angle)));
        const bool tooth = step % 2 == 0;
        const engine::Color pixel = gear->get_pixel(x, y);
        // The dark colour is excluded because a gap may hold an opaque pixel of it, which alpha
        // alone would take for a tooth.
        const bool lit = pixel.a > 0.0F && !(pixel == engine::Color::from_rgba8(0x23, 0x18, 0x0f));
        EXPECT_EQ(lit, tooth) << step;
    }
}

TEST(AudioIcons, TheNoteKeepsItsShapeAcrossSizes) {
    const auto small = audio_icon_art::paint("mute", 28, false);
    const auto large = audio_icon_art::paint("mute", 32, false);
    // The stem's middle and the head's centre on the design grid, and a point outside both.
    for (const auto& [ux, uy, filled] : std::vector<std::tuple<double, double, bool>>{
             {14.5, 15.0, true}, {10.0, 24.0, true}, {22.0, 20.0, false}, {4.0, 4.0, false}}) {
        for (const auto& image : {small, large}) {
            const int size = image->width();
            // Scales a point on the 32-unit grid to the picture: at size 28 the stem's 14.5
            // becomes 12.69 and so pixel 12, at size 32 it is pixel 14.
            const auto x = static_cast<int>(ux * size / 32.0);
            const auto y = static_cast<int>(uy * size / 32.0);
            // Opaque and bright counts as the note; an opaque but dark pixel does not.
            EXPECT_EQ(image->get_pixel(x, y).a > 0.0F && image->get_pixel(x, y).r > 0.5F, filled) << ux << "," << uy;
        }
    }
}

// The picture must follow the state from both directions: toggle_all called in code, and the
// button's own signal, which is emitted here in place of a click.
TEST_F(AudioFixture, TheMuteButtonShowsTheSlashWhileAllIsMuted) {
    start();
    AudioButton* button = audio->mute_button();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->is_off());
    ASSERT_TRUE(audio->toggle_all());
    EXPECT_TRUE(button->is_off());
    button->pressed.emit();
    EXPECT_FALSE(audio->all_muted());
    EXPECT_FALSE(button->is_off());
}

}  // namespace
