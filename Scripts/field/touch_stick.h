#pragma once
// The floating stick's display and arithmetic: a ring where the finger landed and a knob that follows it up to the
// ring's edge. The run controller owns the touches and moves the hero; the stick only answers the input vector.

#include "engine/core/geometry.h"
#include "engine/ui/control.h"

class TouchStick final : public engine::Control {
public:
    static constexpr float RADIUS = 56.0F;
    static constexpr double SHOW_TIME = 2.0;
    static constexpr double FADE_TIME = 0.8;

    TouchStick();

    void begin(engine::Vector2 at);
    // The movement input, of length 0..1.
    engine::Vector2 move_to(engine::Vector2 at);
    void end();

    bool active() const { return active_; }
    engine::Vector2 origin() const { return origin_; }
    engine::Vector2 knob() const { return knob_; }
    double age() const { return age_; }
    float fade() const { return fade_; }

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;

private:
    bool active_ = false;
    engine::Vector2 origin_;
    engine::Vector2 knob_;
    double age_ = 0.0;
    float fade_ = 1.0F;
};
