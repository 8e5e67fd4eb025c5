#include <gtest/gtest.h>

#include <numbers>

#include "combat_fixture.h"

namespace {

using combat_testing::CombatTest;
using combat_testing::StandInEnemy;

constexpr double STEP = 1.0 / 60.0;

class TrinketAbilityTest : public CombatTest {
protected:
    // The seconds until the held level-5 trinket first casts, stepping the ability loop.
    void step_seconds(double seconds) {
        // Adding 0.5 rounds to the nearest whole step, so 18 s gives 1080 steps even if the
        // product lands just below.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
            hero->trinkets()._update_trinket_abilities(STEP);
            run_frames(1);
        }
    }
};

TEST_F(TrinketAbilityTest, ACastWithoutATargetRetriesEverySecondThenWaitsItsFullInterval) {
    hold_trinket("trinket_16", 5);  // sunlance, 18 s, needs a boss
    enemy({100, 0});
    step_seconds(18);
    // The 18 s have run out with no boss about, so the timer holds the 1 s retry. value_or(0.0)
    // makes a missing timer fail the check.
    EXPECT_NEAR(hero->_held.timer(HeldItems::Slot::Trinket, "trinket_16").value_or(0.0), 1.0, 1e-9);
    StandInEnemy& boss = enemy({300, 0}, 5000, true);
    step_seconds(1);
    ASSERT_EQ(boss.hits.size(), 1u);
    // One second later the retry finds the boss and strikes once for 3 x 23 = 69, and the timer
    // goes back to the full 18 s.
    EXPECT_NEAR(boss.hits[0], 3.0 * 23.0, 1e-9);
    EXPECT_NEAR(hero->_held.timer(HeldItems::Slot::Trinket, "trinket_16").value_or(0.0), 18.0, 1e-9);
}

TEST_F(TrinketAbilityTest, HealingAbilitiesWaitUntilTheyCanHelp) {
    hold_trinket("trinket_08", 5);  // blessing below 95 %
    hero->health = 96;
    // 96 of 100 is above the 95 % limit, so the cast is refused and the hero stays as he was. At
    // 50 it heals 30.
    EXPECT_FALSE(hero->trinkets()._fire_trinket_ability("blessing"));
    hero->health = 50;
    EXPECT_TRUE(hero->trinkets()._fire_trinket_ability("blessing"));
    EXPECT_DOUBLE_EQ(hero->health, 80.0);

    // At full health renewal can still help by giving 8 shield. Once the shield is at its cap of
    // 50 as well, it is refused.
    hero->health = 100;
    EXPECT_TRUE(hero->trinkets()._fire_trinket_ability("renewal"));
    EXPECT_DOUBLE_EQ(hero->intake()._kill_shield, 8.0);
    hero->intake()._kill_shield = 50;
    EXPECT_FALSE(hero->trinkets()._fire_trinket_ability("renewal"));
    EXPECT_FALSE(hero->trinkets()._fire_trinket_ability("moonveil"));
    // From 45 only 5 more fit under the cap, yet a partial gain counts as a cast.
    hero->intake()._kill_shield = 45;
    EXPECT_TRUE(hero->trinkets()._fire_trinket_ability("moonveil"));
    EXPECT_DOUBLE_EQ(hero->intake()._kill_shield, 50.0) << "capped at half the max HP";
}

TEST_F(TrinketAbilityTest, ExperienceAbilitiesPassTheirAmountByRunLevel) {
    hero->levels()._level = 7;
    hero->health = 50;
    EXPECT_TRUE(hero->trinkets()._fire_trinket_ability("pilgrimage"));
    EXPECT_TRUE(hero->trinkets()._fire_trinket_ability("insight"));
    // The amounts stand in the order of the calls: 8 from pilgrimage, then 15 from insight.
    EXPECT_EQ(hero->experience, (std::vector<int64_t>{8, 15}));
    EXPECT_DOUBLE_EQ(hero->health, 58.0);
}

TEST_F(TrinketAbilityTest, BloodNovaHealsByTheNumberStruckUpToFivePercent) {
    const struct {
        // One health per enemy struck, with a limit of 5: three heal 3, seven heal 5 and not 7.
        int struck;
        double healed;
    } cases[] = {{3, 3.0}, {7, 5.0}};
    for (const auto& [struck, healed] : cases) {
        // Drops the enemies of the case before, which would otherwise be struck and counted too.
        hero->_enemies.clear();
        for (int i = 0; i < struck; ++i) enemy({static_cast<float>(20 + 10 * i), 0});
        hero->health = 50;
        EXPECT_TRUE(hero->trinkets()._fire_trinket_ability("bloodnova"));
        EXPECT_NEAR(hero->health, 50.0 + healed, 1e-9) << struck;
    }
}

TEST_F(TrinketAbilityTest, BeamStrikesNearestFirstAndSkipsTheGone) {
    StandInEnemy& far = enemy({300, 0});
    StandInEnemy& near = enemy({100, 0});
    StandInEnemy& gone = enemy({200, 0});
    ASSERT_TRUE(hero->trinkets()._fire_trinket_ability("beam"));
    // Removed after the cast but before the strikes have all landed. The ability must notice this
    // when a strike is due, not only when it picks its targets.
    gone.queue_free();
    run_frames(10);
    EXPECT_EQ(near.hits.size(), 1u);
    EXPECT_EQ(far.hits.size(), 1u);
    EXPECT_NEAR(near.hits[0], 1.6 * 23.0, 1e-9);
}

TEST_F(TrinketAbilityTest, BeamsEndOnTheEnemyTheyStrike) {
    const struct {
        const char* ability;
        engine::Vector2 hero_at;
        engine::Vector2 enemy_at;
        // The extent runs from the beam's start to its end. From (40, 30) to (-60, 30) it is
        // (-100, 0). The lucky beam doesn't start at the hero: with extent (0, 300) and its end at
        // (150, 80), it starts at (150, -220).
        engine::Vector2 extent;
    } cases[] = {
        {"beam", {0, 0}, {120, -50}, {120, -50}},
        {"beam", {40, 30}, {-60, 30}, {-100, 0}},
        {"lucky", {0, 0}, {150, 80}, {0, 300}},
    };
    for (const auto& [ability, hero_at, enemy_at, extent] : cases) {
        hero->set_global_position(hero_at);
        hero->effects.clear();
        StandInEnemy& target = enemy(enemy_at);
        ASSERT_TRUE(hero->trinkets()._fire_trinket_ability(ability)) << ability;
        run_frames(1);
        const std::vector<combat_testing::RecordingHero::Effect> beams = hero->effects_of("beam");
        ASSERT_EQ(beams.size(), 1u) << ability;
        EXPECT_EQ(beams[0].extent, extent) << ability;
        EXPECT_EQ(beams[0].at + beams[0].extent, enemy_at) << ability;
        // Takes this target out of play, so the next case can't aim at it.
        target.health = 0;
        hero->_enemies.clear();
    }
}

TEST_F(TrinketAbilityTest, FrostWaveHeadsForTheNearestEnemy) {
    enemy({0, 300});
    enemy({-500, 0});
    ASSERT_TRUE(hero->trinkets()._fire_trinket_ability("frostwave"));
    const std::vector<combat_testing::RecordingHero::Effect> waves = hero->effects_of("wave");
    ASSERT_EQ(waves.size(), 1u);
    // The enemy at distance 300 is chosen over the one at 500. It lies straight along positive y,
    // which is an angle of half pi.
    EXPECT_NEAR(waves[0].angle, std::numbers::pi / 2.0, 1e-6);
}

TEST_F(TrinketAbilityTest, ReapingTakesOnlyWeakenedFoes) {
    StandInEnemy& weak = enemy({100, 0}, 100);
    // The limit lies just under 35 % of full health: 34 of 100 is struck, while 35 is spared
    // although it stands nearer.
    weak.health = 34;
    StandInEnemy& sturdy = enemy({50, 0}, 100);
    sturdy.health = 35;
    EXPECT_TRUE(hero->trinkets()._fire_trinket_ability("reaping"));
    EXPECT_EQ(weak.hits.size(), 1u);
    EXPECT_TRUE(sturdy.hits.empty());
    weak.health = 0;
    // With the weak one dead, the sturdy one alone is no target, so the cast reports failure.
    EXPECT_FALSE(hero->trinkets()._fire_trinket_ability("reaping"));
}

TEST_F(TrinketAbilityTest, FrostWaveStrikesEachEnemyOnceAndEnds) {
    StandInEnemy& mob = enemy({300, 0});
    ASSERT_TRUE(hero->trinkets()._fire_trinket_ability("frostwave"));
    // Two seconds, enough for the wave to pass the enemy and end. The wave overlaps the enemy for
    // more than one step, so it must remember whom it has struck.
    for (int i = 0; i < 120; ++i) hero->trinkets()._update_frost_waves(STEP);
    ASSERT_EQ(mob.hits.size(), 1u);
    EXPECT_NEAR(mob.hits[0], 2.4 * 23.0, 1e-9);
    EXPECT_TRUE(mob.has_status("freeze"));
    EXPECT_TRUE(hero->trinkets()._frost_waves.empty());
}

TEST_F(TrinketAbilityTest, BlackHolePulsesAtOnceThenEveryQuarterSecond) {
    StandInEnemy& mob = enemy({100, 0});
    ASSERT_TRUE(hero->trinkets()._fire_trinket_ability("blackhole"));
    for (int i = 0; i < 150; ++i) hero->trinkets()._update_black_holes(STEP);
    // Pulses at 0, 0.25 and so on up to 2.25 s make ten within the 2.5 s stepped here.
    EXPECT_EQ(mob.hits.size(), 10u);
    EXPECT_TRUE(hero->trinkets()._black_holes.empty());
}

TEST_F(CombatTest, LivingStormArcsOncePerQuarterSecondAndNeverBack) {
    StandInEnemy& struck = enemy({50, 0});
    StandInEnemy& other = enemy({100, 0});
    hero->stats()._skill_bonuses.set("final_lightning", 1.0);
    hero->damage()._deal_damage(EnemyRef::of(struck), 100, "hit", false, hero->damage()._damage_source("wep_01"));
    // No time passes between the two blows, so the second falls within the quarter second and
    // sends no arc.
    hero->damage()._deal_damage(EnemyRef::of(struck), 100, "hit", false, hero->damage()._damage_source("wep_01"));
    ASSERT_EQ(other.hits.size(), 1u);
    EXPECT_DOUBLE_EQ(other.hits[0], 20.0);
    // Just the two direct blows: the arc that reached the other enemy doesn't jump back. The arc
    // itself carries a fifth of the 100 dealt.
    EXPECT_EQ(struck.hits.size(), 2u);
}

TEST_F(CombatTest, WarlordHealsOnAMeleeKillEvenAlone) {
    StandInEnemy& mob = enemy({50, 0}, 10);
    hero->stats()._skill_bonuses.set("final_melee", 1.0);
    hero->health = 50;
    // 100 damage against 10 health kills, and the kill heals 1 with no other enemy near.
    hero->damage()._deal_damage(EnemyRef::of(mob), 100, "hit", false, hero->damage()._damage_source("wep_01"));
    EXPECT_DOUBLE_EQ(hero->health, 51.0);
}

TEST_F(CombatTest, ArcaneEchoFollowsAMagicHitAfterAPause) {
    StandInEnemy& mob = enemy({50, 0});
    hero->stats()._skill_bonuses.set("final_mage", 1.0);
    hero->damage()._deal_damage(EnemyRef::of(mob), 100, "zap", false, hero->damage()._damage_source("wep_04"));
    // The echo comes after more than 20 frames and by the 25th, roughly 0.33 to 0.42 s after the
    // hit, with half of its damage.
    run_frames(20);
    EXPECT_EQ(mob.hits.size(), 1u);
    run_frames(5);
    ASSERT_EQ(mob.hits.size(), 2u);
    EXPECT_DOUBLE_EQ(mob.hits[1], 50.0);
}

}  // namespace
