#pragma once
// Chests, keys and Forge Stones. So far only the key grant that rewards use; the chests themselves come with their
// own work.

#include <cstdint>

#include "engine/core/config_file.h"

namespace chest_progress {

// Adds Wayfarer's and Warden's Keys to a loaded copy (the caller commits). A negative count logs an error and adds
// neither; a negative stored count counts as 0.
bool grant_keys(engine::ConfigFile& copy, int64_t wayfarer, int64_t warden);

}  // namespace chest_progress
