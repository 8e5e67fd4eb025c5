#pragma once
// The save side of Fishing: the unsold catch (which blocks the next cast until it is sold), fish coins and the
// collection book. A catch is checked against its seed and price, so an edited save cannot mint coins.

#include <cstdint>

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

}  // namespace minigame_progress
