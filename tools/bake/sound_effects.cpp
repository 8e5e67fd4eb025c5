// Bakes the sound effects of the treasure chest and of the first journey: sfx/drumroll.wav, the roll that runs while
// a closed chest waits; sfx/reveal.wav, the chime of a reward shown; and new map tileset/portal_transition_sound.wav,
// the whoosh of the violet portal into the castle grounds. Chiptune voices at 22050 Hz mono, each peaking at −3 dBFS
// and starting and ending at rest.

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/synth.h"

namespace {

using bake::Instrument;
using bake::Sound;
using bake::Wave;

constexpr int RATE = 22050;
const float PEAK = bake::decibels(-3.0F);
constexpr float EDGE_FADE = 0.004F;

// Lengths in frames, as the manifest lists them.
constexpr int64_t DRUMROLL_FRAMES = 66150;  // 3 s
constexpr int64_t REVEAL_FRAMES = 35280;    // 1.6 s
constexpr int64_t PORTAL_FRAMES = 70560;    // 3.2 s

Sound finished(Sound sound) {
    bake::normalize_peak(sound, PEAK);
    bake::fade_edges(sound, EDGE_FADE);
    return sound;
}

// Snare strokes at 22 a second, alternate hands a little apart in weight, swelling to the end over a low timpani
// roll; the chest's reveal cuts it off.
Sound drumroll() {
    Sound sound = bake::silent_sound(RATE, DRUMROLL_FRAMES);
    const float length = sound.seconds_at(DRUMROLL_FRAMES);
    const Instrument snare{.wave = Wave::Noise, .envelope = {.attack = 0.001F, .decay = 0.03F, .sustain = 0.0F}};
    const Instrument snare_body{.wave = Wave::Triangle,
                                .envelope = {.attack = 0.001F, .decay = 0.025F, .sustain = 0.0F},
                                .sweep = 5.0F,
                                .sweep_time = 0.01F};
    const Instrument timpani{.wave = Wave::Triangle,
                             .envelope = {.attack = 0.004F, .decay = 0.12F, .sustain = 0.0F, .release = 0.03F}};
    engine::Rng rng(2118);
    constexpr double STROKE = 1.0 / 22.0;
    int stroke = 0;
    for (double at = 0.0; at < length - 0.05; at += STROKE, ++stroke) {
        const double swell = std::pow(at / length, 1.6);
        const float weight = static_cast<float>((0.22 + 0.78 * swell) * (stroke % 2 == 0 ? 1.0 : 0.82));
        const double start = at + rng.randf_range(-0.003, 0.003);
        bake::add_note(sound, snare,
                       {.start = std::max(start, 0.0),
                        .held = 0.12F,
                        .pitch = 122.0 + rng.randf_range(-1.0, 1.0),
                        .volume = weight});
        bake::add_note(sound, snare_body,
                       {.start = std::max(start, 0.0), .held = 0.08F, .pitch = 55.0, .volume = 0.45F * weight});
    }
    for (double at = 0.0; at < length - 0.2; at += 1.0 / 11.0) {
        const auto weight = static_cast<float>(0.3 + 0.5 * (at / length));
        bake::add_note(sound, timpani, {.start = at, .held = 0.2F, .pitch = 41.0, .volume = weight});
    }
    return finished(std::move(sound));
}

// A rising major arpeggio over its own lower octave, a held shimmering chord and a few sparkles above it.
Sound reveal() {
    Sound sound = bake::silent_sound(RATE, REVEAL_FRAMES);
    const Instrument bell{.wave = Wave::Pulse,
                          .duty = 0.25F,
                          .envelope = {.attack = 0.002F, .decay = 0.22F, .sustain = 0.15F, .release = 0.2F}};
    const Instrument under{.wave = Wave::Triangle,
                           .envelope = {.attack = 0.003F, .decay = 0.4F, .sustain = 0.2F, .release = 0.25F}};
    const Instrument shimmer{.wave = Wave::Pulse,
                             .duty = 0.125F,
                             .envelope = {.attack = 0.02F, .decay = 0.5F, .sustain = 0.0F, .release = 0.3F},
                             .vibrato_depth = 0.15F,
                             .vibrato_rate = 7.0F};
    const Instrument sparkle{.wave = Wave::Pulse,
                             .duty = 0.25F,
                             .envelope = {.attack = 0.001F, .decay = 0.04F, .sustain = 0.0F, .release = 0.02F}};
    const double arpeggio[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i) {
        const double at = 0.06 * i;
        bake::add_note(sound, bell, {.start = at, .held = 0.45F, .pitch = arpeggio[i], .volume = 0.5F});
        bake::add_note(sound, under, {.start = at, .held = 0.5F, .pitch = arpeggio[i] - 12, .volume = 0.4F});
    }
    for (const double pitch : {96.0, 100.0, 103.0}) {  // C7 E7 G7
        bake::add_note(sound, shimmer, {.start = 0.24, .held = 0.9F, .pitch = pitch, .volume = 0.22F});
    }
    const double sparkles[] = {96, 98, 100, 103, 105, 108};  // the pentatonic scale of C, high up
    engine::Rng rng(1101);
    for (int i = 0; i < 7; ++i) {
        const double at = 0.32 + 0.12 * i + rng.randf_range(0.0, 0.05);
        const double pitch = sparkles[rng.randi_range(0, 5)];
        bake::add_note(sound, sparkle, {.start = at, .held = 0.08F, .pitch = pitch, .volume = 0.3F - 0.03F * i});
    }
    return finished(std::move(sound));
}

// Noise through a band-pass whose centre sweeps up while the portal draws in and down as it lets go, a tone that
// climbs two octaves with a wobble, a deep thump as it opens and falling sparkles of violet light.
Sound portal_whoosh() {
    Sound noise = bake::silent_sound(RATE, PORTAL_FRAMES);
    const float length = noise.seconds_at(PORTAL_FRAMES);
    bake::add_note(noise, {.wave = Wave::Noise, .envelope = {.attack = 0.0F, .release = 0.0F}},
                   {.start = 0.0, .held = length, .pitch = 127.0});
    // A state-variable band-pass: its centre and the swell follow one curve that peaks at 1.3 s.
    Sound sound = bake::silent_sound(RATE, PORTAL_FRAMES);
    float low = 0.0F;
    float band = 0.0F;
    for (int64_t i = 0; i < PORTAL_FRAMES; ++i) {
        const float t = noise.seconds_at(i);
        const float rise = std::clamp(t / 1.3F, 0.0F, 1.0F);
        const float fall = std::clamp((t - 1.3F) / (length - 1.3F), 0.0F, 1.0F);
        const float curve = t < 1.3F ? std::sin(0.5F * static_cast<float>(engine::PI) * rise)
                                     : 1.0F - fall * fall * (3.0F - 2.0F * fall);
        const float centre = 250.0F + 3200.0F * curve * curve;
        const float f = 2.0F * std::sin(static_cast<float>(engine::PI) * centre / RATE);
        low += f * band;
        const float high = noise.samples[static_cast<size_t>(i)] - low - 0.6F * band;
        band += f * high;
        sound.samples[static_cast<size_t>(i)] = band * curve;
    }
    const Instrument climb{.wave = Wave::Pulse,
                           .duty = 0.125F,
                           .envelope = {.attack = 0.4F, .decay = 1.2F, .sustain = 0.0F, .release = 0.4F},
                           .vibrato_depth = 0.3F,
                           .vibrato_rate = 6.0F,
                           .sweep = -24.0F,
                           .sweep_time = 0.7F};
    bake::add_note(sound, climb, {.start = 0.1, .held = 2.2F, .pitch = 84.0, .volume = 0.3F});
    const Instrument thump{.wave = Wave::Triangle,
                           .envelope = {.attack = 0.005F, .decay = 0.35F, .sustain = 0.0F, .release = 0.1F},
                           .sweep = 12.0F,
                           .sweep_time = 0.08F};
    bake::add_note(sound, thump, {.start = 1.25, .held = 0.8F, .pitch = 33.0, .volume = 0.9F});
    const Instrument sparkle{.wave = Wave::Pulse,
                             .duty = 0.25F,
                             .envelope = {.attack = 0.002F, .decay = 0.07F, .sustain = 0.0F, .release = 0.03F}};
    const double falling[] = {103, 100, 96, 93, 91, 88};  // G7 E7 C7 A6 G6 E6
    for (int i = 0; i < 6; ++i) {
        bake::add_note(sound, sparkle,
                       {.start = 1.5 + 0.13 * i, .held = 0.12F, .pitch = falling[i], .volume = 0.16F - 0.015F * i});
    }
    bake::add_echo(sound, 0.11F, 0.35F, 3, bake::Placement::Clip);
    return finished(std::move(sound));
}

void bake_sound_effects(bake::BakeOutput& output) {
    output.write_sound("sfx/drumroll.wav", drumroll());
    output.write_sound("sfx/reveal.wav", reveal());
    output.write_sound("new map tileset/portal_transition_sound.wav", portal_whoosh());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_sound_effects); }
