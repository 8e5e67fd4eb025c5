/*
 * Drives AudioServer through its lifetime and its three ways to get an output: the headless null
 * device, SDL's drivers, and the fallback when none opens. A server owns a mixer. On the null
 * device, update() turns frame time into mixed frames on the calling thread, while an SDL device
 * advances the mixer from its own callback. AudioServer::get() names the one live server, so a
 * test must let its server go before another can be created. Driver choice goes through
 * environment variables, which have to be set before create() runs.
 */
#include "engine/audio/audio_server.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/audio_stream.h"
#include "engine/core/log.h"
#include "tests/engine/audio/test_sounds.h"

namespace engine {
namespace {

// Sets an environment variable for the scope, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The text is copied before setenv, because the pointer getenv returns may no longer hold
        // the old value after the variable changes.
        if (const char* old = ::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, perhaps over a later change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a bare pointer, so the name must outlive the object; string literals do.
    const char* name_;
    // Empty means the variable was not set at all, which is restored with unsetenv; a variable set
    // to "" holds an empty string instead.
    std::optional<std::string> old_;
};

std::shared_ptr<AudioStreamSample> one_second_sound() {
    return AudioStreamSample::from_pcm16(testing::constant_pcm(1000, 22050));
}

TEST(AudioServer, OneServerAtATime) {
    EXPECT_EQ(AudioServer::get(), nullptr);
    {
        const auto server = AudioServer::create({.headless = true});
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(AudioServer::get(), server.get());
        EXPECT_EQ(server->device_name(), "null");

        LogCapture log;
        // The second create() must fail without disturbing the first server, which get() still
        // returns afterwards.
        EXPECT_EQ(AudioServer::create({.headless = true}), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, "an audio server exists already"));
        EXPECT_EQ(AudioServer::get(), server.get());
    }
    EXPECT_EQ(AudioServer::get(), nullptr);
    const auto again = AudioServer::create({.headless = true});
    EXPECT_EQ(AudioServer::get(), again.get());
}

TEST(AudioServer, TheNullDeviceMixesByFrameTime) {
    const auto server = AudioServer::create({.headless = true});
    AudioMixer& mixer = server->mixer();
    const VoiceId voice = mixer.start_voice(one_second_sound()->instantiate_playback(0.0), {}, 0);
    // 30 updates of 1/60 s are 30 × 735 = 22050 output frames, or half a second at 44100 Hz.
    for (int i = 0; i < 30; ++i) server->update(1.0 / 60.0);
    EXPECT_DOUBLE_EQ(*mixer.get_voice_position(voice), 0.5);

    // Times that are not whole frames carry over; times that make no sense mix nothing.
    for (int i = 0; i < 4; ++i) server->update(0.25 / 44100);
    server->update(-1.0);
    server->update(NAN);
    // Four quarter frames add up to one output frame, which is half a frame of the 22050 Hz sound.
    EXPECT_DOUBLE_EQ(*mixer.get_voice_position(voice), 0.5 + 0.5 / 22050);
}

TEST(AudioServer, FallsBackToTheNullDeviceWhenNoDeviceOpens) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    LogCapture log;
    const auto server = AudioServer::create();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->device_name(), "null");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "No audio output device opens"));
}

// Everything written to stderr (fd 2, as C libraries write) while `run` runs.
template <typename Run>
std::string stderr_of(Run&& run) {
    std::FILE* capture = std::tmpfile();
    const int saved = ::dup(2);
    // Text already buffered goes to the real stderr before fd 2 is redirected; the flush after
    // run() likewise sends its buffered text to the capture.
    std::fflush(stderr);
    ::dup2(::fileno(capture), 2);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    std::rewind(capture);
    // The result stays an int until it is compared with EOF, so a 0xff byte does not end the loop
    // early.
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture)) text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}

// Without a sound card the player sees our one warning, not the audio library's own lines.
TEST(AudioServer, AMissingCardGivesOneWarningAndNoLibraryLines) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
    const ScopedEnv device("AUDIODEV", "hw:97");  // a card no machine has
    LogCapture log;
    std::unique_ptr<AudioServer> server;
    const std::string printed = stderr_of([&] { server = AudioServer::create(); });
    ASSERT_NE(server, nullptr);
    if (server->device_name() != "null") GTEST_SKIP() << "SDL's ALSA driver opened a device here";
    EXPECT_EQ(printed, "");
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
}

TEST(AudioServer, SdlDeviceMixesOnItsOwnThread) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    LogCapture log;
    const auto server = AudioServer::create();
    ASSERT_NE(server, nullptr);
    if (server->device_name() != "dummy") GTEST_SKIP() << "SDL's dummy audio driver does not open here";

    AudioMixer& mixer = server->mixer();
    const VoiceId voice = mixer.start_voice(one_second_sound()->instantiate_playback(0.0), {}, 0);
    // The callback runs at the pace of the sound; wait, generously, for it to get going.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (mixer.get_voice_position(voice).value_or(0.0) == 0.0 && std::chrono::steady_clock::now() < give_up) {
        // An update of zero seconds contributes no time, so any progress of the voice has to come
        // from the device's callback.
        server->update(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(mixer.get_voice_position(voice).value_or(0.0), 0.0);
}

}  // namespace
}  // namespace engine
