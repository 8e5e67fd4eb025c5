#pragma once
// Chests, keys and Forge Stones. The Wayfarer's Cache gives Common or Uncommon gear or stones and opens with its key,
// crystals or a daily free pull; the Warden's Vault gives Rare or Epic gear or stones, opens with its key or a free
// pull every three days, and forces an Epic at least every tenth pull.
//
// A pull's reward is drawn from one seeded generator in a fixed order, so a seed gives the same reward on every
// build. Every operation validates section `chests` first and writes nothing when any value is damaged.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/progress/result_record.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace chest_progress {

inline constexpr std::string_view CACHE = "wayfarer";
inline constexpr std::string_view VAULT = "warden";
inline constexpr std::array<std::string_view, 2> KINDS = {CACHE, VAULT};
inline constexpr std::array<std::string_view, 2> NAMES = {"Wayfarer's Cache", "Warden's Vault"};
inline constexpr std::array<std::string_view, 2> KEY_NAMES = {"Wayfarer's Key", "Warden's Key"};

inline constexpr int64_t CACHE_GEM_PRICE = 80;
inline constexpr double CACHE_FREE_COOLDOWN = 86400.0;
inline constexpr double VAULT_FREE_COOLDOWN = 3 * 86400.0;
inline constexpr int64_t VAULT_PITY_MAX = 10;
inline constexpr int64_t STONE_DROP_MIN = 3;
inline constexpr int64_t STONE_DROP_MAX = 6;
inline constexpr double CACHE_STONE_DROP_CHANCE = 0.25;
inline constexpr double VAULT_STONE_DROP_CHANCE = 0.5;

struct ChestState : result_record::Result {
    int64_t wayfarer_keys = 0;
    int64_t warden_keys = 0;
    int64_t enhancement_stones = 0;
    int64_t warden_pity = 0;  // pulls until an Epic is forced
    // When the free pulls and the advert pull are ready again (unix seconds), and the seconds until then, at least 0.
    double wayfarer_free_ready = 0.0;
    double warden_free_ready = 0.0;
    double warden_ad_free_ready = 0.0;
    double wayfarer_free_in = 0.0;
    double warden_free_in = 0.0;
    double warden_ad_free_in = 0.0;
    bool operator==(const ChestState&) const = default;
};
// The keys, stones, pity and cooldowns of section `chests`, or a failure.
ChestState state(double now = -1);
ChestState _state(const engine::ConfigFile& copy, double now);

// Adds Wayfarer's and Warden's Keys to a loaded copy (the caller commits). A negative count logs an error and adds
// neither; a negative stored count counts as 0.
bool grant_keys(engine::ConfigFile& copy, int64_t wayfarer, int64_t warden);

struct ChestPull : result_record::Result {
    std::string kind;  // the chest
    std::string payment;
    engine::Dictionary reward;  // {kind: "equipment", id, tier, name} or {kind: "enhancement_stones", amount, name}
    bool operator==(const ChestPull&) const = default;
};
// One pull paid "free", "key" or "crystals" (Cache only). A negative seed draws a random one.
ChestPull pull(std::string_view kind, std::string_view payment, double now = -1, int64_t seed_value = -1);

struct ChestBatch : result_record::Result {
    std::vector<ChestPull> results;  // one a key, in the order opened
};
// Opens every key of a chest from one generator and queues one `chest_batch` reveal.
ChestBatch pull_all_keys(std::string_view kind, int64_t seed_value = -1);

}  // namespace chest_progress
