#pragma once
// The null video of headless tests: fake footage that plays for a given time, stalls, or fails to load, on demand.
// Each frame is one flat colour, frame_color(k), so tests can see the picture move on.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/video/video_loader.h"
#include "engine/video/video_stream.h"

namespace engine {

struct FakeVideo {
    double length = 1.0;  // seconds
    Vector2i size{432, 768};
    double fps = 10.0;
    // The footage stops moving here, like a decoder that hangs: the position stays and the video never ends.
    double stall_at = std::numeric_limits<double>::infinity();
    // Loading through ScopedFakeVideos fails, as for a damaged file.
    bool fails_to_load = false;
};

class FakeVideoStream final : public VideoStream {
public:
    // Null, with an error, for a size without area or a frame rate that is not positive.
    static std::shared_ptr<FakeVideoStream> create(const FakeVideo& video);
    // The colour of frame k (from 0), distinct for neighbouring frames.
    static Color frame_color(int64_t frame);

    using VideoStream::instantiate_playback;
    // Its pictures are always of the stream's size.
    std::unique_ptr<VideoPlayback> instantiate_playback(Vector2i picture_size) const override;
    Vector2i get_size() const override { return video_.size; }
    double get_length() const override { return video_.length; }

private:
    explicit FakeVideoStream(const FakeVideo& video) : video_(video) {}

    FakeVideo video_;
};

// While alive, load_video answers a fake made from `video` for every path (or fails, with an error logged, when
// `video` says so), and remembers the paths asked for.
class ScopedFakeVideos {
public:
    explicit ScopedFakeVideos(FakeVideo video = {});

    // What the following loads answer.
    void set_video(const FakeVideo& video) { video_ = video; }
    // Every path load_video was asked for, in order.
    const std::vector<std::string>& get_loaded_paths() const { return loaded_paths_; }

private:
    std::shared_ptr<VideoStream> load(const std::string& path);

    FakeVideo video_;
    std::vector<std::string> loaded_paths_;
    ScopedVideoLoader loader_;  // last: it calls into the members above
};

}  // namespace engine
