// The whole run step at the goal's load: the hero's fixed step (spawner, every weapon at level 5, trinket
// abilities) among 2000 enemy bodies made as the spawner makes them and 500 projectiles in flight. The reference,
// run first in the same process, is the physics step alone: 2000 bare bodies on the enemies' layers sliding
// toward the hero from the same places, with no enemy or hero logic.

#include <benchmark/benchmark.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <memory>

#include "Scripts/combat/enemy.h"
#include "Scripts/combat/enemy_spawning.h"
#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/combat/damage_ledger.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/run/node_2d.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/core/resources.h"
#include "engine/render/resource_loaders.h"
#include "engine/scene/scene_tree.h"
#include "bolt_load.h"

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

engine::Vector2 crowd_place(int i) {
    return {static_cast<float>((i * 37) % 780 - 390), static_cast<float>((i * 53) % 1688 - 844)};
}

// A bare body that slides toward the hero at an enemy's speed: the engine's share of an enemy step.
class Slider : public engine::CharacterBody2D {
public:
    explicit Slider(const engine::Node2D* target) : target_(target) {}

protected:
    void _physics_process(double delta) override {
        const engine::Vector2 to = target_->get_global_position() - get_global_position();
        set_velocity(to.length_squared() > 0.0F ? to.normalized() * 60.0F : engine::Vector2{});
        move_and_slide(delta);
    }

private:
    const engine::Node2D* target_;
};

struct Battle {
    explicit Battle(bool armed) {
        engine::replay_entropy(1);  // every fresh seed of the fight, not only the hero's, repeats run after run
        engine::set_resource_dir(MK_RES_DIR);
        engine::register_render_loaders();
        engine::Node* scene = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Node2D"));
        tree.set_current_scene(scene);
        hero = scene->add_child(std::make_unique<EnduringHero>());
        hero->_rng.set_seed(5);
        // The armour step rescales the maximum from its base every step, so the base must be raised too.
        hero->health = hero->max_health = hero->stats()._base_max_health = 1e15;
        hero->clock()._time_remaining = hero->clock()._run_duration = 1e9;
        hero->start()._stage_start_pending = false;
        hero->clock()._kill_goal = 1'000'000;
        if (!armed) {
            hero->start()._stage_start_pending = true;  // the reference's hero stands by
            for (int i = 0; i < kEnemies; ++i) {
                auto body = std::make_unique<Slider>(hero);
                body->set_collision_layer(Enemy::LAYER);
                body->set_collision_mask(0);
                body->set_position(crowd_place(i));
                body->add_child(std::make_unique<engine::CollisionShape2D>("Collider", engine::Shape2D::circle(13.0F)));
                scene->add_child(std::move(body));
            }
            return;
        }
        const std::vector<std::string> roster = meta_progress::enemy_roster(1, 1, 0);
        for (int i = 0; i < kEnemies; ++i) {
            EnemyDefinition mob =
                enemy_spawning::mob_definition(*hero, roster[static_cast<size_t>(i) % roster.size()], 1.0);
            mob.max_health = 1e15;
            enemy_spawning::place(*hero, std::make_unique<Enemy>(mob), crowd_place(i));
        }
        tree.iterate(0.0);
        for (const item_rows::WeaponRow& row : run_items::WEAPONS()) {
            hero->_held.hold(HeldItems::Slot::Weapon, row.id, 5);
        }
        tree.iterate(engine::SceneTree::kPhysicsStep);
        WeaponArsenal& arsenal = hero->weapons().arsenal();
        add_endless_bolts(arsenal, kProjectiles);
    }

    double seconds_per_step(benchmark::State& state) {
        const auto started = Clock::now();
        for (auto _ : state) tree.iterate(engine::SceneTree::kPhysicsStep);
        return std::chrono::duration<double>(Clock::now() - started).count() / static_cast<double>(state.iterations());
    }

    // Every live enemy's health and place bit for bit, the hero's random state and the ledger's totals: a change
    // meant to keep the fight as it is must print the same value.
    uint64_t fight_digest() const {
        uint64_t digest = 14695981039346656037ULL;
        const auto mix = [&digest](uint64_t value) {
            for (int byte = 0; byte < 8; ++byte) digest = (digest ^ ((value >> (byte * 8)) & 0xFFU)) * 1099511628211ULL;
        };
        for (const EnemyRef& enemy : hero->_enemies) {
            const CombatTarget* target = enemy.get();
            if (target == nullptr) continue;
            mix(std::bit_cast<uint64_t>(target->health));
            mix(std::bit_cast<uint32_t>(enemy.position().x));
            mix(std::bit_cast<uint32_t>(enemy.position().y));
        }
        mix(static_cast<uint64_t>(hero->_rng.get_state()));
        const engine::Dictionary ledger = hero->damage()._damage_ledger->snapshot();
        mix(std::bit_cast<uint64_t>(ledger.get("dealt_total").as_real()));
        mix(std::bit_cast<uint64_t>(ledger.get("taken_total").as_real()));
        return digest;
    }

    engine::LogCapture quiet;
    engine::SceneTree tree;
    EnduringHero* hero = nullptr;
};

// The scene changes as it steps (the crowd closes in, pools and wisps come and go), so every measurement steps
// the same count: a faster build would otherwise be timed over a later, busier stretch of the fight.
constexpr int kMeasuredSteps = 300;

double reference_seconds = 0.0;

void BM_PhysicsStepAlone(benchmark::State& state) {
    Battle battle(false);
    reference_seconds = battle.seconds_per_step(state);
    state.counters["ms_per_step"] = reference_seconds * 1e3;
}
BENCHMARK(BM_PhysicsStepAlone)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredSteps);

void BM_WholeRunStep(benchmark::State& state) {
    Battle battle(true);
    for (int i = 0; i < 180; ++i) battle.tree.iterate(engine::SceneTree::kPhysicsStep);  // pools and wisps build up
    const double seconds = battle.seconds_per_step(state);
    state.counters["ms_per_step"] = seconds * 1e3;
    state.counters["enemies"] = static_cast<double>(battle.hero->_enemies.size());
    state.counters["weapon_visuals"] =
        static_cast<double>(battle.tree.get_nodes_in_group("combat_weapon_visuals").size());
    if (reference_seconds > 0.0) state.counters["ratio_to_physics"] = seconds / reference_seconds;
    std::fprintf(stderr, "fight digest %016llx\n", static_cast<unsigned long long>(battle.fight_digest()));
}
BENCHMARK(BM_WholeRunStep)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredSteps);

}  // namespace
