#include "Scripts/maps/outdoor/procedural_island_generator.h"

#include "engine/core/rng.h"

namespace procedural_island_generator {
namespace {

std::string active_seed_key;
int64_t active_seed = 0;

}  // namespace

int64_t seed_for_run(const std::string& key) {
    if (key != active_seed_key || active_seed == 0) {
        active_seed = engine::random_positive_seed();
        active_seed_key = key;
    }
    return active_seed;
}

void clear_run_seed() {
    active_seed_key.clear();
    active_seed = 0;
}

}  // namespace procedural_island_generator
