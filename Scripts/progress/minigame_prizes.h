#pragma once
// The claim of a minigame play and the seeded prize draws the game views show before it. The claim derives again
// from the saved play's seed, under the rules version the play began with, everything chance decided (the Darts
// sector, the fish, the reels, the arcade pickups); only what the player achieved comes from the round's report.
// All prizes, the hero EXP and the clearing of the saved play are one capturing commit, so a failed claim can be
// retried any number of times with the same result.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/progress/result_record.h"
#include "engine/core/variant.h"

namespace minigame_progress {

inline constexpr double PLAY_EXP_FRACTION = 0.02;
inline constexpr double SLOT_NO_MATCH_EXP_FRACTION = 0.01;
inline constexpr double SNAKE_EXP_FRACTION = 0.02;
inline constexpr double DUNGEON_EXP_FRACTION = 0.01;
inline constexpr double TOWER_EXP_FRACTION = 0.01;
inline constexpr int64_t CRYSTAL_CAP = 25;
inline constexpr int64_t GEAR_PRIZE_TIER = 2;
// Frozen: the kind of every random play ticket prize already shown depends on it.
inline constexpr uint32_t DART_TICKET_SEED_SALT = 0x71C4E7A3U;

inline constexpr std::array<std::string_view, 6> MINE_LABELS = {
    "No match", "2 cubes", "1 Warden's Key", "1 floor wipe", "500 crystals", "1 Warden's Key"};
// The one strip of all three manual-stop reels, by cell; a reel stops on the symbol of the cell nearest its centre.
inline constexpr std::array<int64_t, 16> SLOT_STRIP = {0, 1, 0, 2, 1, 0, 3, 1, 0, 2, 1, 0, 4, 1, 2, 5};
inline constexpr std::array<std::string_view, 6> SLOT_LABELS = {
    "2 cubes", "1 Warden's Key", "1 Soul Burst", "500 crystals", "1 Warden's Key", "Weekly hero"};

// Sector weights out of 10000 of a Darts version; version 10 reads the pool (empty: today's). Empty, logged, for a
// pool that is not "exp" and five other distinct prizes.
std::vector<int64_t> dart_weights(int64_t version, const engine::Array& pool = {});
std::vector<std::string> dart_labels(int64_t version, const engine::Array& pool = {});
// The sector of a roll 0..9999; −1, logged, for a bad roll or weights that do not cover it.
int64_t dart_from_roll(int64_t roll, int64_t version, const engine::Array& pool = {});
int64_t dart_prize(int64_t seed, int64_t version, const engine::Array& pool = {});
// The kind of a random play ticket prize (any of the six).
std::string_view dart_ticket_reward(int64_t seed);

struct MiningResult {
    int64_t prize = -1;
    std::array<int64_t, 3> symbols{};
    bool operator==(const MiningResult&) const = default;
};
int64_t mining_from_roll(int64_t roll, int64_t version);
MiningResult mining_result(int64_t seed, int64_t version);

struct Claim : result_record::Result {
    int64_t gems = 0;
    int64_t cubes = 0;
    int64_t bursts = 0;  // floor wipes
    int64_t gear = 0;    // rare equipment copies
    bool gold = false;
    std::string hero;
    bool hero_unlocked = false;
    engine::Dictionary unsold_catch;  // Fishing: the catch now saved
    engine::Dictionary tickets;       // a random play ticket prize: kind → count
    int64_t wayfarer_keys = 0;
    int64_t warden_keys = 0;
    int64_t forge_stones = 0;
    std::string play_ticket_kind;
    int64_t exp = 0;
    int64_t guaranteed_exp = 0;
    int64_t bonus_exp = 0;
    int64_t plays = 0;
    bool operator==(const Claim&) const = default;
};
// Claims the saved play of a kind. `caught` matters to Fishing only; `performance` is the round's report, with
// the play's `seed` added by the caller.
Claim finish(std::string_view kind, bool caught = true, const engine::Dictionary& performance = {});

struct SlotStop : result_record::Result {
    engine::Dictionary ticket;
    bool operator==(const SlotStop&) const = default;
};
// Saves the next reel stop of a manual-stop Slots play, so leaving keeps the reels already stopped.
SlotStop record_slot_stop(int64_t reel, int64_t symbol);

}  // namespace minigame_progress
