// One fixed step of a crowded stage: 2000 circles steering about among 500 static rectangles inside a fenced
// arena, each moving and sliding once per step (the game's enemies on their layer, scenery on its own).

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/rng.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/scene/scene_tree.h"

namespace {

using namespace engine;

constexpr float kArena = 3000.0F;
constexpr uint32_t kEnemyLayer = 2;
constexpr uint32_t kSceneryLayer = 4;

class Wanderer : public CharacterBody2D {
public:
    explicit Wanderer(uint64_t seed) : CharacterBody2D("Wanderer"), rng_(Pcg32::seeded(seed, 7)) {}
    int collisions = 0;

protected:
    void _physics_process(double delta) override {
        if (rng_.next() % 60 == 0 || get_velocity() == Vector2()) {
            const float angle = static_cast<float>(rng_.next() % 6283) * 0.001F;
            set_velocity(Vector2::from_angle(angle) * static_cast<float>(60 + rng_.next() % 240));
        }
        if (move_and_slide(delta)) ++collisions;
    }

private:
    Pcg32 rng_;
};

void add_collider(PhysicsBody2D& body, Shape2D shape) {
    body.add_child<Node2D>("Terrain");
    body.add_child<CollisionShape2D>("Collider", shape);
}

void add_wall(Node& parent, const Rect2& rect) {
    auto* wall = parent.add_child<StaticBody2D>("Wall");
    wall->set_collision_layer(kSceneryLayer);
    wall->set_collision_mask(0);
    wall->set_position(rect.get_center());
    add_collider(*wall, Shape2D::rectangle(rect.size));
}

void BM_PhysicsStep(benchmark::State& state) {
    SceneTree tree;
    // Under a 2D world node, as in the game's run scene.
    Node& root = *tree.get_root()->add_child<Node2D>("World");
    Pcg32 rng = Pcg32::seeded(2024, 1);
    const auto uniform = [&rng](float range) { return static_cast<float>(rng.next() % 100000) * range / 100000.0F; };

    // The fence, then 496 props of 20..100 px, one per cell of a 22 × 22 lattice, placed at random within it.
    add_wall(root, {-40, -40, kArena + 80, 40});
    add_wall(root, {-40, kArena, kArena + 80, 40});
    add_wall(root, {-40, 0, 40, kArena});
    add_wall(root, {kArena, 0, 40, kArena});
    constexpr int kLattice = 22;
    constexpr float kCell = kArena / kLattice;
    for (int i = 0; i < 496; ++i) {
        const Vector2 size{20.0F + uniform(80.0F), 20.0F + uniform(80.0F)};
        const Vector2 corner{static_cast<float>(i % kLattice) * kCell, static_cast<float>(i / kLattice) * kCell};
        add_wall(root, {corner + Vector2{uniform(kCell - size.x), uniform(kCell - size.y)}, size});
    }

    PhysicsWorld2D& world = PhysicsWorld2D::of(tree);
    std::vector<Wanderer*> wanderers;
    while (wanderers.size() < 2000) {
        const Vector2 at{13.0F + uniform(kArena - 26.0F), 13.0F + uniform(kArena - 26.0F)};
        if (!world.intersect_point(at, kSceneryLayer).empty()) continue;
        auto* wanderer = root.add_child<Wanderer>(wanderers.size() + 1);
        wanderer->set_collision_layer(kEnemyLayer);
        wanderer->set_collision_mask(kSceneryLayer);
        wanderer->set_position(at);
        add_collider(*wanderer, Shape2D::circle(13.0F));
        wanderers.push_back(wanderer);
    }

    for (auto _ : state) {
        tree.iterate(SceneTree::kPhysicsStep);
    }
    int collisions = 0;
    for (const Wanderer* wanderer : wanderers) collisions += wanderer->collisions;
    state.counters["bodies"] = static_cast<double>(world.get_body_count());
    state.counters["slides_per_step"] =
        benchmark::Counter(static_cast<double>(collisions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMillisecond);

}  // namespace
