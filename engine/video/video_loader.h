#pragma once
// Loading videos by packaged path, with a seam for tests: while a ScopedVideoLoader lives, load_video answers
// through it instead of decoding files (fake_video_stream.h builds one that answers fakes). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/video/video_stream.h"

namespace engine {

// Answers null, after logging why, when the video does not load.
using VideoLoader = std::function<std::shared_ptr<VideoStream>(const std::string& path)>;

// The video at `path` (an Ogg Theora file, VideoStreamTheora::load), or what the innermost ScopedVideoLoader
// answers. Null, with an error logged that names the path, when it does not load.
std::shared_ptr<VideoStream> load_video(std::string_view path);

class ScopedVideoLoader {
public:
    explicit ScopedVideoLoader(VideoLoader loader);
    ~ScopedVideoLoader();
    ScopedVideoLoader(const ScopedVideoLoader&) = delete;
    ScopedVideoLoader& operator=(const ScopedVideoLoader&) = delete;

private:
    friend std::shared_ptr<VideoStream> load_video(std::string_view path);

    VideoLoader loader_;
    ScopedVideoLoader* outer_;
};

}  // namespace engine
