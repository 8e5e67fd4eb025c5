#pragma once
// The 29 fish of the Fishing minigame: rarity tiers (the equipment tiers), catalogue values, sell prices and the
// seeded draw of a fish. The catalogue order is the order of the draw within a tier and of the collection book, so
// it is part of every saved catch's meaning.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fish_catalog {

struct Fish {
    std::string_view id;
    std::string_view name;
    int64_t tier = -1;
    int64_t coins = 0;  // the catalogue value the sell price is scaled from
    int64_t length = 0;  // cm
    double weight = 0;   // kg
    bool operator==(const Fish&) const = default;
};

inline constexpr std::array<int64_t, 5> TIER_WEIGHTS = {6500, 2300, 800, 360, 40};
struct SellRange {
    int64_t low;
    int64_t high;
};
inline constexpr std::array<SellRange, 5> SELL_RANGES = {
    {{110, 190}, {250, 420}, {650, 1100}, {1600, 3200}, {5000, 7200}}};

inline constexpr std::array<Fish, 29> FISH = {{
    {"moss_minnow", "Moss minnow", 0, 18, 12, 0.1},
    {"dock_perch", "Dock perch", 0, 20, 18, 0.3},
    {"ember_clown", "Ember clown", 1, 70, 22, 0.4},
    {"sunscale_carp", "Sunscale carp", 2, 180, 45, 2.2},
    {"river_trout", "River trout", 0, 26, 25, 0.5},
    {"reef_jester", "Reef jester", 1, 65, 20, 0.4},
    {"striped_clown", "Striped clown", 1, 80, 26, 0.6},
    {"royal_puffer", "Royal puffer", 4, 1800, 80, 18.0},
    {"mudskipper", "Mudskipper", 0, 24, 21, 0.4},
    {"amber_bass", "Amber bass", 2, 220, 55, 3.4},
    {"abyss_sturgeon", "Abyss sturgeon", 4, 2400, 220, 90.0},
    {"brook_darter", "Brook darter", 0, 20, 17, 0.2},
    {"giant_whisker", "Giant whisker", 4, 2200, 190, 75.0},
    {"jade_pike", "Jade pike", 3, 600, 90, 8.5},
    {"lantern_angler", "Lantern angler", 4, 2600, 140, 55.0},
    {"pebble_loach", "Pebble loach", 0, 18, 15, 0.2},
    {"copperfin", "Copperfin", 2, 250, 60, 4.2},
    {"midnight_snapper", "Midnight snapper", 3, 750, 105, 12.0},
    {"flameback_carp", "Flameback carp", 3, 900, 110, 15.0},
    {"reed_roach", "Reed roach", 0, 16, 10, 0.1},
    {"chestnut_bream", "Chestnut bream", 0, 24, 23, 0.4},
    {"dusk_trout", "Dusk trout", 1, 90, 34, 1.2},
    {"comet_goldfish", "Comet goldfish", 3, 1000, 85, 7.5},
    {"tidefin", "Tidefin", 2, 200, 48, 2.8},
    {"sandmouth", "Sandmouth", 0, 28, 27, 0.6},
    {"deep_bluefin", "Deep bluefin", 1, 110, 38, 1.6},
    {"coral_dapple", "Coral dapple", 2, 300, 65, 5.0},
    {"crownstripe", "Crownstripe", 3, 1200, 125, 22.0},
    {"swamp_gill", "Swamp gill", 0, 22, 20, 0.3},
}};

// The entry of an id; an unknown one logs "Unknown fish: <id>" and answers an empty entry (tier −1).
Fish by_id(std::string_view id);
bool is_known(std::string_view id);
// The catalogue value placed in its tier's sell range, rounded half away from zero.
int64_t sell_coins(const Fish& fish);
// The tier of a rarity roll 0..9999; −1, logged, outside that.
int64_t tier_from_roll(int64_t roll);
// One generator seeded with the play's seed: the rarity roll, then an index over the tier's fish.
Fish pick(int64_t seed);
std::string texture_path(std::string_view id);

}  // namespace fish_catalog
