// One enemy path query on the game's navigation grid (385 × 385 cells): the usual short chase between props, and
// the worst cases: open ground corner to corner (the straight-line estimate lets nearly every cell be opened), a
// serpentine that leads every estimate astray, and an end that can't be reached. The reference is a bare
// breadth-first flood of the open grid, the floor of any search that must visit every cell.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/nav/grid_path.h"

namespace {

using engine::GridPathFinder;
using engine::Vector2i;

constexpr int32_t reach = 192;
constexpr Vector2i top_left{-reach, -reach};
constexpr Vector2i bottom_right{reach, reach};

GridPathFinder game_grid() { return GridPathFinder({-reach, -reach, 2 * reach + 1, 2 * reach + 1}, {16, 16}, {}); }

double reference_seconds = 0.0;  // per flood, from BM_ReferenceFlood

void BM_ReferenceFlood(benchmark::State& state) {
    constexpr uint32_t side = 2 * reach + 1;
    constexpr uint32_t stride = side + 2;
    // Free cells inside a solid border, as the finder keeps them.
    std::vector<uint8_t> free_cell(size_t{stride} * stride, 0);
    for (uint32_t row = 1; row <= side; ++row) {
        for (uint32_t column = 1; column <= side; ++column) free_cell[row * stride + column] = 1;
    }
    std::vector<uint32_t> seen(free_cell.size(), 0);
    std::vector<uint32_t> queue;
    uint32_t stamp = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ++stamp;
        queue.assign(1, stride + 1);
        seen[stride + 1] = stamp;
        for (size_t head = 0; head < queue.size(); ++head) {
            const uint32_t at = queue[head];
            for (const uint32_t next : {at + 1, at - 1, at + stride, at - stride}) {
                if (!free_cell[next] || seen[next] == stamp) continue;
                seen[next] = stamp;
                queue.push_back(next);
            }
        }
        benchmark::DoNotOptimize(queue.data());
    }
    reference_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["cells"] = static_cast<double>(queue.size());
}
BENCHMARK(BM_ReferenceFlood)->Unit(benchmark::kMillisecond);

void run_query(benchmark::State& state, GridPathFinder& finder, Vector2i from = top_left, Vector2i to = bottom_right) {
    size_t cells = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::vector<Vector2i> path = finder.id_path(from, to);
        cells = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    state.counters["path_cells"] = static_cast<double>(cells);
    if (reference_seconds > 0.0) state.counters["ratio_to_flood"] = seconds / reference_seconds;
}

// Props of 5 × 3 cells on a staggered lattice; the enemy some 460 px from the hero.
void BM_ChaseAmongProps(benchmark::State& state) {
    GridPathFinder finder = game_grid();
    for (int32_t top = -reach + 4; top + 3 <= reach; top += 9) {
        const int32_t stagger = (top / 9) % 2 == 0 ? 0 : 6;
        for (int32_t left = -reach + 2 + stagger; left + 5 <= reach; left += 12) {
            for (int32_t y = top; y < top + 3; ++y) {
                for (int32_t x = left; x < left + 5; ++x) finder.set_solid({x, y});
            }
        }
    }
    run_query(state, finder, {-14, -12}, {6, 9});
}
BENCHMARK(BM_ChaseAmongProps)->Unit(benchmark::kMicrosecond);


void BM_OpenCornerToCorner(benchmark::State& state) {
    GridPathFinder finder = game_grid();
    run_query(state, finder);
}
BENCHMARK(BM_OpenCornerToCorner)->Unit(benchmark::kMillisecond);

// Every fourth row is a wall with its one gap at alternate ends.
void BM_SerpentineCornerToCorner(benchmark::State& state) {
    GridPathFinder finder = game_grid();
    bool gap_on_the_right = true;
    for (int32_t y = -reach + 2; y < reach; y += 4) {
        for (int32_t x = -reach; x <= reach; ++x) {
            if (x != (gap_on_the_right ? reach : -reach)) finder.set_solid({x, y});
        }
        gap_on_the_right = !gap_on_the_right;
    }
    run_query(state, finder);
}
BENCHMARK(BM_SerpentineCornerToCorner)->Unit(benchmark::kMillisecond);

void BM_UnreachableEnd(benchmark::State& state) {
    GridPathFinder finder = game_grid();
    finder.set_solid(bottom_right + Vector2i{-1, 0});
    finder.set_solid(bottom_right + Vector2i{0, -1});
    run_query(state, finder);
}
BENCHMARK(BM_UnreachableEnd)->Unit(benchmark::kMillisecond);

}  // namespace
