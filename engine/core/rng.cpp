#include "engine/core/rng.h"

#include <atomic>
#include <random>

#include "engine/core/clock.h"

namespace engine {

namespace {
constexpr uint64_t GOLDEN_GAMMA = 0x9e3779b97f4a7c15ULL;

// The SplitMix64 finaliser.
constexpr uint64_t mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr uint64_t splitmix64_next(uint64_t& state) {
    state += GOLDEN_GAMMA;
    return mix64(state);
}

std::atomic<bool> replaying{false};
std::atomic<uint64_t> replay_state{0};

uint32_t entropy32() {
    if (replaying.load(std::memory_order_acquire)) {
        const uint64_t state = replay_state.fetch_add(GOLDEN_GAMMA, std::memory_order_relaxed) + GOLDEN_GAMMA;
        return static_cast<uint32_t>(mix64(state) >> 32);
    }
    std::random_device device;
    return static_cast<uint32_t>(device());
}

constexpr uint64_t FNV_OFFSET_BASIS = 0xcbf29ce484222325ULL;
constexpr uint64_t FNV_PRIME = 0x100000001b3ULL;

constexpr uint64_t fnv1a_int(uint64_t hash, int64_t value) {
    auto bits = static_cast<uint64_t>(value);
    for (int byte = 0; byte < 8; ++byte, bits >>= 8) hash = (hash ^ (bits & 0xff)) * FNV_PRIME;
    return hash;
}

constexpr int64_t finish_hash(uint64_t hash) { return static_cast<int64_t>(mix64(hash) & 0x7fffffffffffffffULL); }
}  // namespace

void Rng::set_seed(int64_t seed) {
    seed_ = seed;
    uint64_t mixer = static_cast<uint64_t>(seed);
    const uint64_t init_state = splitmix64_next(mixer);
    const uint64_t init_sequence = splitmix64_next(mixer);
    pcg_ = Pcg32::seeded(init_state, init_sequence);
}

void Rng::randomize() {
    const uint64_t high = entropy32();
    const uint64_t low = entropy32();
    set_seed(static_cast<int64_t>((high << 32) | low));
}

int64_t Rng::randi_range(int64_t a, int64_t b) {
    if (a > b) std::swap(a, b);
    const uint64_t base = static_cast<uint64_t>(a);
    const uint64_t span = static_cast<uint64_t>(b) - base;
    if (span <= UINT32_MAX) {
        const uint64_t range = span + 1;
        const uint64_t threshold = (uint64_t{1} << 32) % range;
        for (;;) {
            const uint64_t draw = next_u32();
            if (draw >= threshold) return static_cast<int64_t>(base + draw % range);
        }
    }
    const uint64_t range = span + 1;  // 0 stands for the whole 2^64
    const uint64_t threshold = range == 0 ? 0 : (0 - range) % range;
    for (;;) {
        const uint64_t high = next_u32();
        const uint64_t draw = (high << 32) | next_u32();
        if (draw >= threshold) return static_cast<int64_t>(base + (range == 0 ? draw : draw % range));
    }
}

double Rng::randf() {
    const uint64_t high = next_u32();
    const uint64_t bits = (high << 32) | next_u32();
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

uint32_t random_seed32() { return entropy32(); }

int64_t random_positive_seed() {
    for (;;) {
        const uint32_t value = entropy32() & 0x7fffffffU;
        if (value != 0) return value;
    }
}

Rng& decoration_rng() {
    static Rng rng = [] {
        Rng seeded;
        seeded.randomize();
        return seeded;
    }();
    return rng;
}

int64_t clock_seed() {
    if (!replaying.load(std::memory_order_acquire)) return monotonic_usec();
    const uint64_t high = entropy32();
    return static_cast<int64_t>((high << 32) | entropy32());
}

void replay_entropy(uint64_t seed) {
    replay_state.store(seed, std::memory_order_relaxed);
    replaying.store(true, std::memory_order_release);
}

int64_t value_hash(int64_t value) { return finish_hash(fnv1a_int(FNV_OFFSET_BASIS, value)); }

int64_t value_hash(std::string_view text) {
    uint64_t hash = FNV_OFFSET_BASIS;
    for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * FNV_PRIME;
    return finish_hash(hash);
}

int64_t value_hash(std::span<const int64_t> values) {
    uint64_t hash = FNV_OFFSET_BASIS;
    for (const int64_t value : values) hash = fnv1a_int(hash, value);
    return finish_hash(hash);
}

}  // namespace engine
