/*
 * Builds sounds in memory for the audio tests and reads back what a mixer makes of them.
 * Little-endian writers append to a byte vector, from which raw PCM and WAV files are put
 * together; Ogg Vorbis goes through the bake tools' encoder. Header fields are written as given,
 * even when they do not fit the samples, so that broken files can be made on purpose.
 */
#include "tests/engine/audio/test_sounds.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/bake/kit/vorbis.h"

namespace engine::testing {

namespace {

// Takes the low 16 bits of the value and drops the rest.
void put_u16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xff));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
}

void put_u32(Bytes& out, uint32_t value) {
    // The low half goes first, so 0x12345678 is stored as 78 56 34 12.
    put_u16(out, value & 0xffff);
    put_u16(out, value >> 16);
}

void put_tag(Bytes& out, std::string_view tag) {
    for (const char c : tag) out.push_back(static_cast<uint8_t>(c));
}

}  // namespace

Bytes pcm16_bytes(const std::vector<int16_t>& samples) {
    Bytes out;
    // The cast keeps the two's complement bits: -2 becomes 0xfffe, stored as fe ff.
    for (const int16_t sample : samples) put_u16(out, static_cast<uint16_t>(sample));
    return out;
}

Bytes constant_pcm(int16_t value, int frames) {
    return pcm16_bytes(std::vector<int16_t>(static_cast<size_t>(frames), value));
}

Bytes make_wav(const WavLayout& layout, const std::vector<int16_t>& samples) {
    const Bytes data = pcm16_bytes(samples);
    Bytes body;
    put_tag(body, "WAVE");
    put_tag(body, "fmt ");
    put_u32(body, 16);
    put_u16(body, static_cast<uint32_t>(layout.format_tag));
    put_u16(body, static_cast<uint32_t>(layout.channels));
    put_u32(body, static_cast<uint32_t>(layout.rate));
    // Bytes per second, then bytes per frame: 22050 Hz mono at 16 bits gives 44100 and 2.
    put_u32(body, static_cast<uint32_t>(layout.rate * layout.channels * layout.bits / 8));
    put_u16(body, static_cast<uint32_t>(layout.channels * layout.bits / 8));
    put_u16(body, static_cast<uint32_t>(layout.bits));
    if (layout.extra_chunk) {
        put_tag(body, "LIST");
        // The size leaves out the pad byte that brings the chunk to an even length.
        put_u32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // three bytes and the pad
    }
    put_tag(body, "data");
    put_u32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());

    Bytes file;
    put_tag(file, "RIFF");
    // `body` starts at "WAVE", so its size is the file's length less the 8 bytes of tag and size.
    put_u32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes encode_ogg_vorbis(int channels, int rate, int frames, float amplitude) {
    // Starts silent, and the loop writes to the first channel of each frame, so any other channels
    // stay silent.
    bake::Sound sound = bake::silent_sound(rate, frames, channels);
    for (int i = 0; i < frames; ++i) {
        sound.samples[static_cast<size_t>(i) * static_cast<size_t>(channels)] =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * 441.0 * i / rate));
    }
    const std::string file = bake::encode_ogg_vorbis(sound, 0.4F, 1);
    // An empty result means the encoder failed; throwing stops the test here instead of passing on
    // an empty file.
    if (file.empty()) throw std::runtime_error("libvorbisenc refused the layout");
    return Bytes(file.begin(), file.end());
}

std::vector<float> mix_frames(AudioMixer& mixer, int frames) {
    // One frame takes kChannels floats, so element 0 is the first frame's left sample. Mixing also
    // moves the voices on by `frames`.
    std::vector<float> out(static_cast<size_t>(frames) * AudioMixer::kChannels);
    mixer.mix(out);
    return out;
}

std::vector<float> left_channel(const std::vector<float>& interleaved) {
    std::vector<float> left;
    for (size_t i = 0; i < interleaved.size(); i += 2) left.push_back(interleaved[i]);
    return left;
}

}  // namespace engine::testing
