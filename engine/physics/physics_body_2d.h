#pragma once
// PhysicsBody2D: a 2D node that takes part in the physics world of its scene tree, with the shapes of its
// CollisionShape2D children. StaticBody2D: one that never moves by itself (code may move it; the world follows).
//
// Layers and masks are bit values. A body moving with mask M is stopped by the bodies whose layer shares a bit
// with M; a body's own layer says what it stops. Nothing else decides: visibility, pausing and process modes do
// not matter to collisions (a hidden body still blocks).
//
// A body joins its tree's world when it enters the tree and leaves it on exit. The world follows the moves of a
// body and of its colliders, and changes to their shapes, at once; a move of an ancestor node is seen from the
// next frame or fixed step on.
//
// Shapes are placed by the collider's global transform: a circle's radius grows with the larger scale, and a
// rotated rectangle counts as the axis-aligned box around it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas/node_2d.h"
#include "engine/physics/rounded_box.h"
#include "engine/physics/shape_2d.h"
#include "engine/scene/object.h"

namespace engine {

class CollisionShape2D;
class PhysicsWorld2D;
class PhysicsBody2D;

// Where a motion stops: what a test move answers and what each slide of move_and_slide records.
struct MotionResult {
    bool collides = false;
    // The part of the motion that stays clear of everything (all of it without a collision). It stops a hair
    // before the contact so that the body can move on from there.
    Vector2 travel;
    Vector2 remainder;
    // Where the shapes touch, in the canvas, and the obstacle's surface normal there (towards the mover).
    Vector2 point;
    Vector2 normal;
    Weak<PhysicsBody2D> collider;
};

class PhysicsBody2D : public Node2D {
public:
    ~PhysicsBody2D() override;

    void set_collision_layer(uint32_t bits);
    uint32_t get_collision_layer() const { return layer_; }
    void set_collision_mask(uint32_t bits) { mask_ = bits; }
    uint32_t get_collision_mask() const { return mask_; }

    // Sweeps the body's shapes, placed as if its global transform were `from`, along `motion` against the bodies
    // in its mask (not itself). The body does not move. Outside the tree nothing is in the way.
    MotionResult test_move(const Transform2D& from, Vector2 motion) const;

    // Its tree's world; null outside the tree.
    PhysicsWorld2D* get_world_2d() const { return world_; }

protected:
    explicit PhysicsBody2D(std::string name);

    void engine_notification(int what) override;
    void transform_changing() override;

    // The shapes of its colliders for the body at global transform `global`.
    std::vector<RoundedBox> shapes_at(const Transform2D& global) const;
    // The same into `shapes`, reusing its storage.
    void shapes_at(const Transform2D& global, std::vector<RoundedBox>& shapes) const;

private:
    friend class CollisionShape2D;
    friend class PhysicsWorld2D;

    void collider_entered(const CollisionShape2D& collider);
    void collider_exited(const CollisionShape2D& collider);
    void shapes_changed() const;
    // A collider's shape or own transform is about to change.
    void collider_changed() const;

    // Its colliders inside the tree, in the order they entered it.
    std::vector<const CollisionShape2D*> colliders_;
    // Their shapes and transforms, read again only after one changed: most bodies move every step while their
    // colliders stay put, and reading each collider node costs a cache miss. The first is kept in the body itself,
    // since most bodies have only that one and a block of its own would cost another miss.
    struct PlacedCollider {
        Shape2D shape;
        Transform2D transform;
    };
    mutable PlacedCollider first_placed_;
    mutable std::vector<PlacedCollider> more_placed_;
    mutable size_t placed_count_ = 0;
    mutable bool colliders_stale_ = true;
    uint32_t layer_ = 1;
    uint32_t mask_ = 1;
    PhysicsWorld2D* world_ = nullptr;
    uint32_t slot_ = 0;  // in world_
};

class StaticBody2D : public PhysicsBody2D {
public:
    explicit StaticBody2D(std::string name = "StaticBody2D") : PhysicsBody2D(std::move(name)) {}
};

}  // namespace engine
