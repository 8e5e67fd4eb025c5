#pragma once
// The crystal economy: the balance, the two daily set-gear offers, interface borders, reroll cubes and floor
// wipes, store deliveries, (with development tools) a test grant, and the expeditions.
//
// No state of its own: each operation loads the save, checks, changes its copy and commits it once. Refusals and
// failures answer a failure record and write nothing. `now` is unix seconds; a negative value means the clock.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Scripts/progress/result_record.h"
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
struct DailyOffer {
    std::string id;
    int64_t tier = 0;
    int64_t price = 0;
    bool sold = false;
    bool operator==(const DailyOffer&) const = default;
};
struct DailyShop : result_record::Result {
    int64_t day = 0;
    int64_t rotation_version = 0;
    double reset_in = 0.0;  // seconds to 00:00 UTC
    std::array<DailyOffer, 2> offers{};
    std::array<bool, BORDER_PRICES.size()> owned{};  // by border tier
    int64_t selected = -1;                           // the border tier in use
    bool operator==(const DailyShop&) const = default;
};
// The day's two offers and the borders, or a failure.
DailyShop daily_shop(double now = -1);
// `expected_day` is the day the shop showed; a purchase across midnight is refused.
result_record::Result buy_daily(int64_t index, int64_t expected_day, double now = -1);
result_record::Result buy_border(int64_t tier);
result_record::Result buy_all_borders();
// −1 chooses the border earned at this moment and stores it as that number.
result_record::Result equip_border(int64_t tier);
result_record::Result buy_cube();
result_record::Result buy_floor_wipe();
// Test grant of 100, 1000 or 10000 crystals. Development builds only.
result_record::Result buy_crystals(int64_t amount = 100);

struct Delivery : result_record::Result {
    int64_t added = 0;  // the crystals credited
};
// Credits a store grant once per id: a known id answers ok with nothing added and no message, and commits nothing.
Delivery deliver_purchase(std::string_view grant_id, int64_t amount);

// ---------------------------------------------------------------- expeditions
// One two-hour trip at a time from hero level 5; the day's offer sets tier and bonus variant, the outcome is rolled
// at the start and every claim pays EXP of the level at claim time.

inline constexpr double EXPEDITION_SECONDS = 7200.0;
inline constexpr double EXPEDITION_EXP_FRACTION = 0.1;
inline constexpr std::array<int64_t, 5> EXPEDITION_GEMS = {100, 200, 300, 400, 500};
inline constexpr std::array<int64_t, 5> EXPEDITION_CUBES = {1, 2, 4, 6, 10};
inline constexpr std::array<int64_t, 5> EXPEDITION_SUCCESS = {100, 90, 80, 70, 60};
// The bonus of a trip saved before trips had tiers.
inline constexpr int64_t EXPEDITION_ROLLS = 3;

// The trip of a day, or of the trip under way.
struct ExpeditionOffer : result_record::Result {
    int64_t tier = 0;
    int64_t reward_variant = 0;
    engine::Dictionary rewards;  // the bonus bundle with its crystals
    int64_t gems = 0;
    int64_t cubes = 0;
    int64_t screen_kills = 0;
    int64_t success_chance = 0;  // percent
    double reset_in = 0.0;       // seconds to 00:00 UTC
    bool legacy = false;         // a trip saved before trips had tiers
    bool operator==(const ExpeditionOffer&) const = default;
};
struct ExpeditionState : ExpeditionOffer {
    bool active = false;
    bool ready = false;
    double remaining = 0.0;  // seconds
    int64_t exp = 0;         // what a claim would pay now
    int64_t level = 0;       // the hero's
    bool unlocked = false;
    int64_t unlock_level = 0;
    bool endless_unlocked = false;
    bool operator==(const ExpeditionState&) const = default;
};
ExpeditionState expedition(double now = -1);
result_record::Result start_expedition(double now = -1);

struct ExpeditionClaim : result_record::Result {
    bool succeeded = false;
    int64_t exp = 0;
    int64_t gems = 0;
    int64_t cubes = 0;
    engine::Dictionary rewards;  // the bonus bundle paid
};
// A failed trip pays the EXP alone.
ExpeditionClaim claim_expedition(double now = -1);
int64_t expedition_exp(int64_t level);
// roll 0..99 below the tier's chance; an impossible request logs an error and fails.
bool expedition_succeeds(int64_t tier, int64_t roll);
// The offer, or a failure when the trip under way was stored damaged.
ExpeditionOffer _expedition_offer(const engine::ConfigFile& copy, double now, bool active);

// Earned by the Normal frontier or listed in `overlays/owned`.
bool _owned(const engine::ConfigFile& copy, int64_t tier);
double _now(double now);
// Commits with reward capture; the message, or the failure "Could not save. Nothing was charged or claimed.
// Please retry.".
result_record::Result _save(engine::ConfigFile& copy, std::string_view message, double exp_percent = 0);

}  // namespace commerce_progress
