#pragma once
// The slow orb a ranged boss fires: it flies straight for at most LIFE seconds and hits the hero once, with the
// boss's status. On a generated (bounded) map scenery stops it; on fixed maps it flies through everything.

#include <string>

#include "engine/canvas/node_2d.h"

class CombatHero;

class EnemyProjectile : public engine::Node2D {
public:
    static constexpr double DEFAULT_SPEED = 170.0;
    static constexpr double LIFE = 4.0;
    static constexpr double HIT_RADIUS = 12.0;
    static constexpr const char* GROUP = "enemy_projectiles";

    engine::Vector2 direction{1, 0};
    double speed = DEFAULT_SPEED;
    double damage = 6.0;
    engine::Weak<CombatHero> player;
    std::string source_id;
    std::string status;
    engine::Color ink = engine::Color::hex("#dd88ed");
    double life = LIFE;

protected:
    void _ready() override;
    void _physics_process(double delta) override;
    void _draw() override;
};
