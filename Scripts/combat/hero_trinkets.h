#pragma once
// The level-5 trinket abilities, the frost waves and black holes they leave, the shield they grant, and the skill
// finals of weapon hits.

#include <string_view>
#include <vector>

#include "Scripts/combat/combat_target.h"
#include "engine/core/geometry.h"
#include "engine/core/variant.h"
#include "engine/scene/object.h"

class CombatHero;

struct FrostWaveRecord {
    engine::Weak<engine::Node2D> fx;
    engine::Vector2 pos;
    engine::Vector2 dir;
    double dist = 0.0;
    std::vector<EnemyRef> hit;
};

struct BlackHoleRecord {
    engine::Vector2 pos;
    double left = 2.5;
    double tick = 0.0;
};

class HeroTrinkets {
public:
    explicit HeroTrinkets(CombatHero& hero) : hero_(hero) {}

    void _update_trinket_abilities(double delta);
    bool _fire_trinket_ability(std::string_view ability);
    void _update_frost_waves(double delta);
    void _update_black_holes(double delta);
    void _apply_final_hit(EnemyRef enemy, double amount, const engine::Dictionary& source);
    double _ability_damage(double multiplier) const;
    void _grant_shield(double amount);

    double _gale_timer = 0.0;
    // Counted down by the run loop.
    double _final_arc_cooldown = 0.0;
    // Carried along by the run loop when the world wraps.
    std::vector<FrostWaveRecord> _frost_waves;
    std::vector<BlackHoleRecord> _black_holes;

private:
    bool _fire_expansion_ability(std::string_view ability);
    void cast_beam(engine::Vector2 origin);
    void cast_lucky();
    void cast_soulburst(engine::Vector2 origin);
    bool cast_striking_ability(std::string_view ability);
    void _arcane_echo(EnemyRef enemy, double amount, const engine::Dictionary& source);

    CombatHero& hero_;
};
