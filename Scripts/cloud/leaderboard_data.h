#pragma once
// The ranking side of a save and of the server's answers: the snapshot every upload carries, the checks every
// profile and board page from the server must pass before anything shows it, and the labels of stage scores.
// A score is the stage index of the highest stage cleared in a mode; 0 means none.

#include <cstdint>
#include <string>
#include <string_view>

#include "Scripts/progress/result_record.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace leaderboard_data {

inline constexpr std::string_view NORMAL = "normal";
inline constexpr std::string_view HARD = "hard";

struct Snapshot : result_record::Result {
    // hero, level, gear (weapon, armor, trinket: worn key or ""), scores (normal, hard)
    engine::Dictionary snapshot;
};
// Reads a parsed save only; a damaged value fails with a text that says the save was kept.
Snapshot snapshot(const engine::ConfigFile& save);

// "None cleared" for 0 or less, else "run-area".
std::string stage_label(int64_t score);
// As stage_label, but a profile's own positions win over its score in a cleared mode.
std::string profile_stage_label(const engine::Dictionary& profile, std::string_view mode);

// A player as the server sends one; `ranked`: it comes from a ranked list, so `rank` must be present (null or a
// rank from 1).
bool valid_profile(const engine::Variant& value, bool ranked = false);
// A board page answer of `mode` (normal or hard): ok, or the failure the player sees.
result_record::Result check_page(const engine::Dictionary& answer, std::string_view mode);

}  // namespace leaderboard_data
