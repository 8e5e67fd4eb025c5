#pragma once
// Where the mix goes. The SDL device pulls it on SDL's audio thread; the null device, for headless runs and
// machines without sound, mixes on the main thread as frames pass and throws the result away, so playback
// positions and `finished` behave as with sound.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace engine {

class AudioDevice {
public:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    virtual ~AudioDevice() = default;

    // "null", or the name of SDL's driver.
    virtual std::string name() const = 0;
    // Main thread, once per frame, with the frame's time.
    virtual void advance(double /*seconds*/) {}
};

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(AudioMixer& mixer) : mixer_(mixer) {}

    std::string name() const override { return "null"; }
    // Mixes the frames that fall due by the total time passed, rounded to whole frames, so that frame times
    // of 1/60 s give exactly 735 frames each.
    void advance(double seconds) override;

private:
    AudioMixer& mixer_;
    double elapsed_ = 0.0;
    int64_t mixed_frames_ = 0;
    std::vector<float> scratch_;
};

// The default output device through SDL, stereo float at the mixer's rate (SDL converts when the hardware
// differs). Null, with `error` set, when none opens.
std::unique_ptr<AudioDevice> open_sdl_audio_device(AudioMixer& mixer, std::string& error);

}  // namespace engine
