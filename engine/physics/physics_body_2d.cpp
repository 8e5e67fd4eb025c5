/*
 * Keeps a body's colliders and its place in the physics world up to date. Entering the tree files
 * the body with the world and leaving removes it; changes in between only mark it dirty, and the
 * world calls shapes_at when it next refreshes. shapes_at works from a copy of the colliders'
 * shapes and transforms, which collider_changed makes stale.
 */
#include "engine/physics/physics_body_2d.h"

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_world_2d.h"

namespace engine {
namespace {

RoundedBox place_shape(const Shape2D& shape, const Transform2D& transform) {
    if (shape.get_type() == Shape2D::Type::Circle) {
        // Most bodies are neither scaled nor turned; their scale is exactly 1 without the square roots.
        const bool unscaled = transform.x == Vector2{1.0F, 0.0F} && transform.y == Vector2{0.0F, 1.0F};
        // A circle stays a circle: radius 5 under a scale of 2 by 3 becomes 15.
        const float scale = unscaled ? 1.0F : std::fmax(transform.x.length(), transform.y.length());
        return {transform.origin, {}, shape.get_radius() * scale};
    }
    const Rect2 box = transform.xform(shape.get_rect());
    return {box.get_center(), box.size * 0.5F, 0.0F};
}

}  // namespace

PhysicsBody2D::PhysicsBody2D(std::string name) : Node2D(std::move(name)) {}

PhysicsBody2D::~PhysicsBody2D() {
    // A body destroyed while still filed must leave, or the world would keep a dangling pointer.
    // The world clears world_ if it goes first.
    if (world_) {
        world_->remove_body(*this);
    }
}

MotionResult PhysicsBody2D::test_move(const Transform2D& from, Vector2 motion) const {
    if (!motion.is_finite() || !from.origin.is_finite()) {
        log_error(format("PhysicsBody2D '%s': test_move with a transform or motion that is not finite.",
                         get_name().c_str()));
        // An empty result: no collision and no travel.
        return {};
    }
    if (!world_) {
        MotionResult free;
        free.travel = motion;
        return free;
    }
    return world_->cast_motion(shapes_at(from), motion, mask_, *this);
}

void PhysicsBody2D::engine_notification(int what) {
    Node2D::engine_notification(what);
    if (what == NotificationEnterTree) {
        // The world sets world_ and slot_ in add_body.
        PhysicsWorld2D::of(*get_tree()).add_body(*this);
    } else if (what == NotificationExitTree && world_) {
        world_->remove_body(*this);
    }
}

void PhysicsBody2D::set_collision_layer(uint32_t bits) {
    if (bits == layer_) return;
    layer_ = bits;
    shapes_changed();  // the world files bodies by layer
}

void PhysicsBody2D::transform_changing() { shapes_changed(); }

void PhysicsBody2D::shapes_changed() const {
    if (world_) {
        // slot_ means something only while world_ is set. Marking is cheap, so many changes
        // between two queries cost one refiling.
        world_->mark_dirty(slot_);
    }
}

void PhysicsBody2D::collider_changed() const {
    colliders_stale_ = true;
    shapes_changed();
}

void PhysicsBody2D::collider_entered(const CollisionShape2D& collider) {
    colliders_.push_back(&collider);
    collider_changed();
}

void PhysicsBody2D::collider_exited(const CollisionShape2D& collider) {
    std::erase(colliders_, &collider);
    collider_changed();
}

std::vector<RoundedBox> PhysicsBody2D::shapes_at(const Transform2D& global) const {
    std::vector<RoundedBox> shapes;
    shapes_at(global, shapes);
    return shapes;
}

void PhysicsBody2D::shapes_at(const Transform2D& global, std::vector<RoundedBox>& shapes) const {
    // Colliders without a shape are left out. For a circle, an empty one and a rectangle,
    // first_placed_ gets the circle, more_placed_ the rectangle, and placed_count_ ends at 2.
    if (colliders_stale_) {
        placed_count_ = 0;
        more_placed_.clear();
        for (const CollisionShape2D* collider : colliders_) {
            if (collider->get_shape().get_type() == Shape2D::Type::None) continue;
            const PlacedCollider placed{collider->get_shape(), collider->get_transform()};
            if (placed_count_ == 0) {
                first_placed_ = placed;
            } else {
                more_placed_.push_back(placed);
            }
            ++placed_count_;
        }
        colliders_stale_ = false;
    }
    shapes.clear();
    // first_placed_ is not reset when the last collider goes, so the count has to decide whether
    // it is valid.
    if (placed_count_ == 0) return;
    shapes.push_back(place_shape(first_placed_.shape, global * first_placed_.transform));
    for (const PlacedCollider& collider : more_placed_) {
        shapes.push_back(place_shape(collider.shape, global * collider.transform));
    }
}

}  // namespace engine
