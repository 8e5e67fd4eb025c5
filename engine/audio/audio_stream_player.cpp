/*
 * Starts, updates and stops mixer voices on behalf of a scene node. The list of voice ids records
 * what is playing: play() appends to it, stop() empties it and voice_finished() takes out single
 * entries. Volume, pitch and bus setters store their value, then push one freshly built settings
 * record to the listed voices. The audio server is looked up at each use and may be null, in which
 * case the values simply wait for the next play.
 */
#include "engine/audio/audio_stream_player.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

AudioStreamPlayer::AudioStreamPlayer(std::string name) : Node(std::move(name)) {}

AudioStreamPlayer::~AudioStreamPlayer() {
    // The voices belong to the mixer, not to this node, so they have to be stopped explicitly.
    stop();
}

void AudioStreamPlayer::set_stream(std::shared_ptr<AudioStream> stream) {
    // Setting the same stream again returns before stop(), so it does not cut off what is playing.
    if (stream == stream_) return;
    stop();
    stream_ = std::move(stream);
}

void AudioStreamPlayer::set_bus(std::string bus) {
    bus_ = std::move(bus);
    update_voices();
}

void AudioStreamPlayer::set_volume_db(float volume_db) {
    // The gain is tested rather than the decibels: −inf dB gives gain 0 and passes, while a finite
    // value whose gain overflows is refused.
    if (!std::isfinite(db_to_linear(volume_db))) {
        log_error(format("AudioStreamPlayer \"%s\": a volume of %g dB is refused.", get_name().c_str(),
                         static_cast<double>(volume_db)));
        return;
    }
    volume_db_ = volume_db;
    update_voices();
}

void AudioStreamPlayer::set_pitch_scale(float pitch_scale) {
    // NaN needs the isfinite() test, because NaN <= 0 is false.
    if (!std::isfinite(pitch_scale) || pitch_scale <= 0.0f) {
        log_error(format("AudioStreamPlayer \"%s\": a pitch scale must be positive, not %g.", get_name().c_str(),
                         static_cast<double>(pitch_scale)));
        return;
    }
    pitch_scale_ = pitch_scale;
    update_voices();
}

void AudioStreamPlayer::set_max_polyphony(int voices) {
    if (voices < 1) {
        log_error(format("AudioStreamPlayer \"%s\": max polyphony must be at least 1, not %d.", get_name().c_str(),
                         voices));
        return;
    }
    max_polyphony_ = voices;
}

VoiceSettings AudioStreamPlayer::voice_settings() const {
    const AudioServer* server = AudioServer::get();
    const int bus = server ? server->mixer().get_bus_index(bus_) : -1;
    // An unknown bus or an absent server yields a negative index, which max() raises to Master.
    // The fourth field holds the voice while the node cannot process.
    return VoiceSettings{std::max(bus, AudioMixer::kMasterBus), volume_db_, pitch_scale_, !can_process(),
                         voice_priority_};
}

void AudioStreamPlayer::update_voices() const {
    AudioServer* server = AudioServer::get();
    if (!server || voices_.empty()) return;
    const VoiceSettings settings = voice_settings();
    for (const VoiceId voice : voices_) server->mixer().update_voice(voice, settings);
}

void AudioStreamPlayer::play(double from_position) {
    AudioServer* server = AudioServer::get();
    const char* problem = !stream_           ? "it has no stream"
                          : !is_inside_tree() ? "it is not inside the scene tree"
                          : !server           ? "no audio server exists"
                                              : nullptr;
    if (problem) {
        log_error(format("AudioStreamPlayer \"%s\" cannot play: %s.", get_name().c_str(), problem));
        return;
    }
    // Created before older voices are stopped, so a stream that gives no playback leaves the
    // current sounds alone.
    std::unique_ptr<AudioPlayback> playback = stream_->instantiate_playback(from_position);
    if (!playback) return;
    AudioMixer& mixer = server->mixer();
    // Makes room for one more voice, oldest first. With 4 voices and a limit lowered to 2, three
    // are stopped and the new one makes two.
    while (static_cast<int>(voices_.size()) >= max_polyphony_) {
        mixer.stop_voice(voices_.front());
        voices_.erase(voices_.begin());
    }
    if (mixer.get_bus_index(bus_) < 0) {
        log_warning(format("AudioStreamPlayer \"%s\": there is no audio bus \"%s\"; it plays on Master.",
                           get_name().c_str(), bus_.c_str()));
    }
    // None when every voice is taken by sounds that matter more.
    if (const VoiceId voice = mixer.start_voice(std::move(playback), voice_settings(), instance_id())) {
        // A false id is not stored, or is_playing() would stay true with no voice left to finish.
        voices_.push_back(voice);
    }
}

void AudioStreamPlayer::stop() {
    if (AudioServer* server = AudioServer::get()) {
        for (const VoiceId voice : voices_) server->mixer().stop_voice(voice);
    }
    // Once the ids are gone, a late voice_finished() for one of them finds nothing and emits
    // nothing.
    voices_.clear();
}

double AudioStreamPlayer::get_playback_position() const {
    const AudioServer* server = AudioServer::get();
    if (voices_.empty() || !server) return 0.0;
    // A voice that just ended waits for its `finished` at the stream's end.
    return server->mixer().get_voice_position(voices_.back()).value_or(stream_ ? stream_->get_length() : 0.0);
}

void AudioStreamPlayer::engine_notification(int what) {
    Node::engine_notification(what);
    switch (what) {
        case NotificationEnterTree:
            if (autoplay_) play();
            break;
        case NotificationExitTree:
            stop();
            break;
        case NotificationPaused:
        case NotificationUnpaused:
            // The hold flag is derived from can_process(), so voices must receive new settings
            // when the pause state changes.
            update_voices();
            break;
        default:
            break;
    }
}

void AudioStreamPlayer::voice_finished(VoiceId voice) {
    const auto found = std::find(voices_.begin(), voices_.end(), voice);
    if (found == voices_.end()) return;  // stopped or restarted meanwhile
    voices_.erase(found);
    // The id is erased before the signal, so a handler sees is_playing() as false and may call
    // play() at once. Of three voices, only the last to end emits.
    if (voices_.empty()) finished.emit();
}

}  // namespace engine
