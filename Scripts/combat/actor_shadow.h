#pragma once
// The soft ellipse an actor stands on, named "GroundShadow", sized once from the actor's frames: 0.65 of the widest
// drawn width, under the lowest drawn row (12 px below it and fainter for flying actors).

#include "engine/render/node_2d.h"

namespace engine {
class AnimatedSprite2D;
}

class ActorShadow : public engine::Node2D {
public:
    static constexpr engine::Color INK{0.03F, 0.04F, 0.02F, 1.0F};

    ActorShadow() : engine::Node2D("GroundShadow") {
        set_process(false);
        set_physics_process(false);
    }

    engine::Vector2 dimensions{28, 8};
    double opacity = 0.25;

    // Sizes the shadow from every frame of the sprite's frames (centred frames); call before adding it.
    void configure(const engine::AnimatedSprite2D& sprite, bool flying = false);

protected:
    void _draw() override;
};
