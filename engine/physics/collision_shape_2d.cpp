/*
 * Reports to the parent body when this shape enters or leaves the tree, or when its shape or
 * transform changes. Nothing is computed here: the body marks its copy stale and reads the shape
 * again when it next needs it.
 */
#include "engine/physics/collision_shape_2d.h"

#include "engine/physics/physics_body_2d.h"

namespace engine {

CollisionShape2D::CollisionShape2D(std::string name, Shape2D shape) : Node2D(std::move(name)), shape_(shape) {}

void CollisionShape2D::set_shape(Shape2D shape) {
    shape_ = shape;
    tell_body();
}

PhysicsBody2D* CollisionShape2D::get_body() const { return dynamic_cast<PhysicsBody2D*>(get_parent()); }

void CollisionShape2D::engine_notification(int what) {
    Node2D::engine_notification(what);
    if (what != NotificationEnterTree && what != NotificationExitTree) {
        return;
    }
    PhysicsBody2D* body = get_body();
    if (!body) {
        return;
    }
    if (what == NotificationEnterTree) {
        body->collider_entered(*this);
    } else {
        body->collider_exited(*this);
    }
}

void CollisionShape2D::transform_changing() { tell_body(); }

void CollisionShape2D::tell_body() const {
    // Without a body as direct parent there is nobody to tell.
    if (const PhysicsBody2D* body = get_body()) {
        body->collider_changed();
    }
}

}  // namespace engine
