#include "engine/core/rng.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/variant.h"

namespace engine {
namespace {

constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();

// Independent SplitMix64, to check the documented seeding against Pcg32's reference seeding.
uint64_t reference_splitmix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

TEST(Pcg32, ReferenceSeedingGivesTheKnownDemoOutput) {
    Pcg32 pcg = Pcg32::seeded(42, 54);
    for (const uint32_t expected : {0xa15c02b7U, 0x7b47f409U, 0xba1d3330U, 0x83d2f293U, 0xbfa4784bU, 0xcbed606eU}) {
        EXPECT_EQ(pcg.next(), expected);
    }
}

TEST(Rng, SeedGoesThroughTwoSplitMix64Outputs) {
    uint64_t zero = 0;
    ASSERT_EQ(reference_splitmix(zero), 0xe220a8397b1dcdafULL);  // the published first output from 0
    for (const int64_t seed : {int64_t{0}, int64_t{-1}, int64_t{42}, I64_MIN, I64_MAX}) {
        uint64_t mixer = static_cast<uint64_t>(seed);
        const uint64_t init_state = reference_splitmix(mixer);
        Pcg32 reference = Pcg32::seeded(init_state, reference_splitmix(mixer));
        Rng rng(seed);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(rng.next_u32(), reference.next()) << "seed " << seed;
    }
}

// Pinned once from this implementation, cross-checked against a separate re-implementation. Seeds live in saves:
// a change here breaks them.
struct Golden {
    int64_t seed;
    std::array<uint32_t, 3> u32;
    std::array<int64_t, 5> dice;  // randi_range(1, 6)
    std::array<double, 2> real;
    std::array<int64_t, 2> wide;  // randi_range(-10^12, 10^12)
    std::array<int, 8> shuffled;  // shuffle of 0..7
};

const Golden GOLDENS[] = {
    {0, {0x90644221, 0x4618e85f, 0x8f5bd9cd}, {2, 2, 6, 1, 6}, {0x1.20c884428c31dp-1, 0x1.1eb7b39b5e580p-1},
     {749804877583, 647729619730}, {4, 6, 2, 7, 3, 5, 0, 1}},
    {1, {0x5249c5dc, 0x01959430, 0xe7976769}, {3, 5, 6, 6, 3}, {0x1.4927177006564p-2, 0x1.cf2eced2afa43p-1},
     {933117060905, -353621068113}, {6, 7, 3, 0, 2, 5, 1, 4}},
    {-1, {0x4df7fdf8, 0x74675b30, 0xa2f72031}, {1, 5, 2, 6, 4}, {0x1.37dff7e1d19d6p-2, 0x1.45ee4062435ffp-1},
     {-696288178671, 948776654441}, {5, 4, 2, 3, 7, 1, 6, 0}},
    {42, {0xd11dd51f, 0xa9b04c45, 0xb5d97aa9}, {6, 2, 6, 3, 2}, {0x1.a23baa3f53609p-1, 0x1.6bb2f55353d56p-1},
     {-739788380740, 459923410371}, {2, 3, 0, 4, 1, 6, 5, 7}},
    {I64_MAX, {0x44dd9866, 0x336939a2, 0xe98b830a}, {1, 1, 1, 5, 5}, {0x1.13766198cda4ep-2, 0x1.d3170614a14b1p-1},
     {929146293674, -487082485950}, {4, 3, 2, 5, 1, 7, 0, 6}},
};

TEST(Rng, GoldenDraws) {
    for (const Golden& golden : GOLDENS) {
        SCOPED_TRACE(golden.seed);
        Rng rng(golden.seed);
        for (const uint32_t expected : golden.u32) EXPECT_EQ(rng.next_u32(), expected);
        rng.set_seed(golden.seed);
        for (const int64_t expected : golden.dice) EXPECT_EQ(rng.randi_range(1, 6), expected);
        rng.set_seed(golden.seed);
        for (const double expected : golden.real) EXPECT_EQ(rng.randf(), expected);
        rng.set_seed(golden.seed);
        constexpr int64_t TRILLION = 1'000'000'000'000;
        for (const int64_t expected : golden.wide) EXPECT_EQ(rng.randi_range(-TRILLION, TRILLION), expected);
        rng.set_seed(golden.seed);
        std::vector<int> items = {0, 1, 2, 3, 4, 5, 6, 7};
        rng.shuffle(items);
        EXPECT_EQ(items, std::vector<int>(golden.shuffled.begin(), golden.shuffled.end()));
    }
}

// The documented mapping from raw draws, written out once more.
int64_t model_randi_range(Rng& raw, int64_t a, int64_t b) {
    if (a > b) std::swap(a, b);
    const uint64_t span = static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
    const uint64_t range = span + 1;
    for (;;) {
        uint64_t draw = raw.next_u32();
        uint64_t threshold = 0;
        if (span <= UINT32_MAX) {
            threshold = (uint64_t{1} << 32) % range;
        } else {
            draw = (draw << 32) | raw.next_u32();
            if (range != 0) threshold = (0 - range) % range;
        }
        if (draw >= threshold) {
            return static_cast<int64_t>(static_cast<uint64_t>(a) + (range == 0 ? draw : draw % range));
        }
    }
}

TEST(Rng, RandiRangeFollowsTheDocumentedDraws) {
    struct Case {
        int64_t a, b;
    };
    const Case cases[] = {
        {0, 5},
        {5, 0},                                   // swapped
        {7, 7},                                   // still one draw
        {-10, -3},
        {0, (int64_t{1} << 31)},                  // 2^31 + 1 values: about half the draws are rejected
        {0, UINT32_MAX},                          // exactly 2^32 values: the raw draw
        {-(int64_t{1} << 40), int64_t{1} << 40},  // two draws per candidate
        {-(int64_t{1} << 62), int64_t{1} << 62},  // 2^63 + 1 values: 64-bit rejection about half the time
        {I64_MIN, I64_MAX},                       // the whole span
        {I64_MAX, I64_MIN},
        {I64_MIN, I64_MIN + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        Rng rng(99);
        Rng raw(99);
        const int64_t lo = std::min(c.a, c.b);
        const int64_t hi = std::max(c.a, c.b);
        for (int i = 0; i < 500; ++i) {
            const int64_t value = rng.randi_range(c.a, c.b);
            ASSERT_EQ(value, model_randi_range(raw, c.a, c.b));
            ASSERT_GE(value, lo);
            ASSERT_LE(value, hi);
        }
        EXPECT_EQ(rng.next_u32(), raw.next_u32()) << "both consumed the same draws";
    }
}

TEST(Rng, RandiRangeHitsBothBoundsEvenly) {
    Rng rng(2024);
    std::array<int, 6> counts{};
    constexpr int DRAWS = 60000;
    for (int i = 0; i < DRAWS; ++i) {
        const int64_t value = rng.randi_range(0, 5);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 5);
        ++counts[static_cast<size_t>(value)];
    }
    for (const int count : counts) {  // 10000 expected, standard deviation about 91
        EXPECT_GT(count, 9400);
        EXPECT_LT(count, 10600);
    }
}

TEST(Rng, RealsComeFromTwoDrawsAndStayBelowOne) {
    Rng rng(5);
    Rng raw(5);
    for (int i = 0; i < 1000; ++i) {
        const uint64_t high = raw.next_u32();
        const uint64_t bits = (high << 32) | raw.next_u32();
        const double value = rng.randf();
        ASSERT_EQ(value, static_cast<double>(bits >> 11) / 9007199254740992.0);
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
    Rng ranged(5);
    Rng unit(5);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ranged.randf_range(-2.0, 3.0), -2.0 + 5.0 * unit.randf());
}

TEST(Rng, ShuffleDrawsFromTheTopDown) {
    const std::vector<int> original = {10, 11, 12, 13, 14, 15, 16};
    std::vector<int> expected = original;
    Rng model(77);
    for (size_t i = expected.size() - 1; i > 0; --i) {
        std::swap(expected[i], expected[static_cast<size_t>(model.randi_range(0, static_cast<int64_t>(i)))]);
    }

    std::vector<int> vector = original;
    Rng rng(77);
    rng.shuffle(vector);
    EXPECT_EQ(vector, expected);

    Array array;
    for (const int value : original) array.push_back(value);
    Rng array_rng(77);
    array_rng.shuffle(array);
    ASSERT_EQ(array.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(array[i].as_int(), expected[i]);
}

TEST(Rng, ShuffleOfFewerThanTwoItemsDrawsNothing) {
    Rng rng(3);
    std::vector<int> none;
    std::vector<int> one = {8};
    rng.shuffle(none);
    rng.shuffle(one);
    EXPECT_EQ(one, std::vector<int>{8});
    EXPECT_EQ(rng.next_u32(), Rng(3).next_u32());
}

TEST(Rng, SeedAndStateResumeTheStream) {
    Rng rng(-12345);
    for (int i = 0; i < 10; ++i) rng.next_u32();
    const int64_t seed = rng.get_seed();
    const int64_t state = rng.get_state();
    std::vector<uint32_t> expected;
    for (int i = 0; i < 5; ++i) expected.push_back(rng.next_u32());

    Rng resumed(0);
    resumed.set_seed(seed);
    resumed.set_state(state);
    for (const uint32_t value : expected) EXPECT_EQ(resumed.next_u32(), value);
    EXPECT_EQ(seed, -12345);
}

TEST(Rng, RandomizeChoosesASeedThatReplays) {
    Rng first;
    Rng second;
    first.randomize();
    second.randomize();
    EXPECT_NE(first.get_seed(), second.get_seed());
    Rng replay(first.get_seed());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(first.next_u32(), replay.next_u32());
}

TEST(Rng, SeedSources) {
    for (int i = 0; i < 1000; ++i) {
        const int64_t seed = random_positive_seed();
        ASSERT_GE(seed, 1);
        ASSERT_LE(seed, 2147483647);
    }
    EXPECT_EQ(&decoration_rng(), &decoration_rng());
}

TEST(ValueHash, GoldenValues) {
    const std::array<int64_t, 2> pair = {3, 4};
    EXPECT_EQ(value_hash(int64_t{0}), 89792118020013075);
    EXPECT_EQ(value_hash(int64_t{1}), 6676229981160887125);
    EXPECT_EQ(value_hash(int64_t{-1}), 1699391412059876565);
    EXPECT_EQ(value_hash(std::span<const int64_t>(pair)), 2827745680784156951);
    EXPECT_EQ(value_hash(std::string_view("")), 8442584544778250395);
    EXPECT_EQ(value_hash(std::string_view("abc")), 996580060897260808);
    EXPECT_EQ(value_hash(std::string_view("h\xc3\xa9llo")), 1793390062926416830);
}

TEST(ValueHash, AnIntHashesAsAOneElementArray) {
    for (const int64_t value : {int64_t{0}, int64_t{-7}, int64_t{123456789}, I64_MIN}) {
        EXPECT_EQ(value_hash(value), value_hash(std::span<const int64_t>(&value, 1)));
    }
}

// A scripted development run replays only if every fresh value of the process does.
TEST(Rng, ReplayedEntropyRepeatsEveryFreshValue) {
    const auto fresh_values = [](uint64_t seed) {
        replay_entropy(seed);
        Rng randomized;
        randomized.randomize();
        return std::array<int64_t, 4>{randomized.get_seed(), int64_t{random_seed32()}, random_positive_seed(),
                                      clock_seed()};
    };
    const std::array<int64_t, 4> first = fresh_values(7);
    EXPECT_EQ(fresh_values(7), first);
    EXPECT_NE(fresh_values(8), first);
    EXPECT_GT(first[2], 0);
}

// Cell hashes drive tile variants (hash & 3): neighbours four cells apart must not repeat, and no hash is negative.
TEST(ValueHash, CellHashesAreNonNegativeAndLowBitsAreNotPeriodic) {
    int same_as_four_right = 0;
    int cells = 0;
    for (int64_t y = -32; y < 32; ++y) {
        for (int64_t x = -32; x < 32; ++x) {
            const std::array<int64_t, 2> cell = {x, y};
            const std::array<int64_t, 2> shifted = {x + 4, y};
            const int64_t hash = value_hash(std::span<const int64_t>(cell));
            ASSERT_GE(hash, 0);
            same_as_four_right += (hash & 3) == (value_hash(std::span<const int64_t>(shifted)) & 3);
            ++cells;
        }
    }
    EXPECT_GT(same_as_four_right, cells / 6);  // a quarter expected
    EXPECT_LT(same_as_four_right, cells / 3);
}

}  // namespace
}  // namespace engine
