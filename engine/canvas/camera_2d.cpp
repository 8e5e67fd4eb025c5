/*
 * Works out which canvas point sits mid-screen and builds the view transform from it. The followed
 * point is the node's interpolated origin plus an offset; with smoothing on, each process step
 * moves a separate centre towards it. Limits are applied afterwards, when the centre is read, and
 * the result is cached for times when the camera cannot process. The viewport is told when the
 * camera enters, leaves or changes, and it decides which camera is current.
 */
#include "engine/canvas/camera_2d.h"

#include <algorithm>

#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

// The centre on one axis that keeps a view of `half` around it within [lo, hi], or the middle of a too small span.
float limit_axis(float center, float half, float lo, float hi) {
    // Taking this case first also keeps the clamp bounds in order. For half 640, a span of 0 to
    // 1000 gives 500; in 0 to 2000, a centre of 100 becomes 640.
    if (hi - lo <= 2.0F * half) {
        return (lo + hi) * 0.5F;
    }
    return std::clamp(center, lo + half, hi - half);
}

}  // namespace

Camera2D::Camera2D(std::string name) : Node2D(std::move(name)) {}

void Camera2D::engine_notification(int what) {
    Node2D::engine_notification(what);
    if (what == NotificationEnterTree) {
        // Forgetting both centres makes a camera that re-enters the tree start at its target
        // instead of gliding from its old place.
        has_center_ = false;
        has_smoothed_ = false;
        process_connection_ = get_tree()->process_frame.connect(this, [this](double delta) { step(delta); });
        Viewport::of(*this)->camera_entered(*this);
    } else if (what == NotificationExitTree) {
        get_tree()->process_frame.disconnect(process_connection_);
        process_connection_ = 0;
        Viewport::of(*this)->camera_exited(*this);
    }
}

void Camera2D::set_enabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        current_requested_ = false;
    }
    if (Viewport* viewport = get_viewport()) {
        viewport->camera_changed(*this);
    }
}

void Camera2D::make_current() {
    enabled_ = true;
    current_requested_ = true;
    if (Viewport* viewport = get_viewport()) {
        viewport->make_current(*this);
    }
}

bool Camera2D::is_current() const {
    const Viewport* viewport = get_viewport();
    return viewport && viewport->get_camera() == this;
}

void Camera2D::set_zoom(Vector2 zoom) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(zoom.x > 0.0F) || !(zoom.y > 0.0F)) {
        log_error(format("Camera2D '%s': a zoom of (%s, %s) is refused; both factors must be above 0.",
                         get_name().c_str(), format_real(zoom.x).c_str(), format_real(zoom.y).c_str()));
        return;
    }
    zoom_ = zoom;
}

Vector2 Camera2D::followed_center() const {
    return get_global_transform_interpolated().origin + offset_;
}

Vector2 Camera2D::limited(Vector2 center) const {
    const Viewport* viewport = get_viewport();
    // Half the visible area in canvas units: a width of 1280 at zoom 2 shows 640 units, so half is
    // 320.
    const Vector2 half = (viewport ? viewport->get_canvas_size() : kReferenceCanvasSize.to_vector2()) / zoom_ * 0.5F;
    return {limit_axis(center.x, half.x, limit_left_, limit_right_),
            limit_axis(center.y, half.y, limit_top_, limit_bottom_)};
}

void Camera2D::step(double delta) {
    if (!smoothing_ || !can_process()) {
        return;
    }
    const Vector2 target = followed_center();
    // The first step has nothing to blend from, so it takes the target as it is.
    if (!has_smoothed_) {
        smoothed_center_ = target;
        has_smoothed_ = true;
        return;
    }
    // Capped at 1 so that a long step lands on the target without overshooting. At speed 5, a
    // delta of 0.1 covers half the distance, and 0.3 covers all of it.
    const auto weight = static_cast<float>(std::min(1.0, smoothing_speed_ * delta));
    smoothed_center_ = smoothed_center_.lerp(target, weight);
}

void Camera2D::reset_smoothing() {
    smoothed_center_ = followed_center();
    has_smoothed_ = true;
}

void Camera2D::force_update_scroll() {
    // The smoothed centre itself stays unlimited; only the cached result is clamped.
    center_ = limited(smoothing_ && has_smoothed_ ? smoothed_center_ : followed_center());
    has_center_ = true;
}

Vector2 Camera2D::get_screen_center_position() {
    // A camera that cannot process keeps its last centre, unless none has been computed since it
    // entered the tree.
    if (!has_center_ || can_process()) {
        force_update_scroll();
    }
    return center_;
}

Transform2D Camera2D::view_transform() {
    const Vector2 center = get_screen_center_position();
    const Viewport* viewport = get_viewport();
    const Vector2 canvas = viewport ? viewport->get_canvas_size() : kReferenceCanvasSize.to_vector2();
    // The origin puts the centre at mid-canvas: with width 1280, zoom 2 and centre 100 it is 640 −
    // 200 = 440, and 100 maps to 200 + 440 = 640.
    return {{zoom_.x, 0.0F}, {0.0F, zoom_.y}, canvas * 0.5F - center * zoom_};
}

}  // namespace engine
