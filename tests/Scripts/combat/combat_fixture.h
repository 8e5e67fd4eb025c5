#pragma once
// A hero in a scene tree with stand-in enemies, in a user folder of the test's own: the enemy applies its defence,
// reports the HP it lost to the hero as the enemy body does, and remembers the statuses and pushes it was given.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../progress/resource_fixture.h"
#include "../progress/save_fixture.h"
#include "Scripts/combat/damage_ledger.h"
#include "Scripts/field/field_buffs.h"
#include "Scripts/run/node_2d.h"
#include "engine/scene/scene_tree.h"

namespace combat_testing {

struct StatusGiven {
    std::string effect;
    double damage;
    std::string source_key;
};

class StandInEnemy : public engine::Node2D, public CombatTarget {
public:
    HeroNode* hero = nullptr;
    double defense = 0.0;
    double incoming_attack_rating = 100.0;
    std::vector<double> hits;  // amounts after defence
    std::vector<StatusGiven> statuses;
    std::vector<engine::Vector2> pushes;

    double take_damage(double amount, bool /*critical*/, const engine::Dictionary& source,
                       bool bypass_defense) override {
        if (health <= 0.0) return 0.0;
        if (defense > 0.0 && !bypass_defense) amount *= incoming_attack_rating / (incoming_attack_rating + defense);
        hero->damage().record_damage_dealt(source, std::max(0.0, std::min(amount, health)));
        hits.push_back(amount);
        health -= amount;
        return amount;
    }
    void apply_weapon_effect(std::string_view effect, double damage, const engine::Dictionary& source) override {
        if (health <= 0.0) return;
        statuses.push_back(
            {std::string(effect), damage, source.get("key").is_string() ? source.get("key").as_string() : ""});
    }
    void push(engine::Vector2 impulse) override { pushes.push_back(impulse); }

    bool has_status(std::string_view effect) const {
        for (const StatusGiven& given : statuses) {
            if (given.effect == effect) return true;
        }
        return false;
    }
};

// Records what the run controller would show.
class RecordingHero : public HeroNode {
public:
    struct Effect {
        std::string kind;
        engine::Vector2 at;
        double angle = 0.0;
        engine::Vector2 extent;
    };
    std::vector<Effect> effects;
    std::vector<std::string> announcements;
    std::vector<std::string> finishes;
    std::vector<int64_t> experience;
    bool targets_met = false;
    engine::Vector2 loot_point{200, 0};

    void _announce(const std::string& text, int, engine::Color, double) override { announcements.push_back(text); }
    void _finish_run(bool stage_won, const std::string& reason) override {
        if (!_round_finished) finishes.push_back(reason);
        HeroNode::_finish_run(stage_won, reason);
    }
    bool _stage_targets_met() const override { return targets_met; }
    void _gain_experience(int64_t amount) override { experience.push_back(amount); }
    engine::Vector2 _loot_position(double) override { return get_global_position() + loot_point; }
    engine::Node2D* _spawn_fx(std::string_view kind, engine::Vector2 at, engine::Color, double, double, bool,
                              double angle, engine::Vector2 extent) override {
        effects.push_back({std::string(kind), at, angle, extent});
        return nullptr;
    }
    // The effects of one kind, in the order they were made.
    std::vector<Effect> effects_of(std::string_view kind) const {
        std::vector<Effect> found;
        for (const Effect& effect : effects) {
            if (effect.kind == kind) found.push_back(effect);
        }
        return found;
    }
};

// The fight's kills commit the save, so each test has a user folder of its own.
class CombatTest : public progress_testing::SaveTest {
protected:
    CombatTest() {
        hero = tree.get_root()->add_child(std::make_unique<RecordingHero>());
        hero->_rng.set_seed(7);
    }

    StandInEnemy& enemy(engine::Vector2 at, double health = 1000.0, bool boss = false) {
        auto body = std::make_unique<StandInEnemy>();
        body->hero = hero;
        body->health = health;
        body->max_health = health;
        body->is_boss = boss;
        body->set_position(at);
        StandInEnemy* added = tree.get_root()->add_child(std::move(body));
        hero->_enemies.push_back(EnemyRef::of(*added));
        return *added;
    }

    void hold_weapon(const std::string& id, int64_t level = 1, int64_t tier = 0) {
        hero->_held.hold(HeldItems::Slot::Weapon, id, level, tier);
    }
    void hold_armor(const std::string& id, int64_t level = 1) { hero->_held.hold(HeldItems::Slot::Armor, id, level); }
    void hold_trinket(const std::string& id, int64_t level = 1) {
        hero->_held.hold(HeldItems::Slot::Trinket, id, level);
    }
    // Holds just these items in the slot, in this order, each as it was held; the other slots stay as they are.
    void hold_only(HeldItems::Slot slot, const std::vector<std::string>& ids) {
        const HeldItems before = hero->_held;
        hero->_held = {};
        for (const HeldItems::Slot each : {HeldItems::Slot::Weapon, HeldItems::Slot::Armor, HeldItems::Slot::Trinket}) {
            for (const std::string& id : each == slot ? ids : before.ids(each)) {
                hero->_held.hold(each, id, before.level(each, id), before.tier(each, id));
                if (const std::optional<double> timer = before.timer(each, id)) hero->_held.set_timer(each, id, *timer);
            }
        }
    }
    // Frames of 1/60 s: timers and fixed steps advance together.
    void run_frames(int frames) {
        for (int i = 0; i < frames; ++i) tree.iterate(engine::SceneTree::kPhysicsStep);
    }

    progress_testing::ScopedResourceDir resources{MK_RES_DIR};
    engine::SceneTree tree;
    RecordingHero* hero = nullptr;
};

}  // namespace combat_testing
