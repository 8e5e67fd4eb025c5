/*
 * Follows the hero's outgoing damage from the weapon's figure to the enemy's lost health. A weapon
 * hit is computed and perhaps made critical, then the dealing step applies weaken, boss and
 * execute factors, strikes the enemy, adds statuses and chains, heals by lifesteal and records the
 * hit under a cached source. Other tests cover the sources' names and icons, healing, the search
 * for nearby enemies and the hero's defence total. Random draws come from one seeded generator, so
 * the number and order of draws is part of what is checked.
 */
#include <gtest/gtest.h>

#include "Scripts/art/menu_frames.h"
#include "combat_fixture.h"
#include "engine/core/log.h"

namespace {

using combat_testing::CombatTest;
using combat_testing::StandInEnemy;

// The first weapon's figures fit a factor of 1 + 0.01 × (tier + 1): 60 × 1.01 = 60.6 at tier 0 and
// 60 × 1.05 = 63 at tier 4. At level 2 the base is 72, and 72 × 1.03 × 1.1 = 81.576 with the
// hero's bonus.
TEST_F(CombatTest, WeaponDamageAppliesTierUpgradesAndHeroBonus) {
    const struct {
        const char* weapon;
        int64_t level;
        int64_t tier;
        double bonus;
        double damage;
    } cases[] = {
        {"wep_01", 2, 2, 0.1, 81.576},
        {"wep_01", 1, 4, 0.0, 63.0},
        {"wep_01", 1, 0, 0.0, 60.6},
        {"wep_10", 1, 0, 0.0, 116.15},
    };
    for (const auto& [weapon, level, tier, bonus, damage] : cases) {
        // Emptied first, so a weapon held from the case before cannot mix its level or tier into
        // this one.
        hold_only(HeldItems::Slot::Weapon, {});
        hold_weapon(weapon, level, tier);
        hero->_hero_damage_bonus = bonus;
        EXPECT_NEAR(hero->damage()._weapon_damage(weapon), damage, 1e-9) << weapon << " tier " << tier;
    }
}

TEST_F(CombatTest, CriticalRollDoublesByHalfAndDrawsOnlyWithAChance) {
    hold_weapon("wep_01", 2, 2);
    hero->_hero_damage_bonus = 0.1;
    // The generator's state is the evidence for draws: a chance of zero must leave it untouched,
    // or every later random result in a run would shift.
    const int64_t before = hero->_rng.get_state();
    const WeaponHit plain = hero->damage()._weapon_hit("wep_01");
    EXPECT_FALSE(plain.critical);
    EXPECT_NEAR(plain.damage, 81.576, 1e-9);
    EXPECT_EQ(hero->_rng.get_state(), before) << "no draw at chance 0";

    hero->stats()._champion_bonuses.set("crit", 1.0);
    const WeaponHit critical = hero->damage()._weapon_hit("wep_01");
    EXPECT_TRUE(critical.critical);
    EXPECT_NEAR(critical.damage, 122.364, 1e-9);
    EXPECT_NE(hero->_rng.get_state(), before);
    // The second argument switches criticals off, even at a chance of 1.
    EXPECT_FALSE(hero->damage()._weapon_hit("wep_01", false).critical);
}

TEST_F(CombatTest, FlailCritChanceIsItsOwnColumnAndDrawOrderIsTheGenerators) {
    hold_weapon("wep_19");
    EXPECT_DOUBLE_EQ(hero->damage()._weapon_crit_chance("wep_19"), 0.1);
    // Runs beside the hero's own generator from the same seed. The results agree over 20 hits only
    // if each hit draws exactly once and counts a draw below 0.1 as critical.
    engine::Rng replay(7);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(hero->damage()._weapon_hit("wep_19").critical, replay.randf() < 0.1) << i;
    }
}

TEST_F(CombatTest, BossExecuteAndWeakenChain) {
    // 100 × 1.5 critical × 0.8 weaken × 1.35 boss × 1.2 execute.
    StandInEnemy& boss = enemy({50, 0}, 1000, true);
    boss.health = 300;
    hold_trinket("trinket_16", 1);  // boss_damage 0.15
    hero->stats()._skill_bonuses.set("boss_damage", 0.2);
    hero->stats()._skill_bonuses.set("execute", 0.2);
    hero->intake().apply_hero_status("weaken", 10);
    // The 150 already contains the critical factor; the true passed along marks the hit and must
    // not multiply it again. The two boss bonuses add up before they multiply, 1 + 0.15 + 0.2 =
    // 1.35, giving 150 × 0.8 × 1.35 × 1.2 = 194.4.
    hero->damage()._deal_damage(EnemyRef::of(boss), 150.0, "hit", true, hero->damage()._damage_source("wep_01"));
    ASSERT_EQ(boss.hits.size(), 1u);
    EXPECT_NEAR(boss.hits[0], 194.4, 1e-9);
}

// The boss has a tenth of its health left and both bonuses are set, so a weapon would gain from
// them. An armour's aura gets the weaken factor alone: 50 × 0.8 = 40.
TEST_F(CombatTest, NonWeaponSourcesGetNoBossOrExecuteFactorButAreWeakened) {
    StandInEnemy& boss = enemy({50, 0}, 1000, true);
    boss.health = 100;
    hero->stats()._skill_bonuses.set("boss_damage", 0.5);
    hero->stats()._skill_bonuses.set("execute", 0.5);
    hero->intake().apply_hero_status("weaken", 10);
    hold_armor("armor_05");
    HeroDamage& damage = hero->damage();
    damage._deal_damage(EnemyRef::of(boss), 50.0, "hit", false, damage._damage_source("armor_05", "Aura"));
    ASSERT_EQ(boss.hits.size(), 1u);
    EXPECT_DOUBLE_EQ(boss.hits[0], 40.0);
}

// The hit of 100 meets an enemy with 30 health. The ledger and the weapon total count the 30
// really removed, while lifesteal heals 0.02 of the full 100, taking the hero from 50 to 52.
TEST_F(CombatTest, AKillRecordsTheRemainingHealthAndLifestealUsesTheWholeHit) {
    StandInEnemy& mob = enemy({50, 0}, 30);
    hero->health = 50;
    hold_trinket("trinket_09", 1);  // lifesteal 0.02
    hero->damage()._deal_damage(EnemyRef::of(mob), 100.0, "bleed", false, hero->damage()._damage_source("wep_02"));
    EXPECT_TRUE(mob.statuses.empty()) << "no status on a dead enemy";
    EXPECT_DOUBLE_EQ(hero->health, 52.0);
    const engine::Dictionary report = hero->damage()._damage_ledger->snapshot();
    EXPECT_DOUBLE_EQ(report.get("dealt_total").as_real(), 30.0);
    EXPECT_EQ(hero->progress().unsaved().weapon_damage.at("wep_02"), 30);
}

// In endless mode the chart still gets its figures, but nothing is added to the weapon totals
// waiting to be saved.
TEST_F(CombatTest, SurvivalRecordsTheLedgerButNoWeaponTotals) {
    hero->_endless = true;
    StandInEnemy& mob = enemy({50, 0});
    hero->damage()._deal_damage(EnemyRef::of(mob), 12.5, "hit", false, hero->damage()._damage_source("wep_01"));
    EXPECT_DOUBLE_EQ(hero->damage()._damage_ledger->snapshot().get("dealt_total").as_real(), 12.5);
    EXPECT_TRUE(hero->progress().unsaved().weapon_damage.empty());
}

TEST_F(CombatTest, WeaponHitsAndTheirBurnAreTwoRows) {
    StandInEnemy& mob = enemy({50, 0});
    hero->damage()._deal_damage(EnemyRef::of(mob), 10.0, "burn", false, hero->damage()._damage_source("wep_09"));
    ASSERT_EQ(mob.statuses.size(), 1u);
    // A source key is the id, a bar and the effect, and the bar stays when there is no effect. The
    // burn therefore gets its own row, while the saved weapon total goes by the bare id.
    EXPECT_EQ(mob.statuses[0].source_key, "wep_09|Burn");
    EXPECT_EQ(hero->damage()._damage_source("wep_09").get("key").as_string(), "wep_09|");
    EXPECT_EQ(hero->damage()._damage_source("wep_09", "Burn").get("name").as_string(), "Wildfire Staff\nBurn");
    EXPECT_EQ(hero->progress().unsaved().weapon_damage.at("wep_09"), 10);
}

TEST_F(CombatTest, SetEffectSkipsTheHitsOwnTagAndZapChainsOnce) {
    StandInEnemy& first = enemy({50, 0});
    StandInEnemy& near = enemy({120, 0});
    StandInEnemy& nearer_second = enemy({100, 0});
    hero->stats()._equipment_bonuses.set("effect", "bleed");
    hero->damage()._deal_damage(EnemyRef::of(first), 10.0, "bleed", false, hero->damage()._damage_source("wep_02"));
    EXPECT_EQ(first.statuses.size(), 1u) << "no second bleed";

    // Sources are cached by key, and one built under the bleed set must not be reused once the set
    // effect changes.
    hero->damage()._damage_sources.clear();
    hero->stats()._equipment_bonuses.set("effect", "zap");
    hero->damage()._deal_damage(EnemyRef::of(first), 100.0, "hit", false, hero->damage()._damage_source("wep_01"));
    EXPECT_TRUE(first.has_status("zap"));
    // The enemy at 120 is 70 away from the struck one and the enemy at 100 only 50 away, yet the
    // first in the list is taken rather than the nearest. It receives 15% of the hit: 15 of 100.
    ASSERT_EQ(near.hits.size(), 1u) << "first in list order within 110 px";
    EXPECT_DOUBLE_EQ(near.hits[0], 15.0);
    EXPECT_TRUE(nearer_second.hits.empty());
    EXPECT_DOUBLE_EQ(hero->damage()._equipment_chain_cooldown, 0.75);
    // The 0.75 second cooldown has not run down, so the second hit neither chains nor draws
    // another flash.
    hero->damage()._deal_damage(EnemyRef::of(first), 100.0, "hit", false, hero->damage()._damage_source("wep_01"));
    EXPECT_EQ(near.hits.size(), 1u) << "cooldown holds the chain";
    EXPECT_EQ(hero->armor()._flashes.size(), 1u);
}

TEST_F(CombatTest, SkillProcsDrawInOrderOnlyWhenTheirChanceIsAboveZero) {
    StandInEnemy& mob = enemy({50, 0});
    hero->stats()._skill_bonuses.set("chill_chance", 1.0);
    hero->stats()._skill_bonuses.set("zap_chance", 0.5);
    engine::Rng replay(7);
    hero->damage()._deal_damage(EnemyRef::of(mob), 100.0, "hit", false, hero->damage()._damage_source("wep_01"));
    EXPECT_TRUE(mob.has_status("chill"));
    // The chill draw is used up even though its chance of 1.0 makes the result certain; the zap
    // roll is the second draw.
    replay.randf();  // chill
    const bool spark = replay.randf() < 0.5;
    EXPECT_EQ(mob.has_status("zap"), spark);
    // Equal states mean exactly two draws were made, so the procs whose chance is zero drew
    // nothing.
    EXPECT_EQ(hero->_rng.get_state(), replay.get_state());
}

TEST_F(CombatTest, AttributionFailuresAreLoggedAndNotCached) {
    engine::LogCapture log;
    EXPECT_TRUE(hero->damage()._damage_source("equipment", "Chain").empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Damage chart equipment effect has no matching set"));
    EXPECT_TRUE(hero->damage()._damage_source("dragon").empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown damage chart source: dragon"));
    EXPECT_TRUE(hero->damage()._ability_source("dance").empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Unknown damaging trinket ability: dance"));
    // An empty result must not be cached. The equipment chain fails above only because no set is
    // worn, and the same call has to succeed as soon as an effect is set.
    EXPECT_TRUE(hero->damage()._damage_sources.empty());

    hero->stats()._equipment_bonuses.set("effect", "zap");
    EXPECT_EQ(hero->damage()._damage_source("equipment", "Chain").get("name").as_string(), "Storm set\nChain");
    EXPECT_EQ(hero->damage()._damage_source("floor_wipe").get("name").as_string(), "Floor wipe");
    EXPECT_EQ(hero->damage()._ability_source("firegarden").get("key").as_string(), "trinket_11|Firegarden");
    EXPECT_EQ(hero->damage()._damage_source("other").get("name").as_string(), "Other effects");
}

TEST_F(CombatTest, HeroAndOtherRowsShowTheChampionsDialoguePortrait) {
    for (const char* id : {"rat", "tuck"}) {
        SCOPED_TRACE(id);
        hero->stats()._champion_id = id;
        // The portrait belongs to the champion, so a source cached for the first id would show the
        // wrong face for the second.
        hero->damage()._damage_sources.clear();
        const auto portrait = presentation_frames::dialogue_portrait(id);
        ASSERT_TRUE(portrait);
        for (const char* source : {"hero", "other"}) {
            EXPECT_EQ(hero->damage()._damage_source(source).get("icon").as_resource(), portrait) << source;
        }
    }
}

// The hero starts at full health. Without the armour the surplus is lost; with it, 30 of surplus
// becomes 20 shield, a fifth of the 100 health. At zero health a heal does nothing, so it cannot
// revive the hero.
TEST_F(CombatTest, OvergrowthTurnsHealingPastFullIntoShieldUpToAFifth) {
    hero->damage()._heal(30);
    EXPECT_DOUBLE_EQ(hero->intake()._kill_shield, 0.0);
    hold_armor("armor_19", 5);
    hero->damage()._heal(30);
    EXPECT_DOUBLE_EQ(hero->health, 100.0);
    EXPECT_DOUBLE_EQ(hero->intake()._kill_shield, 20.0);
    hero->health = 0;
    hero->damage()._heal(10);
    EXPECT_DOUBLE_EQ(hero->health, 0.0);
}

// The limit is inclusive: the enemy at exactly 100 is found and the one at 100.5 is not. The freed
// body is nearest of all and has to be left out.
TEST_F(CombatTest, EnemiesWithinIncludeTheRadiusAndSkipFreedBodies) {
    StandInEnemy& edge = enemy({100, 0});
    StandInEnemy& gone = enemy({10, 0});
    enemy({100.5F, 0});
    gone.queue_free();
    run_frames(1);
    const std::vector<EnemyRef> found = hero->stats()._enemies_within(100);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].get(), &edge);
}

TEST_F(CombatTest, DefenceTotalGrowsWithKillsAndExactlyAtMissingTenths) {
    hold_armor("armor_09");  // defense 3, desperate
    const struct {
        // Each full tenth of missing health adds 0.6: none at 90.5, one at 90, nine at 5, which
        // gives 3 + 5.4 = 8.4. Exactly 90 must count as a full tenth, without floating-point
        // rounding pushing it just below.
        double health;
        double defense;
    } cases[] = {{100, 3.0}, {90.5, 3.0}, {90, 3.6}, {80, 4.2}, {5, 8.4}};
    for (const auto& [health, defense] : cases) {
        hero->health = health;
        EXPECT_NEAR(hero->stats()._defense_total(), defense, 1e-9) << health;
    }
    hero->health = 100;
    hold_only(HeldItems::Slot::Armor, {});
    hold_armor("armor_10", 3);  // defense 2 + 3, gilded, gilded_rate 1
    // 50 kills add 5 to the base of 5. A thousand would add 100 at that rate, but the bonus stops
    // at 20, giving 25.
    hero->levels()._kill_count = 50;
    EXPECT_DOUBLE_EQ(hero->stats()._defense_total(), 10.0);
    hero->levels()._kill_count = 1000;
    EXPECT_DOUBLE_EQ(hero->stats()._defense_total(), 25.0);
}

TEST_F(CombatTest, PercentBonusesBecomeAmountsOfTheHealthPool) {
    hero->stats()._champion_bonuses = {{"thorns", 0.08}, {"exp", 0.1}};
    hero->stats()._equipment_bonuses = {{"regen", 0.004}, {"ward", 0.04}};
    hero->stats()._scale_percent_bonuses(150);
    EXPECT_DOUBLE_EQ(hero->stats()._champion_bonuses.get("thorns").as_real(), 12.0);
    EXPECT_DOUBLE_EQ(hero->stats()._champion_bonuses.get("exp").as_real(), 0.1);
    EXPECT_DOUBLE_EQ(hero->stats()._equipment_bonuses.get("regen").as_real(), 0.6);
    EXPECT_DOUBLE_EQ(hero->stats()._equipment_bonuses.get("ward").as_real(), 6.0);
}

}  // namespace
