#pragma once
// The small rules that turn a number into a reward bundle (quest and expedition bonuses, the stage's ticket roll),
// the one routine that grants a bundle into a loaded save, and the wording of a bundle. Keeps no state and never
// commits: callers load the save, apply in memory and commit once, or drop the copy when apply fails.
//
// A reward bundle is a Dictionary from reward key to a whole amount ≥ 1, in the order the rewards are shown. The
// keys granted here: `exp`, `crystals`, `rolls`, `screen_kills`, `wayfarer_keys`, `warden_keys` and
// "<game>_tickets".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Scripts/progress/result_record.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace reward_rotation {

inline constexpr double CHEST_TICKET_CHANCE = 0.125;
// The minigames a stage's ticket roll can pay; never Tower Swing.
inline constexpr std::array<std::string_view, 5> TICKET_CYCLE = {"darts", "fishing", "dig", "stack", "catch"};

// One key: tickets of the game at variant mod 6 when variant mod 10 is 1, 3 or 7; else one Soul Burst when variant
// mod 5 is 4; else `amount` cubes.
engine::Dictionary bonus(int64_t variant, int64_t amount);
// The bonus of period + slot (+ 2 for a hardcore quest) with amount 3 weekly or 1 daily, then 75 or 25 crystals.
engine::Dictionary quest(int64_t period, int64_t slot, bool weekly, bool hardcore);
// One ticket for a roll below CHEST_TICKET_CHANCE, else empty; a roll outside [0, 1] logs an error and pays nothing.
// The day plays no part.
engine::Dictionary chest(int64_t day, double roll);
// Grants the bundle into a loaded copy; with from_run every reward but EXP also goes to the run summary. {ok: true}
// or a failure record; a bad bundle is refused before anything changes, a failed grant may leave the copy partly
// changed (the caller then drops it).
result_record::Result apply(engine::ConfigFile& config, const engine::Dictionary& rewards, bool from_run = false);
// "+25 crystals, +7 hero EXP": one part per reward in bundle order.
std::string describe(const engine::Dictionary& rewards);

}  // namespace reward_rotation
