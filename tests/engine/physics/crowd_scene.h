#pragma once
// A crowded stage as the game's fights make it: a fenced arena with props one per lattice cell, enemies wandering
// and pushing against each other, and projectiles that bounce off scenery and enemies but pass each other. Shared by
// the replay test (small) and the step benchmark (the game's worst case).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/rng.h"
#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/scene/scene_tree.h"

namespace engine::testing {

struct CrowdSize {
    float arena = 3000.0F;
    int lattice = 22;  // props per side of the lattice
    int props = 496;
    int enemies = 2000;
    int projectiles = 500;
    bool collide = true;  // false: the same moves with masks that meet nothing
};

inline constexpr uint32_t kCrowdEnemyLayer = 2;
inline constexpr uint32_t kCrowdSceneryLayer = 4;
inline constexpr uint32_t kCrowdProjectileLayer = 8;

// Turns now and then, and whenever it is stopped dead.
class Wanderer : public CharacterBody2D {
public:
    Wanderer(uint64_t seed, float min_speed, float speed_range)
        : CharacterBody2D("Wanderer"), rng_(Pcg32::seeded(seed, 7)), min_speed_(min_speed), speed_range_(speed_range) {}
    int collisions = 0;

protected:
    void _physics_process(double delta) override {
        if (rng_.next() % 60 == 0 || get_velocity() == Vector2()) {
            const float angle = static_cast<float>(rng_.next() % 6283) * 0.001F;
            const float speed = min_speed_ + static_cast<float>(rng_.next() % 1000) * speed_range_ / 1000.0F;
            set_velocity(Vector2::from_angle(angle) * speed);
        }
        if (move_and_slide(delta)) ++collisions;
    }

private:
    Pcg32 rng_;
    float min_speed_;
    float speed_range_;
};

struct CrowdScene {
    std::vector<PhysicsBody2D*> bodies;  // walls, then props, then movers, as they joined
    std::vector<Wanderer*> movers;
};

inline void add_crowd_collider(PhysicsBody2D& body, Shape2D shape) {
    body.add_child<Node2D>("Terrain");
    body.add_child<CollisionShape2D>("Collider", shape);
}

inline CrowdScene build_crowd(SceneTree& tree, const CrowdSize& size) {
    CrowdScene scene;
    // Under a 2D world node, as in the game's run scene.
    Node& root = *tree.get_root()->add_child<Node2D>("World");
    Pcg32 rng = Pcg32::seeded(2024, 1);
    const auto uniform = [&rng](float range) { return static_cast<float>(rng.next() % 100000) * range / 100000.0F; };
    const auto add_wall = [&](const Rect2& rect) {
        auto* wall = root.add_child<StaticBody2D>("Wall");
        wall->set_collision_layer(kCrowdSceneryLayer);
        wall->set_collision_mask(0);
        wall->set_position(rect.get_center());
        add_crowd_collider(*wall, Shape2D::rectangle(rect.size));
        scene.bodies.push_back(wall);
    };

    const float arena = size.arena;
    add_wall({-40, -40, arena + 80, 40});
    add_wall({-40, arena, arena + 80, 40});
    add_wall({-40, 0, 40, arena});
    add_wall({arena, 0, 40, arena});
    // Props of 20..100 px, each placed at random within its lattice cell.
    const float cell = arena / static_cast<float>(size.lattice);
    for (int i = 0; i < size.props; ++i) {
        const Vector2 extent{20.0F + uniform(80.0F), 20.0F + uniform(80.0F)};
        const Vector2 corner{static_cast<float>(i % size.lattice) * cell, static_cast<float>(i / size.lattice) * cell};
        add_wall({corner + Vector2{uniform(cell - extent.x), uniform(cell - extent.y)}, extent});
    }

    PhysicsWorld2D& world = PhysicsWorld2D::of(tree);
    const auto add_mover = [&](float radius, uint32_t layer, uint32_t mask, float min_speed, float speed_range) {
        for (;;) {
            const Vector2 at{radius + uniform(arena - 2 * radius), radius + uniform(arena - 2 * radius)};
            if (!world.intersect_point(at, kCrowdSceneryLayer).empty()) continue;
            auto* mover = root.add_child<Wanderer>(scene.movers.size() + 1, min_speed, speed_range);
            mover->set_collision_layer(layer);
            mover->set_collision_mask(size.collide ? mask : 0);
            mover->set_position(at);
            add_crowd_collider(*mover, Shape2D::circle(radius));
            scene.movers.push_back(mover);
            scene.bodies.push_back(mover);
            return;
        }
    };
    for (int i = 0; i < size.enemies; ++i) {
        add_mover(13.0F, kCrowdEnemyLayer, kCrowdSceneryLayer | kCrowdEnemyLayer, 60.0F, 240.0F);
    }
    for (int i = 0; i < size.projectiles; ++i) {
        add_mover(4.0F, kCrowdProjectileLayer, kCrowdSceneryLayer | kCrowdEnemyLayer, 400.0F, 200.0F);
    }
    return scene;
}

}  // namespace engine::testing
