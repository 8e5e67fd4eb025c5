#pragma once
// The soft ellipse an actor stands on, named "GroundShadow", sized once from the actor's frames: 0.65 of the widest
// drawn width, under the lowest drawn row (12 px below it and fainter for flying actors). Eight-facing hero art is
// sized from its body bounds over every facing and pose instead, under the art's feet point.

#include "engine/canvas/node_2d.h"

namespace engine {
class AnimatedSprite2D;
class Texture;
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

    // Sizes and places the shadow from the sprite's frames; call before adding it.
    void configure(const engine::AnimatedSprite2D& sprite, bool flying = false);

protected:
    void _draw() override;

private:
    void configure_directional(const engine::AnimatedSprite2D& sprite, const engine::Texture& frame);
    // Every frame of every animation, centred.
    void configure_frames(const engine::AnimatedSprite2D& sprite, bool flying);
};
