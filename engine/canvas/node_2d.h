#pragma once
// Node2D: a canvas item with a position, a rotation and a per-axis scale (a negative scale mirrors). Its local
// transform scales, then rotates, then moves.
//
// Smoothing between fixed steps (physics interpolation). The game moves bodies in _physics_process at 60 Hz while
// frames come at their own rate; drawing each node where its last step left it would stutter. So a 2D node that
// is moved during a fixed step is drawn between where it was before that step and where it is now:
// - What is interpolated: the node's own position, rotation (the short way round) and scale, linearly, by
//   SceneTree::physics_interpolation_fraction() (how far the frame is towards the next step). Children follow
//   through the parent's drawn transform; the global transform is never interpolated on its own.
// - When: the node's first change in a fixed step (including the deferred calls and frees after the steps, up to
//   the frame's draw) records its pose from before that step. Until the next step it is drawn interpolated; after
//   a step in which it did not move it is drawn where it is.
// - Not interpolated: a change made outside the fixed steps (frame step, input, tweens) jumps at once, and so does
//   a node that enters the tree. reset_physics_interpolation() makes the latest change a jump too: call it after
//   teleporting a node (a world wrap, a respawn) so that it does not glide across the screen.
// - get_transform() and the global getters always answer the real, current values; only drawing (and what draws
//   from it: y-sort, cameras) uses the interpolated one.

#include <string>

#include "engine/canvas/canvas_item.h"

namespace engine {

class Node2D : public CanvasItem {
public:
    explicit Node2D(std::string name = "Node2D");

    void set_position(Vector2 position);
    Vector2 get_position() const { return position_; }
    // Radians; +x turns towards +y.
    void set_rotation(float radians);
    float get_rotation() const { return rotation_; }
    void set_rotation_degrees(float degrees);
    void set_scale(Vector2 scale);
    Vector2 get_scale() const { return scale_; }
    void translate(Vector2 offset) { set_position(position_ + offset); }
    void rotate(float radians) { set_rotation(rotation_ + radians); }

    // Final: the frame walk relies on every change of it passing through before_move().
    Transform2D get_transform() const final { return {rotation_, scale_, position_}; }
    // Decomposed into position, rotation and scale (a skew is lost).
    void set_transform(const Transform2D& transform);

    // In the canvas. Setters change the local properties so that the global value comes out as asked.
    Vector2 get_global_position() const { return get_global_transform().origin; }
    void set_global_position(Vector2 position);
    float get_global_rotation() const { return get_global_transform().get_rotation(); }
    void set_global_rotation(float radians);
    Vector2 get_global_scale() const { return get_global_transform().get_scale(); }
    void set_global_scale(Vector2 scale);
    void set_global_transform(const Transform2D& transform);

    // Turns the node so that its +x axis points at a canvas point.
    void look_at(Vector2 point);
    // The rotation that look_at(point) would add.
    float get_angle_to(Vector2 point) const;

    // On by default.
    void set_physics_interpolated(bool interpolated) {
        drop_drawn_box_for_move();
        interpolated_ = interpolated;
    }
    void reset_physics_interpolation() {
        drop_drawn_box_for_move();
        moved_tick_ = 0;
    }
    Transform2D get_interpolated_transform() const final;
    // Drawn between its pose before the last fixed step and its pose now.
    bool is_drawn_interpolated() const;

protected:
    void engine_notification(int what) override;
    std::function<void()> global_transform_restorer() override;
    // Runs before the local transform changes, for kinds that keep state derived from it.
    virtual void transform_changing() {}

private:
    // Call before changing position, rotation or scale.
    void before_move();

    Vector2 position_;
    float rotation_ = 0.0F;
    Vector2 scale_{1.0F, 1.0F};

    bool interpolated_ = true;
    // The fixed step in which the node last started moving (0: draw it where it is) and its pose before that.
    uint64_t moved_tick_ = 0;
    Vector2 previous_position_;
    float previous_rotation_ = 0.0F;
    Vector2 previous_scale_{1.0F, 1.0F};
};

}  // namespace engine
