/*
 * Mixes playing voices into one stereo stream: each voice is resampled and added to its bus's
 * buffer, the buses are summed into the master, and a limiter holds the peaks down. Callers start,
 * change and stop voices by id while a device calls `mix`, possibly on another thread, so one
 * mutex guards buses, voices, limits and the finished list. Private helpers expect that mutex to
 * be held already. Voices that end or are displaced are queued until `take_finished_voices`
 * collects them. Gain changes are ramped over a number of frames, since a sudden jump would click.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

// Frames a voice pulls from its playback at a time.
constexpr size_t kPullFrames = 512;

// Atomic because `start_voice` takes an id before it locks. Counting starts at 1, which leaves 0
// free to mean "no voice".
std::atomic<VoiceId> next_voice_id{1};

}  // namespace

// 0 dB gives 1, 20 dB gives 10, and minus infinity gives 0, which is silence.
float db_to_linear(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// Zero gives minus infinity and a negative gain gives NaN.
float linear_to_db(float linear) {
    return 20.0f * std::log10(linear);
}

// A new target in mid-ramp starts a full-length ramp from the gain reached so far, so the level
// never jumps. Repeating the same target leaves a running ramp alone.
void AudioMixer::GainRamp::set_target(float target) {
    if (target == target_) return;
    target_ = target;
    frames_left_ = kGainRampFrames;
    step_ = (target_ - current_) / static_cast<float>(kGainRampFrames);
}

// Resampling state: the output lies `phase` of the way from `current` (frame `advanced` of the playback) to
// `next`. Past the last frame `next` is silence, so the tail fades out over one frame instead of clicking.
struct AudioMixer::Voice {
    VoiceId id = 0;
    uint64_t tag = 0;
    std::unique_ptr<AudioPlayback> playback;
    std::vector<StereoFrame> pulled;
    size_t pulled_at = 0;
    size_t pulled_count = 0;

    StereoFrame current;
    StereoFrame next;
    bool has_current = false;
    bool has_next = false;
    double phase = 0.0;
    // Counts the playback's own frames, not output frames, and leaves out those pulled ahead but
    // not yet reached.
    int64_t advanced = 0;

    int bus = kMasterBus;
    GainRamp gain;
    // Playback frames per output frame: 0.5 plays each source frame over two output frames, 2.0
    // passes two per output frame.
    double step = 1.0;
    bool paused = false;
    int priority = 0;
    bool stolen = false;  // fading out, then gone; already reported as finished

    // Refills the buffer once it is used up; a read of zero frames means the end.
    bool pull(StereoFrame& frame) {
        if (pulled_at == pulled_count) {
            pulled_count = playback->read(pulled);
            pulled_at = 0;
            if (pulled_count == 0) return false;
        }
        frame = pulled[pulled_at++];
        return true;
    }

    // Has to run before the first mix, as it sizes the buffer that `pull` reads into. An empty
    // playback leaves `has_current` false, and the first mix that reaches the voice reports it
    // finished.
    void begin() {
        pulled.resize(kPullFrames);
        has_current = pull(current);
        has_next = has_current && pull(next);
    }

    void advance() {
        current = has_next ? next : StereoFrame{};
        has_current = has_next;
        ++advanced;
        has_next = has_current && pull(next);
        if (!has_next) next = {};
    }

    // Adds its frames to `out` (interleaved stereo); true once it has played its last frame, or faded out.
    bool mix_into(std::span<float> out) {
        for (size_t i = 0; i + 1 < out.size() && has_current; i += 2) {
            const auto t = static_cast<float>(phase);
            const float g = gain.next();
            out[i] += (current.left + (next.left - current.left) * t) * g;
            out[i + 1] += (current.right + (next.right - current.right) * t) * g;
            if (stolen && gain.settled()) return true;
            phase += step;
            // A step above 1 can cross several source frames at once: phase 0.5 with step 2.0
            // becomes 2.5, which advances twice and leaves 0.5.
            while (phase >= 1.0 && has_current) {
                phase -= 1.0;
                advance();
            }
        }
        return !has_current;
    }

    double position_seconds() const {
        double frames = static_cast<double>(playback->start_frame() + advanced) + phase;
        const auto length = static_cast<double>(playback->length_frames());
        // `advanced` keeps growing through the loops, so it is wrapped here: 66150 frames into a
        // loop of 44100 is frame 22050, or 0.5 s at 44100 Hz.
        if (playback->loops() && length > 0.0) frames = std::fmod(frames, length);
        return frames / playback->mix_rate();
    }
};

// The master bus exists from the start. `bus_buffers_` runs parallel to `buses_`, so both must
// grow together.
AudioMixer::AudioMixer() {
    buses_.push_back(Bus{"Master", 0.0f, false, GainRamp()});
    bus_buffers_.resize(1);
}

// Defined here because destroying the voices needs the complete `Voice` type.
AudioMixer::~AudioMixer() = default;

int AudioMixer::add_bus(std::string_view name) {
    const std::lock_guard lock(mutex_);
    const bool taken = std::any_of(buses_.begin(), buses_.end(), [&](const Bus& bus) { return bus.name == name; });
    if (name.empty() || taken) {
        log_error(format("Cannot add the audio bus \"%s\": %s.", std::string(name).c_str(),
                         name.empty() ? "a bus needs a name" : "a bus of that name exists"));
        return -1;
    }
    buses_.push_back(Bus{std::string(name), 0.0f, false, GainRamp()});
    // Left empty: `mix` sizes the buffers at each call.
    bus_buffers_.emplace_back();
    return static_cast<int>(buses_.size()) - 1;
}

int AudioMixer::get_bus_count() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(buses_.size());
}

int AudioMixer::get_bus_index(std::string_view name) const {
    const std::lock_guard lock(mutex_);
    for (size_t i = 0; i < buses_.size(); ++i) {
        if (buses_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::string AudioMixer::get_bus_name(int bus) const {
    const std::lock_guard lock(mutex_);
    return bus >= 0 && bus < static_cast<int>(buses_.size()) ? buses_[bus].name : std::string();
}

bool AudioMixer::valid_bus(int bus, const char* caller) const {
    if (bus >= 0 && bus < static_cast<int>(buses_.size())) return true;
    log_error(format("AudioMixer::%s: there is no bus %d (there are %zu).", caller, bus, buses_.size()));
    return false;
}

void AudioMixer::refresh_gain(Bus& bus) {
    // Mute only changes the target and keeps `volume_db`, so unmuting ramps back to the volume set
    // before or during the mute.
    bus.gain.set_target(bus.mute ? 0.0f : db_to_linear(bus.volume_db));
}

bool AudioMixer::usable_volume(float volume_db, const char* caller) {
    // Tests the linear gain, not the decibels: minus infinity passes as silence, while NaN and
    // volumes that overflow a float, such as 1000 dB, are refused.
    if (std::isfinite(db_to_linear(volume_db))) return true;
    log_error(format("AudioMixer::%s: a volume of %g dB is refused.", caller, static_cast<double>(volume_db)));
    return false;
}

void AudioMixer::set_bus_volume_db(int bus, float volume_db) {
    const std::lock_guard lock(mutex_);
    if (!valid_bus(bus, "set_bus_volume_db") || !usable_volume(volume_db, "set_bus_volume_db")) return;
    buses_[bus].volume_db = volume_db;
    refresh_gain(buses_[bus]);
}

float AudioMixer::get_bus_volume_db(int bus) const {
    const std::lock_guard lock(mutex_);
    return valid_bus(bus, "get_bus_volume_db") ? buses_[bus].volume_db : 0.0f;
}

void AudioMixer::set_bus_mute(int bus, bool mute) {
    const std::lock_guard lock(mutex_);
    if (!valid_bus(bus, "set_bus_mute")) return;
    buses_[bus].mute = mute;
    refresh_gain(buses_[bus]);
}

bool AudioMixer::is_bus_mute(int bus) const {
    const std::lock_guard lock(mutex_);
    return valid_bus(bus, "is_bus_mute") && buses_[bus].mute;
}

// Replaces bad values instead of failing: an unknown bus becomes the master, an unusable pitch
// becomes 1, and an unusable volume keeps the present gain.
void AudioMixer::apply_settings(Voice& voice, const VoiceSettings& settings) const {
    const bool bus_ok = settings.bus >= 0 && settings.bus < static_cast<int>(buses_.size());
    const bool pitch_ok = std::isfinite(settings.pitch_scale) && settings.pitch_scale > 0.0f;
    voice.bus = bus_ok ? settings.bus : kMasterBus;
    if (usable_volume(settings.volume_db, "update_voice")) voice.gain.set_target(db_to_linear(settings.volume_db));
    // A 22050 Hz playback at pitch 2 steps by 22050 * 2 / 44100 = 1.0.
    voice.step = static_cast<double>(voice.playback->mix_rate()) * (pitch_ok ? settings.pitch_scale : 1.0f) /
                 kMixRate;
    voice.paused = settings.paused;
    voice.priority = settings.priority;
}

VoiceId AudioMixer::start_voice(std::unique_ptr<AudioPlayback> playback, const VoiceSettings& settings,
                                uint64_t tag) {
    if (!playback || !usable_volume(settings.volume_db, "start_voice")) return 0;
    Voice voice;
    voice.id = next_voice_id.fetch_add(1);
    voice.tag = tag;
    voice.playback = std::move(playback);
    // Built at its target, so a new voice starts at full level without a fade-in, and
    // `apply_settings` then finds nothing to ramp.
    voice.gain = GainRamp(db_to_linear(settings.volume_db));
    voice.begin();  // the first read may decode: done before taking the lock
    const std::lock_guard lock(mutex_);
    if (!steal_voice_for(settings.priority)) return 0;  // the playback is freed after the lock is released
    apply_settings(voice, settings);
    voices_.push_back(std::move(voice));
    return voices_.back().id;
}

// Makes room for one voice, or returns false when all that play outrank the newcomer. On equal
// priority the newcomer wins: with a limit of 3 and priorities 1, 0, 0, a new 0 displaces the
// second voice, and a new -1 is refused.
bool AudioMixer::steal_voice_for(int priority) {
    Voice* weakest = nullptr;
    int playing = 0;
    for (Voice& voice : voices_) {
        if (voice.stolen) continue;
        ++playing;
        // Ids grow with age: the first of the lowest priority is the oldest.
        if (!weakest || voice.priority < weakest->priority) weakest = &voice;
    }
    if (playing < max_voices_) return true;
    // `weakest` is set here: the limit is at least 1, so reaching it means at least one voice was
    // seen.
    if (weakest->priority > priority) return false;
    weakest->stolen = true;
    weakest->gain.set_target(0.0f);
    // Reported at once, although the voice stays in `voices_` until `mix` has faded it out.
    finished_.push_back({weakest->id, weakest->tag});
    return true;
}

void AudioMixer::set_max_voices(int voices) {
    const std::lock_guard lock(mutex_);
    if (voices < 1) {
        log_error(format("AudioMixer::set_max_voices: at least 1 voice, not %d.", voices));
        return;
    }
    // Read at the next `start_voice`; voices already playing are left alone.
    max_voices_ = voices;
}

int AudioMixer::get_max_voices() const {
    const std::lock_guard lock(mutex_);
    return max_voices_;
}

template <typename Voices>
auto AudioMixer::find_voice_in(Voices& voices, VoiceId voice) {
    return std::find_if(voices.begin(), voices.end(), [&](const Voice& v) { return v.id == voice; });
}

// Hides stolen voices, so no update can raise a gain that is fading to zero. The pointer holds
// only while the mutex does, since adding or erasing voices can move them.
AudioMixer::Voice* AudioMixer::find_voice(VoiceId voice) {
    const auto found = find_voice_in(voices_, voice);
    return found != voices_.end() && !found->stolen ? &*found : nullptr;
}

const AudioMixer::Voice* AudioMixer::find_voice(VoiceId voice) const {
    const auto found = find_voice_in(voices_, voice);
    return found != voices_.end() && !found->stolen ? &*found : nullptr;
}

// Cuts the voice off without a fade and without an entry in the finished list.
void AudioMixer::stop_voice(VoiceId voice) {
    std::unique_ptr<AudioPlayback> stopped;  // freed after the lock is released
    const std::lock_guard lock(mutex_);
    const auto found = find_voice_in(voices_, voice);
    if (found != voices_.end() && !found->stolen) {
        stopped = std::move(found->playback);
        voices_.erase(found);
    }
}

void AudioMixer::update_voice(VoiceId voice, const VoiceSettings& settings) {
    const std::lock_guard lock(mutex_);
    if (Voice* found = find_voice(voice)) apply_settings(*found, settings);
}

bool AudioMixer::is_voice_active(VoiceId voice) const {
    const std::lock_guard lock(mutex_);
    return find_voice(voice) != nullptr;
}

std::optional<double> AudioMixer::get_voice_position(VoiceId voice) const {
    const std::lock_guard lock(mutex_);
    const Voice* found = find_voice(voice);
    return found ? std::optional(found->position_seconds()) : std::nullopt;
}

int AudioMixer::get_active_voice_count() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.stolen; }));
}

void AudioMixer::mix(std::span<float> out) {
    const std::lock_guard lock(mutex_);
    for (std::vector<float>& buffer : bus_buffers_) buffer.assign(out.size(), 0.0f);
    bool any_finished = false;
    for (Voice& voice : voices_) {
        // A stolen voice is mixed even when paused, or its fade would never end and it would never
        // be removed.
        if (voice.paused && !voice.stolen) continue;
        if (voice.mix_into(bus_buffers_[voice.bus])) {
            if (!voice.stolen) finished_.push_back({voice.id, voice.tag});
            // A faded-out voice may still have frames left; clearing this marks it for the removal
            // below.
            voice.has_current = false;
            any_finished = true;
        }
    }
    if (any_finished) {
        // A paused voice with an empty playback also has no current frame, but it has not been
        // reported yet, so it stays until it is resumed.
        std::erase_if(voices_, [](const Voice& voice) { return !voice.has_current && (!voice.paused || voice.stolen); });
    }

    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        float left = bus_buffers_[kMasterBus][i];
        float right = bus_buffers_[kMasterBus][i + 1];
        for (size_t bus = 1; bus < buses_.size(); ++bus) {
            // Taken once per frame and shared by both channels, so ramps run at the same pace with
            // or without voices on the bus.
            const float gain = buses_[bus].gain.next();
            left += bus_buffers_[bus][i] * gain;
            right += bus_buffers_[bus][i + 1] * gain;
        }
        const float master_gain = buses_[kMasterBus].gain.next();
        out[i] = left * master_gain;
        out[i + 1] = right * master_gain;
    }
    limit(out);
}

// The envelope jumps to a louder peak at once and then decays, to about 37% after
// `kLimiterReleaseSeconds`. It carries over between calls, so the gain recovers smoothly across
// blocks.
void AudioMixer::limit(std::span<float> out) {
    static const float release = std::exp(-1.0f / (kLimiterReleaseSeconds * static_cast<float>(kMixRate)));
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        const float peak = std::fmax(std::fabs(out[i]), std::fabs(out[i + 1]));
        // `fmax` ignores a NaN operand, so a NaN sample cannot lodge in the envelope.
        limiter_envelope_ = std::fmax(peak, limiter_envelope_ * release);
        if (limiter_envelope_ <= kLimiterCeiling) continue;
        // The envelope is never below the peak, so the result stays within the ceiling: a peak of
        // twice the ceiling is halved. One gain for both channels keeps the stereo balance.
        const float gain = kLimiterCeiling / limiter_envelope_;
        out[i] *= gain;
        out[i + 1] *= gain;
    }
}

std::vector<FinishedVoice> AudioMixer::take_finished_voices() {
    const std::lock_guard lock(mutex_);
    // Empties the list while handing it over, so each finished voice is delivered once and the
    // caller can act on it without the lock.
    return std::exchange(finished_, {});
}

}  // namespace engine
