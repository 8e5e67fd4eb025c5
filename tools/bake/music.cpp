// Bakes the two music loops: Audio/lantern_light.ogg, calm and warm under the hub, and Audio/night_run.ogg, driving
// under a run. Each is a chiptune of our own (two pulse voices, a triangle bass and noise drums) rendered exactly
// one loop long, whatever rings past the last bar sounding again at the first, so that the game's looping player
// cannot be heard turning round. 44100 Hz mono, peaking at −3 dBFS, in Ogg Vorbis.
//
// The score is written bar by bar. A melody bar is a row of steps that share the bar evenly: a note ("C5", "F#4",
// "Bb3"), "-" to hold the note before it a step longer, or "." for a rest. Harmony comes from one chord a bar
// ("F", "Dm"): the bass plays a pattern of chord tones ("R" root, "3", "5", "8" the octave) and the arpeggio runs
// through the chord's tones in a fixed order.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "tools/bake/kit/output.h"
#include "tools/bake/kit/synth.h"

namespace {

using bake::Instrument;
using bake::Placement;
using bake::Sound;
using bake::Wave;

constexpr int RATE = 44100;
const float PEAK = bake::decibels(-3.0F);

std::vector<std::string> steps_of(std::string_view bar) { return engine::split(bar, " ", false); }

// MIDI number of a note name such as "C5", "F#4" or "Bb3".
std::optional<int> parse_note(std::string_view name) {
    static constexpr std::array<int, 7> OFFSETS{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int pitch = OFFSETS[static_cast<size_t>(name[0] - 'A')];
    size_t at = 1;
    if (name[at] == '#' || name[at] == 'b') pitch += name[at++] == '#' ? 1 : -1;
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
    return pitch + 12 * (name[at] - '0' + 1);
}

struct Chord {
    int root = 0;  // MIDI number in octave 3
    bool minor = false;
    int tone(int degree) const { return root + (degree == 3 ? (minor ? 3 : 4) : degree == 5 ? 7 : 0); }
};

std::optional<Chord> parse_chord(std::string_view name) {
    const bool minor = engine::ends_with(name, "m");
    const std::string root(minor ? name.substr(0, name.size() - 1) : name);
    const std::optional<int> pitch = parse_note(root + "3");
    if (!pitch) return std::nullopt;
    return Chord{*pitch, minor};
}

// One loop of a song: its bars, the voices that play them and the loop they are laid into.
class Arrangement {
public:
    Arrangement(std::string name, double bpm, int bars)
        : name_(std::move(name)), bar_seconds_(4.0 * 60.0 / bpm), bars_(bars) {
        // A bar is a whole number of frames, so that the loop is exactly as long as its bars.
        loop_ = bake::silent_sound(RATE, std::llround(bar_seconds_ * RATE) * bars);
    }

    bool ok() const { return ok_; }
    int bars() const { return bars_; }

    // Plays a melody: one row of steps per bar from `first_bar` on. `legato` is the share of its length a note is
    // held before its release.
    void melody(Sound& voice, const Instrument& instrument, float volume, int first_bar,
                std::span<const std::string_view> bars, float legato = 0.92F) {
        struct Held {
            int pitch;
            double start;
            double length;
        };
        std::optional<Held> held;
        const auto release = [&] {
            if (held) play(voice, instrument, held->start, held->length * legato, held->pitch, volume);
            held.reset();
        };
        for (size_t b = 0; b < bars.size(); ++b) {
            const std::vector<std::string> steps = steps_of(bars[b]);
            const double step = bar_seconds_ / static_cast<double>(steps.size());
            for (size_t s = 0; s < steps.size(); ++s) {
                const double at = (first_bar + static_cast<double>(b)) * bar_seconds_ + static_cast<double>(s) * step;
                if (steps[s] == "-") {
                    if (held) held->length += step;
                    continue;
                }
                release();
                if (steps[s] == ".") continue;
                const std::optional<int> pitch = parse_note(steps[s]);
                if (!pitch) {
                    complain(engine::format("bar %zu has the step '%s'", static_cast<size_t>(first_bar) + b + 1,
                                            steps[s].c_str()));
                    continue;
                }
                held = Held{*pitch, at, step};
            }
        }
        release();
    }

    // Plays a pattern of chord tones ("R", "3", "5", "8", "-", ".") `octave` octaves above octave 3 in the bars
    // from `first_bar` on, one bar for each chord.
    void chord_pattern(Sound& voice, const Instrument& instrument, float volume, int first_bar,
                       std::span<const Chord> chords, std::string_view pattern, int octave, float legato = 0.9F) {
        const std::vector<std::string> steps = steps_of(pattern);
        for (size_t bar = 0; bar < chords.size(); ++bar) {
            std::vector<std::string> row;
            for (const std::string& step : steps) {
                if (step == "-" || step == ".") {
                    row.push_back(step);
                    continue;
                }
                const int degree = step == "R" || step == "8" ? 1 : step[0] - '0';
                const int pitch = chords[bar].tone(degree) + 12 * (octave + (step == "8" ? 1 : 0));
                row.push_back(note_name(pitch));
            }
            const std::string joined = engine::join(row, " ");
            const std::string_view bar_text = joined;
            melody(voice, instrument, volume, first_bar + static_cast<int>(bar), std::span(&bar_text, 1), legato);
        }
    }

    // Runs through root, third, fifth and octave of each bar's chord, `per_bar` steps a bar, in `order`.
    void arpeggio(Sound& voice, const Instrument& instrument, float volume, std::span<const Chord> chords, int per_bar,
                  std::span<const int> order, int octave) {
        const double step = bar_seconds_ / per_bar;
        for (size_t bar = 0; bar < chords.size(); ++bar) {
            const int tones[] = {chords[bar].tone(1), chords[bar].tone(3), chords[bar].tone(5),
                                 chords[bar].tone(1) + 12};
            for (int s = 0; s < per_bar; ++s) {
                const int pitch = tones[order[static_cast<size_t>(s) % order.size()]] + 12 * octave;
                play(voice, instrument, static_cast<double>(bar) * bar_seconds_ + s * step, step * 0.8, pitch, volume);
            }
        }
    }

    // One drum: "x" a hit, "o" a softer one, "." nothing, the steps sharing the bar evenly.
    void drum(Sound& voice, const Instrument& instrument, float volume, int bar, std::string_view pattern, double pitch,
              float ring) {
        const std::vector<std::string> steps = steps_of(pattern);
        const double step = bar_seconds_ / static_cast<double>(steps.size());
        for (size_t s = 0; s < steps.size(); ++s) {
            if (steps[s] == ".") continue;
            const float weight = steps[s] == "x" ? 1.0F : 0.55F;
            bake::add_note(voice, instrument,
                           {.start = bar * bar_seconds_ + static_cast<double>(s) * step,
                            .held = ring,
                            .pitch = pitch,
                            .volume = volume * weight},
                           Placement::Wrap);
        }
    }

    Sound voice() const { return bake::silent_sound(RATE, loop_.frames()); }
    void mix(const Sound& voice, float gain = 1.0F) { bake::mix_into(loop_, voice, gain, 0, Placement::Wrap); }

    Sound finish() {
        bake::normalize_peak(loop_, PEAK);
        return std::move(loop_);
    }

    void complain(const std::string& what) {
        engine::log_error(engine::format("Bake: the score of %s is broken: %s.", name_.c_str(), what.c_str()));
        ok_ = false;
    }

private:
    static std::string note_name(int pitch) {
        static constexpr std::array<const char*, 12> NAMES{"C",  "C#", "D",  "D#", "E",  "F",
                                                           "F#", "G",  "G#", "A",  "A#", "B"};
        return engine::format("%s%d", NAMES[static_cast<size_t>(pitch % 12)], pitch / 12 - 1);
    }

    void play(Sound& voice, const Instrument& instrument, double start, double held, int pitch, float volume) {
        bake::add_note(
            voice, instrument,
            {.start = start, .held = static_cast<float>(held), .pitch = static_cast<double>(pitch), .volume = volume},
            Placement::Wrap);
    }

    std::string name_;
    double bar_seconds_;
    int bars_;
    Sound loop_;
    bool ok_ = true;
};

std::vector<Chord> chords_of(Arrangement& song, std::span<const std::string_view> names) {
    std::vector<Chord> chords;
    for (const std::string_view name : names) {
        const std::optional<Chord> chord = parse_chord(name);
        if (!chord)
            song.complain(engine::format("there is no chord '%.*s'", static_cast<int>(name.size()), name.data()));
        chords.push_back(chord.value_or(Chord{}));
    }
    if (static_cast<int>(chords.size()) != song.bars()) song.complain("the chords do not fill the loop");
    return chords;
}

// The drums every song shares: a triangle kick that drops in pitch, a noise snare and a short noise hat.
const Instrument KICK{.wave = Wave::Triangle,
                      .envelope = {.attack = 0.001F, .decay = 0.09F, .sustain = 0.0F, .release = 0.02F},
                      .sweep = 24.0F,
                      .sweep_time = 0.018F};
const Instrument SNARE{.wave = Wave::Noise,
                       .envelope = {.attack = 0.001F, .decay = 0.07F, .sustain = 0.0F, .release = 0.02F}};
const Instrument HAT{.wave = Wave::Noise,
                     .envelope = {.attack = 0.001F, .decay = 0.014F, .sustain = 0.0F, .release = 0.01F}};

// F major at 100 beats a minute, 16 bars: a singing pulse over a soft arpeggio, a walking triangle bass and light
// drums that join in for the second half.
Sound lantern_light() {
    Arrangement song("Audio/lantern_light.ogg", 100.0, 16);
    constexpr std::string_view CHORDS[] = {"F",  "Dm", "Bb", "C", "F",  "Am", "Bb", "F",
                                           "Dm", "Bb", "F",  "C", "Dm", "Bb", "Gm", "C"};
    constexpr std::string_view LEAD[] = {
        "C5 - A4 - C5 - F5 -", "E5 - D5 - A4 - - -",   "D5 - C5 - Bb4 - D5 -", "C5 - - - G4 - - -",
        "C5 - A4 - C5 - F5 -", "E5 - G5 - E5 - C5 -",  "D5 - F5 - E5 - G5 -",  "F5 - - - - - . .",
        "A5 - F5 - D5 - F5 -", "G5 - F5 - D5 - Bb4 -", "C5 - F5 - A5 - G5 F5", "E5 - - - C5 - - -",
        "D5 - F5 - A5 - F5 -", "G5 - F5 - D5 - C5 -",  "Bb4 - D5 - G5 - F5 -", "E5 - - - G4 - - -",
    };
    const std::vector<Chord> chords = chords_of(song, CHORDS);

    const Instrument lead{.wave = Wave::Pulse,
                          .duty = 0.25F,
                          .envelope = {.attack = 0.012F, .decay = 0.45F, .sustain = 0.55F, .release = 0.14F},
                          .vibrato_depth = 0.12F,
                          .vibrato_rate = 5.0F,
                          .vibrato_delay = 0.25F};
    Sound melody = song.voice();
    song.melody(melody, lead, 0.34F, 0, LEAD);
    bake::add_echo(melody, 0.45F, 0.32F, 3, Placement::Wrap);
    song.mix(melody);

    const Instrument pluck{.wave = Wave::Pulse,
                           .duty = 0.125F,
                           .envelope = {.attack = 0.003F, .decay = 0.09F, .sustain = 0.0F, .release = 0.03F}};
    constexpr int UP_AND_DOWN[] = {0, 1, 2, 3, 2, 1, 2, 1};
    Sound arpeggio = song.voice();
    song.arpeggio(arpeggio, pluck, 0.11F, chords, 16, UP_AND_DOWN, 1);
    song.mix(arpeggio);

    const Instrument bass{.wave = Wave::Triangle,
                          .envelope = {.attack = 0.006F, .decay = 0.6F, .sustain = 0.7F, .release = 0.06F}};
    Sound low = song.voice();
    const std::span<const Chord> harmony(chords);
    song.chord_pattern(low, bass, 0.4F, 0, harmony.first(8), "R - - - 5 - - -", -1);
    song.chord_pattern(low, bass, 0.4F, 8, harmony.subspan(8), "R - - 5 - 8 5 -", -1);
    song.mix(low);

    Sound drums = song.voice();
    for (int bar = 0; bar < song.bars(); ++bar) {
        const bool second_half_bar = bar >= 8;
        song.drum(drums, KICK, 0.55F, bar, "x . . . . . . . x . . . . . o .", 45.0, 0.2F);
        song.drum(drums, HAT, 0.1F, bar, ". . x . . . x . . . x . . . x .", 126.0, 0.05F);
        if (second_half_bar) song.drum(drums, SNARE, 0.18F, bar, ". . . . x . . . . . . . x . . .", 112.0, 0.15F);
    }
    song.mix(drums);

    Sound loop = song.finish();
    return song.ok() ? loop : Sound{};
}

// A minor at 150 beats a minute, 24 bars: a square lead over running sixteenths, a pumping octave bass, a backbeat
// with fills at the end of every fourth bar and a lifted bridge.
Sound night_run() {
    Arrangement song("Audio/night_run.ogg", 150.0, 24);
    constexpr std::string_view CHORDS[] = {"Am", "F", "C", "G", "Am", "F",  "G",  "E", "F",  "G", "Am", "Am",
                                           "F",  "G", "E", "E", "Dm", "Am", "Dm", "E", "Am", "F", "G",  "E"};
    constexpr std::string_view LEAD[] = {
        "E5 - A4 - C5 - E5 D5", "C5 - A4 - F4 - A4 C5", "G5 - E5 - C5 - E5 G5", "D5 - - - B4 - G4 -",
        "E5 - A4 - C5 - E5 D5", "C5 - A4 - F5 - E5 D5", "B4 - D5 - G5 - F5 D5", "E5 - - - G#4 - B4 -",
        "A5 - - G5 F5 - E5 F5", "G5 - - F5 D5 - B4 D5", "E5 - - D5 C5 - B4 C5", "A4 - - - E5 - - -",
        "A5 - - G5 F5 - A5 C6", "B5 - - A5 G5 - D5 G5", "G#5 - - - E5 - B4 -",  "E5 - D5 - C5 - B4 -",
        "D5 - - - F5 - A5 -",   "E5 - - - C5 - A4 -",   "F5 - - - A5 - D6 -",   "B5 - - - G#5 - E5 -",
        "A5 - E5 - C5 - E5 A5", "C6 - A5 - F5 - A5 C6", "B5 - G5 - D5 - G5 B5", "G#5 - E5 - B4 - G#4 B4",
    };
    const std::vector<Chord> chords = chords_of(song, CHORDS);

    const Instrument lead{.wave = Wave::Pulse,
                          .duty = 0.5F,
                          .envelope = {.attack = 0.004F, .decay = 0.22F, .sustain = 0.6F, .release = 0.06F},
                          .vibrato_depth = 0.1F,
                          .vibrato_rate = 6.0F,
                          .vibrato_delay = 0.15F};
    Sound melody = song.voice();
    song.melody(melody, lead, 0.3F, 0, LEAD, 0.85F);
    bake::add_echo(melody, 0.3F, 0.22F, 2, Placement::Wrap);
    song.mix(melody);

    const Instrument pluck{.wave = Wave::Pulse,
                           .duty = 0.25F,
                           .envelope = {.attack = 0.002F, .decay = 0.05F, .sustain = 0.0F, .release = 0.02F}};
    constexpr int RUNNING[] = {0, 1, 2, 3, 2, 1};
    Sound arpeggio = song.voice();
    song.arpeggio(arpeggio, pluck, 0.1F, chords, 16, RUNNING, 1);
    song.mix(arpeggio);

    const Instrument bass{.wave = Wave::Triangle,
                          .envelope = {.attack = 0.003F, .decay = 0.15F, .sustain = 0.6F, .release = 0.03F}};
    Sound low = song.voice();
    song.chord_pattern(low, bass, 0.45F, 0, chords, "R 8 R 8 R 8 5 8", -1, 0.8F);
    song.mix(low);

    Sound drums = song.voice();
    for (int bar = 0; bar < song.bars(); ++bar) {
        const bool fill = bar % 4 == 3;
        const bool bridge = bar >= 16 && bar < 20;
        song.drum(drums, KICK, 0.6F, bar,
                  bridge ? "x . . . x . . . x . . . x . . ." : "x . . . . . x . x . . . . . . .", 45.0, 0.2F);
        song.drum(drums, SNARE, 0.3F, bar, fill ? ". . . . x . . . . . . . x o x x" : ". . . . x . . . . . . . x . . .",
                  112.0, 0.15F);
        song.drum(drums, HAT, 0.12F, bar,
                  bridge ? "x o x o x o x o x o x o x o x o" : "x . o . x . o . x . o . x . o .", 126.0, 0.05F);
    }
    song.mix(drums);

    Sound loop = song.finish();
    return song.ok() ? loop : Sound{};
}

void bake_music(bake::BakeOutput& output) {
    output.write_sound("Audio/lantern_light.ogg", lantern_light());
    output.write_sound("Audio/night_run.ogg", night_run());
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_music); }
