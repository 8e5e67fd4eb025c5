#include "engine/audio/audio_stream_ogg_vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

const char* vorbis_error_text(long code) {
    switch (code) {
        case OV_EREAD: return "the data cannot be read";
        case OV_ENOTVORBIS: return "it is not Ogg Vorbis";
        case OV_EVERSION: return "its Vorbis version is not supported";
        case OV_EBADHEADER: return "its Vorbis headers are damaged";
        case OV_EFAULT: return "the decoder failed";
        case OV_EBADLINK: return "the stream is damaged";
        case OV_EINVAL: return "the stream cannot be seeked";
        default: return "the decoder failed";
    }
}

// The encoded file, read through vorbisfile's callbacks. Never moves once opened: the decoder keeps a pointer
// to the cursor.
class VorbisFile {
public:
    explicit VorbisFile(std::shared_ptr<const std::string> file) : file_(std::move(file)) {}
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;
    ~VorbisFile() {
        if (open_) ov_clear(&vf_);
    }

    // 0 or a vorbisfile error code.
    int open() {
        const ov_callbacks callbacks{&VorbisFile::read, &VorbisFile::seek, nullptr, &VorbisFile::tell};
        const int result = ov_open_callbacks(this, &vf_, nullptr, 0, callbacks);
        open_ = result == 0;
        return result;
    }

    OggVorbis_File* get() { return &vf_; }

private:
    static size_t read(void* out, size_t size, size_t count, void* source) {
        auto& self = *static_cast<VorbisFile*>(source);
        if (size == 0) return 0;
        const size_t items = std::min(count, (self.file_->size() - self.position_) / size);
        std::memcpy(out, self.file_->data() + self.position_, items * size);
        self.position_ += items * size;
        return items;
    }

    static int seek(void* source, ogg_int64_t offset, int whence) {
        auto& self = *static_cast<VorbisFile*>(source);
        const auto size = static_cast<ogg_int64_t>(self.file_->size());
        ogg_int64_t base = 0;
        if (whence == SEEK_CUR) {
            base = static_cast<ogg_int64_t>(self.position_);
        } else if (whence == SEEK_END) {
            base = size;
        } else if (whence != SEEK_SET) {
            return -1;
        }
        if (offset < -base || offset > size - base) return -1;
        self.position_ = static_cast<size_t>(base + offset);
        return 0;
    }

    static long tell(void* source) { return static_cast<long>(static_cast<VorbisFile*>(source)->position_); }

    std::shared_ptr<const std::string> file_;
    size_t position_ = 0;
    OggVorbis_File vf_{};
    bool open_ = false;
};

class OggVorbisPlayback final : public AudioPlayback {
public:
    OggVorbisPlayback(std::unique_ptr<VorbisFile> file, std::string name, int mix_rate, int64_t length, bool loops,
                      int64_t start_frame)
        : AudioPlayback(mix_rate, length, loops, start_frame), file_(std::move(file)), name_(std::move(name)) {}

    size_t read(std::span<StereoFrame> out) override {
        size_t filled = 0;
        bool decoded_since_rewind = true;
        while (filled < out.size() && !ended_) {
            float** pcm = nullptr;
            int link = 0;
            const long got = ov_read_float(file_->get(), &pcm, static_cast<int>(out.size() - filled), &link);
            if (got > 0) {
                const vorbis_info* info = ov_info(file_->get(), link);
                const int right = info && info->channels > 1 ? 1 : 0;
                for (long i = 0; i < got; ++i) {
                    out[filled++] = {pcm[0][i], pcm[right][i]};
                }
                decoded_since_rewind = true;
            } else if (got == OV_HOLE) {
                continue;  // a gap in the data; decoding goes on after it
            } else if (got == 0 && loops() && decoded_since_rewind) {
                if (ov_pcm_seek(file_->get(), 0) != 0) {
                    end_with_warning("it cannot be rewound to loop");
                }
                decoded_since_rewind = false;
            } else if (got == 0) {
                ended_ = true;
            } else {
                end_with_warning(vorbis_error_text(got));
            }
        }
        return filled;
    }

private:
    // Called on the audio thread; the log is thread-safe.
    void end_with_warning(const char* reason) {
        log_warning(format("The music \"%s\" stops early: %s.", name_.c_str(), reason));
        ended_ = true;
    }

    std::unique_ptr<VorbisFile> file_;
    std::string name_;
    bool ended_ = false;
};

}  // namespace

AudioStreamOggVorbis::AudioStreamOggVorbis(std::shared_ptr<const std::string> file, std::string name,
                                           int mix_rate, int channels, int64_t length_frames)
    : file_(std::move(file)),
      name_(std::move(name)),
      mix_rate_(mix_rate),
      channels_(channels),
      length_frames_(length_frames) {}

std::shared_ptr<AudioStreamOggVorbis> AudioStreamOggVorbis::load(std::string_view resource_path) {
    const ReadResult file = read_resource(resource_path, kSoundFileCap);
    if (!file.ok()) {
        log_error(format("Cannot load the music \"%s\": %s.", std::string(resource_path).c_str(),
                         error_text(file.error)));
        return nullptr;
    }
    auto stream = load_from_memory(std::span(reinterpret_cast<const uint8_t*>(file.data.data()), file.data.size()),
                                   resource_path);
    if (stream) {
        stream->set_resource_path(std::string(resource_path));
    }
    return stream;
}

std::shared_ptr<AudioStreamOggVorbis> AudioStreamOggVorbis::load_from_memory(std::span<const uint8_t> bytes,
                                                                             std::string_view name) {
    auto file = std::make_shared<const std::string>(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    VorbisFile probe(file);
    const auto fail = [&](const char* reason) {
        log_error(format("Cannot load the Ogg Vorbis sound \"%s\": %s.", std::string(name).c_str(), reason));
        return nullptr;
    };
    if (const int opened = probe.open(); opened != 0) {
        return fail(vorbis_error_text(opened));
    }
    const vorbis_info* info = ov_info(probe.get(), -1);
    const ogg_int64_t length = ov_pcm_total(probe.get(), -1);
    if (!info || length < 0) {
        return fail("its length cannot be found");
    }
    if (info->channels < 1 || info->channels > 2) {
        return fail(format("it has %d channels, and only mono or stereo plays", info->channels).c_str());
    }
    if (info->rate <= 0) {
        return fail("its rate is not positive");
    }
    return std::shared_ptr<AudioStreamOggVorbis>(new AudioStreamOggVorbis(
        std::move(file), std::string(name), static_cast<int>(info->rate), info->channels, length));
}

std::unique_ptr<AudioPlayback> AudioStreamOggVorbis::instantiate_playback(double from_seconds) const {
    auto file = std::make_unique<VorbisFile>(file_);
    const int64_t start = start_frame_for(from_seconds);
    const int opened = file->open();
    const int sought = opened == 0 && start > 0 ? ov_pcm_seek(file->get(), start) : 0;
    if (opened != 0 || sought != 0) {
        log_error(format("Cannot play the Ogg Vorbis sound \"%s\": %s.", name_.c_str(),
                         vorbis_error_text(opened != 0 ? opened : sought)));
        return nullptr;
    }
    return std::make_unique<OggVorbisPlayback>(std::move(file), name_, mix_rate_, length_frames_, loop_, start);
}

}  // namespace engine
