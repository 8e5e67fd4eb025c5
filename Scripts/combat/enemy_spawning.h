#pragma once
// Making enemies for a run: the boss of a given place in the attempt's boss order, a mob of a given kind, the spawn
// point at a distance from the hero, and putting a made enemy into the run scene. `_spawn_boss` of the hero node
// uses all of them; the mob spawner uses `make_mob`, `spawn_point` and `place`.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/geometry.h"

class Enemy;
struct EnemyDefinition;
class CombatHero;

namespace enemy_spawning {

inline constexpr double BOSS_DISTANCE = 300.0;

// The run's enemy speed multiplier: 1 in training and survival, else the stage's.
double enemy_speed_multiplier(const CombatHero& hero);
// The boss for place `index` (0 first) of the attempt's boss order.
EnemyDefinition boss_definition(CombatHero& hero, int64_t index);
// A mob of `kind` with its archetype's body scaled by the stage; `speed_factor` is the spawner's random factor
// times the run's enemy speed multiplier.
EnemyDefinition mob_definition(CombatHero& hero, const std::string& kind, double speed_factor);
// The body made from the definition above, signals not yet connected.
std::unique_ptr<Enemy> make_boss(CombatHero& hero, int64_t index);
std::unique_ptr<Enemy> make_mob(CombatHero& hero, const std::string& kind, double speed_factor);
// On a bounded map or the castle interior the stage props' free interior point (non-finite when none, or without
// stage props); on the open map the hero's position plus `distance` in a direction drawn with the hero's generator.
engine::Vector2 spawn_point(CombatHero& hero, double distance);
// Adds the enemy to the hero's scene at the point, connects `died` and appends it to the live-enemy list.
Enemy* place(CombatHero& hero, std::unique_ptr<Enemy> enemy, engine::Vector2 point);

}  // namespace enemy_spawning
