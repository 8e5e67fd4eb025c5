// A cell change on the game's navigation grid (385 × 385 cells among props) followed by a path query to an end that
// can't be reached, the query that region labels answer without a search. Each iteration closes a cell and queries,
// then opens it again and queries: `close_us` and `open_us`, each a change with its query. The reference, timed
// first in the same run, is labelling every free cell of the same grid by flooding it (`ratio_to_labelling`, of the
// slower change): what a query paid after every change while the labels were rebuilt whole.
//
// The changes: a prop cell in open ground; a cell closing the one-cell passage left between two props; a gate in a
// wall across the stage while another gate stays open 200 cells away; the door of a small walled room; and the one
// gate of a wall that cuts the stage in two, the worst case, where the half that is cut off must be relabelled.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/stage_grid.h"
#include "engine/nav/grid_path.h"

namespace {

using engine::GridPathFinder;
using engine::Vector2i;

using stage_grid::reach;
using stage_grid::side;
constexpr Vector2i chaser{-14, -12};
constexpr Vector2i walled_in{reach, reach};  // its two neighbours are solid

// The stage's props, and the two cells that wall in the unreachable end.
template <typename Solid>
void place_scene(Solid&& set_solid) {
    stage_grid::place_props(set_solid);
    set_solid(walled_in + Vector2i{-1, 0});
    set_solid(walled_in + Vector2i{0, -1});
}

double labelling_seconds = 0.0;  // per labelling, from BM_ReferenceLabelling

void BM_ReferenceLabelling(benchmark::State& state) {
    constexpr uint32_t stride = side + 2;
    // Free cells inside a solid border, as the finder keeps them.
    std::vector<uint8_t> free_cell(size_t{stride} * stride, 0);
    for (uint32_t row = 1; row <= side; ++row) {
        for (uint32_t column = 1; column <= side; ++column) free_cell[row * stride + column] = 1;
    }
    place_scene([&](Vector2i cell) {
        free_cell[static_cast<uint32_t>(cell.y + reach + 1) * stride + static_cast<uint32_t>(cell.x + reach + 1)] = 0;
    });
    std::vector<uint32_t> labels(free_cell.size(), 0);
    std::vector<uint32_t> flood;
    uint32_t regions = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::fill(labels.begin(), labels.end(), 0);
        regions = 0;
        for (uint32_t seed = 0; seed < labels.size(); ++seed) {
            if (labels[seed] != 0 || !free_cell[seed]) continue;
            labels[seed] = ++regions;
            flood.assign(1, seed);
            while (!flood.empty()) {
                const uint32_t at = flood.back();
                flood.pop_back();
                for (const uint32_t next : {at + 1, at - 1, at + stride, at - stride}) {
                    if (labels[next] != 0 || !free_cell[next]) continue;
                    labels[next] = regions;
                    flood.push_back(next);
                }
            }
        }
        benchmark::DoNotOptimize(labels.data());
    }
    labelling_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["regions"] = regions;
}
BENCHMARK(BM_ReferenceLabelling)->Unit(benchmark::kMillisecond);

GridPathFinder grid_with_props() {
    GridPathFinder finder = stage_grid::empty();
    place_scene([&](Vector2i cell) { finder.set_solid(cell); });
    return finder;
}

// Closes and opens `cell` with the unreachable query after each change, timing each change with its query.
void run_toggle(benchmark::State& state, GridPathFinder& finder, Vector2i cell) {
    if (!finder.id_path(chaser, walled_in).empty() || finder.is_solid(cell)) {
        state.SkipWithError("the scene is not as described");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration closing{};
    Clock::duration opening{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        finder.set_solid(cell);
        benchmark::DoNotOptimize(finder.id_path(chaser, walled_in));
        const Clock::time_point closed = Clock::now();
        finder.set_solid(cell, false);
        benchmark::DoNotOptimize(finder.id_path(chaser, walled_in));
        opening += Clock::now() - closed;
        closing += closed - start;
    }
    const auto per_change = [&](Clock::duration total) {
        return std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
    };
    state.counters["close_us"] = per_change(closing) * 1e6;
    state.counters["open_us"] = per_change(opening) * 1e6;
    if (labelling_seconds > 0.0) {
        state.counters["ratio_to_labelling"] = std::max(per_change(closing), per_change(opening)) / labelling_seconds;
    }
}

void BM_PropCellInOpenGround(benchmark::State& state) {
    GridPathFinder finder = grid_with_props();
    run_toggle(state, finder, {8, -3});
}
BENCHMARK(BM_PropCellInOpenGround)->Unit(benchmark::kMicrosecond);

// The props at x 2..6 and 14..18 (rows -8..-6) are joined along row -7 but for the cell at x 10.
void BM_PassageBetweenProps(benchmark::State& state) {
    GridPathFinder finder = grid_with_props();
    for (int32_t x = 7; x <= 13; ++x) {
        if (x != 10) finder.set_solid({x, -7});
    }
    run_toggle(state, finder, {10, -7});
}
BENCHMARK(BM_PassageBetweenProps)->Unit(benchmark::kMicrosecond);

// A wall along row -3 from border to border, with gates at x -100 and 100.
GridPathFinder grid_with_wall(std::initializer_list<int32_t> gates) {
    GridPathFinder finder = grid_with_props();
    for (int32_t x = -reach; x <= reach; ++x) finder.set_solid({x, -3});
    for (const int32_t x : gates) finder.set_solid({x, -3}, false);
    return finder;
}

void BM_GateWithAnotherOpen(benchmark::State& state) {
    GridPathFinder finder = grid_with_wall({-100, 100});
    run_toggle(state, finder, {-100, -3});
}
BENCHMARK(BM_GateWithAnotherOpen)->Unit(benchmark::kMicrosecond);

// A room of 5 × 5 free cells, walls around it, its door at the top.
void BM_RoomDoor(benchmark::State& state) {
    GridPathFinder finder = grid_with_props();
    for (int32_t y = -30; y <= -24; ++y) {
        for (int32_t x = -60; x <= -54; ++x) {
            const bool wall = y == -30 || y == -24 || x == -60 || x == -54;
            finder.set_solid({x, y}, wall);
        }
    }
    finder.set_solid({-57, -30}, false);
    run_toggle(state, finder, {-57, -30});
}
BENCHMARK(BM_RoomDoor)->Unit(benchmark::kMicrosecond);

void BM_GateCuttingTheStageInTwo(benchmark::State& state) {
    GridPathFinder finder = grid_with_wall({-100});
    run_toggle(state, finder, {-100, -3});
}
BENCHMARK(BM_GateCuttingTheStageInTwo)->Unit(benchmark::kMicrosecond);

}  // namespace
