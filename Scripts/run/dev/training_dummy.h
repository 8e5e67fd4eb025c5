#pragma once
// A stand-in enemy for the benchmarks and the weapon pictures: takes every hit and never dies, so each step does
// the same work.

#include <string_view>

#include "Scripts/combat/combat_target.h"
#include "Scripts/run/node_2d.h"
#include "engine/canvas/node_2d.h"

class TrainingDummy : public engine::Node2D, public CombatTarget {
public:
    HeroNode* hero = nullptr;

    double take_damage(double amount, bool, const engine::Dictionary& source, bool) override {
        hero->damage().record_damage_dealt(source, amount);
        return amount;
    }
    void apply_weapon_effect(std::string_view, double, const engine::Dictionary&) override {}
    void push(engine::Vector2) override {}
};
