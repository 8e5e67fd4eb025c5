/*
 * Plays made-up footage without any decoder. A load through ScopedFakeVideos notes the path and
 * builds a FakeVideoStream from the current settings. Each playback copies those settings, turns
 * the time it is given into a frame index and paints a new flat image when that index changes.
 */
#include "engine/video/fake_video_stream.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

class FakePlayback final : public VideoPlayback {
public:
    explicit FakePlayback(const FakeVideo& video) : video_(video) {}

    double advance(double seconds) override {
        const double reached = std::min(std::clamp(seconds, 0.0, std::max(video_.length, 0.0)), video_.stall_at);
        // With 1.0 s at 10 fps this is 9, so time 1.0 still shows frame 9, not 10. A length of 0
        // leaves frame 0.
        const auto last = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(video_.length * video_.fps)) - 1);
        // The small addend puts a product such as 2.9999999 on frame 3. Frames stepped over are
        // not painted: a jump from 2 to 5 raises the serial by one.
        const int64_t due = std::min(last, static_cast<int64_t>(std::floor(reached * video_.fps + 1e-6)));
        if (due != shown_) {
            auto image = Image::create(video_.size.x, video_.size.y, Image::Format::RGBA8);
            image->fill(FakeVideoStream::frame_color(due));
            frame_ = std::move(image);
            shown_ = due;
            ++serial_;
        }
        return reached;
    }

    std::shared_ptr<const Image> get_frame() const override { return frame_; }
    uint64_t get_frame_serial() const override { return serial_; }

private:
    FakeVideo video_;
    // Below the index of frame 0, so the first advance paints a picture even at time 0.
    int64_t shown_ = -1;
    std::shared_ptr<const Image> frame_;
    uint64_t serial_ = 0;
};

}  // namespace

std::shared_ptr<FakeVideoStream> FakeVideoStream::create(const FakeVideo& video) {
    // The negated test refuses a NaN rate too.
    if (video.size.x <= 0 || video.size.y <= 0 || !(video.fps > 0.0)) {
        log_error(format("FakeVideoStream: a size of %d x %d at %g fps cannot play.", video.size.x, video.size.y,
                         video.fps));
        return nullptr;
    }
    return std::shared_ptr<FakeVideoStream>(new FakeVideoStream(video));
}

Color FakeVideoStream::frame_color(int64_t frame) {
    // Frame 0 gives 40, 90, 200 out of 255 and frame 1 gives 107, 241, 229. The odd steps take
    // each channel through all 256 values before it repeats.
    const auto channel = [frame](int64_t step, int64_t offset) {
        return static_cast<float>((frame * step + offset) % 256) / 255.0F;
    };
    return {channel(67, 40), channel(151, 90), channel(29, 200), 1.0F};
}

std::unique_ptr<VideoPlayback> FakeVideoStream::instantiate_playback(Vector2i /*picture_size*/) const {
    return std::make_unique<FakePlayback>(video_);
}

ScopedFakeVideos::ScopedFakeVideos(FakeVideo video)
    : video_(video), loader_([this](const std::string& path) { return load(path); }) {}

std::shared_ptr<VideoStream> ScopedFakeVideos::load(const std::string& path) {
    loaded_paths_.push_back(path);
    if (video_.fails_to_load) {
        log_error(format("Cannot load the video \"%s\": the fake video fails on purpose.", path.c_str()));
        return nullptr;
    }
    return FakeVideoStream::create(video_);
}

}  // namespace engine
