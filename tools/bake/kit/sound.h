#pragma once
// Sounds as the bakers make them: real samples in −1..1 at one rate, mono or interleaved stereo, and the 16-bit PCM
// WAV file the game plays sound effects from.

#include <cstdint>
#include <string>
#include <vector>

namespace bake {

struct Sound {
    int rate = 22050;
    int channels = 1;
    std::vector<float> samples;  // interleaved by channel

    int64_t frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    float seconds_at(int64_t frame) const { return static_cast<float>(frame) / static_cast<float>(rate); }
};

// `frames` frames of silence.
Sound silent_sound(int rate, int64_t frames, int channels = 1);

// A level in dB relative to full scale as a linear factor: 0 dB is 1, −3 dB about 0.708.
float decibels(float db);
// The largest magnitude of any sample.
float peak(const Sound& sound);
// Scales the sound so that its peak is `level`; silence stays silent.
void normalize_peak(Sound& sound, float level);
// Ramps the first and last `seconds` linearly from and to 0, so the sound starts and ends at rest without a click.
void fade_edges(Sound& sound, float seconds);

// RIFF WAVE with one format and one data chunk, 16-bit PCM: each sample clamped to −1..1, times 32767, rounded to
// the nearest whole number.
std::string encode_wav(const Sound& sound);

}  // namespace bake
