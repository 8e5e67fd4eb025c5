#pragma once
// The loot of one play of an arcade round (Block Stack, the Snake kind and its older basket game, Dungeon Run
// rounds, Tower Swing), judged from what the round reports against the bounds of its game and rules version.
// Pickup kinds are drawn again from the play's seed by the same functions the game views show them with, so a
// round's report only says how far it got and the view and the claim cannot disagree.

#include <cstdint>
#include <string_view>

#include "Scripts/progress/result_record.h"
#include "engine/core/variant.h"

namespace minigame_progress {

inline constexpr int64_t ARCADE_CLEAR_GEMS = 75;
inline constexpr int64_t ARCADE_PROGRESS_GEMS = 48;
inline constexpr double WAYFARER_KEY_CHANCE = 0.01;
inline constexpr double WARDEN_KEY_CHANCE = 0.005;
// Frozen with the saved plays they re-derive: both take part in 32-bit arithmetic only.
inline constexpr uint32_t KEY_PICKUP_SEED_SALT = 0x6B3D91C5U;
inline constexpr uint32_t KEY_PICKUP_INDEX_MULTIPLIER = 0x9E3779B1U;

inline constexpr int64_t STACK_MAX_FLOORS = 25;
inline constexpr int64_t STACK_LEGACY_MAX_FLOORS = 30;
inline constexpr int64_t DUNGEON_RUN_SECONDS = 60;
inline constexpr int64_t DUNGEON_MAX_CRYSTALS = 25;
inline constexpr int64_t DUNGEON_MAX_PICKUPS = 100;
inline constexpr int64_t TOWER_SWING_TOWERS = 25;
inline constexpr int64_t TOWER_SWING_LEGACY_TOWERS = 20;
inline constexpr int64_t SNAKE_DINNER_SIZE = 52;
inline constexpr int64_t SNAKE_CRYSTAL_DINNER_SIZE = 25;
inline constexpr int64_t SNAKE_LEGACY_MAX_GEMS = 50;

struct ArcadeLoot : result_record::Result {
    int64_t gems = 0;  // before the per-play crystal cap
    int64_t cubes = 0;
    int64_t wayfarer_keys = 0;
    int64_t warden_keys = 0;
    int64_t exp_pickups = 0;
    int64_t score = 0;  // the number the result line shows
    bool operator==(const ArcadeLoot&) const = default;
};

// The loot of one play, or the failure that keeps the play ("... could not be read. Your play was kept.").
ArcadeLoot arcade_rewards(std::string_view kind, const engine::Dictionary& performance, int64_t version);
// "crystal", "wayfarer_keys" or "warden_keys": the index-th crystal pickup of a round of that seed.
std::string_view arcade_pickup_for_seed(int64_t seed, int64_t index);
// The index-th item of the seeded 25-item dinner; "" (logged) outside 0..24.
std::string_view snake_reward_food(int64_t index, int64_t seed);
// The index-th item of the fixed 52-item dinner; "" (logged) outside 0..51.
std::string_view snake_food(int64_t index);

}  // namespace minigame_progress
