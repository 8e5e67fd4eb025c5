/*
 * Turns WAV files or raw 16-bit samples into immutable PCM and hands out playbacks that read it.
 * WAV bytes pass through a chunk walk, then a format check, then one decoding into a sample
 * vector, so playing needs no further parsing. The stream and its playbacks share that vector, and
 * a playback adds just its own frame position, so several can read the same sound at once. Input
 * that fails a check is logged and gives null.
 */
#include "engine/audio/audio_stream.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/binary_reader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

// −32768 becomes exactly −1.0 and 32767 about 0.99997, so a decoded sample stays within [−1, 1).
constexpr float kSampleScale = 1.0f / 32768.0f;
constexpr uint32_t kMinWavRate = 1000;
constexpr uint32_t kMaxWavRate = 384000;

// Built from single bytes, so neither the host's byte order nor alignment matters. FF FF gives
// 65535, which the last cast turns into −1.
int16_t int16_at(const uint8_t* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

// The casts to unsigned char stop bytes from 0x80 up from sign-extending over the other half: 44
// AC must give 0xAC44, 44100. There is no bounds check, so the caller has to know that offset + 1
// is inside.
uint16_t u16_at(std::string_view bytes, size_t offset) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                 (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

uint32_t u32_at(std::string_view bytes, size_t offset) {
    return uint32_t{u16_at(bytes, offset)} | (uint32_t{u16_at(bytes, offset + 2)} << 16);
}

std::vector<int16_t> decode_pcm16(std::span<const uint8_t> bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = int16_at(bytes.data() + 2 * i);
    }
    return samples;
}

class SamplePlayback final : public AudioPlayback {
public:
    // The base class is initialised before the members, so the sample count is read before
    // `samples` is moved away.
    SamplePlayback(std::shared_ptr<const std::vector<int16_t>> samples, int channels, int mix_rate,
                   int64_t start_frame)
        : AudioPlayback(mix_rate, static_cast<int64_t>(samples->size()) / channels, false, start_frame),
          samples_(std::move(samples)),
          channels_(channels),
          next_frame_(start_frame) {}

    size_t read(std::span<StereoFrame> out) override {
        // A start at the very end leaves 0 frames. With 1000 frames and next_frame_ at 900, a
        // request for 256 gives 100 and the next one 0.
        const auto available = static_cast<size_t>(std::max<int64_t>(length_frames() - next_frame_, 0));
        const size_t count = std::min(out.size(), available);
        // Positions count frames while the vector counts samples: frame 100 of a stereo sound
        // begins at sample 200.
        const int16_t* source = samples_->data() + next_frame_ * channels_;
        for (size_t i = 0; i < count; ++i, source += channels_) {
            const float left = static_cast<float>(source[0]) * kSampleScale;
            const float right = channels_ == 2 ? static_cast<float>(source[1]) * kSampleScale : left;
            out[i] = {left, right};
        }
        next_frame_ += static_cast<int64_t>(count);
        return count;
    }

private:
    std::shared_ptr<const std::vector<int16_t>> samples_;
    int channels_;
    int64_t next_frame_;
};

struct WavFormat {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
};

// Walks the RIFF chunks for "fmt " and "data"; any other chunk is skipped. The error is empty on success.
struct WavChunks {
    std::optional<WavFormat> format;
    // A view into the caller's bytes, usable only as long as they are; decode_pcm16 makes the
    // lasting copy.
    std::optional<std::string_view> data;
    std::string error;
};

WavChunks find_wav_chunks(std::string_view file) {
    WavChunks found;
    BinaryReader reader(file);
    const auto riff = reader.read_bytes(4);
    // The size has to be present but its value is not used: the walk below goes by the bytes
    // really there.
    const auto riff_size = reader.read_u32_le();
    const auto wave = reader.read_bytes(4);
    if (!riff || *riff != "RIFF" || !riff_size || !wave || *wave != "WAVE") {
        found.error = "it is not a RIFF WAVE file";
        return found;
    }
    // A chunk header takes 8 bytes, so both reads below succeed and can be dereferenced. A shorter
    // tail is ignored.
    while (reader.remaining() >= 8) {
        const std::string_view id = *reader.read_bytes(4);
        const uint32_t size = *reader.read_u32_le();
        const auto body = reader.read_bytes(size);
        if (!body) {
            found.error = format("its \"%s\" chunk runs past the end of the file", std::string(id).c_str());
            return found;
        }
        // A 5-byte body is followed by one padding byte. The min lets a last odd chunk without its
        // padding end the walk at the file's end instead of seeking beyond it.
        reader.seek(std::min(reader.position() + size % 2, reader.size()));  // chunks are padded to even sizes
        if (id == "fmt ") {
            // The last field read lies at offset 14 and is 2 bytes long, so 16 bytes cover every
            // access below.
            if (size < 16) {
                found.error = "its format chunk is too short";
                return found;
            }
            found.format = WavFormat{u16_at(*body, 0), u16_at(*body, 2), u32_at(*body, 4), u16_at(*body, 14)};
        } else if (id == "data" && !found.data) {
            found.data = body;
        }
    }
    // Checked after the walk because the two chunks are accepted in either order.
    if (!found.format) {
        found.error = "it has no format chunk";
    } else if (!found.data) {
        found.error = "it has no data chunk";
    }
    return found;
}

}  // namespace

int64_t AudioStream::start_frame_for(double seconds) const {
    const int64_t length = length_frames();
    // An empty sound must leave here, since the looping case would divide by zero. NaN and
    // infinities start at the beginning.
    if (!std::isfinite(seconds) || seconds <= 0.0 || length == 0) {
        return 0;
    }
    const auto frame = static_cast<int64_t>(std::floor(seconds * mix_rate()));
    // With 44100 frames at 22050 Hz, 2.5 seconds is frame 55125: a looping stream starts at 11025,
    // another at 44100, its end.
    return is_looping() ? frame % length : std::min(frame, length);
}

AudioStreamSample::AudioStreamSample(int mix_rate, int channels, std::vector<int16_t> samples)
    : mix_rate_(mix_rate),
      channels_(channels),
      samples_(std::make_shared<const std::vector<int16_t>>(std::move(samples))) {}

std::shared_ptr<AudioStreamSample> AudioStreamSample::load_wav(std::string_view resource_path) {
    const ReadResult file = read_resource(resource_path, kSoundFileCap);
    if (!file.ok()) {
        log_error(format("Cannot load the sound \"%s\": %s.", std::string(resource_path).c_str(),
                         error_text(file.error)));
        return nullptr;
    }
    auto stream = load_wav_from_memory(
        std::span(reinterpret_cast<const uint8_t*>(file.data.data()), file.data.size()), resource_path);
    if (stream) {
        stream->set_resource_path(std::string(resource_path));
    }
    return stream;
}

std::shared_ptr<AudioStreamSample> AudioStreamSample::load_wav_from_memory(std::span<const uint8_t> bytes,
                                                                           std::string_view name) {
    const WavChunks chunks =
        find_wav_chunks(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::string error = chunks.error;
    // An empty error means that both chunks were found, which makes the dereferences here and
    // below valid.
    if (error.empty()) {
        const WavFormat& wav = *chunks.format;
        if (wav.tag != 1 || wav.bits != 16 || (wav.channels != 1 && wav.channels != 2)) {
            error = format("it holds format %u with %u bits and %u channels, and only 16-bit PCM in mono or stereo "
                           "plays",
                           wav.tag, wav.bits, wav.channels);
        } else if (wav.rate < kMinWavRate || wav.rate > kMaxWavRate) {
            error = format("its rate of %u Hz is outside %u..%u Hz", wav.rate, kMinWavRate, kMaxWavRate);
        }
    }
    if (!error.empty()) {
        log_error(format("Cannot load the WAV sound \"%s\": %s.", std::string(name).c_str(), error.c_str()));
        return nullptr;
    }
    const WavFormat& wav = *chunks.format;
    const std::string_view data = *chunks.data;
    // A trailing partial frame is not a sound.
    const size_t frame_bytes = size_t{2} * wav.channels;
    // Stereo frames are 4 bytes, so 10 bytes of data are cut to 8.
    const size_t whole = data.size() / frame_bytes * frame_bytes;
    return std::shared_ptr<AudioStreamSample>(new AudioStreamSample(
        static_cast<int>(wav.rate), wav.channels,
        decode_pcm16(std::span(reinterpret_cast<const uint8_t*>(data.data()), whole))));
}

std::shared_ptr<AudioStreamSample> AudioStreamSample::from_pcm16(std::span<const uint8_t> bytes) {
    // Unlike the WAV path, which trims an incomplete frame, this one refuses the whole input.
    if (bytes.size() % 2 != 0) {
        log_error(format("A generated sound needs whole 16-bit samples, but it was given %zu bytes.", bytes.size()));
        return nullptr;
    }
    return std::shared_ptr<AudioStreamSample>(new AudioStreamSample(kGeneratedMixRate, 1, decode_pcm16(bytes)));
}

int64_t AudioStreamSample::length_frames() const {
    return static_cast<int64_t>(samples_->size()) / channels_;
}

std::unique_ptr<AudioPlayback> AudioStreamSample::instantiate_playback(double from_seconds) const {
    return std::make_unique<SamplePlayback>(samples_, channels_, mix_rate_, start_frame_for(from_seconds));
}

}  // namespace engine
