#pragma once
// The save side of Fishing: the unsold catch (which blocks the next cast until it is sold), fish coins and the
// collection book. A catch is checked against its seed and price, so an edited save cannot mint coins.

#include <array>
#include <cstdint>
#include <string_view>

#include "Scripts/progress/result_record.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace minigame_progress {

struct FishingState : result_record::Result {
    int64_t coins = 0;
    engine::Dictionary unsold_catch;  // empty when none waits
    engine::Dictionary collection;    // fish id → times caught
    int64_t purchases = 0;            // equipment bought with fish coins
    bool catch_unreadable = false;    // the failure is the stored catch's own
    bool operator==(const FishingState&) const = default;
};
FishingState fishing_state();
FishingState fishing_state(const engine::ConfigFile& copy);

// What a catch of a fish at a border tier sells for: round(base × multiplier) × plays, the base being the sell
// price under sell version 2 and the catalogue value under the first.
int64_t catch_value(int64_t base, int64_t tier, int64_t plays);

struct FishSale : result_record::Result {
    int64_t coins = 0;
    bool operator==(const FishSale&) const = default;
};
FishSale sell_fish();

// The fish-coin shop in the order it is shown. The first four pay `amount` of the reward key `reward`; the two
// equipment items walk through the set items in catalogue order, one counter for both.
struct FishShopItem {
    std::string_view item;
    std::string_view name;
    int64_t price;
    std::string_view reward;  // empty for equipment and the hero
    int64_t amount;
    int64_t tier;  // equipment only; −1 otherwise
};
inline constexpr std::array<FishShopItem, 7> FISH_SHOP = {{
    {"gems", "100 crystals", 500, "crystals", 100, -1},
    {"cube", "Reroll cube", 300, "rolls", 1, -1},
    {"wayfarer_key", "Wayfarer's Key", 1000, "wayfarer_keys", 1, -1},
    {"warden_key", "Warden's Key", 15000, "warden_keys", 1, -1},
    {"common", "Common equipment", 2500, "", 1, 0},
    {"rare", "Rare equipment", 12500, "", 1, 2},
    {"hero", "Weekly hero", 25000, "", 1, -1},
}};
// Buys one shop item for fish coins. For the hero the caller passes the offer it showed, so a week that turned
// meanwhile cannot sell another champion than the one on screen.
result_record::Result buy_fishing(std::string_view item, std::string_view expected_hero = {},
                                  int64_t expected_week = -1, double now = -1);

}  // namespace minigame_progress
