#pragma once
// A hero in a scene with stand-in enemies, stepping the weapon loop and the world together.

#include <string>
#include <vector>

#include "Scripts/combat/weapon_arsenal.h"
#include "Scripts/combat/weapon_projectile.h"
#include "combat_fixture.h"

namespace combat_testing {

class WeaponTest : public CombatTest {
protected:
    static constexpr double kStep = 1.0 / 60.0;

    // One fixed step: the weapon loop, then every node (entities, bolts, timers).
    void step_weapons(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            hero->weapons()._update_weapons(kStep);
            tree.iterate(engine::SceneTree::kPhysicsStep);
        }
    }
    WeaponArsenal& arsenal() {
        return hero->weapons().arsenal();
    }
    template <typename T>
    std::vector<T*> nodes_of() const {
        std::vector<T*> found;
        for (engine::Node* node : tree.get_root()->get_children()) {
            if (auto* typed = dynamic_cast<T*>(node); typed && !node->is_queued_for_deletion()) found.push_back(typed);
        }
        return found;
    }
    std::vector<WeaponEntity*> entities(EntityKind kind) const {
        std::vector<WeaponEntity*> found;
        for (WeaponEntity* entity : nodes_of<WeaponEntity>()) {
            if (entity->kind == kind) found.push_back(entity);
        }
        return found;
    }
    static size_t hit_count(const StandInEnemy& enemy) { return enemy.hits.size(); }
};

}  // namespace combat_testing
