#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <span>

namespace engine {

namespace {

constexpr int64_t kNullChunkFrames = 1024;
// About 23 ms at 44100 Hz: short enough for taps to feel at once.
constexpr Uint16 kDeviceBufferFrames = 1024;

// libasound's error hook, as its C interface declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);

void ignore_alsa_error(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                       const char* /*format*/, ...) {}

// libasound writes its own lines to stderr when no card answers, before SDL gives us the reason we report in one
// warning. SDL loads the library at run time; loaded here first, the handler set is the one SDL's copy uses.
void quiet_alsa() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Left loaded: the handler must outlive every use of the library. No library: nothing to quiet.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (!library) return;
        using SetHandler = int (*)(AlsaErrorHandler);
        if (auto* set_handler = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) {
            set_handler(&ignore_alsa_error);
        }
    });
}

class SdlAudioDevice final : public AudioDevice {
public:
    explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
    ~SdlAudioDevice() override {
        SDL_CloseAudioDevice(id_);  // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string name() const override {
        const char* driver = SDL_GetCurrentAudioDriver();
        return driver ? driver : "sdl";
    }

    static void SDLCALL fill(void* mixer, Uint8* stream, int bytes) {
        static_cast<AudioMixer*>(mixer)->mix(
            std::span(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float)));
    }

private:
    SDL_AudioDeviceID id_;
};

}  // namespace

void NullAudioDevice::advance(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) return;
    elapsed_ += seconds;
    int64_t due = std::llround(elapsed_ * AudioMixer::kMixRate) - mixed_frames_;
    while (due > 0) {
        const int64_t frames = std::min(due, kNullChunkFrames);
        scratch_.resize(static_cast<size_t>(frames) * AudioMixer::kChannels);
        mixer_.mix(scratch_);
        mixed_frames_ += frames;
        due -= frames;
    }
}

std::unique_ptr<AudioDevice> open_sdl_audio_device(AudioMixer& mixer, std::string& error) {
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = AudioMixer::kMixRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = AudioMixer::kChannels;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = &SdlAudioDevice::fill;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (id == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(id, 0);
    return std::make_unique<SdlAudioDevice>(id);
}

}  // namespace engine
