#pragma once
// Enemies next to a bare hero in the middle of the reference screen. Each frame is one fixed step; the hero's
// blows are logged with their frame and the hero is made whole again (and its hurt pause cleared) after every
// frame, so that every blow an enemy lands shows.

#include <memory>
#include <string>
#include <vector>

#include "Scripts/combat/enemy.h"
#include "Scripts/combat/enemy_spawning.h"
#include "Scripts/combat/mob_attack.h"
#include "combat_fixture.h"

namespace enemy_testing {

struct HeroBlow {
    int frame;
    double amount;
};

class EnemyTest : public combat_testing::CombatTest {
protected:
    static constexpr engine::Vector2 CENTRE{195, 420};

    EnemyTest() { hero->set_position(CENTRE); }

    // A standing enemy (speed 0) unless `speed` is given; bosses get no catch-up.
    Enemy& add_enemy(const std::string& kind, engine::Vector2 at, bool boss = false, double speed = 0.0) {
        EnemyDefinition definition;
        definition.player = hero;
        definition.kind = kind;
        definition.boss = boss;
        definition.max_health = 1000.0;
        definition.move_speed = speed;
        definition.boss_catchup_multiplier = 0.0;
        auto body = std::make_unique<Enemy>(definition);
        body->set_position(at);
        Enemy* added = tree.get_root()->add_child(std::move(body));
        hero->_enemies.push_back(EnemyRef::of(*added));
        return *added;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            const double before = hero->health;
            tree.iterate(engine::SceneTree::kPhysicsStep);
            ++frame;
            if (hero->health < before) blows.push_back({frame, before - hero->health});
            hero->health = hero->max_health;
            hero->intake()._hurt_invulnerability = 0.0;
            hero->intake()._hero_statuses.clear();
            // The run controller counts the lunge start gap down each step.
            engine::Node* scene = tree.get_root();
            const double gap = scene->get_meta(MobAttack::START_GAP_META).as_real(0.0);
            scene->set_meta(MobAttack::START_GAP_META, std::max(0.0, gap - engine::SceneTree::kPhysicsStep));
        }
    }

    size_t live_in_group(const char* group) { return tree.get_node_count_in_group(group); }

    int frame = 0;
    std::vector<HeroBlow> blows;
};

}  // namespace enemy_testing
