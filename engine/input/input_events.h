#pragma once
// The concrete input events the scene tree routes (the base class is engine/scene/input_event.h).
//
// Positions are in viewport canvas pixels (the 390 × 844-based canvas), whatever the window's size; `xformed_by`
// gives a copy in another space (a control's local one) with positions mapped by the transform and motions by its
// basis only. Mouse buttons and wheel steps are pressed/released pairs; a wheel step has no held state.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/input/keys.h"
#include "engine/render/transform_2d.h"
#include "engine/scene/input_event.h"

namespace engine {

enum class MouseButton : int { None = 0, Left = 1, Right = 2, Middle = 3, WheelUp = 4, WheelDown = 5 };

// Bits of held buttons, 1 << (button − 1): Left is 1.
constexpr uint32_t mouse_button_bit(MouseButton button) {
    return button == MouseButton::None ? 0U : 1U << (static_cast<int>(button) - 1);
}

// An event with a position; the only kind that xformed_by changes.
class InputEventPositioned : public InputEvent {
public:
    Vector2 position;

    // A copy with position (and any motion) mapped into the space that `transform` maps into. The copy is not
    // handled, whatever this one is.
    std::unique_ptr<InputEventPositioned> xformed_by(const Transform2D& transform) const;

protected:
    virtual std::unique_ptr<InputEventPositioned> clone() const = 0;
    virtual void xform_motion(const Transform2D& /*transform*/) {}
};

// A finger going down or up. A cancelled release is one the system took away (a call came in): nothing it
// started should fire.
class InputEventScreenTouch final : public InputEventPositioned {
public:
    int index = 0;
    bool pressed = false;
    bool canceled = false;

protected:
    std::unique_ptr<InputEventPositioned> clone() const override {
        return std::make_unique<InputEventScreenTouch>(*this);
    }
};

class InputEventScreenDrag final : public InputEventPositioned {
public:
    int index = 0;
    Vector2 relative;

protected:
    std::unique_ptr<InputEventPositioned> clone() const override {
        return std::make_unique<InputEventScreenDrag>(*this);
    }
    void xform_motion(const Transform2D& transform) override { relative = transform.basis_xform(relative); }
};

class InputEventMouseButton final : public InputEventPositioned {
public:
    MouseButton button = MouseButton::Left;
    bool pressed = false;
    // Made from a touch (touch-to-mouse emulation); a release made from a cancelled touch is cancelled too.
    bool emulated = false;
    bool canceled = false;

protected:
    std::unique_ptr<InputEventPositioned> clone() const override {
        return std::make_unique<InputEventMouseButton>(*this);
    }
};

class InputEventMouseMotion final : public InputEventPositioned {
public:
    Vector2 relative;
    uint32_t button_mask = 0;  // mouse_button_bit of each held button
    bool emulated = false;

protected:
    std::unique_ptr<InputEventPositioned> clone() const override {
        return std::make_unique<InputEventMouseMotion>(*this);
    }
    void xform_motion(const Transform2D& transform) override { relative = transform.basis_xform(relative); }
};

// A trackpad pinch: above 1 zooms in.
class InputEventMagnifyGesture final : public InputEventPositioned {
public:
    float factor = 1.0F;

protected:
    std::unique_ptr<InputEventPositioned> clone() const override {
        return std::make_unique<InputEventMagnifyGesture>(*this);
    }
};

// A trackpad two-finger scroll.
class InputEventPanGesture final : public InputEventPositioned {
public:
    Vector2 delta;

protected:
    std::unique_ptr<InputEventPositioned> clone() const override {
        return std::make_unique<InputEventPanGesture>(*this);
    }
    void xform_motion(const Transform2D& transform) override { delta = transform.basis_xform(delta); }
};

// A key going down (again, when `echo`: the system's auto-repeat) or up.
class InputEventKey final : public InputEvent {
public:
    Key keycode = Key::None;
    Key physical_keycode = Key::None;
    bool pressed = false;
    bool echo = false;
};

// Text typed (UTF-8), apart from the keys that made it: what text fields insert.
class InputEventText final : public InputEvent {
public:
    std::string text;
};

// One wheel notch with Ctrl held zooms by this factor (up zooms in), as desktop programs do.
inline constexpr float kWheelZoomStep = 1.1F;
// A hostile or broken device can claim any number of notches at once.
inline constexpr int kMaxWheelNotches = 64;

// What `notches` wheel steps at `at` mean (positive: up, clamped to kMaxWheelNotches): a press and release of the
// wheel button per notch, or with Ctrl held one magnify gesture by kWheelZoomStep per notch. The SDL adapter and
// input scripts both go through it, so a scripted Ctrl+wheel is what the desktop sends.
std::vector<std::unique_ptr<InputEvent>> wheel_events(Vector2 at, int notches, bool ctrl);

}  // namespace engine
