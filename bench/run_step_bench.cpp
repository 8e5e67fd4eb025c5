// The run with the hero alone: one fixed step while walking (reference: copying 64 KB, a memory floor), and the run
// scene's set-up to its first frame on a generated Castle grounds map (reference: building that stage map alone, so
// the ratio's excess over 1 is what the set-up adds to the map build).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "Scripts/maps/outdoor/seeded_stage_map.h"
#include "Scripts/run/node_2d.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/render/resource_loaders.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/core/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point started) {
    return std::chrono::duration<double>(Clock::now() - started).count();
}

// A user folder with a save at the given stage, and the baked resources.
struct RunWorld {
    // The members are built before this body runs, so the folder exists when its path is read. The
    // argument must hold whole key=value lines, since they land under [progress] right after
    // version=3.
    explicit RunWorld(const char* progress) {
        engine::set_resource_dir(MK_RES_DIR);
        engine::register_render_loaders();
        engine::set_user_dir(folder.path());
        engine::write_file(folder / "stage_progress.cfg", std::string("[progress]\nversion=3\n") + progress);
    }
    engine::testing::TempFolder folder;
    engine::LogCapture quiet;
};

// The tree owns the whole scene; the returned pointer is borrowed and dies with the tree.
HeroNode* start_attempt(engine::SceneTree& tree) {
    auto root = std::make_unique<engine::Node2D>("Node2D");
    auto hero = std::make_unique<HeroNode>();
    hero->runs_stage_attempt = true;
    hero->add_child(std::make_unique<engine::AnimatedSprite2D>("AnimatedSprite2D"));
    HeroNode* added = root->add_child(std::move(hero));
    engine::Node* scene = tree.get_root()->add_child(std::move(root));
    tree.set_current_scene(scene);
    tree.iterate(0.0);
    return added;
}

// Mean seconds of one copy, zero until that benchmark has run. The library may call it several
// times while choosing an iteration count; each call overwrites the value, so the last one stays.
double copy_reference_seconds = 0.0;

void BM_Copy64KB(benchmark::State& state) {
    std::vector<char> from(64 * 1024, 1), to(64 * 1024);
    const auto started = Clock::now();
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Both calls make the copied bytes count as used; without them the compiler could drop the
        // copy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    copy_reference_seconds = seconds_since(started) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Copy64KB);

void BM_RunStepHeroAlone(benchmark::State& state) {
    const RunWorld world("chapter=1\nstage=2\nhighest_cleared=1\n");
    engine::SceneTree tree;
    HeroNode* hero = start_attempt(tree);
    hero->start()._show_starting_weapon();
    // Calling front() on an empty list is undefined, so an empty offer ends the benchmark here.
    if (hero->start().choices().empty()) {
        state.SkipWithError("no starting weapons on offer");
        return;
    }
    hero->start()._choose_starting_weapon(hero->start().choices().front());
    // Has to come before the key events: keys pressed earlier would be released by this step, and
    // the loop would time a hero who stands still.
    hero->run_fixed_step(engine::SceneTree::kPhysicsStep);  // releases the keys once
    for (const engine::Key key : {engine::Key::W, engine::Key::D}) {
        auto event = std::make_unique<engine::InputEventKey>();
        event->keycode = key;
        event->pressed = true;
        engine::Input::get().parse_input_event(tree, std::move(event));
    }
    const auto started = Clock::now();
    for (auto _ : state) hero->run_fixed_step(engine::SceneTree::kPhysicsStep);
    const double seconds = seconds_since(started) / static_cast<double>(state.iterations());
    // The input object outlives this tree, so held keys would carry over into the next benchmark
    // call.
    engine::Input::get().release_all();
    if (copy_reference_seconds > 0.0) state.counters["ratio_to_reference"] = seconds / copy_reference_seconds;
}
BENCHMARK(BM_RunStepHeroAlone);

double map_build_seconds = 0.0;

void BM_StageMapBuildAlone(benchmark::State& state) {
    const RunWorld world("chapter=1\nstage=1\n");
    double total = 0.0;
    // Restarts at 5000 in each call and rises per build, so the five iterations use seeds 5000 to
    // 5004, the same set on every run.
    int64_t seed = 5000;
    for (auto _ : state) {
        const auto started = Clock::now();
        benchmark::DoNotOptimize(seeded_stage_map::build(0, seed++));
        total += seconds_since(started);
    }
    map_build_seconds = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StageMapBuildAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RunSceneSetUpToFirstFrame(benchmark::State& state) {
    const RunWorld world("chapter=1\nstage=1\n");
    double total = 0.0;
    for (auto _ : state) {
        procedural_island_generator::clear_run_seed();
        engine::SceneTree tree;
        // The clock starts after the tree is built and stops before it is destroyed at the end of
        // the iteration, so the ratio leaves out teardown, which the library's own time includes.
        const auto started = Clock::now();
        start_attempt(tree);
        total += seconds_since(started);
    }
    const double seconds = total / static_cast<double>(state.iterations());
    // Without a map figure there is nothing to divide by, so the counter is left out. Set-up of
    // 120 ms against a 100 ms build gives 1.2.
    if (map_build_seconds > 0.0) state.counters["ratio_to_reference"] = seconds / map_build_seconds;
}
BENCHMARK(BM_RunSceneSetUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
