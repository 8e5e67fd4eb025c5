/*
 * Turns the run's state on the hero node (chapter, stage, mode and multipliers) into an
 * `EnemyDefinition`, builds the body from it and puts it into the scene. A creator makes the body,
 * asks `spawn_point` for a place and passes both to `place`, which hands ownership to the scene.
 * Bosses scale by their place in the order, mobs by their kind's catalog stats.
 */
#include "Scripts/combat/enemy_spawning.h"

#include <limits>
#include <numbers>

#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/enemy.h"
#include "Scripts/maps/castle/stage_queries.h"
#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/meta_progress.h"

namespace enemy_spawning {

namespace {

// With mask 0 nothing stops the body, which is how enemies move on the open map.
uint32_t scenery_mask(const CombatHero& hero) {
    return hero._bounded_world || hero._uses_map_navigation ? Enemy::SCENERY_LAYER : 0;
}

}  // namespace

double enemy_speed_multiplier(const CombatHero& hero) {
    if (hero._training || hero._endless) return 1.0;
    return meta_progress::enemy_speed_multiplier(hero._chapter, hero._stage, hero._hard_mode);
}

EnemyDefinition boss_definition(CombatHero& hero, int64_t index) {
    // In endless mode the strength repeats every four bosses while `boss_index` keeps counting:
    // index 5 gives strength 1, so 260 health and 18 contact damage before the multipliers.
    const int64_t strength = hero._endless ? index % 4 : index;
    const double speed_multiplier = enemy_speed_multiplier(hero);
    EnemyDefinition boss;
    boss.player = &hero;
    boss.boss = true;
    boss.boss_index = index;
    boss.kind = meta_progress::boss_kind(hero._chapter, hero._stage, index);
    boss.max_health = (190.0 + 70.0 * static_cast<double>(strength)) * hero._hp_multiplier;
    const enemy_catalog::ArchetypeStats* stats = enemy_catalog::stats(enemy_catalog::definition(boss.kind).archetype);
    // A boss takes only its speed from the archetype, at three quarters; without stats it gets
    // speed 0.
    boss.move_speed = (stats != nullptr ? stats->move_speed : 0.0) * 0.75 * speed_multiplier;
    boss.boss_catchup_multiplier = hero._hard_mode ? 1.0 : speed_multiplier;
    boss.contact_damage = (16.0 + 2.0 * static_cast<double>(strength)) * hero._damage_multiplier;
    boss.defense = meta_progress::enemy_defense(hero._chapter, hero._stage, hero._hard_mode, true);
    // A damage bonus of 0.25 gives a rating of 125.
    boss.incoming_attack_rating = 100.0 * (1.0 + hero._hero_damage_bonus);
    boss.collision_mask = scenery_mask(hero);
    return boss;
}

EnemyDefinition mob_definition(CombatHero& hero, const std::string& kind, double speed_factor) {
    EnemyDefinition mob;
    mob.player = &hero;
    mob.kind = kind;
    // A kind without stats keeps the struct's defaults (18 health, speed 55, 8 contact damage),
    // with neither the multipliers nor `speed_factor` applied.
    if (const enemy_catalog::ArchetypeStats* stats = enemy_catalog::stats(enemy_catalog::definition(kind).archetype)) {
        mob.max_health = stats->max_health * hero._hp_multiplier;
        mob.move_speed = stats->move_speed * speed_factor;
        mob.contact_damage = stats->contact_damage * hero._damage_multiplier;
    }
    mob.defense = meta_progress::enemy_defense(hero._chapter, hero._stage, hero._hard_mode, false);
    mob.incoming_attack_rating = 100.0 * (1.0 + hero._hero_damage_bonus);
    mob.collision_mask = scenery_mask(hero);
    return mob;
}

std::unique_ptr<Enemy> make_boss(CombatHero& hero, int64_t index) {
    return std::make_unique<Enemy>(boss_definition(hero, index));
}

std::unique_ptr<Enemy> make_mob(CombatHero& hero, const std::string& kind, double speed_factor) {
    return std::make_unique<Enemy>(mob_definition(hero, kind, speed_factor));
}

engine::Vector2 spawn_point(CombatHero& hero, double distance) {
    const engine::Vector2 around = hero.get_global_position();
    if (hero._bounded_world || hero._uses_map_navigation) {
        auto* stage = dynamic_cast<StageQueries*>(hero._map_props);
        // NaN marks failure, and `place` passes its point on untested, so check that the point is
        // finite before placing.
        if (stage == nullptr) return {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
        return stage->interior_position(around, distance, hero._rng);
    }
    const double angle = hero._rng.randf_range(0.0, 2.0 * std::numbers::pi);
    return around + engine::Vector2::from_angle(static_cast<float>(angle)) * static_cast<float>(distance);
}

Enemy* place(CombatHero& hero, std::unique_ptr<Enemy> enemy, engine::Vector2 point) {
    engine::Node* scene = hero.get_parent();
    // Without a scene the enemy is destroyed on return, as `enemy` still owns it.
    if (scene == nullptr) return nullptr;
    Enemy* added = scene->add_child(std::move(enemy));
    // The position is set after adding because a global position depends on the parent's
    // transform. The returned pointer is borrowed from the scene.
    added->set_global_position(point);
    added->died.connect(&hero, [&hero](Enemy* body) { hero._on_enemy_died(EnemyRef::of(*body), body->enemy_kind); });
    hero._enemies.push_back(EnemyRef::of(*added));
    return added;
}

}  // namespace enemy_spawning
