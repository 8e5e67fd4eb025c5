#pragma once
// The run seeds: one remembered pair of seed key and seed for the whole process, so that a retry of the same
// stage without a visit to the hub replays its map while a new stage or a hub visit gives a new one. Main thread only.

#include <cstdint>
#include <string>

namespace procedural_island_generator {

// The seed for a seed key ("%s-%d-%d": run kind, run, area): the remembered one for the same key, else a fresh
// random seed in 1..2147483647 that replaces the pair.
int64_t seed_for_run(const std::string& key);
// Forgets the remembered pair (on the way back to the hub).
void clear_run_seed();

}  // namespace procedural_island_generator
