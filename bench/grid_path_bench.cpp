// One enemy path query on the game's navigation grid (385 × 385 cells): the usual short chase between props, and
// the worst cases: open ground corner to corner (the straight-line estimate lets nearly every cell be opened), a
// serpentine that leads every estimate astray, and an end that can't be reached. The reference is a bare
// breadth-first flood of the open grid, the floor of any search that must visit every cell. A query across the
// whole grid among props is also timed next to a textbook A* (binary heap, straight-line estimate) on the same
// grid in the same run: `ratio_to_textbook` (goal: at most 1.5).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <queue>
#include <vector>

#include "bench/stage_grid.h"
#include "engine/nav/grid_path.h"

namespace {

using engine::GridPathFinder;
using engine::Vector2i;

using stage_grid::reach;
constexpr Vector2i top_left{-reach, -reach};
constexpr Vector2i bottom_right{reach, reach};

double reference_seconds = 0.0;  // per flood, from BM_ReferenceFlood

void BM_ReferenceFlood(benchmark::State& state) {
    constexpr uint32_t side = stage_grid::side;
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

// Times the finder's query and reports its ratio to a reference measured earlier in the same run.
void run_query(benchmark::State& state, GridPathFinder& finder, Vector2i from = top_left, Vector2i to = bottom_right,
               const double& reference = reference_seconds, const char* ratio = "ratio_to_flood") {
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
    if (reference > 0.0) state.counters[ratio] = seconds / reference;
}

// The enemy some 460 px from the hero.
void BM_ChaseAmongProps(benchmark::State& state) {
    GridPathFinder finder = stage_grid::with_props();
    run_query(state, finder, {-14, -12}, {6, 9});
}
BENCHMARK(BM_ChaseAmongProps)->Unit(benchmark::kMicrosecond);

// A textbook A*: open list in a binary heap keyed by cost + straight-line estimate, closed flags, parents, fresh
// arrays each query.
class TextbookAStar {
public:
    TextbookAStar() : side_(stage_grid::side), solid_(static_cast<size_t>(side_) * side_, 0) {
        stage_grid::place_props([&](Vector2i cell) { solid_[index(cell)] = 1; });
    }
    std::vector<Vector2i> path(Vector2i from, Vector2i to) const {
        const size_t count = solid_.size();
        std::vector<uint32_t> cost(count, UINT32_MAX);
        std::vector<uint32_t> parent(count, UINT32_MAX);
        std::vector<uint8_t> closed(count, 0);
        using Open = std::pair<float, uint32_t>;
        std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
        const uint32_t start = index(from);
        const uint32_t goal = index(to);
        cost[start] = 0;
        open.push({estimate(start, goal), start});
        while (!open.empty()) {
            const uint32_t at = open.top().second;
            open.pop();
            if (closed[at] != 0) continue;
            closed[at] = 1;
            if (at == goal) break;
            const int32_t x = static_cast<int32_t>(at % side_);
            const int32_t y = static_cast<int32_t>(at / side_);
            for (const Vector2i step : {Vector2i{1, 0}, Vector2i{-1, 0}, Vector2i{0, 1}, Vector2i{0, -1}}) {
                const int32_t nx = x + step.x;
                const int32_t ny = y + step.y;
                if (nx < 0 || ny < 0 || nx >= side_ || ny >= side_) continue;
                const uint32_t next = static_cast<uint32_t>(ny * side_ + nx);
                if (solid_[next] != 0 || closed[next] != 0 || cost[at] + 1 >= cost[next]) continue;
                cost[next] = cost[at] + 1;
                parent[next] = at;
                open.push({static_cast<float>(cost[next]) + estimate(next, goal), next});
            }
        }
        std::vector<Vector2i> cells;
        if (closed[goal] == 0) return cells;
        for (uint32_t at = goal; at != UINT32_MAX; at = parent[at]) {
            cells.push_back({static_cast<int32_t>(at % side_) - reach, static_cast<int32_t>(at / side_) - reach});
        }
        return {cells.rbegin(), cells.rend()};
    }

private:
    uint32_t index(Vector2i cell) const { return static_cast<uint32_t>((cell.y + reach) * side_ + cell.x + reach); }
    float estimate(uint32_t a, uint32_t b) const {
        const float dx = static_cast<float>(static_cast<int32_t>(a % side_) - static_cast<int32_t>(b % side_));
        const float dy = static_cast<float>(static_cast<int32_t>(a / side_) - static_cast<int32_t>(b / side_));
        return std::sqrt(dx * dx + dy * dy);
    }
    int32_t side_;
    std::vector<uint8_t> solid_;
};

constexpr Vector2i across_from{-reach, -reach + 1};
constexpr Vector2i across_to{reach, reach - 1};
double textbook_seconds = 0.0;

void BM_TextbookAStarAcrossProps(benchmark::State& state) {
    const TextbookAStar reference;
    size_t cells = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::vector<Vector2i> path = reference.path(across_from, across_to);
        cells = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    textbook_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                       static_cast<double>(state.iterations());
    state.counters["path_cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_TextbookAStarAcrossProps)->Unit(benchmark::kMillisecond);

void BM_FinderAcrossProps(benchmark::State& state) {
    GridPathFinder finder = stage_grid::with_props();
    run_query(state, finder, across_from, across_to, textbook_seconds, "ratio_to_textbook");
}
BENCHMARK(BM_FinderAcrossProps)->Unit(benchmark::kMillisecond);


void BM_OpenCornerToCorner(benchmark::State& state) {
    GridPathFinder finder = stage_grid::empty();
    run_query(state, finder);
}
BENCHMARK(BM_OpenCornerToCorner)->Unit(benchmark::kMillisecond);

// Every fourth row is a wall with its one gap at alternate ends.
void BM_SerpentineCornerToCorner(benchmark::State& state) {
    GridPathFinder finder = stage_grid::empty();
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
    GridPathFinder finder = stage_grid::empty();
    finder.set_solid(bottom_right + Vector2i{-1, 0});
    finder.set_solid(bottom_right + Vector2i{0, -1});
    run_query(state, finder);
}
BENCHMARK(BM_UnreachableEnd)->Unit(benchmark::kMillisecond);

}  // namespace
