#pragma once
// The run hero's equipped figure ("DirectionalHero"): a child of the hero's animated sprite that hides the sprite's
// own pixels and draws the current directional frame through the compositor, with the attack swing and the exit
// fade the run controller writes.

#include <string>

#include "engine/canvas/node_2d.h"

namespace directional_actor {

class DirectionalActor : public engine::Node2D {
public:
    explicit DirectionalActor(std::string name = "DirectionalHero") : engine::Node2D(std::move(name)) {}

    double elapsed = 0.0;
    bool reduced_motion = false;  // read from the save once, on entering the scene
    double swing = 0.0;           // radians about the hand
    double weapon_opacity = 1.0;

protected:
    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;
};

}  // namespace directional_actor
