#pragma once
// The crystal economy: the balance, the two daily set-gear offers, interface borders, reroll cubes and floor
// wipes, store deliveries and (with development tools) a test grant.
//
// No state of its own: each operation loads the save, checks, changes its copy and commits it once. Refusals and
// failures answer a failure record and write nothing. `now` is unix seconds; a negative value means the clock.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace commerce_progress {

inline constexpr int64_t RARE_PRICE = 1500;
inline constexpr int64_t EPIC_PRICE = 3750;
inline constexpr std::array<int64_t, 5> BORDER_PRICES = {0, 3000, 6000, 9000, 12000};
// Whatever number of tiers is still missing.
inline constexpr int64_t ALL_BORDERS_PRICE = 20000;
inline constexpr int64_t CUBE_PRICE = 100;
inline constexpr int64_t FLOOR_WIPE_PRICE = 250;
inline constexpr size_t GRANT_ID_LENGTH = 64;

// The balance; 0 when the save cannot load.
int64_t crystals();
// The border tier in use, 0..4; −1 when the save cannot load.
int64_t equipped_border();
// {ok, day, rotation_version, reset_in, offers: [{id, tier, price, sold}] ×2, owned: 5 booleans, selected}.
engine::Dictionary daily_shop(double now = -1);
// `expected_day` is the day the shop showed; a purchase across midnight is refused.
engine::Dictionary buy_daily(int64_t index, int64_t expected_day, double now = -1);
engine::Dictionary buy_border(int64_t tier);
engine::Dictionary buy_all_borders();
// −1 chooses the border earned at this moment and stores it as that number.
engine::Dictionary equip_border(int64_t tier);
engine::Dictionary buy_cube();
engine::Dictionary buy_floor_wipe();
// Test grant of 100, 1000 or 10000 crystals. Development builds only.
engine::Dictionary buy_crystals(int64_t amount = 100);
// Credits a store grant once per id: a known id answers {ok, added: 0, message: ""} and commits nothing.
engine::Dictionary deliver_purchase(std::string_view grant_id, int64_t amount);

// Earned by the Normal frontier or listed in `overlays/owned`.
bool _owned(const engine::ConfigFile& copy, int64_t tier);
double _now(double now);
engine::Dictionary _failure(std::string_view message);
// Commits with reward capture; {ok: true, message} or the failure "Could not save. Nothing was charged or
// claimed. Please retry.".
engine::Dictionary _save(engine::ConfigFile& copy, std::string_view message, double exp_percent = 0);

}  // namespace commerce_progress
