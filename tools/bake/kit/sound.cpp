/*
 * Creates, measures and scales interleaved float samples in memory and turns them into the bytes
 * of a WAV file. The level functions change a sound in place, whereas encode_wav only reads it and
 * clips what exceeds full scale, so any normalising has to come first.
 */
#include "tools/bake/kit/sound.h"

#include <algorithm>
#include <cmath>

namespace bake {
namespace {

// Low byte first, as RIFF wants, whatever the host's byte order: 0x1234 becomes 34 12. Bits above
// the 16th are dropped.
void put_u16(std::string& out, uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put_u32(std::string& out, uint32_t value) {
    put_u16(out, value & 0xFFFF);
    put_u16(out, value >> 16);
}

}  // namespace

Sound silent_sound(int rate, int64_t frames, int channels) {
    Sound sound;
    sound.rate = rate;
    sound.channels = channels;
    sound.samples.assign(static_cast<size_t>(std::max<int64_t>(frames, 0) * channels), 0.0F);
    return sound;
}

float decibels(float db) { return std::pow(10.0F, db / 20.0F); }

float peak(const Sound& sound) {
    float largest = 0.0F;
    for (const float sample : sound.samples) largest = std::max(largest, std::fabs(sample));
    return largest;
}

void normalize_peak(Sound& sound, float level) {
    const float largest = peak(sound);
    // A silent or empty sound has peak 0 and would divide by zero below.
    if (largest <= 0.0F) return;
    const float gain = level / largest;
    for (float& sample : sound.samples) sample *= gain;
}

void fade_edges(Sound& sound, float seconds) {
    const int64_t frames = sound.frames();
    // Capped at half the sound so that the two ramps never overlap; a single frame gets no ramp
    // and stays as it is.
    const int64_t ramp =
        std::min(static_cast<int64_t>(std::lround(seconds * static_cast<float>(sound.rate))), frames / 2);
    if (ramp <= 0) return;
    for (int64_t i = 0; i < ramp; ++i) {
        // Frame 0 and the last frame land exactly on 0.
        const float gain = static_cast<float>(i) / static_cast<float>(ramp);
        for (int c = 0; c < sound.channels; ++c) {
            sound.samples[static_cast<size_t>(i * sound.channels + c)] *= gain;
            sound.samples[static_cast<size_t>((frames - 1 - i) * sound.channels + c)] *= gain;
        }
    }
}

std::string encode_wav(const Sound& sound) {
    const auto data_bytes = static_cast<uint32_t>(sound.samples.size() * 2);
    const auto block_align = static_cast<uint32_t>(sound.channels * 2);
    std::string out;
    out.reserve(44 + data_bytes);
    out += "RIFF";
    // The size leaves out the tag and itself, 8 of the 44 header bytes, hence 36.
    put_u32(out, 36 + data_bytes);
    out += "WAVEfmt ";
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, static_cast<uint32_t>(sound.channels));
    put_u32(out, static_cast<uint32_t>(sound.rate));
    put_u32(out, static_cast<uint32_t>(sound.rate) * block_align);
    put_u16(out, block_align);
    put_u16(out, 16);
    out += "data";
    put_u32(out, data_bytes);
    for (const float sample : sound.samples) {
        // Clamping comes first so that the product fits 16 bits; −1 becomes −32767, and −32768 is
        // never written.
        const auto value = static_cast<int16_t>(std::lround(std::clamp(sample, -1.0F, 1.0F) * 32767.0F));
        put_u16(out, static_cast<uint16_t>(value));
    }
    return out;
}

}  // namespace bake
