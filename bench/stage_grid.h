#pragma once
// The game's navigation grid as the grid benchmarks lay it out: 385 × 385 cells of 16 px around the origin.

#include <cstdint>

#include "engine/nav/grid_path.h"

namespace stage_grid {

constexpr int32_t reach = 192;
constexpr int32_t side = 2 * reach + 1;

inline engine::GridPathFinder empty() { return engine::GridPathFinder({-reach, -reach, side, side}, {16, 16}, {}); }

// Props of 5 × 3 cells on a staggered lattice, as the stages place them.
template <typename Solid>
void place_props(Solid&& set_solid) {
    for (int32_t top = -reach + 4; top + 3 <= reach; top += 9) {
        const int32_t stagger = (top / 9) % 2 == 0 ? 0 : 6;
        for (int32_t left = -reach + 2 + stagger; left + 5 <= reach; left += 12) {
            for (int32_t y = top; y < top + 3; ++y) {
                for (int32_t x = left; x < left + 5; ++x) set_solid(engine::Vector2i{x, y});
            }
        }
    }
}

inline engine::GridPathFinder with_props() {
    engine::GridPathFinder finder = empty();
    place_props([&](engine::Vector2i cell) { finder.set_solid(cell); });
    return finder;
}

}  // namespace stage_grid
