#pragma once
// Ogg Vorbis sounds: music files, and the sound tracks of videos. The stream keeps the encoded file in memory; every
// playback decodes it piece by piece as the mixer asks for frames (on the audio thread; the file is shared
// read-only), so a long track never exists decoded in full. Mono and stereo play.
//
// - A music file is one Vorbis stream, or several chained; the rate and channels of the first hold for the whole.
// - A sound track is the first Vorbis stream among an Ogg file's others (a video's pictures), whose pages may lie
//   anywhere among theirs. Its playback keeps only its own pages, starts past 0 by decoding from the start and
//   dropping the frames before, ends at the last granule position the file gives it, and plays once.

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
    // The sound track of `file`; null when the file has none, or, with an error logged that names the file, when
    // its headers are damaged, it has more than two channels or it holds no sound.
    static std::shared_ptr<AudioStreamOggVorbis> find_track(std::shared_ptr<const std::string> file,
                                                            const std::string& name);

    // Read when a playback starts: a change reaches the next play, not the voices already playing. A sound track
    // never loops.
    void set_loop(bool loop) { loop_ = loop; }

    std::unique_ptr<AudioPlayback> instantiate_playback(double from_seconds) const override;
    int mix_rate() const override { return mix_rate_; }
    int channel_count() const override { return channels_; }
    int64_t length_frames() const override { return length_frames_; }
    bool is_looping() const override { return loop_ && source_ == Source::WholeFile; }

private:
    enum class Source { WholeFile, TrackAmongStreams };

    AudioStreamOggVorbis(std::shared_ptr<const std::string> file, std::string name, int mix_rate, int channels,
                         int64_t length_frames, Source source);
    std::unique_ptr<AudioPlayback> instantiate_track_playback(double from_seconds) const;

    std::shared_ptr<const std::string> file_;
    std::string name_;  // for log lines
    int mix_rate_;
    int channels_;
    int64_t length_frames_;
    Source source_;
    bool loop_ = false;
};

}  // namespace engine
