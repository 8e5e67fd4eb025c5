#pragma once
// A looping picture of a finger dragging a stick, with "Drag the screen to move", shown until the player has moved
// once. It lets all input pass through.

#include "engine/core/geometry.h"
#include "engine/ui/control.h"

class MovementHint final : public engine::Control {
public:
    static constexpr float SWING = 45.0F;

    MovementHint();

    double elapsed() const { return elapsed_; }
    // The stick's centre and its swinging knob, in the hint's own space.
    engine::Vector2 stick_origin() const;
    engine::Vector2 knob() const;

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;

private:
    double elapsed_ = 0.0;
};
