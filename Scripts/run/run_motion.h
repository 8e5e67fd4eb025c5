#pragma once
// How the hero moves and shows it: the velocity the keys or the stick ask for, sliding on a snow map's ice, and the
// hero sprite's run, idle hop and settling after a stop.

#include "engine/core/geometry.h"

class HeroNode;

class HeroMotion {
public:
    static constexpr double ICE_ACCELERATION = 850.0;
    static constexpr double ICE_BRAKING = 600.0;
    static constexpr double STICK_DEAD_ZONE = 0.12;

    explicit HeroMotion(HeroNode& hero) : hero_(hero) {}
    HeroMotion(const HeroMotion&) = delete;
    HeroMotion& operator=(const HeroMotion&) = delete;

    engine::Vector2 _desired_velocity(engine::Vector2 keys) const;
    engine::Vector2 _surface_velocity(engine::Vector2 current, engine::Vector2 desired, double delta) const;
    void _update_hero_animation(double delta = 0.0);

private:
    static constexpr double STOP_SETTLE_DURATION = 0.2;
    static constexpr double IDLE_HOP_PERIOD = 1.4;
    static constexpr double IDLE_HOP_DURATION = 0.4;
    static constexpr double IDLE_HOP_HEIGHT = 7.0;

    HeroNode& hero_;
    double _idle_hop_time = 0.0;
    double _stop_settle_remaining = 0.0;
    bool _was_running = false;
};
