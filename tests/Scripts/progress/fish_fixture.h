#pragma once
// The first seed whose cast lands a given fish, for saves holding a catch that must pass its seed check.

#include <cstdint>
#include <string_view>

#include "Scripts/progress/fish_catalog.h"

namespace fish_testing {

inline int64_t seed_of(std::string_view fish) {
    int64_t seed = 0;
    while (fish_catalog::pick(seed).id != fish) ++seed;
    return seed;
}

}  // namespace fish_testing
