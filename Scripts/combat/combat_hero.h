#pragma once
// What combat and the field need of the hero: its body, the state of the attempt they read, its combat parts, and
// the run controller's operations they call. The hero node of run/ implements it, so the parts below run/ never see
// the run controller.

#include <cstdint>
#include <functional>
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

class BuffEffects;
class HeldItems;
class HeroArmor;
class HeroDamage;
class HeroIntake;
class HeroStats;
class HeroTrinkets;
class HeroWeapons;

namespace engine {
class AudioStreamPlayer;
}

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

    // The hero's combat parts.
    virtual HeroStats& stats() = 0;
    virtual const HeroStats& stats() const = 0;
    virtual HeroDamage& damage() = 0;
    virtual const HeroDamage& damage() const = 0;
    virtual HeroArmor& armor() = 0;
    virtual const HeroArmor& armor() const = 0;
    virtual HeroTrinkets& trinkets() = 0;
    virtual const HeroTrinkets& trinkets() const = 0;
    virtual HeroIntake& intake() = 0;
    virtual const HeroIntake& intake() const = 0;
    virtual HeroWeapons& weapons() = 0;
    virtual const HeroWeapons& weapons() const = 0;

    // The run's state that combat reads.
    virtual HeldItems& held() = 0;
    virtual const HeldItems& held() const = 0;
    virtual int64_t run_level() const = 0;
    virtual int64_t kill_count() const = 0;
    virtual engine::Vector2 walk_velocity() const = 0;
    // Toward the aim finger in the world; zero without one.
    virtual engine::Vector2 aim_direction() const = 0;
    // The buffs as combat sees them; combat cannot know the field's class.
    virtual BuffEffects* _buff_effects() const = 0;

    virtual void _on_enemy_died(const EnemyRef& enemy, std::string_view enemy_kind) = 0;
    virtual void _reset_movement() = 0;
    virtual void _announce(const std::string& text, int font_size, engine::Color colour, double hold) = 0;
    virtual bool _stage_targets_met() const = 0;
    virtual engine::Vector2 _loot_position(double distance = 300.0) = 0;
    virtual engine::Node2D* _spawn_pickup(std::string_view kind, engine::Vector2 point,
                                          const engine::Dictionary& reward = {}) = 0;
    virtual void _finish_run(bool stage_won, const std::string& reason) = 0;
    virtual void _gain_experience(int64_t amount) = 0;
    // A weapon's damage of the attempt, for the run's record.
    virtual void _count_weapon_damage(const std::string& weapon_id, int64_t amount) = 0;
    virtual void _damage_feedback() = 0;
    virtual void _flash_player(double seconds) = 0;
    virtual void _play_ability_sfx(std::string_view ability) = 0;
    // The weapon sounds; null when the sound is missing.
    virtual engine::AudioStreamPlayer* _play_sfx(std::string_view name, double volume_db = -9.0) = 0;
    // A weapon attacked; its new cooldown sets the length of the held weapon's swing.
    virtual void _swing_held_weapon(double cooldown) = 0;
    // The run scene, else the tree's root; null outside a tree.
    virtual engine::Node* _run_scene() const = 0;
    // A short area-effect picture, following the hero or placed in the world; null outside a tree. `angle` heads
    // a wave or burst; `extent` is a beam's far end, relative to `at`.
    virtual engine::Node2D* _spawn_fx(std::string_view kind, engine::Vector2 at, engine::Color colour, double radius,
                                      double duration, bool follow = false, double angle = 0.0,
                                      engine::Vector2 extent = {}) = 0;

    // Runs `call` after `seconds` on a timer that stops while the game is paused; dropped when the hero goes.
    void _after(double seconds, std::function<void()> call);

protected:
    explicit CombatHero(std::string name) : engine::CharacterBody2D(std::move(name)) {}
};
