#pragma once
// A scene tree with helpers that build bodies the way the game does: child 0 a placeholder, child 1 the collider.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/character_body_2d.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/physics/physics_world_2d.h"
#include "engine/scene/scene_tree.h"

namespace engine::testing {

inline void expect_near(Vector2 actual, Vector2 expected, float tolerance = 0.02F) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Gives `body` a placeholder child and a collider child with `shape` at `offset`.
template <typename Body>
Body* with_collider(Body* body, Shape2D shape, Vector2 offset = {}) {
    body->template add_child<Node2D>("Terrain");
    body->template add_child<CollisionShape2D>("Collider", shape)->set_position(offset);
    return body;
}

struct PhysicsFixture {
    SceneTree tree;

    Node* root() const { return tree.get_root(); }
    PhysicsWorld2D& world() { return PhysicsWorld2D::of(tree); }
    void frame() { tree.iterate(SceneTree::kPhysicsStep); }

    // A static rectangle covering `rect`, its body at the rectangle's centre.
    StaticBody2D* wall(const Rect2& rect, uint32_t layer = 1, const std::string& name = "Wall") {
        auto* body = root()->add_child<StaticBody2D>(name);
        body->set_collision_layer(layer);
        body->set_collision_mask(0);
        body->set_position(rect.get_center());
        return with_collider(body, Shape2D::rectangle(rect.size));
    }

    CharacterBody2D* mover(Vector2 at, Shape2D shape, uint32_t mask = 1, const std::string& name = "Mover") {
        auto* body = root()->add_child<CharacterBody2D>(name);
        body->set_collision_mask(mask);
        body->set_position(at);
        return with_collider(body, shape);
    }
};

}  // namespace engine::testing
