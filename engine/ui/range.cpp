/*
 * Holds a bounded number and two controls that show it. Every new value goes through snapped() and
 * store(), which decide whether anything changed; set_value() then adds the signal. Changes to the
 * limits or the step pass the old value through the same path, so it stays within the limits. The
 * drawing and the slider's pointer input work with the ratio rather than the value, which keeps
 * them independent of the limits.
 */
#include "engine/ui/range.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/input/input_events.h"

namespace engine {
namespace {
constexpr std::array<std::string_view, 1> kProgressKinds{"ProgressBar"};
constexpr std::array<std::string_view, 1> kSliderKinds{"HSlider"};
}  // namespace

Range::Range(std::string name) : Control(std::move(name)) {}

double Range::snapped(double value) const {
    // NaN or infinity would spoil the arithmetic below and stay stored, so it becomes the minimum.
    if (!std::isfinite(value)) value = min_;
    if (step_ > 0.0) value = min_ + std::round((value - min_) / step_) * step_;
    // Clamping last lets the maximum be reached off the step grid: with 0..10 and step 4, 9 gives
    // 8, but 10 rounds to 12 and is clamped to 10. It needs min_ <= max_, which both limit setters
    // keep.
    return std::clamp(value, min_, max_);
}

bool Range::store(double value) {
    const double next = snapped(value);
    // Compared after snapping, so a pointer moving within one step causes neither a redraw nor a
    // signal.
    if (next == value_) return false;
    value_ = next;
    value_shown();
    return true;
}

void Range::set_value(double value) {
    if (store(value)) value_changed.emit(value_);
}

void Range::set_value_no_signal(double value) { store(value); }

void Range::set_min(double min) {
    min_ = min;
    max_ = std::max(max_, min_);
    set_value(value_);
    // The ratio depends on the limits, so the display is refreshed even when the value stays: 50
    // is half of 0..100 but a quarter of 0..200.
    value_shown();
}

void Range::set_max(double max) {
    max_ = std::max(max, min_);
    set_value(value_);
    value_shown();
}

void Range::set_step(double step) {
    // A negative step counts as 0, which turns snapping off.
    step_ = std::max(0.0, step);
    set_value(value_);
}

double Range::get_as_ratio() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0; }

void Range::set_as_ratio(double ratio) { set_value(min_ + std::clamp(ratio, 0.0, 1.0) * (max_ - min_)); }

// ---- ProgressBar ----

std::span<const std::string_view> ProgressBar::theme_kinds() const { return kProgressKinds; }

Vector2 ProgressBar::compute_minimum_size() const {
    const Vector2 background = get_theme_stylebox("background")->get_minimum_size();
    const Vector2 fill = get_theme_stylebox("fill")->get_minimum_size();
    // The boxes are drawn on top of each other, so the larger one counts on each axis, not their
    // sum.
    return {std::max(background.x, fill.x), std::max(background.y, fill.y)};
}

void ProgressBar::_draw() {
    const Rect2 rect(Vector2{}, get_size());
    get_theme_stylebox("background")->draw(*this, rect);
    const float width = std::round(rect.size.x * static_cast<float>(get_as_ratio()));
    if (width > 0.0F) get_theme_stylebox("fill")->draw(*this, Rect2(0, 0, width, rect.size.y));
}

// ---- HSlider ----

HSlider::HSlider(std::string name) : Range(std::move(name)) {
    set_max(1.0);
    set_step(0.05);
    set_focus_mode(FocusMode::All);
}

std::span<const std::string_view> HSlider::theme_kinds() const { return kSliderKinds; }

Vector2 HSlider::compute_minimum_size() const {
    const auto grabber = static_cast<float>(get_theme_constant("grabber_size"));
    const auto track = static_cast<float>(get_theme_constant("track_height"));
    return {grabber, std::max(grabber, track)};
}

void HSlider::set_from_pointer(float x) {
    const auto grabber = static_cast<float>(get_theme_constant("grabber_size"));
    const float room = get_size().x - grabber;
    // Puts the grabber's centre under the pointer. With width 120 and grabber 20 the room is 100:
    // x = 60 gives 0.5, and x = 5 gives −0.05, which set_as_ratio() clamps to 0. Without room the
    // ratio is 0, avoiding a division by zero.
    set_as_ratio(room > 0.0F ? (x - grabber * 0.5F) / room : 0.0);
}

// Like a button: any finger by its own touches (one at a time), the mouse by its own events, never the twin.
void HSlider::engine_gui_input(InputEvent& event) {
    constexpr int kMouse = -1;
    const auto press = [&](int pointer, bool pressed, float x) {
        accept_event();
        // A second pointer can neither take over a drag nor, by the next test, end it; its event
        // is still accepted.
        if (pressed && dragging_) return;
        if (!pressed && pointer != pointer_) return;
        dragging_ = pressed;
        pointer_ = pointer;
        if (dragging_) set_from_pointer(x);
        queue_redraw();
    };
    const auto move = [&](int pointer, float x) {
        if (!dragging_ || pointer != pointer_) return;
        accept_event();
        set_from_pointer(x);
    };
    if (auto* touch = dynamic_cast<InputEventScreenTouch*>(&event)) {
        press(touch->index, touch->pressed, touch->position.x);
    } else if (auto* drag = dynamic_cast<InputEventScreenDrag*>(&event)) {
        move(drag->index, drag->position.x);
    } else if (auto* button = dynamic_cast<InputEventMouseButton*>(&event); button && button->button == MouseButton::Left) {
        // The touch itself has already been acted on, so its mouse twin is only consumed.
        if (button->emulated) {
            accept_event();
        } else {
            press(kMouse, button->pressed, button->position.x);
        }
    } else if (auto* motion = dynamic_cast<InputEventMouseMotion*>(&event); motion && !motion->emulated) {
        move(kMouse, motion->position.x);
    }
}

void HSlider::engine_notification(int what) {
    Range::engine_notification(what);
    if (what == NotificationMouseEnter || what == NotificationMouseExit) {
        hovered_ = what == NotificationMouseEnter;
        queue_redraw();
    } else if (what == NotificationScrollBegin || (what == NotificationVisibilityChanged && !is_visible_in_tree())) {
        // When a surrounding container starts scrolling or the slider is hidden, the drag is
        // dropped and later moves are ignored; the value set so far stays.
        dragging_ = false;
    }
}

void HSlider::_draw() {
    const Vector2 size = get_size();
    const auto grabber = static_cast<float>(get_theme_constant("grabber_size"));
    const auto track_height = static_cast<float>(get_theme_constant("track_height"));
    const Rect2 track(0, std::floor((size.y - track_height) * 0.5F), size.x, track_height);
    get_theme_stylebox("slider")->draw(*this, track);
    // The inverse of set_from_pointer(): ratio 0.5 at width 120 and grabber 20 gives 10 + 50 = 60.
    const float centre = grabber * 0.5F + (size.x - grabber) * static_cast<float>(get_as_ratio());
    const bool lit = hovered_ || dragging_;
    get_theme_stylebox(lit ? "grabber_area_highlight" : "grabber_area")
        ->draw(*this, Rect2(track.position, {std::round(centre), track.size.y}));
    get_theme_stylebox("grabber")
        ->draw(*this, Rect2(std::round(centre - grabber * 0.5F), std::floor((size.y - grabber) * 0.5F), grabber, grabber));
}

}  // namespace engine
