/*
 * Checks what the spawning code builds from the hero's run state. Most tests set stage, mode and
 * multipliers on the hero first and then read the finished body, because make_boss and make_mob
 * take their values when called. Those two return an enemy that the caller owns and that is in no
 * scene. _spawn_boss goes further: it also places the boss, lists it, counts it and announces it.
 */
#include <gtest/gtest.h>

#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "engine/core/strings.h"
#include "enemy_fixture.h"

namespace {

using enemy_testing::EnemyTest;

TEST_F(EnemyTest, BossBodyFollowsItsPlaceInTheBossOrderAndTheStage) {
    struct Case {
        const char* name;
        bool endless;
        bool hard;
        int64_t stage;
        double hp_multiplier;
        double damage_multiplier;
        int64_t index;
        double health;
        double contact;
    };
    // Base health and contact damage come from the boss's strength, then the stage multipliers
    // apply: 330 * 1.36 = 448.8 and 20 * 1.2 = 24. In survival, index 4 starts again at the base
    // of the first boss, so 190 * 2.5 = 475 and 16 * 2 = 32.
    const Case cases[] = {
        {"third campaign boss at 1-3", false, false, 3, 1.36, 1.2, 2, 330 * 1.36, 20 * 1.2},
        {"fifth survival boss cycles to strength 0", true, false, 1, 2.5, 2.0, 4, 190 * 2.5, 16 * 2.0},
        {"first boss", false, false, 1, 1.0, 1.0, 0, 190, 16},
    };
    for (const Case& c : cases) {
        hero->_endless = c.endless;
        hero->_hard_mode = c.hard;
        hero->_stage = c.stage;
        hero->_hp_multiplier = c.hp_multiplier;
        hero->_damage_multiplier = c.damage_multiplier;
        const std::unique_ptr<Enemy> boss = enemy_spawning::make_boss(*hero, c.index);
        EXPECT_TRUE(boss->is_boss) << c.name;
        EXPECT_NEAR(boss->max_health, c.health, 1e-9) << c.name;
        EXPECT_NEAR(boss->contact_damage, c.contact, 1e-9) << c.name;
        EXPECT_EQ(boss->get_meta("boss_index").as_int(), c.index) << c.name;
        EXPECT_EQ(boss->defense, 0.0) << c.name;
    }
}

TEST_F(EnemyTest, HardModeBossHasDefenceAndNoCatchUpScaling) {
    hero->_hard_mode = true;
    const std::unique_ptr<Enemy> boss = enemy_spawning::make_boss(*hero, 0);
    EXPECT_DOUBLE_EQ(boss->boss_catchup_multiplier, 1.0);
    EXPECT_DOUBLE_EQ(boss->defense, 50.0 * meta_progress::hp_multiplier(1, 1, false));
    // Without this, a multiplier of 0 would satisfy the equality above with no defence at all.
    EXPECT_GT(boss->defense, 0.0);
}

TEST_F(EnemyTest, FirstStageBossesAlternateBetweenCrocAndSkelrat) {
    for (int64_t index = 0; index < 4; ++index) {
        EXPECT_EQ(enemy_spawning::make_boss(*hero, index)->enemy_kind, index % 2 == 0 ? "croc" : "skelrat") << index;
    }
}

TEST_F(EnemyTest, SpawnedBossStandsThreeHundredAwayIsListedCountedAndAnnounced) {
    Enemy* boss = hero->_spawn_boss();
    ASSERT_NE(boss, nullptr);
    EXPECT_NEAR(boss->get_global_position().distance_to(hero->get_global_position()), 300.0F, 1e-3F);
    EXPECT_EQ(hero->levels()._bosses_spawned, 1);
    ASSERT_EQ(hero->_enemies.size(), 1U);
    EXPECT_EQ(hero->_enemies[0].get(), boss);
    ASSERT_EQ(hero->announcements.size(), 1U);
    EXPECT_EQ(hero->announcements[0], engine::to_upper(enemy_catalog::definition("croc", true).name));
    // A mask of 0 means the boss's body collides with no physics layer, unlike the mob on a
    // navigated map below.
    EXPECT_EQ(boss->get_collision_mask(), 0U);
}

TEST_F(EnemyTest, BoundedMapWithoutAFreePointDiscardsTheBoss) {
    hero->_bounded_world = true;
    // A null result is a normal outcome that callers must handle. The count, the list and the
    // announcements stay as they were, so a failed spawn does not use up a place in the boss
    // order.
    EXPECT_EQ(hero->_spawn_boss(), nullptr);
    EXPECT_EQ(hero->levels()._bosses_spawned, 0);
    EXPECT_TRUE(hero->_enemies.empty());
    EXPECT_TRUE(hero->announcements.empty());
}

TEST_F(EnemyTest, MobTakesItsArchetypeBodyScaledByTheStage) {
    hero->_hp_multiplier = 2.0;
    hero->_damage_multiplier = 1.5;
    hero->_uses_map_navigation = true;
    // The last argument scales speed only: 48 * 1.1 = 52.8. Health and contact damage take the
    // hero's multipliers, 36 * 2 = 72 and 8 * 1.5 = 12.
    const std::unique_ptr<Enemy> mob = enemy_spawning::make_mob(*hero, "croc", 1.1);
    EXPECT_DOUBLE_EQ(mob->max_health, 36 * 2.0);
    EXPECT_DOUBLE_EQ(mob->move_speed, 48 * 1.1);
    EXPECT_DOUBLE_EQ(mob->contact_damage, 8 * 1.5);
    EXPECT_EQ(mob->get_collision_mask(), Enemy::SCENERY_LAYER);
    EXPECT_EQ(mob->get_collision_layer(), Enemy::LAYER);
}

}  // namespace
