#pragma once
// The audio server: the process's one mixer and its output device. app/main.cpp creates it at start-up and drops
// it at exit; tests make one per test. Players reach it through AudioServer::get().
//
// Device: with `headless`, or when SDL opens no output device (no sound card, CI), the null device (see
// audio_device.h); else SDL's default device, mixing on SDL's audio thread.
//
// Main thread: create, destroy, get and update. The mixer itself may be used from any thread.

#include <memory>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"

namespace engine {

struct AudioServerOptions {
    bool headless = false;
};

class AudioServer {
public:
    // The new server, which get() answers until it is destroyed. Null, with an error logged, while another one
    // exists.
    static std::unique_ptr<AudioServer> create(const AudioServerOptions& options = {});
    // Null when none exists.
    static AudioServer* get();

    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;
    // Stops the device first, then every voice goes without a `finished`.
    ~AudioServer();

    AudioMixer& mixer() { return mixer_; }
    const AudioMixer& mixer() const { return mixer_; }
    // "null", or SDL's driver name.
    std::string device_name() const { return device_->name(); }

    // Once per frame with the frame's time: the null device mixes the frames due, then every player whose last
    // voice finished emits `finished`, in the order they finished.
    void update(double frame_seconds);

private:
    AudioServer() = default;

    AudioMixer mixer_;
    std::unique_ptr<AudioDevice> device_;  // after the mixer, so it stops before the mixer goes
};

}  // namespace engine
