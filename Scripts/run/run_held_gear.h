#pragma once
// The equipped set weapon in the hero's hand and the set trinket worn as a brooch, on the hero sprite, and the
// weapon's swing on each attack.

#include <memory>

#include "engine/scene/object.h"

class HeroNode;

namespace engine {
class AnimatedSprite2D;
class Sprite2D;
class Tween;
}  // namespace engine

class HeldGear {
public:
    explicit HeldGear(HeroNode& hero) : hero_(hero) {}
    HeldGear(const HeldGear&) = delete;
    HeldGear& operator=(const HeldGear&) = delete;

    void _setup_held_weapon(engine::AnimatedSprite2D& sprite);
    void _update_held_weapon();
    // A run weapon attacked; its new cooldown sets the swing's length. Attacks during a swing do not restart it.
    void _swing_held_weapon(double cooldown);
    void _set_held_swing(double value);

    double held_swing() const { return _held_swing; }
    const std::shared_ptr<engine::Tween>& held_swing_tween() const { return _held_swing_tween; }

private:
    void _update_held_trinket();

    HeroNode& hero_;
    engine::Weak<engine::Sprite2D> _held_weapon;
    double _held_swing = 0.0;
    std::shared_ptr<engine::Tween> _held_swing_tween;
};
