/*
 * Draws a fish from a seed and prices it, using constant tables and no state kept between calls. A
 * roll picks the tier through cumulative weights, then an index picks among that tier's fish.
 * Pricing interpolates a fish's value between its tier's extremes.
 */
#include "Scripts/progress/fish_catalog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/rng.h"

namespace fish_catalog {

namespace {

struct TierSpan {
    int64_t lowest = 0;
    int64_t highest = 0;
};

TierSpan span_of(int64_t tier) {
    // Starts inverted so the first match sets both ends.
    TierSpan span{INT64_MAX, INT64_MIN};
    for (const Fish& fish : FISH) {
        if (fish.tier != tier) continue;
        span.lowest = std::min(span.lowest, fish.coins);
        span.highest = std::max(span.highest, fish.coins);
    }
    return span;
}

}  // namespace

Fish by_id(std::string_view id) {
    for (const Fish& fish : FISH) {
        if (fish.id == id) return fish;
    }
    engine::log_error("Unknown fish: " + std::string(id));
    return {};
}

bool is_known(std::string_view id) {
    return std::any_of(FISH.begin(), FISH.end(), [id](const Fish& fish) { return fish.id == id; });
}

int64_t sell_coins(const Fish& fish) {
    if (fish.tier < 0 || fish.tier >= static_cast<int64_t>(SELL_RANGES.size())) return 0;
    const TierSpan span = span_of(fish.tier);
    const SellRange range = SELL_RANGES[static_cast<size_t>(fish.tier)];
    // A tier with one distinct value would divide by zero, so it takes the range's low end.
    const double share = span.highest == span.lowest ? 0.0
                                                     : static_cast<double>(fish.coins - span.lowest) /
                                                           static_cast<double>(span.highest - span.lowest);
    // River trout: 26 within 16..28 gives 0.833, so 110 + 80 × 0.833 rounds to 177.
    return static_cast<int64_t>(std::round(static_cast<double>(range.low) +
                                           static_cast<double>(range.high - range.low) * share));
}

int64_t tier_from_roll(int64_t roll) {
    if (roll < 0 || roll > 9999) {
        engine::log_error("Invalid fish rarity roll");
        return -1;
    }
    int64_t sum = 0;
    for (size_t tier = 0; tier < TIER_WEIGHTS.size(); ++tier) {
        // Upper bounds run 6500, 8800, 9600, 9960, 10000, so roll 8800 lands in tier 2.
        sum += TIER_WEIGHTS[tier];
        if (roll < sum) return static_cast<int64_t>(tier);
    }
    return -1;
}

Fish pick(int64_t seed) {
    engine::Rng rng(seed);
    const int64_t tier = tier_from_roll(rng.randi_range(0, 9999));
    std::vector<const Fish*> of_tier;
    for (const Fish& fish : FISH) {
        if (fish.tier == tier) of_tier.push_back(&fish);
    }
    // Each tier needs at least one fish, or the upper bound becomes −1.
    const int64_t index = rng.randi_range(0, static_cast<int64_t>(of_tier.size()) - 1);
    return *of_tier[static_cast<size_t>(index)];
}

std::string texture_path(std::string_view id) { return "Icons/Fish/" + std::string(id) + ".png"; }

}  // namespace fish_catalog
