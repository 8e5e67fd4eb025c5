#pragma once
// Ogg Theora videos (.ogv), with an optional Vorbis sound track.
//
// The stream keeps the encoded file in memory; every playback decodes and converts it on a worker thread of its
// own, at most FRAMES_AHEAD frames ahead of the one shown, so the main thread only takes finished pictures as the
// player's time moves on (a 432 × 768 frame takes a few milliseconds to decode and convert: bench/video_bench).
// Frame k is shown from k / fps to (k + 1) / fps; the length is the frame count over the frame rate.
//
// The sound track is the file's first Vorbis stream (AudioStreamOggVorbis::find_track), played from the same bytes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/audio_stream_ogg_vorbis.h"
#include "engine/video/theora_decoder.h"
#include "engine/video/video_stream.h"

namespace engine {

class VideoStreamTheora final : public VideoStream {
public:
    // Null, with an error logged that names the file and says why, when it is missing, not Ogg, has no Theora
    // stream, has damaged headers or holds no frames. A sound track that does not load leaves the video silent
    // (with its own error logged).
    static std::shared_ptr<VideoStreamTheora> load(std::string_view resource_path);
    static std::shared_ptr<VideoStreamTheora> load_from_memory(std::span<const uint8_t> bytes,
                                                                std::string_view name = "<memory>");

    // Frames a playback decodes ahead of the one shown (each a picture of the size asked for).
    static constexpr size_t FRAMES_AHEAD = 4;

    using VideoStream::instantiate_playback;
    std::unique_ptr<VideoPlayback> instantiate_playback(Vector2i picture_size) const override;
    Vector2i get_size() const override { return info_.picture.size; }
    double get_length() const override { return static_cast<double>(frame_count_) / info_.fps(); }
    std::shared_ptr<AudioStream> get_audio() const override { return audio_; }

    const TheoraInfo& get_info() const { return info_; }
    double get_fps() const { return info_.fps(); }
    int64_t get_frame_count() const { return frame_count_; }

private:
    VideoStreamTheora(std::shared_ptr<const std::string> file, std::string name, const TheoraInfo& info,
                      int64_t frame_count, std::shared_ptr<AudioStreamOggVorbis> audio);

    std::shared_ptr<const std::string> file_;
    std::string name_;  // for log lines
    TheoraInfo info_;
    int64_t frame_count_;
    std::shared_ptr<AudioStreamOggVorbis> audio_;
};

}  // namespace engine
