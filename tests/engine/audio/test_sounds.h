#pragma once
// Sounds made by the tests: raw 16-bit PCM, WAV files and Ogg Vorbis files, plus a helper that mixes frames.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace engine::testing {

using Bytes = std::vector<uint8_t>;

// Little-endian 16-bit samples.
Bytes pcm16_bytes(const std::vector<int16_t>& samples);
// `frames` mono samples of one value, as generated sounds are given.
Bytes constant_pcm(int16_t value, int frames);

struct WavLayout {
    int channels = 1;
    int rate = 22050;
    int format_tag = 1;
    int bits = 16;
    // An odd-sized chunk before the data, which readers must skip with its pad byte.
    bool extra_chunk = false;
};
// A RIFF WAVE file around `samples` (interleaved), written as the layout says even when that is not valid.
Bytes make_wav(const WavLayout& layout, const std::vector<int16_t>& samples);

// Ogg Vorbis of `frames` frames, by the bake kit's encoder: a sine of `amplitude` at 441 Hz on channel 0, silence on
// the others.
Bytes encode_ogg_vorbis(int channels, int rate, int frames, float amplitude);

// The next `frames` stereo frames of the mixer, interleaved.
std::vector<float> mix_frames(AudioMixer& mixer, int frames);
// Left samples only.
std::vector<float> left_channel(const std::vector<float>& interleaved);

}  // namespace engine::testing
