/*
 * Holds the state of a floating stick and draws it. begin fixes the origin that move_to measures
 * from, so it has to come first; end hides the stick. The fade affects drawing alone: move_to
 * answers the same vector when the ring has gone.
 */
#include "Scripts/field/touch_stick.h"

#include <algorithm>

TouchStick::TouchStick() : engine::Control("TouchStick") { set_mouse_filter(MouseFilter::Ignore); }

void TouchStick::_enter_tree() {
    set_mouse_filter(MouseFilter::Ignore);
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
}

void TouchStick::begin(engine::Vector2 at) {
    active_ = true;
    age_ = 0.0;
    fade_ = 1.0F;
    origin_ = at;
    knob_ = at;
    queue_redraw();
}

engine::Vector2 TouchStick::move_to(engine::Vector2 at) {
    engine::Vector2 offset = at - origin_;
    // With RADIUS 56, a finger 112 to the right is cut back to 56 and yields (1, 0); one 28 to the
    // right yields (0.5, 0).
    if (offset.length() > RADIUS) offset = offset.normalized() * RADIUS;
    knob_ = origin_ + offset;
    queue_redraw();
    return offset / RADIUS;
}

void TouchStick::end() {
    active_ = false;
    queue_redraw();
}

// Fully shown for SHOW_TIME after the touch began, then faded out even while the drag goes on.
void TouchStick::_process(double delta) {
    if (!active_) return;
    age_ += delta;
    // At age 2.4 this is 1 - 0.4 / 0.8 = 0.5; the clamp holds it at 1 before 2.0 and at 0 from 2.8
    // on.
    const auto fade = static_cast<float>(std::clamp(1.0 - (age_ - SHOW_TIME) / FADE_TIME, 0.0, 1.0));
    if (fade == fade_) return;
    fade_ = fade;
    queue_redraw();
}

void TouchStick::_draw() {
    if (!active_ || fade_ <= 0.0F) return;
    const auto faded = [this](float r, float g, float b, float a) { return engine::Color(r, g, b, a * fade_); };
    draw_circle(origin_, RADIUS, faded(1, 1, 1, 0.1F), true, -1.0F, true);
    draw_circle(origin_, RADIUS, faded(1, 1, 1, 0.55F), false, 2.0F, true);
    draw_circle(origin_, 5.0F, faded(1, 1, 1, 0.35F), true, -1.0F, true);
    draw_line(origin_, knob_, faded(1, 1, 1, 0.35F), 2.0F, true);
    draw_circle(knob_, 22.0F, faded(0.55F, 0.85F, 1.0F, 0.55F), true, -1.0F, true);
    draw_circle(knob_, 22.0F, faded(1, 1, 1, 0.9F), false, 2.0F, true);
}
