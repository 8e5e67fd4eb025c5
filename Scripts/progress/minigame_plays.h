#pragma once
// How a minigame play comes to exist: the six kinds, the free play of each on its own cooldown, play tickets and
// the 5x and 10x batch plays, the border-tier reward multiplier, the weekly hero, the day's Darts prize pool, and
// the saved play written before a round begins. A saved play keeps the rules version it began with, and every
// older version stays accepted so that plays saved by older builds (and cloud copies) are still honoured.
//
// The saved play's seed fixes every prize. Seeded draws go through engine::Rng with 32-bit salts, so the same save
// gives the same pool and prizes on every build.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/progress/play_tickets.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace minigame_progress {

inline constexpr const auto& GAMES = play_tickets::GAMES;
inline constexpr const auto& NAMES = play_tickets::NAMES;
inline constexpr std::array<double, GAMES.size()> COOLDOWNS = {7200, 14400, 28800, 7200, 7200, 7200};
inline constexpr std::array<int64_t, 3> PLAY_COUNTS = {1, 5, 10};
inline constexpr std::array<double, 5> MULTIPLIERS = {1.0, 1.25, 1.5, 1.75, 2.0};

inline constexpr int64_t RULES_VERSION = 2;
inline constexpr int64_t SKILL_RULES_VERSION = 3;
inline constexpr int64_t DART_STACK_RULES_VERSION = 4;
inline constexpr int64_t SNAKE_DINNER_RULES_VERSION = 5;
inline constexpr int64_t PREVIOUS_DUNGEON_RULES_VERSION = 6;
inline constexpr int64_t DUNGEON_RULES_VERSION = 7;
inline constexpr int64_t ARCADE_REWARD_RULES_VERSION = 8;
inline constexpr int64_t SNAKE_CRYSTAL_RULES_VERSION = 9;
inline constexpr int64_t DART_DAILY_RULES_VERSION = 10;
// The version of every new play, by kind in GAMES order.
inline constexpr std::array<int64_t, GAMES.size()> NEW_PLAY_VERSIONS = {
    DART_DAILY_RULES_VERSION, RULES_VERSION,        DUNGEON_RULES_VERSION,
    ARCADE_REWARD_RULES_VERSION, SNAKE_CRYSTAL_RULES_VERSION, ARCADE_REWARD_RULES_VERSION};

// The weekly hero rotation, in order.
inline constexpr std::array<std::string_view, 5> HERO_ROTATION = {"brog", "hedgey", "otto", "tuck", "bruno"};
// The Darts prizes of the daily pool; "exp" always leads a pool.
inline constexpr std::array<std::string_view, 9> DART_PRIZE_IDS = {
    "exp", "crystals", "hero", "cubes", "wipe", "wayfarer_keys", "warden_keys", "forge_stones", "random_ticket"};
inline constexpr size_t DART_POOL_SIZE = 6;
// Frozen: every saved version 10 Darts play and the wheel a player saw that day depend on it.
inline constexpr uint32_t DART_ROTATION_SEED_SALT = 0x5EED0D47U;

// The kind's index in GAMES.
std::optional<size_t> game_index(std::string_view kind);
// Whether a saved play of this version is honoured for the kind.
bool version_allowed(std::string_view kind, int64_t version);

// The border tier of a new play: the border in use when it is owned, else the earned one.
int64_t overlay(const engine::ConfigFile& copy);

struct HeroOffer : result_record::Result {
    std::string id;
    int64_t week = 0;
    bool owned = false;
    double reset_in = 0;  // seconds until the next Monday 00:00 UTC
    bool operator==(const HeroOffer&) const = default;
};
HeroOffer hero_offer(double now = -1);
HeroOffer hero_offer(const engine::ConfigFile& copy, double now);
inline HeroOffer dart_hero_offer(double now = -1) { return hero_offer(now); }

// "exp" and a five-prize window of a shuffle that holds for eight UTC days.
std::array<std::string_view, DART_POOL_SIZE> dart_daily_pool(int64_t day);

// Why a state could not be read, when what blocks it is one stored play or catch that a new play may set aside.
enum class Unreadable { None, SavedPlay, Catch };

struct MinigameState : result_record::Result {
    int64_t passes = 0;
    double remaining = 0;         // seconds until the free play is ready; 0 is ready
    engine::Dictionary active;    // the saved play, or empty
    double multiplier = 1.0;      // the saved play's, else that of the border tier now
    int64_t tier = 0;
    engine::Dictionary unsold_catch;  // Fishing only
    int64_t coins = 0;                // Fishing only: fish coins
    engine::Dictionary collection;    // Fishing only
    Unreadable unreadable = Unreadable::None;
    bool operator==(const MinigameState&) const = default;
};
// The validated status of one kind; never writes. Without a copy it loads the save itself.
MinigameState state(std::string_view kind, double now = -1);
MinigameState state(std::string_view kind, double now, const engine::ConfigFile& copy);

struct PlayStart : result_record::Result {
    engine::Dictionary ticket;
    int64_t passes = 0;  // tickets of the kind left
    bool operator==(const PlayStart&) const = default;
};
// Starts a play of 1, 5 or 10 (paying with the free play or tickets) or resumes the saved one for free. A saved
// play or unsold catch that does not validate is moved aside (kept, logged) and a new play starts in its place.
PlayStart begin(std::string_view kind, int64_t plays = 1, double now = -1);

}  // namespace minigame_progress
