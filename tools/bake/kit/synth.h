#pragma once
// Chiptune voices: band-limited pulse waves, a triangle and the noise of a 15-bit shift register, shaped by
// envelopes and laid into a sound note by note. Laid into a loop, a note that rings past the last frame goes on
// from the first one, so the loop point cannot be heard.

#include "tools/bake/kit/sound.h"

namespace bake {

enum class Wave { Pulse, Triangle, Noise };

// The frequency of a MIDI note number (69 is A4 at 440 Hz); fractions bend between semitones.
double note_frequency(double midi);

struct Envelope {
    float attack = 0.005F;  // seconds from silence to full level
    float decay = 0.0F;     // time constant (s) of the exponential fall from full to the sustain level; 0: none
    float sustain = 1.0F;   // level while the note is held after its attack
    float release = 0.02F;  // seconds from the level at release down to silence

    // The level `time` seconds after the note began, when it is held for `held` seconds.
    float level(float time, float held) const;
};

struct Instrument {
    Wave wave = Wave::Pulse;
    float duty = 0.5F;  // pulses: the share of each cycle spent high
    Envelope envelope;
    float vibrato_depth = 0.0F;  // semitones either way
    float vibrato_rate = 5.5F;   // Hz
    float vibrato_delay = 0.0F;  // seconds before the vibrato sets in
    // A glide into the pitch: the note starts `sweep` semitones away and closes in with time constant `sweep_time`.
    float sweep = 0.0F;
    float sweep_time = 0.05F;
};

struct Note {
    double start = 0.0;  // seconds into the sound
    float held = 0.1F;   // seconds before the release begins
    // MIDI note number; for noise, the shift register is clocked at this note's frequency.
    double pitch = 69.0;
    float volume = 1.0F;
};

// Where a note that runs past the end of the sound goes: cut off there, or on from the start (loops).
enum class Placement { Clip, Wrap };

// Adds the note, played on the instrument, into every channel of the sound.
void add_note(Sound& sound, const Instrument& instrument, const Note& note, Placement placement = Placement::Clip);

// Adds `source` times `gain` into `target` from frame `at`; both need the same rate and channels.
void mix_into(Sound& target, const Sound& source, float gain, int64_t at = 0, Placement placement = Placement::Clip);

// Feedback echo: `repeats` copies of the sound, each `delay` seconds after the one before and `feedback` times as
// loud, added to it. Wrapped, the repeats that run past the end sound from the start, as the loop would play them.
void add_echo(Sound& sound, float delay, float feedback, int repeats, Placement placement);

}  // namespace bake
