#pragma once
// What combat asks of the buffs running on the hero: the field implements it, so a hit or a step reads the buffs
// without knowing how they are picked up or timed.

#include "Scripts/combat/combat_target.h"

class BuffEffects {
public:
    virtual double speed_bonus() const = 0;
    // What is left of a blow on the hero once a shield has taken its part.
    virtual double absorb(double amount) = 0;
    virtual double enemy_speed_scale(const EnemyRef& enemy) const = 0;

protected:
    ~BuffEffects() = default;
};
