#pragma once
// Which run items (20 weapons, armours and trinkets each) a run may hand out: six starters of each kind, then one
// more of each kind for every five Normal stages cleared, in a fixed order, until all 60 are out after 14
// releases. The player may switch released items off for drops, keeping at least six of each kind enabled.
// Saved: `run_gear/all_unlocked`, `run_gear/disabled` and the Normal frontier.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/result_record.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"

namespace run_gear_unlocks {

inline constexpr std::array<std::string_view, 3> KINDS = {"weapon", "armor", "trinket"};
inline constexpr int64_t STARTER_COUNT = 6;
inline constexpr int64_t MIN_ENABLED = 6;
inline constexpr int64_t RELEASE_EVERY = 5;
inline constexpr int64_t STAGES_PER_CHAPTER = campaign_rules::STAGES_PER_RUN;

// The unlock order of each kind, by KINDS: places 1 to 6 are the starters, place 6 + r comes with release r.
inline constexpr std::array<std::array<std::string_view, 20>, 3> ORDER = {{
    {"wep_01", "wep_08", "wep_10", "wep_04", "wep_05", "wep_09", "wep_02", "wep_06", "wep_03", "wep_07",
     "wep_19", "wep_13", "wep_11", "wep_15", "wep_14", "wep_16", "wep_12", "wep_17", "wep_18", "wep_20"},
    {"armor_01", "armor_02", "armor_03", "armor_06", "armor_15", "armor_17", "armor_04",
     "armor_13", "armor_19", "armor_11", "armor_05", "armor_07", "armor_16", "armor_14",
     "armor_12", "armor_18", "armor_08", "armor_09", "armor_20", "armor_10"},
    {"trinket_02", "trinket_03", "trinket_04", "trinket_05", "trinket_07", "trinket_13", "trinket_19",
     "trinket_18", "trinket_01", "trinket_08", "trinket_15", "trinket_09", "trinket_11", "trinket_12",
     "trinket_14", "trinket_06", "trinket_16", "trinket_17", "trinket_20", "trinket_10"},
}};

// 14.
int64_t max_releases();
// The kind whose order holds the id, or "".
std::string_view kind_of(std::string_view id);
// The save loader (equipment_progress::read).
std::optional<engine::ConfigFile> read();
// Releases reached: all with `all_unlocked`, else one per five cleared Normal stages. Hard never releases.
int64_t releases(const engine::ConfigFile& save);
// {weapon, armor, trinket} of release 1..14; empty, with an error, for another number.
engine::Dictionary release_items(int64_t release);
// The first 6 + releases ids of the kind's order.
std::vector<std::string> unlocked(std::string_view kind, const engine::ConfigFile& save);
bool is_unlocked(std::string_view id, const engine::ConfigFile& save);
// The stage whose first Normal win releases the item: (r, 5) for release r; (0, 0) for starters and other ids.
campaign_rules::StagePosition unlock_stage(std::string_view id);
// The stored switch-off list; empty when it is not a list.
engine::Array disabled(const engine::ConfigFile& save);
// The unlocked ids not switched off, in order; all unlocked ids when fewer than MIN_ENABLED would remain.
std::vector<std::string> enabled(std::string_view kind, const engine::ConfigFile& save);
bool is_enabled(std::string_view id, const engine::ConfigFile& save);
// Every enabled id of every kind mapped to true, from the save on disk; an unreadable save gives the 18 starters.
engine::Dictionary drop_pool();
// Switches an item on or off for drops, committed without reward capture.
result_record::Result set_enabled(std::string_view id, bool on);
// Queues the release reveals crossed when the cleared Normal stages grow from `cleared_before` to `cleared_after`
// (the caller commits); an equal entry already queued is not queued again.
void queue_new_releases(engine::ConfigFile& save, int64_t cleared_before, int64_t cleared_after);
// Releases all run gear, discovers every monster and adds one copy of every set item at every tier it lacks.
// Development builds only.
result_record::Result admin_unlock_collection();

}  // namespace run_gear_unlocks
