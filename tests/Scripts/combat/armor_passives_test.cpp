#include <gtest/gtest.h>

#include "combat_fixture.h"

namespace {

using combat_testing::CombatTest;
using combat_testing::StandInEnemy;

constexpr double STEP = 1.0 / 60.0;

TEST_F(CombatTest, GainingArmourHealthAlsoGivesCurrentHealth) {
    // The gain of 15 in maximum health is added to current health as it is, 50 to 65; keeping the
    // ratio would give 57.5.
    hero->health = 50;
    hold_armor("armor_06");
    hero->armor()._update_armor(STEP);
    EXPECT_DOUBLE_EQ(hero->max_health, 115.0);
    EXPECT_DOUBLE_EQ(hero->health, 65.0);
}

TEST_F(CombatTest, MoveSpeedSumsEverySourceAndIsFloored) {
    hero->stats()._base_move_speed = 200;
    // Bonuses are summed before they scale the base: 0.1 with a running gale gives 200 * 1.6 =
    // 320, where multiplying one after the other would give 330. A sum of -0.9 would leave 20, so
    // the floor of 60 applies.
    const struct {
        double skill_speed;
        double gale;
        double speed;
    } cases[] = {{0.0, 0.0, 200.0}, {0.1, 1.0, 320.0}, {-0.9, 0.0, 60.0}};
    for (const auto& [skill_speed, gale, speed] : cases) {
        hero->stats()._skill_bonuses.set("speed", skill_speed);
        hero->trinkets()._gale_timer = gale;
        hero->armor()._update_armor(STEP);
        EXPECT_NEAR(hero->move_speed, speed, 1e-9) << skill_speed;
    }
    // Chill scales the speed after the floor, so 60 * 0.7 = 42 may lie below it.
    hero->intake().apply_hero_status("chill", 1);
    hero->armor()._update_armor(STEP);
    EXPECT_NEAR(hero->move_speed, 60.0 * 0.7, 1e-9);
}

TEST_F(CombatTest, WithoutArmourRegenerationAndTheEquipmentWardStillRun) {
    hero->health = 50;
    hero->stats()._equipment_bonuses = {{"regen", 6.0}, {"ward", 10.0}};
    // Eight seconds at 6 per second heal 48, which ends at 98, just under the maximum, so clamping
    // cannot hide a wrong rate.
    for (int i = 0; i < 8 * 60; ++i) hero->armor()._update_armor(STEP);
    EXPECT_NEAR(hero->health, 98.0, 1e-6);
    EXPECT_NEAR(hero->intake()._kill_shield, 10.0, 1e-9);
}

TEST_F(CombatTest, TheWardNeverRaisesTheShieldAboveItsCap) {
    hold_armor("armor_17");  // ward 0.04 of 100
    const struct {
        double shield;
        double after;
    } cases[] = {{0, 4}, {23, 25}, {25, 25}, {30, 30}};
    // From 23 the ward's 4 would reach 27 and is cut to 25, while a shield already at 30 is left
    // alone rather than lowered.
    for (const auto& [shield, after] : cases) {
        hero->intake()._kill_shield = shield;
        // With one step left on the timer, the next update is the one that grants the ward.
        hero->armor()._ward_timer = STEP;
        hero->armor()._update_armor(STEP);
        EXPECT_NEAR(hero->intake()._kill_shield, after, 1e-9) << shield;
    }
    hero->intake()._kill_shield = 0;
    hero->_round_finished = true;
    hero->armor()._ward_timer = STEP;
    hero->armor()._update_armor(STEP);
    EXPECT_DOUBLE_EQ(hero->intake()._kill_shield, 0.0);
}

TEST_F(CombatTest, ArmourRegenerationQuickensBelowThirtyPercent) {
    hold_armor("armor_03");
    hero->health = 50;
    hero->armor()._update_armor(1.0);
    EXPECT_NEAR(hero->health, 50.6, 1e-9);
    // 20 of 100 is under the threshold, and the rate rises from 0.6 to 0.9 per second.
    hero->health = 20;
    hero->armor()._update_armor(1.0);
    EXPECT_NEAR(hero->health, 20.9, 1e-9);
}

TEST_F(CombatTest, AuraTicksAtOnceThenEveryHalfSecond) {
    StandInEnemy& near = enemy({90, 0});
    StandInEnemy& far = enemy({100, 0});
    hold_armor("armor_05");
    hero->armor()._update_armor(STEP);
    ASSERT_EQ(near.hits.size(), 1u);
    EXPECT_NEAR(near.hits[0], 0.175 * 23.0, 1e-9);  // run level 1: U = 23
    EXPECT_TRUE(far.hits.empty());
    // The second tick is due 30 steps after the first, so 29 steps must not bring it.
    for (int i = 0; i < 29; ++i) hero->armor()._update_armor(STEP);
    EXPECT_EQ(near.hits.size(), 1u);
    hero->armor()._update_armor(STEP);
    EXPECT_EQ(near.hits.size(), 2u);
    EXPECT_DOUBLE_EQ(hero->armor().ring_radius(), 95.0);
}

TEST_F(CombatTest, TheWaveComesEveryFiveHundredPixelsRun) {
    StandInEnemy& mob = enemy({100, 0});
    hold_armor("armor_08");
    for (int i = 0; i < 120; ++i) hero->armor()._update_armor(STEP);
    EXPECT_TRUE(mob.statuses.empty()) << "standing still";
    hero->velocity = {250, 0};
    // At 250 pixels per second 500 pixels take 120 steps; after 119 the run is still about 4
    // pixels short.
    for (int i = 0; i < 119; ++i) hero->armor()._update_armor(STEP);
    EXPECT_TRUE(mob.statuses.empty());
    hero->armor()._update_armor(STEP);
    EXPECT_TRUE(mob.has_status("freeze"));
}

TEST_F(CombatTest, ThunderstepStrikesFallTwoHundredSixtyPixelsOntoTheirEnemies) {
    const engine::Vector2 spots[] = {{100, 0}, {-40, 250}};
    for (const engine::Vector2 at : spots) enemy(at);
    hold_armor("armor_08", 5);
    hero->velocity = {250, 0};
    for (int i = 0; i < 120; ++i) hero->armor()._update_armor(STEP);
    const std::vector<combat_testing::RecordingHero::Effect> beams = hero->effects_of("beam");
    ASSERT_EQ(beams.size(), 2u);
    for (const combat_testing::RecordingHero::Effect& beam : beams) {
        EXPECT_EQ(beam.extent, engine::Vector2(0, 260));
        const engine::Vector2 struck = beam.at + beam.extent;
        EXPECT_TRUE(struck == spots[0] || struck == spots[1]) << struck.x << ", " << struck.y;
    }
    // Without this, two beams on the same enemy would pass the loop above.
    EXPECT_NE(beams[0].at, beams[1].at);
}

TEST_F(CombatTest, ThePulseChillsAfterFourSecondsAndFreezesAtTheTopStep) {
    StandInEnemy& mob = enemy({190, 0});
    hold_armor("armor_07", 5);  // radius 195, every 3 s, freezing
    // Four seconds hold one period of 3 s but not two, hence exactly one hit.
    for (int i = 0; i < 4 * 60; ++i) hero->armor()._update_armor(STEP);
    ASSERT_EQ(mob.hits.size(), 1u);
    EXPECT_NEAR(mob.hits[0], 23.0, 1e-9);
    EXPECT_TRUE(mob.has_status("freeze"));
}

TEST_F(CombatTest, ASurgeReadiesEveryWeapon) {
    hold_armor("armor_14", 5);
    hold_weapon("wep_01");
    hero->_held.set_timer(HeldItems::Slot::Weapon, "wep_01", 5.0);
    for (int i = 0; i < 8 * 60; ++i) hero->armor()._update_armor(STEP);
    EXPECT_EQ(hero->_held.timer(HeldItems::Slot::Weapon, "wep_01"), 0.0);
}

}  // namespace
