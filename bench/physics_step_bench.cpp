// One fixed step of the game's most crowded stage: 2000 enemies pushing against each other and 500 projectiles
// among 496 props inside a fenced arena, each moving and sliding once per step. The reference, run first, is the
// same step with masks that meet nothing: the tree's work of running and moving the bodies and the world's of
// following them, so that the ratio's excess over 1 is what the queries and contacts cost.

#include <benchmark/benchmark.h>

#include <chrono>

#include "tests/engine/physics/crowd_scene.h"

namespace {

using namespace engine;

double reference_seconds_per_step = 0.0;

// Seconds per step.
double run_steps(benchmark::State& state, const testing::CrowdSize& size) {
    SceneTree tree;
    const testing::CrowdScene scene = testing::build_crowd(tree, size);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        tree.iterate(SceneTree::kPhysicsStep);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    int collisions = 0;
    for (const testing::Wanderer* mover : scene.movers) collisions += mover->collisions;
    state.counters["bodies"] = static_cast<double>(scene.bodies.size());
    state.counters["slides_per_step"] =
        benchmark::Counter(static_cast<double>(collisions), benchmark::Counter::kAvgIterations);
    return seconds / static_cast<double>(state.iterations());
}

void BM_StepMeetingNothing(benchmark::State& state) {
    reference_seconds_per_step = run_steps(state, {.collide = false});
}
BENCHMARK(BM_StepMeetingNothing)->Unit(benchmark::kMillisecond);

void BM_PhysicsStep(benchmark::State& state) {
    const double seconds = run_steps(state, {});
    if (reference_seconds_per_step > 0.0) state.counters["ratio_to_reference"] = seconds / reference_seconds_per_step;
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond);

}  // namespace
