#pragma once
// AudioStreamPlayer: a node that plays a stream on a bus of the audio server.
//
// - Plays only inside the scene tree; leaving the tree stops it (also when it is moved to another parent).
// - Voices: each play starts a voice, up to max_polyphony at once; a play beyond that restarts the oldest voice,
//   so at 1 a new play restarts the sound. Volume, pitch and bus changes reach the voices already playing.
// - Pause follows the node's process mode: while it cannot process (a pausable player in a paused tree, a
//   disabled one) its voices hold their place and are silent; a player under an Always node keeps playing.
// - `finished` is emitted on the main thread, by AudioServer::update, when the last playing voice reaches the
//   end of a stream that does not loop. stop() and restarts never emit it.
// - The bus is named; a name that no bus has plays on Master, with a warning at each play.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_stream.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"

namespace engine {

class AudioStreamPlayer : public Node {
public:
    explicit AudioStreamPlayer(std::string name = "AudioStreamPlayer");
    ~AudioStreamPlayer() override;

    // A new stream stops the old one's voices.
    void set_stream(std::shared_ptr<AudioStream> stream);
    const std::shared_ptr<AudioStream>& get_stream() const { return stream_; }
    void set_bus(std::string bus);
    const std::string& get_bus() const { return bus_; }
    // A volume whose gain is not finite (NaN, +inf) is refused with an error; −inf dB is silence.
    void set_volume_db(float volume_db);
    float get_volume_db() const { return volume_db_; }
    // Which voices win when the mixer runs out of them (see AudioMixer); reaches the next play.
    void set_voice_priority(int priority) { voice_priority_ = priority; }
    // Positive and finite; other values are refused with an error.
    void set_pitch_scale(float pitch_scale);
    float get_pitch_scale() const { return pitch_scale_; }
    // At least 1; other values are refused with an error. A lower limit reaches the next play.
    void set_max_polyphony(int voices);
    int get_max_polyphony() const { return max_polyphony_; }
    // Plays from the start whenever it enters the tree.
    void set_autoplay(bool autoplay) { autoplay_ = autoplay; }

    // From `from_position` seconds into the stream. Logs an error and plays nothing without a stream, outside
    // the tree, or without an audio server.
    void play(double from_position = 0.0);
    void stop();
    // From a play until stop() or `finished`.
    bool is_playing() const { return !voices_.empty(); }
    // Seconds into the stream of the newest voice; 0 when not playing.
    double get_playback_position() const;

    Signal<> finished;

protected:
    void engine_notification(int what) override;

private:
    friend class AudioServer;

    VoiceSettings voice_settings() const;
    void update_voices() const;
    void voice_finished(VoiceId voice);

    std::shared_ptr<AudioStream> stream_;
    std::string bus_ = "Master";
    float volume_db_ = 0.0f;
    float pitch_scale_ = 1.0f;
    int max_polyphony_ = 1;
    int voice_priority_ = 0;
    bool autoplay_ = false;
    std::vector<VoiceId> voices_;  // oldest first
};

}  // namespace engine
