#pragma once
// What the hero's combat needs of an enemy body: its health, its boss flag, its place, and the three ways the hero
// acts on it. The enemy body implements it; the hero keeps its enemies as EnemyRef, which answers null once the
// body is freed.

#include <string_view>

#include "engine/canvas/node_2d.h"
#include "engine/core/variant.h"
#include "engine/scene/object.h"

class CombatTarget {
public:
    // The radius of an enemy body's collider, which is also how far beyond a weapon's own reach it is touched.
    static constexpr double body_radius(bool boss) { return boss ? 30.0 : 13.0; }

    double health = 0.0;
    double max_health = 0.0;
    bool is_boss = false;

    // Applies the enemy's defence unless `bypass_defense`, reports the HP removed to the hero (record_damage_dealt),
    // lowers health and dies at 0; answers the amount after defence, 0 once dead.
    virtual double take_damage(double amount, bool critical, const engine::Dictionary& source,
                               bool bypass_defense = false) = 0;
    // Starts the status of the tag from the pre-defence damage; a dead enemy ignores it.
    virtual void apply_weapon_effect(std::string_view effect, double damage, const engine::Dictionary& source = {}) = 0;
    // Sets the knock-back velocity.
    virtual void push(engine::Vector2 impulse) = 0;

protected:
    CombatTarget() = default;
    CombatTarget(const CombatTarget&) = default;
    CombatTarget& operator=(const CombatTarget&) = default;
    ~CombatTarget() = default;
};

// A live-enemy list entry: the body (for its place and to learn when it is freed) and its combat side, which is
// the same object, so the pointer is valid exactly while the weak reference answers.
struct EnemyRef {
    engine::Weak<engine::Node2D> body;
    CombatTarget* combat = nullptr;

    template <typename Enemy>
    static EnemyRef of(Enemy& enemy) {
        return {engine::Weak<engine::Node2D>(&enemy), &enemy};
    }

    CombatTarget* get() const { return body ? combat : nullptr; }
    engine::Vector2 position() const { return body->get_global_position(); }
    // Null once freed. A loop over a crowd reads health and place through it: one look-up of the body, not two.
    const engine::Node2D* node() const { return body.get(); }
    bool operator==(const EnemyRef& other) const { return body == other.body; }
};
