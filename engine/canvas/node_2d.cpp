/*
 * Changes a node's pose and works out the pose to draw between fixed steps. Local setters call
 * before_move() before they write, and global setters convert into the parent's space and end in a
 * local one. before_move() stores the old pose with the number of the fixed step, from which
 * get_interpolated_transform() later blends to the current pose.
 */
#include "engine/canvas/node_2d.h"

#include <cmath>

#include "engine/canvas/viewport.h"
#include "engine/core/math.h"

namespace engine {
namespace {

// The angle from `from` to `to` the short way round, in [−π, π).
float angle_difference(float from, float to) {
    // From 3.0 to −3.0 this gives about 0.283, not −6.
    return static_cast<float>(fposmod(static_cast<double>(to) - from + PI, TAU) - PI);
}

}  // namespace

Node2D::Node2D(std::string name) : CanvasItem(std::move(name)) { set_transform_tracked(); }

void Node2D::before_move() {
    transform_changing();
    drop_global_transform();  // last to read it: nothing below asks for a global transform
    drop_drawn_box_for_move();
    const Viewport* viewport = get_viewport();
    if (!interpolated_ || !viewport || !viewport->is_in_physics_step()) {
        // A change outside a fixed step also cancels the glide of an earlier change inside one.
        moved_tick_ = 0;
        return;
    }
    // Only the first change in a step records the pose: moves from 0 to 5 and then to 9 are drawn
    // from 0 to 9.
    if (moved_tick_ != viewport->get_physics_tick()) {
        moved_tick_ = viewport->get_physics_tick();
        previous_position_ = position_;
        previous_rotation_ = rotation_;
        previous_scale_ = scale_;
    }
}

void Node2D::set_position(Vector2 position) {
    before_move();
    position_ = position;
}

void Node2D::set_rotation(float radians) {
    before_move();
    rotation_ = radians;
}

void Node2D::set_rotation_degrees(float degrees) { set_rotation(static_cast<float>(deg_to_rad(degrees))); }

void Node2D::set_scale(Vector2 scale) {
    before_move();
    scale_ = scale;
}

void Node2D::set_transform(const Transform2D& transform) {
    before_move();
    position_ = transform.origin;
    rotation_ = transform.get_rotation();
    scale_ = transform.get_scale();
}

void Node2D::set_global_position(Vector2 position) {
    const CanvasItem* parent = get_parent_item();
    set_position(parent ? parent->get_global_transform().xform_inv(position) : position);
}

void Node2D::set_global_rotation(float radians) {
    Transform2D global = get_global_transform();
    global.set_rotation(radians);
    set_global_transform(global);
}

void Node2D::set_global_scale(Vector2 scale) {
    Transform2D global = get_global_transform();
    global.set_scale(scale);
    set_global_transform(global);
}

void Node2D::set_global_transform(const Transform2D& transform) {
    const CanvasItem* parent = get_parent_item();
    // The global transform is parent times local, so the parent's inverse goes on the left.
    set_transform(parent ? parent->get_global_transform().inverse() * transform : transform);
}

// to_local() also divides by the node's scale, which would bend the angle. With scale (2, 1) at
// the origin, the point (2, 2) becomes (1, 2); multiplying by the scale restores (2, 2) and 45
// degrees.
float Node2D::get_angle_to(Vector2 point) const { return (to_local(point) * scale_).angle(); }

void Node2D::look_at(Vector2 point) { rotate(get_angle_to(point)); }

bool Node2D::is_drawn_interpolated() const {
    const Viewport* viewport = get_viewport();
    // Once a newer step begins without a move, the numbers differ and the node is drawn at its
    // real pose, with nothing to reset.
    return moved_tick_ != 0 && interpolated_ && viewport && moved_tick_ == viewport->get_physics_tick();
}

Transform2D Node2D::get_interpolated_transform() const {
    if (!is_drawn_interpolated()) {
        return get_transform();
    }
    const auto f = static_cast<float>(get_viewport()->get_physics_fraction());
    // Most movers never turn; the way round from an angle to itself is exactly 0, so skip the remainder.
    const float turn = previous_rotation_ == rotation_ ? 0.0F : angle_difference(previous_rotation_, rotation_);
    // A quarter of the way to the next step, a move from x = 0 to x = 8 is drawn at x = 2.
    return {previous_rotation_ + turn * f, previous_scale_.lerp(scale_, f), previous_position_.lerp(position_, f)};
}

void Node2D::engine_notification(int what) {
    CanvasItem::engine_notification(what);
    if (what == NotificationEnterTree) {
        reset_physics_interpolation();
    }
}

std::function<void()> Node2D::global_transform_restorer() {
    // Captures the global transform now and the node weakly, so a late call does nothing if the
    // node is gone. The reset follows the setter, which may itself have recorded a move.
    return [self = Weak<Node2D>(this), global = get_global_transform()] {
        if (Node2D* node = self.get()) {
            node->set_global_transform(global);
            node->reset_physics_interpolation();
        }
    };
}

}  // namespace engine
