/*
 * Synthesises notes sample by sample and adds them to a sound that already has its full length.
 * For each frame add_note works out the pitch, takes a value from an Oscillator of its own and
 * scales it by the envelope. Notes and echoes place their frames through wrapped_index, which
 * either drops or wraps those outside the sound. Everything is summed without limiting, so
 * overlapping notes can exceed −1..1.
 */
#include "tools/bake/kit/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace bake {
namespace {

// The correction that rounds off a step of a naive wave, so that pulses do not alias into a hiss on high notes.
double poly_blep(double t, double dt) {
    // Just after a step the correction runs from −1 to 0, just before one from 0 to 1, so a jump
    // from −1 to 1 passes through 0. With dt = 0 neither branch is taken and nothing divides by
    // it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// One voice, with its phase counted in cycles. next() returns the value at the current phase and
// then advances, so it must be called exactly once per frame. A new oscillator starts from the
// same phase and register, which makes noise repeatable.
class Oscillator {
public:
    explicit Oscillator(const Instrument& instrument) : wave_(instrument.wave), duty_(instrument.duty) {}

    double next(double frequency, int rate) {
        const double step = std::min(frequency / rate, 0.5);
        double value = 0.0;
        switch (wave_) {
            case Wave::Pulse: {
                value = phase_ < duty_ ? 1.0 : -1.0;
                value += poly_blep(phase_, step);
                value -= poly_blep(engine::fposmod(phase_ - duty_, 1.0), step);
                // At duty 0.25 the mean is −0.5, so the levels become 1.5 and −0.5.
                value -= 2.0 * duty_ - 1.0;  // no offset, whatever the duty
                break;
            }
            case Wave::Triangle:
                value = 1.0 - 4.0 * std::fabs(engine::fposmod(phase_ + 0.25, 1.0) - 0.5);
                break;
            case Wave::Noise:
                value = (register_ & 1U) != 0 ? 1.0 : -1.0;
                break;
        }
        if (wave_ == Wave::Noise) {
            // Uses the uncapped frequency, as the register may be clocked several times within one
            // sample.
            phase_ += frequency / rate;
            for (; phase_ >= 1.0; phase_ -= 1.0) {
                const unsigned feedback = (register_ ^ (register_ >> 1U)) & 1U;
                // Starting from 1 the register never becomes 0, a state it could not leave.
                register_ = (register_ >> 1U) | (feedback << 14U);
            }
        } else {
            phase_ = engine::fposmod(phase_ + step, 1.0);
        }
        return value;
    }

private:
    Wave wave_;
    double duty_;
    double phase_ = 0.0;
    unsigned register_ = 1;
};

// Gives −1 for a frame to be dropped. Wrapping turns −3 in a length of 100 into 97; the length
// must not be 0, which both callers rule out first.
int64_t wrapped_index(int64_t index, int64_t length, Placement placement) {
    if (placement == Placement::Wrap) return engine::posmod(index, length);
    return index >= 0 && index < length ? index : -1;
}

}  // namespace

double note_frequency(double midi) { return 440.0 * std::exp2((midi - 69.0) / 12.0); }

float Envelope::level(float time, float held) const {
    const auto held_level = [this](float t) {
        if (attack > 0.0F && t < attack) return t / attack;
        if (decay <= 0.0F) return sustain;
        return sustain + (1.0F - sustain) * std::exp(-(t - attack) / decay);
    };
    if (time < 0.0F) return 0.0F;
    if (time < held) return held_level(time);
    const float released = time - held;
    if (released >= release) return 0.0F;
    // Fades from the level reached at release, so a note let go halfway through its attack falls
    // from 0.5 without a jump. A release of 0 has already returned above.
    return held_level(held) * (1.0F - released / release);
}

void add_note(Sound& sound, const Instrument& instrument, const Note& note, Placement placement) {
    const int64_t length = sound.frames();
    if (length == 0 || note.held <= 0.0F) return;
    const double rate = sound.rate;
    const auto count = static_cast<int64_t>(std::ceil((note.held + instrument.envelope.release) * rate));
    const int64_t first = std::llround(note.start * rate);
    const bool bends = instrument.vibrato_depth != 0.0F || instrument.sweep != 0.0F;
    double frequency = note_frequency(note.pitch);
    Oscillator oscillator(instrument);
    for (int64_t k = 0; k < count; ++k) {
        const double time = static_cast<double>(k) / rate;
        if (bends) {
            // The whole sweep applies at time 0 and about 37% is left after sweep_time: −12
            // semitones become −4.4.
            double pitch = note.pitch + instrument.sweep * std::exp(-time / instrument.sweep_time);
            if (time > instrument.vibrato_delay) {
                pitch += instrument.vibrato_depth *
                         std::sin(engine::TAU * instrument.vibrato_rate * (time - instrument.vibrato_delay));
            }
            frequency = note_frequency(pitch);
        }
        // Runs before the placement test, so a note that starts before frame 0 enters with the
        // phase and envelope it has reached by then.
        const double value = oscillator.next(frequency, sound.rate) * note.volume *
                             instrument.envelope.level(static_cast<float>(time), note.held);
        const int64_t index = wrapped_index(first + k, length, placement);
        if (index < 0) {
            if (first + k >= length) break;
            continue;
        }
        for (int c = 0; c < sound.channels; ++c) {
            sound.samples[static_cast<size_t>(index * sound.channels + c)] += static_cast<float>(value);
        }
    }
}

void mix_into(Sound& target, const Sound& source, float gain, int64_t at, Placement placement) {
    const int64_t length = target.frames();
    // Differing channel counts add nothing; differing rates are not checked and would shift the
    // pitch.
    if (length == 0 || target.channels != source.channels) return;
    const int64_t frames = source.frames();
    for (int64_t k = 0; k < frames; ++k) {
        const int64_t index = wrapped_index(at + k, length, placement);
        if (index < 0) continue;
        for (int c = 0; c < target.channels; ++c) {
            target.samples[static_cast<size_t>(index * target.channels + c)] +=
                gain * source.samples[static_cast<size_t>(k * source.channels + c)];
        }
    }
}

void add_echo(Sound& sound, float delay, float feedback, int repeats, Placement placement) {
    // Repeats are taken from this copy, since mixing the sound into itself would echo the earlier
    // repeats again. With feedback 0.5 the gains are 0.5, 0.25, 0.125.
    const Sound dry = sound;
    const auto step = static_cast<int64_t>(std::lround(delay * static_cast<float>(sound.rate)));
    float gain = 1.0F;
    for (int r = 1; r <= repeats; ++r) {
        gain *= feedback;
        mix_into(sound, dry, gain, step * r, placement);
    }
}

}  // namespace bake
