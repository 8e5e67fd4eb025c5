#pragma once
// The run seeds: one remembered pair of seed key and seed for the whole process, so that a retry of the same
// stage without a visit to the hub replays its map while a new stage or a hub visit gives a new one. Main thread only.

#include <cstdint>
#include <string>

#include "engine/core/variant.h"

namespace procedural_island_generator {

// The seed for a seed key ("%s-%d-%d": run kind, run, area): the remembered one for the same key, else a fresh
// random seed in 1..2147483647 that replaces the pair.
int64_t seed_for_run(const std::string& key);
// Forgets the remembered pair (on the way back to the hub) and the cached radial island.
void clear_run_seed();

// A stand-alone radial island (not on the run's path): the fixed Castle grounds floor warped inside a coast of summed
// sine waves, its props moved with the warp. The same seed answers a shallow copy of the cached result; the empty
// record (with the reason logged) when the shoreline atlas, the floor or the landscape is missing.
engine::Dictionary generate(int64_t seed_value, const std::string& atlas_path);

}  // namespace procedural_island_generator
