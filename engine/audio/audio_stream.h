#pragma once
// Sound sources. An AudioStream is an immutable, shareable description of a sound (its samples or its encoded
// file); each voice that plays it gets its own AudioPlayback, the decoding state that hands out frames.
//
// Streams are made and shared on the main thread; a playback is made there too and then handed to the mixer, which
// reads it on the audio thread. A playback keeps the data it reads alive on its own, so dropping the stream while
// it plays is safe.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/resource.h"

namespace engine {

struct StereoFrame {
    float left = 0.0f;
    float right = 0.0f;
};

class AudioPlayback {
public:
    AudioPlayback(int mix_rate, int64_t length_frames, bool loops, int64_t start_frame)
        : mix_rate_(mix_rate), length_frames_(length_frames), loops_(loops), start_frame_(start_frame) {}
    AudioPlayback(const AudioPlayback&) = delete;
    AudioPlayback& operator=(const AudioPlayback&) = delete;
    virtual ~AudioPlayback() = default;

    // Fills `out` with the next frames at the stream's own rate (mono sounds on both sides). Fewer than asked only
    // at the end of a non-looping stream (or when the data is damaged); a looping one wraps to its start.
    virtual size_t read(std::span<StereoFrame> out) = 0;

    int mix_rate() const { return mix_rate_; }
    int64_t length_frames() const { return length_frames_; }
    bool loops() const { return loops_; }
    // Where the first frame read lies in the stream.
    int64_t start_frame() const { return start_frame_; }

private:
    int mix_rate_;
    int64_t length_frames_;
    bool loops_;
    int64_t start_frame_;
};

class AudioStream : public Resource {
public:
    // A playback from `from_seconds` into the stream: a looping stream wraps the position, a non-looping one
    // clamps it to [0, length] (at the length it ends at once). Null, with an error logged, when the data cannot
    // be read.
    virtual std::unique_ptr<AudioPlayback> instantiate_playback(double from_seconds) const = 0;

    virtual int mix_rate() const = 0;
    virtual int channel_count() const = 0;
    virtual int64_t length_frames() const = 0;
    virtual bool is_looping() const { return false; }
    double get_length() const { return static_cast<double>(length_frames()) / mix_rate(); }

protected:
    // The frame at `seconds` under the rule of instantiate_playback.
    int64_t start_frame_for(double seconds) const;
};

// 16-bit PCM held in memory: WAV files and sounds generated in code. It does not loop.
class AudioStreamSample final : public AudioStream {
public:
    // The rate and layout of sounds generated in code.
    static constexpr int kGeneratedMixRate = 22050;

    // A RIFF WAVE file of 16-bit PCM, mono or stereo, at any rate from 1000 to 384000 Hz. Null, with an error
    // logged that names the file, for anything else or a damaged file.
    static std::shared_ptr<AudioStreamSample> load_wav(std::string_view resource_path);
    static std::shared_ptr<AudioStreamSample> load_wav_from_memory(std::span<const uint8_t> bytes,
                                                                    std::string_view name = "<memory>");
    // Signed 16-bit little-endian mono samples at 22050 Hz. Null, with an error logged, for an odd byte count.
    static std::shared_ptr<AudioStreamSample> from_pcm16(std::span<const uint8_t> bytes);

    std::unique_ptr<AudioPlayback> instantiate_playback(double from_seconds) const override;
    int mix_rate() const override { return mix_rate_; }
    int channel_count() const override { return channels_; }
    int64_t length_frames() const override;

    // Interleaved by channel.
    const std::vector<int16_t>& samples() const { return *samples_; }

private:
    AudioStreamSample(int mix_rate, int channels, std::vector<int16_t> samples);

    int mix_rate_;
    int channels_;
    std::shared_ptr<const std::vector<int16_t>> samples_;
};

}  // namespace engine
