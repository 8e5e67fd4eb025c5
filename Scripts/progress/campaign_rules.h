#pragma once
// The campaign's numbering, shared by every module that names a stage, and the conversion of older save files.

#include <cstdint>

#include "engine/core/config_file.h"

namespace campaign_rules {

inline constexpr int64_t VERSION = 3;
inline constexpr int64_t STAGES_PER_RUN = 5;

// A stage as (run, area): run from 1, area 1..5. (0, 0) stands for "none" or "could not load".
struct StagePosition {
    int64_t run = 0;
    int64_t area = 0;

    friend bool operator==(const StagePosition&, const StagePosition&) = default;
};

// (run − 1) × 5 + area.
int64_t ordinal(int64_t run, int64_t area);
// The inverse of ordinal. An index below 1 names no stage and is read as 1.
StagePosition position(int64_t index);

// Converts a copy whose `progress/version` (absent: 1) is below VERSION to the current layout, in place; a newer
// or current copy is left untouched. Only the loader calls it.
void migrate(engine::ConfigFile& copy);

}  // namespace campaign_rules
