#pragma once
// Seeded random numbers and the value hash. Both are frozen: seeds live in saves and re-derive prizes and layouts,
// so every rule below gives the same bits on every platform, compiler and version. Changing one breaks saves.
// No std::*_distribution anywhere: their output differs between standard libraries.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace engine {

// PCG32, XSH-RR variant: 64-bit LCG state (multiplier 6364136223846793005, odd increment), 32-bit output.
struct Pcg32 {
    uint64_t state = 0;
    uint64_t increment = 1;

    // The reference seeding: increment = (init_sequence << 1) | 1; step from state 0; state += init_state; step.
    static constexpr Pcg32 seeded(uint64_t init_state, uint64_t init_sequence) {
        Pcg32 pcg{0, (init_sequence << 1) | 1};
        pcg.next();
        pcg.state += init_state;
        pcg.next();
        return pcg;
    }

    constexpr uint32_t next() {
        const uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        const auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        const auto rotation = static_cast<uint32_t>(old >> 59);
        return (xorshifted >> rotation) | (xorshifted << ((32 - rotation) & 31));
    }
};

// A seeded generator; independent instances may live on any thread.
//
// Seeding from any int64 s: SplitMix64 started at the bits of s yields two outputs, the first is init_state and
// the second init_sequence of Pcg32::seeded. The increment is a function of the seed alone, so (seed, state) is the
// whole generator: resume with set_seed(seed) and then set_state(state).
class Rng {
public:
    // Seed 0 until set_seed or randomize.
    Rng() : Rng(0) {}
    explicit Rng(int64_t seed) { set_seed(seed); }

    void set_seed(int64_t seed);
    int64_t get_seed() const { return seed_; }
    // The bits of the 64-bit state as an int64.
    int64_t get_state() const { return static_cast<int64_t>(pcg_.state); }
    void set_state(int64_t state) { pcg_.state = static_cast<uint64_t>(state); }
    // Seeds with 64 bits of fresh entropy (std::random_device); get_seed() then tells the seed.
    void randomize();

    uint32_t next_u32() { return pcg_.next(); }

    // Uniform over [a, b], both bounds included; a > b is read as [b, a]. With range = b − a + 1:
    // range ≤ 2^32: draw r = next_u32() until r ≥ 2^32 mod range, answer a + r mod range (a == b still draws once).
    // Wider: each candidate is (first draw << 32) | second draw, the same rejection in 64 bits; the whole int64 span
    // takes the first candidate.
    int64_t randi_range(int64_t a, int64_t b);
    // [0, 1) from two draws: ((first << 32) | second) >> 11, times 2^−53.
    double randf();
    // a + (b − a) · randf().
    double randf_range(double a, double b) { return a + (b - a) * randf(); }

    // Fisher–Yates over anything with size() and operator[] (std::vector, engine::Array): for i from n − 1 down
    // to 1, j = randi_range(0, i), swap items i and j. This draw order is part of the contract.
    template <typename Sequence>
    void shuffle(Sequence& items);

private:
    int64_t seed_ = 0;
    Pcg32 pcg_;
};

template <typename Sequence>
void Rng::shuffle(Sequence& items) {
    using std::swap;
    if (items.size() < 2) return;
    for (size_t i = items.size() - 1; i > 0; --i) {
        const auto j = static_cast<size_t>(randi_range(0, static_cast<int64_t>(i)));
        if (j != i) swap(items[i], items[j]);
    }
}

// A fresh random 32-bit value (entropy, not a generator).
uint32_t random_seed32();
// A fresh random value, uniform in 1..2147483647.
int64_t random_positive_seed();
// A process-wide generator seeded from entropy on first use, for cosmetic randomness that nothing replays.
// Main thread only.
Rng& decoration_rng();
// The clock's microseconds as a seed (what the run's generator starts from), or under replay the next replayed
// value.
int64_t clock_seed();
// Replay for scripted development runs: from here on every fresh value above (randomize, random_seed32,
// random_positive_seed, clock_seed, the decoration generator's first seed) comes from a sequence started at `seed`,
// so a script plays the same game twice. Call it before anything draws.
void replay_entropy(uint64_t seed);

// Value hash: FNV-1a 64 over bytes, then the SplitMix64 finaliser, then the sign bit cleared, so a non-negative
// int64. The bytes: an int's 8 little-endian bytes; an int array's ints in order (so value_hash(x) equals the hash
// of the one-element array {x}); a string's UTF-8 bytes. The finaliser matters: FNV-1a's low bits depend only on
// the inputs' low bits, which would make `hash % 4` of neighbouring cells repeat with period 4.
int64_t value_hash(int64_t value);
int64_t value_hash(std::string_view text);
int64_t value_hash(std::span<const int64_t> values);

}  // namespace engine
