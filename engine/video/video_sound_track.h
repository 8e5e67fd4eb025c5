#pragma once
// The sound track of a video file: its first Vorbis stream, played from the file's bytes.
//
// Every playback reads the file's pages on its own (on the audio thread; the file is shared read-only), keeps those
// of the track and decodes them with libvorbis, so the video's pages may lie anywhere among them. A playback that
// starts past 0 decodes from the start and drops the frames before its start. The track ends at the last granule
// position the file gives it.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_stream.h"

namespace engine {

class VideoSoundTrack final : public AudioStream {
public:
    // The track of `file`; null when the file has none, or, with an error logged that names the file, when its
    // headers are damaged, it has more than two channels or it holds no sound.
    static std::shared_ptr<VideoSoundTrack> find(std::shared_ptr<const std::string> file, const std::string& name);

    std::unique_ptr<AudioPlayback> instantiate_playback(double from_seconds) const override;
    int mix_rate() const override { return mix_rate_; }
    int channel_count() const override { return channels_; }
    int64_t length_frames() const override { return length_frames_; }

private:
    VideoSoundTrack(std::shared_ptr<const std::string> file, std::string name, int mix_rate, int channels,
                    int64_t length_frames);

    std::shared_ptr<const std::string> file_;
    std::string name_;  // for log lines
    int mix_rate_;
    int channels_;
    int64_t length_frames_;
};

}  // namespace engine
