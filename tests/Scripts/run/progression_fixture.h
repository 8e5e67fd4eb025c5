#pragma once
// A bare run scene for progression: a scene root holding a hero that sets up nothing by itself (the stage and mode
// are set by the test), announcements and stage-clear tests recorded, and stand-in enemies that die when told.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../progress/resource_fixture.h"
#include "../progress/save_fixture.h"
#include "Scripts/combat/combat_target.h"
#include "Scripts/field/world_pickup.h"
#include "Scripts/run/node_2d.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/label.h"

namespace progression_testing {

class StandInEnemy : public engine::Node2D, public CombatTarget {
public:
    explicit StandInEnemy(bool boss) : engine::Node2D("StandInEnemy") {
        is_boss = boss;
        health = max_health = 10.0;
    }
    double take_damage(double amount, bool, const engine::Dictionary&, bool) override {
        health -= amount;
        return amount;
    }
    void apply_weapon_effect(std::string_view, double, const engine::Dictionary&) override {}
    void push(engine::Vector2) override {}
};

class ProgressionHero : public HeroNode {
public:
    std::vector<std::string> announcements;
    int stage_checks = 0;
    int bosses_asked = 0;

    void _announce(const std::string& text, int, engine::Color, double) override { announcements.push_back(text); }
    void _check_stage_completion() override { ++stage_checks; }
    Enemy* _spawn_boss() override {
        ++bosses_asked;
        ++levels()._bosses_spawned;
        return nullptr;
    }
    bool announced(std::string_view text) const {
        return std::find(announcements.begin(), announcements.end(), text) != announcements.end();
    }
};

class ProgressionTest : public progress_testing::SaveTest {
protected:
    ProgressionTest() {
        put_save(save_testing::SaveBuilder().frontier(1));
        auto root = std::make_unique<engine::Node2D>("Node2D");
        hero = root->add_child(std::make_unique<ProgressionHero>());
        scene = tree.get_root()->add_child(std::move(root));
        tree.set_current_scene(scene);
        hero->_rng.set_seed(7);
        tree.iterate(0.0);
    }

    // A stand-in of the kind dies by the hero's hand at the hero's side.
    void kill(bool boss = false, const std::string& kind = "slime") {
        auto enemy = std::make_unique<StandInEnemy>(boss);
        StandInEnemy* body = scene->add_child(std::move(enemy));
        body->set_global_position(hero->get_global_position() + engine::Vector2(500, 0));
        body->health = 0.0;
        hero->_on_enemy_died(EnemyRef::of(*body), kind);
        body->queue_free();
    }

    // Every run item's icon as a small picture, so that reveals have an image to show.
    void put_item_icons() {
        icons = std::make_unique<progress_testing::ScopedResourceFolder>();
        for (const item_rows::Kind kind : {item_rows::Kind::Weapon, item_rows::Kind::Armor, item_rows::Kind::Trinket}) {
            for (const item_rows::ItemEntry& row : run_items::item_table(kind)) icons->put_picture(row.icon, 8, 8);
        }
    }

    int64_t saved(const char* section, const char* key) { return stored().get_value(section, key, 0).as_int(); }

    std::vector<WorldPickup*> pickups() {
        std::vector<WorldPickup*> found;
        for (const engine::Weak<engine::Node>& node : tree.get_nodes_in_group("world_pickups")) {
            if (auto* pickup = dynamic_cast<WorldPickup*>(node.get())) found.push_back(pickup);
        }
        return found;
    }

    std::unique_ptr<progress_testing::ScopedResourceFolder> icons;
    engine::SceneTree tree;
    engine::Node* scene = nullptr;
    ProgressionHero* hero = nullptr;
};

// Some label under the node starts with the text.
inline bool names(const engine::Node& node, std::string_view text) {
    if (const auto* label = dynamic_cast<const engine::Label*>(&node); label && label->get_text().starts_with(text)) {
        return true;
    }
    const std::vector<engine::Node*> children = node.get_children();
    return std::any_of(children.begin(), children.end(), [&](const engine::Node* child) { return names(*child, text); });
}

}  // namespace progression_testing
