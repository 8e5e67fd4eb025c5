// Throughput of the seeded generator's draws.

#include <benchmark/benchmark.h>

#include "engine/core/rng.h"

namespace {

void BM_NextU32(benchmark::State& state) {
    engine::Rng rng(42);
    for (auto _ : state) benchmark::DoNotOptimize(rng.next_u32());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextU32);

void BM_RandiRange(benchmark::State& state) {
    engine::Rng rng(42);
    const int64_t high = state.range(0);
    for (auto _ : state) benchmark::DoNotOptimize(rng.randi_range(0, high));
    state.SetItemsProcessed(state.iterations());
}
// A die, a span that rejects about half the draws, and a span wider than 32 bits.
BENCHMARK(BM_RandiRange)->Arg(5)->Arg(int64_t{1} << 31)->Arg(int64_t{1} << 40);

void BM_Randf(benchmark::State& state) {
    engine::Rng rng(42);
    for (auto _ : state) benchmark::DoNotOptimize(rng.randf());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Randf);

}  // namespace
