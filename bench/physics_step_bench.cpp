// One fixed step of the game's most crowded stage: 2000 enemies pushing against each other and 500 projectiles
// among 496 props inside a fenced arena, each moving and sliding once per step.

#include <benchmark/benchmark.h>

#include "tests/engine/physics/crowd_scene.h"

namespace {

using namespace engine;

void BM_PhysicsStep(benchmark::State& state) {
    SceneTree tree;
    const testing::CrowdScene scene = testing::build_crowd(tree, {});
    for (auto _ : state) {
        tree.iterate(SceneTree::kPhysicsStep);
    }
    int collisions = 0;
    for (const testing::Wanderer* mover : scene.movers) collisions += mover->collisions;
    state.counters["bodies"] = static_cast<double>(scene.bodies.size());
    state.counters["slides_per_step"] =
        benchmark::Counter(static_cast<double>(collisions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond);

}  // namespace
