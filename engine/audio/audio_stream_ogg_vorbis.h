#pragma once
// Ogg Vorbis sounds (music). The stream keeps the encoded file in memory; every playback decodes it piece by piece
// as the mixer asks for frames, so a long track never exists decoded in full. Mono and stereo files play; the rate
// and channels of the first logical stream hold for the whole file.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/audio_stream.h"

namespace engine {

class AudioStreamOggVorbis final : public AudioStream {
public:
    // Null, with an error logged that names the file, when it is missing, not Ogg Vorbis, or has more than two
    // channels.
    static std::shared_ptr<AudioStreamOggVorbis> load(std::string_view resource_path);
    static std::shared_ptr<AudioStreamOggVorbis> load_from_memory(std::span<const uint8_t> bytes,
                                                                   std::string_view name = "<memory>");

    // Read when a playback starts: a change reaches the next play, not the voices already playing.
    void set_loop(bool loop) { loop_ = loop; }
    bool is_loop() const { return loop_; }

    std::unique_ptr<AudioPlayback> instantiate_playback(double from_seconds) const override;
    int mix_rate() const override { return mix_rate_; }
    int channel_count() const override { return channels_; }
    int64_t length_frames() const override { return length_frames_; }
    bool is_looping() const override { return loop_; }

private:
    AudioStreamOggVorbis(std::shared_ptr<const std::string> file, std::string name, int mix_rate, int channels,
                         int64_t length_frames);

    std::shared_ptr<const std::string> file_;
    std::string name_;  // for log lines
    int mix_rate_;
    int channels_;
    int64_t length_frames_;
    bool loop_ = false;
};

}  // namespace engine
