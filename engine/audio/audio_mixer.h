#pragma once
// The mixer: voices summed into buses, buses into Master, Master to the output.
//
// Output: 32-bit float, 44100 frames per second, stereo, interleaved (left, right). Every voice is resampled from
// its stream's rate times its pitch scale by linear interpolation, so a sound at 22050 Hz and pitch 1 takes twice
// as many output frames as it has frames, and pitch 2 halves its duration.
//
// Gain chain of a voice: its volume × its bus's volume × Master's volume; a muted bus contributes silence (its
// voices still advance). Every bus but Master sends to Master. Gain changes (volumes, mute, a stolen voice fading
// out) ramp linearly over kGainRampFrames so that none clicks; a voice starts at its gain. A volume whose gain is
// not finite (NaN, +inf, or so loud it overflows) is refused with an error; −inf dB is silence.
//
// Voices: at most get_max_voices() play at once. A voice started beyond that steals the playing voice of lowest
// priority (the oldest of equals) when that one's priority is not above its own, else it does not start; a
// stolen voice fades out and is reported as finished.
//
// Headroom: the sum passes a peak limiter (instant attack, kLimiterReleaseSeconds release) that keeps it at or
// below kLimiterCeiling, so a crowd of voices is turned down as a whole rather than clipped.
//
// Thread-safe: one lock guards everything. The audio thread holds it for one mix call; the main thread holds it
// for single changes, which apply from the next mix call on.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_stream.h"

namespace engine {

// Ids are unique in the process and never reused; 0 is "no voice".
using VoiceId = uint64_t;

// 10^(db / 20).
float db_to_linear(float db);
// 20 log10(linear); −inf for 0.
float linear_to_db(float linear);

struct VoiceSettings {
    int bus = 0;
    float volume_db = 0.0f;
    float pitch_scale = 1.0f;
    bool paused = false;  // a paused voice keeps its place and adds nothing
    int priority = 0;     // higher wins when voices run out
};

// A voice that played to the end of its stream (a stopped one is not reported).
struct FinishedVoice {
    VoiceId voice;
    uint64_t tag;  // given at start_voice
};

class AudioMixer {
public:
    static constexpr int kMixRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kMasterBus = 0;
    static constexpr int kGainRampFrames = 256;  // 5.8 ms
    static constexpr int kDefaultMaxVoices = 64;
    static constexpr float kLimiterCeiling = 0.891251f;  // −1 dBFS
    static constexpr float kLimiterReleaseSeconds = 0.08f;

    // Master exists from the start, at 0 dB, not muted.
    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    ~AudioMixer();

    // A new bus at the end of the list, sending to Master, at 0 dB: its index. −1, with an error logged, for an
    // empty name or one already taken.
    int add_bus(std::string_view name);
    int get_bus_count() const;
    // −1 when there is none of that name.
    int get_bus_index(std::string_view name) const;
    // Empty for an index out of range.
    std::string get_bus_name(int bus) const;
    // An index out of range logs an error; the getters then answer 0 dB and not muted.
    void set_bus_volume_db(int bus, float volume_db);
    float get_bus_volume_db(int bus) const;
    void set_bus_mute(int bus, bool mute);
    bool is_bus_mute(int bus) const;

    // Starts playing `playback` (null: no voice, 0). `tag` comes back with the voice when it finishes. A bus out
    // of range plays on Master; a pitch scale that is not positive and finite counts as 1. 0 too, with an error,
    // for a volume that is refused, and when every voice is taken by one of higher priority.
    VoiceId start_voice(std::unique_ptr<AudioPlayback> playback, const VoiceSettings& settings, uint64_t tag);
    // Unknown or finished voices are ignored.
    void stop_voice(VoiceId voice);
    // A refused volume keeps the voice's volume (the other settings apply).
    void update_voice(VoiceId voice, const VoiceSettings& settings);
    // At least 1; other values are refused with an error. Lowering it steals nothing: it applies to new voices.
    void set_max_voices(int voices);
    int get_max_voices() const;
    bool is_voice_active(VoiceId voice) const;
    // Seconds into its stream (a looping stream wraps); none for a voice that is not active.
    std::optional<double> get_voice_position(VoiceId voice) const;
    int get_active_voice_count() const;

    // Overwrites `out` with the next out.size() / 2 frames and advances every voice that is not paused.
    void mix(std::span<float> out);
    // The voices that finished since the last call, in the order they finished.
    std::vector<FinishedVoice> take_finished_voices();

private:
    // A gain that moves to its target in a straight line over kGainRampFrames, one frame at a time.
    class GainRamp {
    public:
        explicit GainRamp(float gain = 1.0f) : current_(gain), target_(gain) {}
        void set_target(float target);
        float target() const { return target_; }
        bool settled() const { return frames_left_ == 0; }
        float next() {
            if (frames_left_ == 0) return current_;
            current_ = --frames_left_ == 0 ? target_ : current_ + step_;
            return current_;
        }

    private:
        float current_;
        float target_;
        float step_ = 0.0f;
        int frames_left_ = 0;
    };

    struct Bus {
        std::string name;
        float volume_db = 0.0f;
        bool mute = false;
        GainRamp gain;  // to 0 while muted
    };
    struct Voice;

    bool valid_bus(int bus, const char* caller) const;
    static void refresh_gain(Bus& bus);
    // False, with an error, for a volume that is refused.
    static bool usable_volume(float volume_db, const char* caller);
    void apply_settings(Voice& voice, const VoiceSettings& settings) const;
    // Frees a voice for one of `priority`: false when every playing voice outranks it.
    bool steal_voice_for(int priority);
    void limit(std::span<float> out);
    template <typename Voices>
    static auto find_voice_in(Voices& voices, VoiceId voice);
    Voice* find_voice(VoiceId voice);
    const Voice* find_voice(VoiceId voice) const;

    mutable std::mutex mutex_;
    std::vector<Bus> buses_;
    std::vector<Voice> voices_;
    std::vector<FinishedVoice> finished_;
    std::vector<std::vector<float>> bus_buffers_;  // kept between calls so that mixing does not allocate
    int max_voices_ = kDefaultMaxVoices;
    float limiter_envelope_ = 0.0f;
};

}  // namespace engine
