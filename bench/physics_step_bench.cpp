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

// 800 bodies on a layer none of them masks, crowding one point or spread over the arena: a step costs the same,
// since bodies that cannot collide never meet in the broad phase.
void BM_UnmetCrowd(benchmark::State& state) {
    const bool crowded = state.range(0) != 0;
    SceneTree tree;
    Node& root = *tree.get_root()->add_child<Node2D>("World");
    for (int i = 0; i < 800; ++i) {
        auto* body = root.add_child<testing::Wanderer>(i + 1, 30.0F, 30.0F);
        body->set_collision_layer(testing::kCrowdProjectileLayer);
        body->set_collision_mask(testing::kCrowdSceneryLayer);
        body->set_position(crowded ? Vector2{500.0F, 500.0F}
                                   : Vector2{static_cast<float>(i % 40) * 75.0F, static_cast<float>(i / 40) * 75.0F});
        testing::add_crowd_collider(*body, Shape2D::circle(8.0F));
    }
    for (auto _ : state) {
        tree.iterate(SceneTree::kPhysicsStep);
    }
}
BENCHMARK(BM_UnmetCrowd)->ArgName("crowded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
