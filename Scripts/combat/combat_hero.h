#pragma once
// What combat and the field need of the hero: its body, the state of the attempt they read, and the run
// controller's operations they call. The hero node of run/ implements it, so the parts below run/ never see the
// run controller.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/combat/combat_target.h"
#include "engine/core/geometry.h"
#include "engine/core/rng.h"
#include "engine/core/variant.h"
#include "engine/physics/character_body_2d.h"
#include "engine/render/texture.h"

class CombatHero : public engine::CharacterBody2D {
public:
    double health = 100.0;
    double max_health = 100.0;
    double move_speed = 250.0;

    bool _training = false;
    bool _endless = false;
    bool _bonus_mode = false;
    bool _hard_mode = false;
    int64_t _chapter = 1;
    int64_t _stage = 1;
    bool _round_finished = false;
    bool _castle_entering = false;
    double _hp_multiplier = 1.0;
    double _damage_multiplier = 1.0;
    double _hero_damage_bonus = 0.0;
    engine::Rng _rng;

    // The stage map and the world around it.
    engine::Vector2 _world_origin;
    bool _bounded_world = false;
    bool _uses_map_navigation = false;
    std::shared_ptr<engine::Texture> _generated_floor_texture;
    double _generated_floor_scale = 0.0;
    engine::Node2D* _map_props = nullptr;  // the stage props node, once that subsystem is part of the run

    std::vector<EnemyRef> _enemies;

    virtual void take_damage(double amount, std::string_view source_id = {}, std::string_view status = {}) = 0;
    virtual void record_damage_dealt(const engine::Dictionary& source, double amount) = 0;
    virtual void _on_enemy_died(const EnemyRef& enemy, std::string_view enemy_kind) = 0;
    virtual void _heal(double amount) = 0;
    virtual void _reset_movement() = 0;
    virtual void _announce(const std::string& text, int font_size, engine::Color colour, double hold) = 0;
    virtual bool _stage_targets_met() const = 0;
    virtual engine::Vector2 _loot_position(double distance = 300.0) = 0;
    virtual engine::Node2D* _spawn_pickup(std::string_view kind, engine::Vector2 point,
                                          const engine::Dictionary& reward = {}) = 0;

protected:
    explicit CombatHero(std::string name) : engine::CharacterBody2D(std::move(name)) {}
};
