#include "engine/video/video_stream_theora.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

// Frame times added up from frame deltas fall a hair short of the frame they mean.
constexpr double kFrameTolerance = 1e-6;

// Decodes and converts frames on its own worker thread, up to a few ahead of the one shown; advance() only takes
// the finished pictures that fell due. It waits only when a frame is due that the worker has not yet finished, so
// that every due picture is shown in order even on a machine too slow to keep up.
class TheoraPlayback final : public VideoPlayback {
public:
    TheoraPlayback(std::unique_ptr<TheoraDecoder> decoder, int64_t frame_count, double length, Vector2i picture_size)
        : fps_(decoder->info().fps()), frame_count_(frame_count), length_(length), picture_size_(picture_size) {
        worker_ = std::thread([this, owned = std::move(decoder)] { decode_ahead(*owned); });
    }

    ~TheoraPlayback() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
        worker_.join();
    }

    double advance(double seconds) override {
        const double reached = std::clamp(seconds, 0.0, length_);
        const auto due = std::min(frame_count_ - 1, static_cast<int64_t>(std::floor(reached * fps_ + kFrameTolerance)));
        std::shared_ptr<const Image> latest;
        {
            std::unique_lock lock(mutex_);
            while (taken_ <= due) {
                ready_.wait(lock, [&] { return !queue_.empty() || ended_; });
                if (queue_.empty()) break;  // the footage ends early
                if (queue_.front()) latest = std::move(queue_.front());
                queue_.pop_front();
                ++taken_;
                room_.notify_one();  // a jump of more frames than the queue holds needs the worker meanwhile
            }
        }
        if (latest) {
            frame_ = std::move(latest);
            ++serial_;
        }
        return reached;
    }

    std::shared_ptr<const Image> get_frame() const override { return frame_; }
    uint64_t get_frame_serial() const override { return serial_; }
    size_t frames_ready() const override {
        const std::lock_guard lock(mutex_);
        return queue_.size();
    }
    void set_picture_size(Vector2i size) override {
        const std::lock_guard lock(mutex_);
        picture_size_ = size;
    }

private:
    // Worker thread. A slot holds the frame's new picture, or null when the frame repeats the one before.
    void decode_ahead(TheoraDecoder& decoder) {
        for (;;) {
            Vector2i size;
            {
                std::unique_lock lock(mutex_);
                room_.wait(lock, [&] { return stopping_ || queue_.size() < VideoStreamTheora::FRAMES_AHEAD; });
                if (stopping_) return;
                size = picture_size_;
            }
            const TheoraDecoder::Step step = decoder.decode_next();
            std::shared_ptr<const Image> picture =
                step == TheoraDecoder::Step::NewPicture ? decoder.picture(size) : nullptr;
            {
                const std::lock_guard lock(mutex_);
                if (step == TheoraDecoder::Step::End) {
                    ended_ = true;
                } else {
                    queue_.push_back(std::move(picture));
                }
            }
            ready_.notify_one();
            if (step == TheoraDecoder::Step::End) return;
        }
    }

    const double fps_;
    const int64_t frame_count_;
    const double length_;

    mutable std::mutex mutex_;
    std::condition_variable ready_;  // a frame was queued or the footage ended
    std::condition_variable room_;   // a frame was taken or the playback is closing
    std::deque<std::shared_ptr<const Image>> queue_;  // frames taken_, taken_ + 1, ...
    int64_t taken_ = 0;
    Vector2i picture_size_;
    bool ended_ = false;
    bool stopping_ = false;
    std::thread worker_;

    std::shared_ptr<const Image> frame_;  // main thread only
    uint64_t serial_ = 0;
};

}  // namespace

VideoStreamTheora::VideoStreamTheora(std::shared_ptr<const std::string> file, std::string name,
                                     const TheoraInfo& info, int64_t frame_count,
                                     std::shared_ptr<AudioStreamOggVorbis> audio)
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

    std::shared_ptr<AudioStreamOggVorbis> audio = AudioStreamOggVorbis::find_track(file, std::string(name));
    return std::shared_ptr<VideoStreamTheora>(
        new VideoStreamTheora(std::move(file), std::string(name), probe->info(), frame_count, std::move(audio)));
}

std::unique_ptr<VideoPlayback> VideoStreamTheora::instantiate_playback(Vector2i picture_size) const {
    std::string error;
    std::unique_ptr<TheoraDecoder> decoder = TheoraDecoder::open(file_, name_, error);
    if (!decoder) {
        log_error(format("Cannot play the video \"%s\": %s.", name_.c_str(), error.c_str()));
        return nullptr;
    }
    return std::make_unique<TheoraPlayback>(std::move(decoder), frame_count_, get_length(), picture_size);
}

}  // namespace engine
