#pragma once
// Whether journey videos play: always during run 1, afterwards as the player's setting says.

#include "engine/core/config_file.h"

namespace campaign_transitions {

// The Normal frontier (`progress/chapter` as stored) has reached run 2.
bool unlocked(const engine::ConfigFile& save);
// Not unlocked, or `settings/transition_videos` (default true).
bool enabled(const engine::ConfigFile& save);

}  // namespace campaign_transitions
