#pragma once
// The states the kill test moves the save through: state k is the seed save with `daily/kills` = k. Both the
// committing child and the checking driver derive them from here, so the driver knows each state's exact bytes.

#include <cstdint>
#include <string>

#include "engine/core/config_file.h"

namespace save_kill {

// A save of a played game (a few KB), in state `kills`.
engine::ConfigFile state(int64_t kills);
// The exact text a commit of state `kills` leaves on disk.
std::string state_text(int64_t kills);
int64_t kills_of(const engine::ConfigFile& save);

}  // namespace save_kill
