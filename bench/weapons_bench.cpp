// Every weapon at level 5 firing into a crowd of stand-in enemies: one fixed step (the weapon loop and the scene's
// step of every enemy, entity and bolt), against the same scene's step without weapons measured in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/run/dev/training_dummy.h"
#include "Scripts/run/node_2d.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "bolt_load.h"

namespace {

using Clock = std::chrono::steady_clock;

// A scene of one hero and a fixed count of enemies. The tree owns the nodes; `hero` is a borrowed
// pointer, valid as long as the tree keeps its node.
struct Crowd {
    Crowd(int enemies, bool armed) {
        hero = tree.get_root()->add_child(std::make_unique<HeroNode>());
        hero->_rng.set_seed(3);
        for (int i = 0; i < enemies; ++i) {
            auto dummy = std::make_unique<TrainingDummy>();
            dummy->hero = hero;
            dummy->health = dummy->max_health = 1e12;
            // The strides 37 and 53 share no factor with 390 and 844, so 2000 enemies get 2000
            // distinct places, the same in each run. For i = 11: 407 % 390 - 195 = -178 and 583 -
            // 422 = 161.
            dummy->set_position({static_cast<float>((i * 37) % 390 - 195), static_cast<float>((i * 53) % 844 - 422)});
            TrainingDummy* added = tree.get_root()->add_child(std::move(dummy));
            // `dummy` is empty after the move, so the reference is taken from the pointer that
            // `add_child` returned.
            hero->_enemies.push_back(EnemyRef::of(*added));
        }
        if (!armed) return;
        for (const item_rows::WeaponRow& row : run_items::WEAPONS()) {
            hero->_held.hold(HeldItems::Slot::Weapon, row.id, 5);
        }
    }
    // An unarmed crowd skips the weapon loop, which leaves the tree's step alone as the reference.
    void step() {
        if (hero->_held.count(HeldItems::Slot::Weapon) > 0) {
            hero->weapons()._update_weapons(engine::SceneTree::kPhysicsStep);
        }
        tree.iterate(engine::SceneTree::kPhysicsStep);
    }
    size_t weapon_visuals() { return tree.get_nodes_in_group("combat_weapon_visuals").size(); }

    // Declared before `tree`, so it is built first and destroyed last, and covers the tree's whole
    // life.
    engine::LogCapture quiet;
    engine::SceneTree tree;
    HeroNode* hero = nullptr;
};

// Mean step time by enemy count, written by the benchmark without weapons and read by the armed
// ones. Benchmarks run in the order they are registered, so the reference has to stay first.
std::map<int64_t, double> scene_step_seconds;

// Times only the loop: the crowd is built and warmed up by the caller beforehand.
double time_steps(benchmark::State& state, Crowd& crowd) {
    const auto started = Clock::now();
    for (auto _ : state) crowd.step();
    return std::chrono::duration<double>(Clock::now() - started).count() / static_cast<double>(state.iterations());
}

void BM_SceneStepWithoutWeapons(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), false);
    const double seconds = time_steps(state, crowd);
    scene_step_seconds[state.range(0)] = seconds;
    state.counters["ms_per_step"] = seconds * 1e3;
}
BENCHMARK(BM_SceneStepWithoutWeapons)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_EveryWeaponLevel5(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), true);
    for (int i = 0; i < 180; ++i) crowd.step();  // the crowd of bolts, pools and wisps builds up first
    const double seconds = time_steps(state, crowd);
    state.counters["ms_per_step"] = seconds * 1e3;
    state.counters["weapon_visuals"] = static_cast<double>(crowd.weapon_visuals());
    // With the reference filtered out of the run, `[]` inserts 0.0 and the counter is left out
    // instead of dividing by zero.
    if (const double reference = scene_step_seconds[state.range(0)]; reference > 0.0) {
        state.counters["ratio_to_reference"] = seconds / reference;
    }
}
BENCHMARK(BM_EveryWeaponLevel5)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The goal's load: 2000 enemies and 500 projectiles in flight besides what the weapons make themselves.
void BM_EveryWeaponLevel5With500Projectiles(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), true);
    crowd.step();
    WeaponArsenal& arsenal = crowd.hero->weapons().arsenal();
    add_endless_bolts(arsenal, 500);
    // The added bolts go through the same build-up as the weapons' own.
    for (int i = 0; i < 180; ++i) crowd.step();
    const double seconds = time_steps(state, crowd);
    state.counters["ms_per_step"] = seconds * 1e3;
    state.counters["weapon_visuals"] = static_cast<double>(crowd.weapon_visuals());
    // The reference holds no bolts, so the ratio charges the 500 projectiles to the armed scene
    // too: 6 ms against 2 ms gives 3.0.
    if (const double reference = scene_step_seconds[state.range(0)]; reference > 0.0) {
        state.counters["ratio_to_reference"] = seconds / reference;
    }
}
BENCHMARK(BM_EveryWeaponLevel5With500Projectiles)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
