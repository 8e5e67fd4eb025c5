#pragma once
// The hero's weapon loop: each held weapon's cooldown and reach, the hand-over of a shot to the arsenal, the homing
// bolts with their impacts and splits, the swing pictures and the spectral spin blades. The hero owns it; what a
// hit deals, the held items and the effect pictures stay the hero's.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/combat/combat_target.h"
#include "engine/core/geometry.h"
#include "engine/scene/object.h"

class CombatHero;
class WeaponArsenal;

namespace engine {
class Node2D;
}

class HeroWeapons {
public:
    explicit HeroWeapons(CombatHero& hero) : hero_(hero) {}
    HeroWeapons(const HeroWeapons&) = delete;
    HeroWeapons& operator=(const HeroWeapons&) = delete;

    // The fixed step's weapon work, every hit of a weapon sharing its factors from the held items.
    void _update_weapons(double delta);
    double _weapon_cooldown(std::string_view weapon_id) const;
    int64_t _weapon_ammo(std::string_view weapon_id) const;
    double _weapon_size(std::string_view weapon_id) const;
    double _weapon_reach(std::string_view weapon_id) const;
    void _fire_projectile(const std::string& weapon_id, const EnemyRef& target,
                          std::optional<engine::Vector2> origin = {}, double multiplier = 1.0,
                          bool split_child = false);
    void _on_projectile_impact(const std::string& weapon_id, const EnemyRef& target, double damage, bool critical,
                               bool split_child);
    void _swing_weapon(std::string_view weapon_id, std::string_view mode, double angle, double reach,
                       double half_arc = 1.05);
    void _ring_at(engine::Vector2 point, double radius, engine::Color colour);
    void _update_spin_blades(double delta);
    // The ring of blades of an evolved weapon with spin, or null.
    const engine::Node2D* spin_pivot(std::string_view weapon_id) const;
    // Made on first use: a hero that never fights needs none.
    WeaponArsenal& arsenal();

    // Each weapon's bolt frames, looked up once; frames that do not load leave a plain bolt.
    std::map<std::string, std::vector<std::string>, std::less<>> _projectile_paths_by_weapon;

private:
    void update_weapon_loop(double delta);
    void _attack_with_weapon(const std::string& weapon_id, const EnemyRef& target, double reach);
    const std::vector<std::string>& _projectile_animation_paths(std::string_view weapon_id);

    CombatHero& hero_;
    std::shared_ptr<WeaponArsenal> arsenal_;
    std::map<std::string, engine::Weak<engine::Node2D>, std::less<>> spin_pivots_;
    std::map<std::string, double, std::less<>> spin_timers_;
};
