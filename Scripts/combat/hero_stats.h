#pragma once
// The hero's bonuses from hero level, champion, equipment and skills, the stat sums over them and the held items,
// and the enemy queries combat shares.

#include <string>
#include <string_view>
#include <vector>

#include "Scripts/combat/combat_target.h"
#include "engine/core/geometry.h"
#include "engine/core/variant.h"

class CombatHero;

class HeroStats {
public:
    explicit HeroStats(CombatHero& hero) : hero_(hero) {}

    // Set up from the save when a stage attempt starts.
    engine::Dictionary _skill_bonuses;
    engine::Dictionary _champion_bonuses;
    std::string _champion_id = "rat";
    engine::Dictionary _equipment_bonuses;
    double _hero_defense = 0.0;
    double _base_max_health = 100.0;
    double _base_move_speed = 0.0;

    // The hero's skill and champion bonuses of the key, then its held trinkets' values.
    double _trinket_sum(std::string_view key) const;
    double _missing_health_fraction() const;
    double _defense_total() const;
    void _scale_percent_bonuses(double health_pool);
    double _status_speed_scale() const;
    double _status_damage_scale() const;
    std::string _weapon_class(std::string_view weapon_id) const;

    std::vector<EnemyRef> _enemies_within(double radius) const;
    std::vector<EnemyRef> _enemies_within(double radius, engine::Vector2 origin) const;
    // The first enemy of the list, other than `except`, alive and within the radius of the point.
    EnemyRef first_other_living_within(double radius, engine::Vector2 at, const EnemyRef& except) const;
    // The nearest live enemy strictly within the radius (the earlier of equals), or an empty reference.
    EnemyRef _nearest_enemy(double radius) const;

private:
    CombatHero& hero_;
};
