// The whole run step at the goal's load: the hero's fixed step (spawner, every weapon at level 5, trinket
// abilities) among 2000 enemy bodies made as the spawner makes them and 500 projectiles in flight. The reference,
// run first in the same process, is the tree's fixed step of the same crowd with an unarmed hero: the enemies'
// own steps and the physics world following them.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Scripts/combat/enemy.h"
#include "Scripts/combat/enemy_spawning.h"
#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/resource_loaders.h"
#include "engine/scene/scene_tree.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEnemies = 2000;
constexpr int kProjectiles = 500;

// A hero that never falls and never ends the attempt, so each step does the same kind of work.
class EnduringHero : public HeroNode {
public:
    void _finish_run(bool, const std::string&) override {}
    void _announce(const std::string&, int, engine::Color, double) override {}
};

struct Battle {
    explicit Battle(bool armed) {
        engine::set_resource_dir(MK_RES_DIR);
        engine::register_render_loaders();
        engine::Node* scene = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Node2D"));
        tree.set_current_scene(scene);
        hero = scene->add_child(std::make_unique<EnduringHero>());
        hero->_rng.set_seed(5);
        hero->health = hero->max_health = 1e15;
        hero->_time_remaining = hero->_run_duration = 1e9;
        hero->_stage_start_pending = false;
        hero->_kill_goal = armed ? 1'000'000 : 0;  // the reference's hero spawns nothing
        const std::vector<std::string> roster = meta_progress::enemy_roster(1, 1, 0);
        for (int i = 0; i < kEnemies; ++i) {
            std::unique_ptr<Enemy> mob =
                enemy_spawning::make_mob(*hero, roster[static_cast<size_t>(i) % roster.size()], 1.0);
            mob->health = mob->max_health = 1e15;
            const engine::Vector2 at{static_cast<float>((i * 37) % 780 - 390), static_cast<float>((i * 53) % 1688 - 844)};
            enemy_spawning::place(*hero, std::move(mob), at);
        }
        tree.iterate(0.0);
        if (!armed) return;
        for (const auto& [id, row] : HeroNode::WEAPONS()) {
            hero->_weapons.push_back(id.as_string());
            hero->_weapon_levels[id.as_string()] = 5;
        }
        tree.iterate(engine::SceneTree::kPhysicsStep);
        WeaponArsenal& arsenal = *hero->_arsenal;
        for (int i = 0; i < kProjectiles; ++i) {
            std::unique_ptr<WeaponEntity> bolt = arsenal.spawn("wep_15", "bolt", "bolt");
            bolt->velocity = engine::Vector2::from_angle(static_cast<float>(i) * 0.61F) * 300.0F;
            bolt->life = WeaponEntity::FOREVER;
            bolt->pierce = -1;
            bolt->hit_interval = 0.5;
            bolt->radius = 8.0;
            bolt->bounce_walls = true;
            arsenal.place(std::move(bolt),
                          {static_cast<float>((i * 29) % 390 - 195), static_cast<float>((i * 61) % 844 - 422)});
        }
    }

    double seconds_per_step(benchmark::State& state) {
        const auto started = Clock::now();
        for (auto _ : state) tree.iterate(engine::SceneTree::kPhysicsStep);
        return std::chrono::duration<double>(Clock::now() - started).count() / static_cast<double>(state.iterations());
    }

    engine::LogCapture quiet;
    engine::SceneTree tree;
    EnduringHero* hero = nullptr;
};

double reference_seconds = 0.0;

void BM_CrowdStepUnarmed(benchmark::State& state) {
    Battle battle(false);
    reference_seconds = battle.seconds_per_step(state);
    state.counters["ms_per_step"] = reference_seconds * 1e3;
}
BENCHMARK(BM_CrowdStepUnarmed)->Unit(benchmark::kMillisecond);

void BM_WholeRunStep(benchmark::State& state) {
    Battle battle(true);
    for (int i = 0; i < 180; ++i) battle.tree.iterate(engine::SceneTree::kPhysicsStep);  // pools and wisps build up
    const double seconds = battle.seconds_per_step(state);
    state.counters["ms_per_step"] = seconds * 1e3;
    state.counters["enemies"] = static_cast<double>(battle.hero->_enemies.size());
    state.counters["weapon_visuals"] =
        static_cast<double>(battle.tree.get_nodes_in_group("combat_weapon_visuals").size());
    if (reference_seconds > 0.0) state.counters["ratio_to_reference"] = seconds / reference_seconds;
}
BENCHMARK(BM_WholeRunStep)->Unit(benchmark::kMillisecond);

}  // namespace
