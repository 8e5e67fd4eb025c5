#pragma once
// A body that walks to the last point tapped or dragged: a steering prototype that a scene may attach; no module of
// the run makes one.

#include "engine/core/geometry.h"
#include "engine/physics/character_body_2d.h"

class TapMoveBody : public engine::CharacterBody2D {
public:
    float move_speed = 250.0F;
    float arrival_tolerance = 8.0F;

    engine::Vector2 _target_position;
    bool _has_target = false;
    int _active_touch_index = -1;

    TapMoveBody();

    // A screen point carried into the world by the inverse of the view's canvas transform.
    void _set_target(engine::Vector2 screen_point);
    void step_toward_target(double delta);

protected:
    void _unhandled_input(engine::InputEvent& event) override;
    void _physics_process(double delta) override;
};
