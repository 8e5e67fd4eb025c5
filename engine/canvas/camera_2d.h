#pragma once
// Camera2D: sets the world canvas transform so that the view follows the camera (usually a child of what it
// follows). Only the viewport's current camera counts; it must be in the world canvas (not under a canvas layer).
//
// The view is centred on the camera's drawn global position plus `offset`. Zoom magnifies: at zoom 2 things look
// twice as large and the visible world is the canvas size / zoom; the game zooms out to 0.65 to see more. So a
// world point p appears at (p − centre) · zoom + canvas size / 2 on the canvas. The camera's own rotation and
// scale do not turn or scale the view.
//
// Limits keep the visible world inside [limit_left, limit_right] × [limit_top, limit_bottom] (when the view is
// larger than the limits, it is centred on them). Smoothing (off by default) lets the centre approach its target
// by speed · delta of the remaining distance per frame step.
//
// The view follows only while the camera can process: a pausable camera keeps the last view while the tree is
// paused. force_update_scroll() takes the current position at once (also while paused).

#include <string>

#include "engine/canvas/node_2d.h"

namespace engine {

class Camera2D : public Node2D {
public:
    static constexpr float kNoLimit = 10000000.0F;

    explicit Camera2D(std::string name = "Camera2D");

    // The first enabled camera to enter a viewport becomes its current camera; make_current takes over (it also
    // applies when the camera enters the tree later). Disabling or removing the current camera passes the view to
    // another enabled camera in the tree, in the order they entered.
    void set_enabled(bool enabled);
    bool is_enabled() const { return enabled_; }
    void make_current();
    bool is_current() const;

    void set_zoom(Vector2 zoom);
    Vector2 get_zoom() const { return zoom_; }
    void set_offset(Vector2 offset) { offset_ = offset; }
    Vector2 get_offset() const { return offset_; }

    void set_limit_left(float limit) { limit_left_ = limit; }
    void set_limit_top(float limit) { limit_top_ = limit; }
    void set_limit_right(float limit) { limit_right_ = limit; }
    void set_limit_bottom(float limit) { limit_bottom_ = limit; }

    void set_position_smoothing_enabled(bool enabled) { smoothing_ = enabled; }
    void set_position_smoothing_speed(float speed) { smoothing_speed_ = speed; }
    // The smoothed centre jumps to its target.
    void reset_smoothing();
    // The view takes the camera's current place now, even when the camera cannot process.
    void force_update_scroll();

    // The world point at the centre of the view.
    Vector2 get_screen_center_position();
    // World → viewport canvas pixels, as the viewport uses it while this camera is current.
    Transform2D view_transform();

protected:
    void engine_notification(int what) override;

private:
    friend class Viewport;

    Vector2 followed_center() const;
    Vector2 limited(Vector2 center) const;
    void step(double delta);

    bool enabled_ = true;
    bool current_requested_ = false;
    Vector2 zoom_{1.0F, 1.0F};
    Vector2 offset_;
    float limit_left_ = -kNoLimit;
    float limit_top_ = -kNoLimit;
    float limit_right_ = kNoLimit;
    float limit_bottom_ = kNoLimit;
    bool smoothing_ = false;
    float smoothing_speed_ = 5.0F;

    bool has_center_ = false;
    Vector2 center_;  // the view's centre as last followed
    bool has_smoothed_ = false;
    Vector2 smoothed_center_;  // where smoothing has got to
    ConnectionId process_connection_ = 0;
};

}  // namespace engine
