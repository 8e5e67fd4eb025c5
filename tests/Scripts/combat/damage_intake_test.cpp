/*
 * Sends blows and status effects into the hero's intake and checks what they cost, what they
 * trigger and what the ledger records. A blow can be dodged, blocked, reduced by defence and
 * armour, soaked up by a shield, or turned from lethal by a one-time save, and it may reflect
 * damage or leave a status behind. Statuses then tick through a separate update that the tests
 * call with a chosen time step. Much of the state is set directly on the hero, so tests that
 * strike repeatedly clear the invulnerability left by the blow before.
 */
#include <gtest/gtest.h>

#include "combat_fixture.h"

namespace {

using combat_testing::CombatTest;
using combat_testing::StandInEnemy;

// Each point of defence removes 2% of a blow, up to 60%: 10 points leave 80 of 100, while 40 and
// 60 points both leave 40. The armour's own reduction multiplies what is left after that cap.
TEST_F(CombatTest, DefenceAndArmourReductionsCombine) {
    const struct {
        double defense;
        const char* armor;
        double taken;
    } cases[] = {
        {0, nullptr, 100.0},    {10, nullptr, 80.0}, {40, nullptr, 40.0}, {60, nullptr, 40.0},  // the cap
        {32, "armor_01", 36.0},  // 32 + 8 defense = 0.6, then reduction 0.1: 1 − 0.4 × 0.9
    };
    for (const auto& [defense, armor, taken] : cases) {
        hero->health = hero->max_health = 1000;
        // A costly blow leaves a short invulnerability behind, which would swallow the next case's
        // blow. Health is refilled and the armour slot emptied for the same reason: no case may
        // inherit from the one before.
        hero->intake()._hurt_invulnerability = 0;
        hero->stats()._hero_defense = defense;
        hold_only(HeldItems::Slot::Armor, {});
        if (armor) hold_armor(armor);
        hero->intake().take_damage(100);
        EXPECT_NEAR(1000 - hero->health, taken, 1e-9) << defense;
    }
}

TEST_F(CombatTest, BossGuardAndExecuteGuardApplyByAttackerAndHealth) {
    hold_armor("armor_12");  // defense 2, boss_guard 0.18
    hold_armor("armor_11");  // defense 4, execute_guard 0.15
    hero->health = hero->max_health = 1000;
    // The two armours add up to 6 defence, hence the factor 0.88. At full health only the boss
    // guard applies, so 72.16 is lost.
    hero->intake().take_damage(100, "croc_boss");
    EXPECT_NEAR(1000 - hero->health, 100 * 0.88 * 0.82, 1e-9);
    // At 300 of 1000 health the execute guard applies, and a plain croc does not trigger the boss
    // guard, so the loss is 74.8.
    hero->health = 300;
    hero->intake()._hurt_invulnerability = 0;
    hero->intake().take_damage(100, "croc");
    EXPECT_NEAR(300 - hero->health, 100 * 0.88 * 0.85, 1e-9);
}

// Each save works once and in a fixed order: the first lethal blow leaves 50 health, the second
// 40, and the third finally kills. Health goes back to 10 before each blow so that 500 damage is
// lethal every time.
TEST_F(CombatTest, UndyingThenSecondWindThenDefeat) {
    hero->stats()._skill_bonuses.set("final_utility", 1.0);
    hold_armor("armor_03", 5);
    const struct {
        double health_after;
        const char* announced;
    } blows[] = {{50.0, "UNDYING"}, {40.0, "SECOND WIND"}, {0.0, nullptr}};
    for (const auto& [health_after, announced] : blows) {
        hero->health = 10;
        hero->intake()._hurt_invulnerability = 0;
        hero->intake().take_damage(500, "croc");
        EXPECT_DOUBLE_EQ(hero->health, health_after);
        if (announced) {
            EXPECT_EQ(hero->announcements.back(), announced);
        }
    }
    EXPECT_EQ(hero->finishes, std::vector<std::string>{"DEFEATED"});
    // A blow after the defeat must not finish the run a second time.
    hero->intake().take_damage(5, "croc");
    EXPECT_EQ(hero->finishes.size(), 1u);
}

// A burn of 100 ticks for 7.5 each half second, more than the single point of health left. The
// undying save is available but must stay unspent, since it answers blows and not ticks, and the
// defeat also clears the statuses.
TEST_F(CombatTest, ALethalStatusTickIsNotSaved) {
    hero->stats()._skill_bonuses.set("final_utility", 1.0);
    hero->health = 1;
    hero->intake().apply_hero_status("burn", 100, "flame_slime");
    hero->intake()._update_hero_statuses(0.5);
    EXPECT_DOUBLE_EQ(hero->health, 0.0);
    EXPECT_FALSE(hero->intake()._undying_used);
    EXPECT_EQ(hero->finishes, std::vector<std::string>{"DEFEATED"});
    EXPECT_TRUE(hero->intake()._hero_statuses.empty());
}

// Two blows of 10 in the same step cost 10 in total, because the first one starts 0.25 seconds of
// invulnerability.
TEST_F(CombatTest, TheFirstCostlyBlowGivesInvulnerabilityForTheRestOfTheStep) {
    hero->intake().take_damage(10, "croc");
    hero->intake().take_damage(10, "croc");
    EXPECT_DOUBLE_EQ(hero->health, 90.0);
    EXPECT_DOUBLE_EQ(hero->intake()._hurt_invulnerability, 0.25);
}

TEST_F(CombatTest, ADodgeCostsNothingAndPhasesBriefly) {
    hold_armor("armor_16", 5);  // dodge 0.12, dodge_haste
    // A bonus of 1.0 makes the dodge certain, so the result does not depend on the random draw.
    hero->stats()._skill_bonuses.set("dodge", 1.0);
    hero->intake().take_damage(50, "croc");
    EXPECT_DOUBLE_EQ(hero->health, 100.0);
    EXPECT_DOUBLE_EQ(hero->armor()._phase_timer, 0.4);
    EXPECT_DOUBLE_EQ(hero->armor()._haste_timer, 2.0);
}

// The shield of 50 takes the whole blow, so no health is lost, and whatever depends on lost health
// stays away: the bleed, the invulnerability, the reflected share and the champion's 8 thorns. The
// armour's thorns still return 0.04 of 100 health, which is 4, and the phase still starts.
TEST_F(CombatTest, AnAbsorbedBlowStillThornsFromArmourButGivesNoDebuff) {
    StandInEnemy& mob = enemy({40, 0});
    hold_armor("armor_02");  // thorns 0.04, reflect 0.4, defense 4
    hold_armor("armor_04");  // phase
    hero->stats()._champion_bonuses.set("thorns", 8.0);
    hero->intake()._kill_shield = 50;
    hero->intake().take_damage(20, "croc", "bleed");
    EXPECT_DOUBLE_EQ(hero->health, 100.0);
    ASSERT_EQ(mob.hits.size(), 1u);
    EXPECT_DOUBLE_EQ(mob.hits[0], 4.0) << "max HP share only, no champion thorns";
    EXPECT_TRUE(hero->intake()._hero_statuses.empty());
    EXPECT_DOUBLE_EQ(hero->intake()._hurt_invulnerability, 0.0);
    EXPECT_DOUBLE_EQ(hero->armor()._phase_timer, 1.0);
}

TEST_F(CombatTest, ThornsSplitBetweenArmourAndChampionInTheLedger) {
    StandInEnemy& mob = enemy({40, 0});
    hold_armor("armor_18");  // thorns 0.03, reflect 0.5, defense 4
    hero->stats()._champion_bonuses.set("thorns", 4.0);
    hero->intake().take_damage(25, "croc");  // 23 after defence; 3 + 11.5 reflected, + 4 champion
    // The enemy receives one combined hit of 18.5, which the ledger then splits by contribution: 3
    // + 11.5 = 14.5 for the armour and 4 for the champion.
    ASSERT_EQ(mob.hits.size(), 1u);
    EXPECT_DOUBLE_EQ(mob.hits[0], 18.5);
    const engine::Array dealt = hero->damage()._damage_ledger->snapshot().get("dealt").as_array();
    ASSERT_EQ(dealt.size(), 2u);
    EXPECT_EQ(dealt[0].as_dictionary().get("key").as_string(), "armor_18|Thorns");
    EXPECT_NEAR(dealt[0].as_dictionary().get("amount").as_real(), 14.5, 1e-9);
    EXPECT_EQ(dealt[1].as_dictionary().get("key").as_string(), "hero|Thorns");
}

TEST_F(CombatTest, PoisonKeepsTheStrongerRateAndRenewsItsTime) {
    hero->health = hero->max_health = 1000;
    hero->intake().take_damage(20, "acid_slime", "poison");
    EXPECT_DOUBLE_EQ(hero->intake()._hero_statuses.at("poison").dps, 3.0);
    hero->intake()._update_hero_statuses(1.0);
    EXPECT_DOUBLE_EQ(hero->intake()._hero_statuses.at("poison").left, 3.0);
    // Without the renewal, 3 seconds would be left after the update above. The weaker dose puts
    // the time back to 4 but must not lower the rate of 3.0.
    hero->intake().apply_hero_status("poison", 5, "acid_slime");
    EXPECT_DOUBLE_EQ(hero->intake()._hero_statuses.at("poison").dps, 3.0);
    EXPECT_DOUBLE_EQ(hero->intake()._hero_statuses.at("poison").left, 4.0);
    // A status the hero cannot suffer is ignored instead of being stored under its name.
    hero->intake().apply_hero_status("stun", 5);
    EXPECT_FALSE(hero->intake()._hero_statuses.contains("stun"));
}

TEST_F(CombatTest, ABurnDealsItsShareInSixTicksRecordedUnderTheAttacker) {
    hero->health = hero->max_health = 1000;
    hero->intake().apply_hero_status("burn", 100, "flame_slime");
    // 180 steps of a sixtieth add up to the full 3 seconds. Six ticks of 7.5 take 45, or 45% of
    // the 100 that caused the burn, and all of them land in one ledger row.
    for (int i = 0; i < 180; ++i) hero->intake()._update_hero_statuses(1.0 / 60.0);
    EXPECT_NEAR(hero->health, 955.0, 1e-6);
    EXPECT_TRUE(hero->intake()._hero_statuses.empty());
    const engine::Array taken = hero->damage()._damage_ledger->snapshot().get("taken").as_array();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].as_dictionary().get("key").as_string(), "flame_slime");
}

TEST_F(CombatTest, SlowestSpeedAndLowestDamageFactorsApply) {
    hero->intake().apply_hero_status("chill", 1);
    hero->intake().apply_hero_status("web", 1);
    EXPECT_DOUBLE_EQ(hero->stats()._status_speed_scale(), 0.5);
    EXPECT_DOUBLE_EQ(hero->stats()._status_damage_scale(), 1.0);
    hero->intake()._kill_shield = 5;
    hero->trinkets()._gale_timer = 2;
    // Chips come out in a fixed order, shield and haste before the statuses, whatever was set
    // first. The gale timer of 2 shows as a haste chip that is half full.
    const std::vector<HeroStatusChip> chips = hero->intake().hero_status_list();
    ASSERT_EQ(chips.size(), 4u);
    EXPECT_EQ(chips[0].id, "shield");
    EXPECT_EQ(chips[1].id, "haste");
    EXPECT_DOUBLE_EQ(chips[1].fraction, 0.5);
    EXPECT_EQ(chips[2].id, "chill");
    EXPECT_EQ(chips[3].id, "web");
}

TEST_F(CombatTest, ABlockTakesAWholeBlowOncePerInterval) {
    hold_armor("armor_01", 5);  // block 10 s
    hero->health = hero->max_health = 1000;
    hero->intake().take_damage(100, "croc");
    EXPECT_DOUBLE_EQ(hero->health, 1000.0);
    EXPECT_DOUBLE_EQ(hero->armor()._block_timer, 10.0);
    // Clearing the invulnerability leaves the block timer as the only thing that could stop the
    // second blow; it still has its 10 seconds to run, so this blow costs health.
    hero->intake()._hurt_invulnerability = 0;
    hero->intake().take_damage(100, "croc");
    EXPECT_LT(hero->health, 1000.0);
}

TEST_F(CombatTest, ABreakingShieldBurstsWithTheWardArmour) {
    StandInEnemy& mob = enemy({100, 0});
    hold_armor("armor_17", 5);  // ward_burst, defense 8
    // With 8 defence the blow is still 42, far more than the 5 points of shield, so the shield
    // breaks and sets off the burst. The enemy stands on the positive x side and is pushed further
    // that way.
    hero->intake()._kill_shield = 5;
    hero->intake().take_damage(50, "croc");
    ASSERT_EQ(mob.hits.size(), 1u);
    EXPECT_DOUBLE_EQ(mob.hits[0], 23.0);
    ASSERT_EQ(mob.pushes.size(), 1u);
    EXPECT_FLOAT_EQ(mob.pushes[0].x, 260.0F);
    const engine::Array dealt_rows = hero->damage()._damage_ledger->snapshot().get("dealt").as_array();
    EXPECT_EQ(dealt_rows[0].as_dictionary().get("key").as_string(), "armor_17|Bulwark burst");
}

// Both entrances are tried, the ordinary blow and the status tick, since a burn still running
// could otherwise kill the hero after the stage is won.
TEST_F(CombatTest, NoBlowLandsWhileTheStageTargetsAreMet) {
    hero->targets_met = true;
    hero->intake().take_damage(50, "croc");
    hero->intake()._take_status_damage(50, "croc");
    EXPECT_DOUBLE_EQ(hero->health, 100.0);
}

// An unknown name is logged as an error, yet its damage is kept under a catch-all row so that the
// taken total still matches the health lost.
TEST_F(CombatTest, UnknownAttackersAreRecordedAsOther) {
    engine::LogCapture log;
    hero->intake().take_damage(10, "dragon");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown monster: dragon"));
    const engine::Array taken = hero->damage()._damage_ledger->snapshot().get("taken").as_array();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].as_dictionary().get("key").as_string(), "other|");
}

}  // namespace
