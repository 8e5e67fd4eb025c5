#pragma once
// Records every gain a commit makes in the save's loot queue `rewards/menu`, so that no action reports its own
// gains: the stored save and the copy about to be committed are compared, and what the run summary already counts
// is left to the run-summary screen.

#include <string_view>

#include "engine/core/config_file.h"

namespace reward_notices {

// Changes only `after`: appends one {key, amount} entry to `rewards/menu` per gain (amounts rounded to hundredths;
// with exp_percent above 0 the `exp` entry also gets exp_percent and exp_level; a non-empty reward_result goes
// to every entry added here as result_text) and writes `notifications/rewards` as an empty list. With no stored
// save to compare against (`before` null) it records nothing and logs the error. Never fails.
void capture(const engine::ConfigFile* before, engine::ConfigFile& after, double exp_percent = 0,
             std::string_view reward_result = {});

}  // namespace reward_notices
