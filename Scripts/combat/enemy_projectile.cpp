/*
 * Moves an orb one straight segment per fixed step and tests that whole segment, first against
 * scenery and then against the hero. Whatever ends the flight frees the node, so damage lands at
 * most once.
 */
#include "Scripts/combat/enemy_projectile.h"

#include "Scripts/combat/combat_geometry.h"
#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/enemy.h"
#include "Scripts/combat/hero_intake.h"
#include "engine/physics/physics_world_2d.h"

void EnemyProjectile::_ready() {
    add_to_group(GROUP);
    set_z_index(3);
}

void EnemyProjectile::_physics_process(double delta) {
    CombatHero* hero = player.get();
    if (hero == nullptr || hero->_round_finished) {
        queue_free();
        return;
    }
    life -= delta;
    if (life <= 0.0) {
        queue_free();
        return;
    }
    const engine::Vector2 from = get_global_position();
    const engine::Vector2 to = from + direction * static_cast<float>(speed * delta);
    if (hero->_bounded_world) {
        engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::of(*this);
        if (world != nullptr && world->intersect_ray(from, to, Enemy::SCENERY_LAYER).collider.get() != nullptr) {
            queue_free();
            return;
        }
    }
    set_global_position(to);
    // Measuring to the segment instead of the end point keeps long steps from skipping the hero:
    // at speed 170 a 0.2 s step covers 34 px, more than the 24 px hit width.
    if (combat_geometry::segment_distance(hero->get_global_position(), from, to) <= HIT_RADIUS) {
        hero->intake().take_damage(damage, source_id, status);
        queue_free();
    }
}

void EnemyProjectile::_draw() {
    draw_circle({}, 6.0F, engine::Color::hex("#251c32"));
    draw_circle({}, 4.0F, ink);
    draw_rect({{-2, -3}, {2, 2}}, engine::Color::hex("#fff2d4"));
}
