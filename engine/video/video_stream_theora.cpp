#include "engine/video/video_stream_theora.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

// Frame times added up from frame deltas fall a hair short of the frame they mean.
constexpr double kFrameTolerance = 1e-6;

class TheoraPlayback final : public VideoPlayback {
public:
    TheoraPlayback(std::unique_ptr<TheoraDecoder> decoder, int64_t frame_count, double length)
        : decoder_(std::move(decoder)), frame_count_(frame_count), length_(length) {}

    double advance(double seconds) override {
        const double reached = std::clamp(seconds, 0.0, length_);
        const auto due = std::min(frame_count_ - 1,
                                  static_cast<int64_t>(std::floor(reached * decoder_->info().fps() + kFrameTolerance)));
        bool changed = false;
        while (decoder_->frames_read() <= due) {
            const TheoraDecoder::Step step = decoder_->decode_next();
            if (step == TheoraDecoder::Step::End) break;
            changed = changed || step == TheoraDecoder::Step::NewPicture;
        }
        if (changed) {
            if (std::shared_ptr<Image> picture = decoder_->picture()) {
                frame_ = std::move(picture);
                ++serial_;
            }
        }
        return reached;
    }

    std::shared_ptr<const Image> get_frame() const override { return frame_; }
    uint64_t get_frame_serial() const override { return serial_; }

private:
    std::unique_ptr<TheoraDecoder> decoder_;
    int64_t frame_count_;
    double length_;
    std::shared_ptr<const Image> frame_;
    uint64_t serial_ = 0;
};

}  // namespace

VideoStreamTheora::VideoStreamTheora(std::shared_ptr<const std::string> file, std::string name,
                                     const TheoraInfo& info, int64_t frame_count,
                                     std::shared_ptr<VideoSoundTrack> audio)
    : file_(std::move(file)),
      name_(std::move(name)),
      info_(info),
      frame_count_(frame_count),
      audio_(std::move(audio)) {}

std::shared_ptr<VideoStreamTheora> VideoStreamTheora::load(std::string_view resource_path) {
    const ReadResult file = read_resource(resource_path, kVideoFileCap);
    if (!file.ok()) {
        log_error(format("Cannot load the video \"%s\": %s.", std::string(resource_path).c_str(),
                         error_text(file.error)));
        return nullptr;
    }
    auto stream = load_from_memory(std::span(reinterpret_cast<const uint8_t*>(file.data.data()), file.data.size()),
                                   resource_path);
    if (stream) stream->set_resource_path(std::string(resource_path));
    return stream;
}

std::shared_ptr<VideoStreamTheora> VideoStreamTheora::load_from_memory(std::span<const uint8_t> bytes,
                                                                       std::string_view name) {
    auto file = std::make_shared<const std::string>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto fail = [&](const std::string& reason) {
        log_error(format("Cannot load the video \"%s\": %s.", std::string(name).c_str(), reason.c_str()));
        return nullptr;
    };
    std::string error;
    const std::unique_ptr<TheoraDecoder> probe = TheoraDecoder::open(file, std::string(name), error);
    if (!probe) return fail(error);
    const int64_t frame_count = probe->count_remaining_frames();
    if (frame_count == 0) return fail("it holds no video frames");

    std::shared_ptr<VideoSoundTrack> audio = VideoSoundTrack::find(file, std::string(name));
    return std::shared_ptr<VideoStreamTheora>(
        new VideoStreamTheora(std::move(file), std::string(name), probe->info(), frame_count, std::move(audio)));
}

std::unique_ptr<VideoPlayback> VideoStreamTheora::instantiate_playback() const {
    std::string error;
    std::unique_ptr<TheoraDecoder> decoder = TheoraDecoder::open(file_, name_, error);
    if (!decoder) {
        log_error(format("Cannot play the video \"%s\": %s.", name_.c_str(), error.c_str()));
        return nullptr;
    }
    return std::make_unique<TheoraPlayback>(std::move(decoder), frame_count_, get_length());
}

}  // namespace engine
