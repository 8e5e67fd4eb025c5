#pragma once
// The save's one writer and the campaign, hero and allowance rules built on it.
//
// Every operation that changes the save loads a fresh copy (_load), validates what it relies on, changes the copy
// in memory and commits it once with save_transaction; process-wide choices change only after that commit.

#include <cstdint>
#include <optional>
#include <string_view>

#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/equipment_progress.h"
#include "engine/core/config_file.h"

namespace meta_progress {

namespace CAMPAIGN = ::campaign_rules;

inline constexpr std::string_view SAVE_PATH = equipment_progress::SAVE_PATH;
// The companion each commit writes in full and then renames over the save; never read.
inline constexpr std::string_view REWARD_WRITE_PATH = "stage_progress.cfg.pending";

// ---------------------------------------------------------------- loading and committing

// The save loader, under the name the rules here use (equipment_progress::read).
std::optional<engine::ConfigFile> _load();

// Makes `copy` the save: with capture_rewards, reward_notices::capture first records in `copy` what it gained over
// the stored save (exp_percent: the operation's hero-EXP prize in percent of a level; reward_result: a result line
// shown with the gains). Then the text goes to the companion, which is synced and renamed over the save. False,
// with the old save byte for byte and no companion left, when any step fails.
bool save_transaction(engine::ConfigFile& copy, bool capture_rewards = true, double exp_percent = 0,
                      std::string_view reward_result = {});

// Adds a run's gain to `rewards/run_summary` of a loaded copy (the caller commits); amounts not above 0 are ignored.
void summary_add(engine::ConfigFile& copy, std::string_view key, double amount);

// ---------------------------------------------------------------- campaign positions and modes

// The border tier earned by reaching a run: clamp(run − 1, 0, 4). Callers pass the Normal frontier.
int64_t overlay_tier(int64_t run, int64_t area);

// ---------------------------------------------------------------- hero EXP

// EXP from a level to the next: 70 + 30 × (level − 1).
int64_t exp_to_next(int64_t level);

}  // namespace meta_progress
