// One fixed step of a crowded field: 2000 enemies chasing the hero among 500 static rectangles, without and with
// 500 enemy shots in flight. The reference, measured first in the same run, is the physics step alone: the same
// 2000 bodies on the same layers sliding toward the hero among the same rectangles, with no enemy logic, so the
// ratio tells what the enemy body, its statuses, steering, attacks and shots add to the engine's own work.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "Scripts/combat/enemy.h"
#include "Scripts/combat/enemy_projectile.h"
#include "Scripts/combat/enemy_spawning.h"
#include "Scripts/run/node_2d.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/rng.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/resource_loaders.h"
#include "engine/scene/scene_tree.h"

namespace {

using engine::Vector2;

constexpr int ENEMIES = 2000;
constexpr int RECTANGLES = 500;
constexpr int SHOTS = 500;
constexpr float FIELD = 2400.0F;
constexpr const char* KINDS[] = {"skelrat", "croc", "bat", "flame_slime", "goblin", "mushman", "eyeclops"};

// Written by BM_PhysicsStepAlone and read by report(); zero means that no reference has been
// measured in this process.
double reference_seconds_per_step = 0.0;

// A bare body that slides toward the hero at an enemy's speed: the engine's share of an enemy step.
class Slider : public engine::CharacterBody2D {
public:
    explicit Slider(const engine::Node2D* target) : target_(target) {}

protected:
    void _physics_process(double delta) override {
        const Vector2 to = target_->get_global_position() - get_global_position();
        // The zero-length check keeps a body standing exactly on the target from normalizing a
        // zero vector. An offset of (30, 40) has length 50 and gives the velocity (36, 48).
        set_velocity(to.length_squared() > 0.0F ? to.normalized() * 60.0F : Vector2{});
        move_and_slide(delta);
    }

private:
    const engine::Node2D* target_;
};

// A fresh world for each benchmark call. The tree owns the nodes and `hero` is only a borrowed
// pointer into it. `quiet` is declared before `tree`, so it is constructed first and destroyed
// last, spanning the tree's whole life.
struct Field {
    Field() {
        engine::set_resource_dir(MK_RES_DIR);
        engine::register_render_loaders();
        hero = tree.get_root()->add_child(std::make_unique<HeroNode>());
        hero->set_position({FIELD / 2, FIELD / 2});
        hero->_bounded_world = true;
        hero->intake()._hurt_invulnerability = 1e9;
        // The walls use their own generator with a fixed seed, so each Field gets the same 500
        // rectangles whatever is added later. Braced lists evaluate left to right, which fixes
        // which draw becomes x and which y.
        engine::Rng rng(11);
        for (int i = 0; i < RECTANGLES; ++i) {
            auto wall = std::make_unique<engine::StaticBody2D>();
            wall->set_collision_layer(Enemy::SCENERY_LAYER);
            wall->set_position(
                {static_cast<float>(rng.randf_range(0, FIELD)), static_cast<float>(rng.randf_range(0, FIELD))});
            wall->add_child(std::make_unique<engine::CollisionShape2D>(
                "Shape", engine::Shape2D::rectangle({static_cast<float>(rng.randf_range(20, 90)),
                                                     static_cast<float>(rng.randf_range(20, 90))})));
            tree.get_root()->add_child(std::move(wall));
        }
    }

    // Draws from `placement`, which restarts from the same seed in each Field. Slider i and enemy
    // i are therefore given the same point, which keeps the two loads comparable.
    Vector2 random_point() {
        return {static_cast<float>(placement.randf_range(0, FIELD)),
                static_cast<float>(placement.randf_range(0, FIELD))};
    }

    void add_sliders() {
        for (int i = 0; i < ENEMIES; ++i) {
            auto body = std::make_unique<Slider>(hero);
            body->set_collision_layer(Enemy::LAYER);
            // The mask holds only the scenery layer, so sliders look for walls and not for one
            // another.
            body->set_collision_mask(Enemy::SCENERY_LAYER);
            body->set_position(random_point());
            body->add_child(std::make_unique<engine::CollisionShape2D>("Collider", engine::Shape2D::circle(13.0F)));
            tree.get_root()->add_child(std::move(body));
        }
    }

    void add_enemies() {
        for (int i = 0; i < ENEMIES; ++i) {
            // The kinds take turns: 2000 over 7 leaves a remainder of 5, so the first five kinds
            // get 286 enemies and the last two 285.
            std::unique_ptr<Enemy> mob = enemy_spawning::make_mob(*hero, KINDS[i % std::size(KINDS)], 1.0);
            enemy_spawning::place(*hero, std::move(mob), random_point());
        }
    }

    // Call this after add_enemies(): both draw from `placement`, and shots added first would shift
    // the enemies to other points than the sliders had.
    void add_shots() {
        for (int i = 0; i < SHOTS; ++i) {
            auto shot = std::make_unique<EnemyProjectile>();
            shot->player = hero;
            shot->life = 1e9;
            // 6.283 is just under a full turn in radians, so the shots head in all directions.
            shot->direction = Vector2::from_angle(static_cast<float>(placement.randf_range(0, 6.283)));
            shot->set_position(random_point());
            tree.get_root()->add_child(std::move(shot));
        }
    }

    engine::LogCapture quiet;
    engine::SceneTree tree;
    HeroNode* hero = nullptr;
    engine::Rng placement{5};
};

double seconds_per_step(benchmark::State& state, engine::SceneTree& tree) {
    for (int i = 0; i < 30; ++i) tree.iterate(engine::SceneTree::kPhysicsStep);  // past the appearance
    // The clock starts after the 30 warm-up steps, which also precede the library's own timing. A
    // separate clock is kept because the mean is needed as a number for the counters and the
    // ratio.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) tree.iterate(engine::SceneTree::kPhysicsStep);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seconds / static_cast<double>(state.iterations());
}

void report(benchmark::State& state, double seconds) {
    state.counters["ms_per_step"] = seconds * 1000.0;
    // Without a reference, as when a filter selects only an enemy benchmark, the ratio is left out
    // instead of dividing by zero. With a reference of 0.004 s, a step of 0.010 s reports 10 ms
    // and a ratio of 2.5.
    if (reference_seconds_per_step > 0.0) state.counters["ratio_to_physics"] = seconds / reference_seconds_per_step;
}

void BM_PhysicsStepAlone(benchmark::State& state) {
    Field field;
    field.add_sliders();
    // The library may call this function several times while it settles the iteration count; the
    // last call's value is the one that stays.
    reference_seconds_per_step = seconds_per_step(state, field.tree);
    state.counters["ms_per_step"] = reference_seconds_per_step * 1000.0;
}
// Benchmarks run in the order of registration by default, so this one has to stay above those that
// report a ratio to it.
BENCHMARK(BM_PhysicsStepAlone)->Unit(benchmark::kMillisecond);

void BM_EnemyStep(benchmark::State& state) {
    Field field;
    field.add_enemies();
    report(state, seconds_per_step(state, field.tree));
}
BENCHMARK(BM_EnemyStep)->Unit(benchmark::kMillisecond);

void BM_EnemyStepWithShots(benchmark::State& state) {
    Field field;
    field.add_enemies();
    field.add_shots();
    report(state, seconds_per_step(state, field.tree));
}
BENCHMARK(BM_EnemyStepWithShots)->Unit(benchmark::kMillisecond);

}  // namespace
