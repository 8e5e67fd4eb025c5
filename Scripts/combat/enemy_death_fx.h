#pragma once
// What a slain enemy leaves for LIFETIME seconds: its last frame flashes white, dissolves and throws grey pixel
// debris up and out over a widening ground shadow.

#include <vector>

#include "engine/canvas/node_2d.h"

namespace engine {
class AnimatedSprite2D;
class Sprite2D;
class ShaderMaterial;
}  // namespace engine

class EnemyDeathFx : public engine::Node2D {
public:
    static constexpr double LIFETIME = 0.5;
    static constexpr double FLASH_TIME = 0.07;
    static constexpr double PUSH_LIMIT = 40.0;

    struct Bit {
        engine::Vector2 position;
        engine::Vector2 velocity;
        double size;
        engine::Color color;
    };

    // Nothing when the parent or sprite is missing or the sprite shows no texture.
    static void spawn(engine::Node* parent, const engine::AnimatedSprite2D* source, engine::Vector2 at, bool boss,
                      engine::Vector2 push = {});

    EnemyDeathFx() : engine::Node2D("EnemyDeathFx") {}

protected:
    void _process(double delta) override;
    void _draw() override;

private:
    engine::Sprite2D* sprite_ = nullptr;
    std::shared_ptr<engine::ShaderMaterial> material_;
    double time_ = 0.0;
    double height_ = 32.0;
    bool boss_ = false;
    std::vector<Bit> bits_;
};
