// The hero's weapon step and its own modes, the homing bolt, the spin blades and the effect pictures.

#include <cmath>
#include <numbers>

#include "Scripts/combat/ability_fx.h"
#include "engine/core/log.h"
#include "weapon_fixture.h"

namespace combat_testing {
namespace {

using engine::Vector2;

// The search takes an enemy only below the given distance and replaces its find only with a
// strictly nearer one. With a reach of 140, an enemy at 140 is left out and one at 139.9 is found;
// of two at 100, the one spawned first stays the target.
TEST_F(WeaponTest, ReachIsStrictAndTheEarlierOfEqualEnemiesIsTheTarget) {
    struct Case {
        const char* name;
        std::vector<Vector2> enemies;
        int expected;  // index of the target, −1 for none
    };
    const Case cases[] = {
        {"exactly at reach", {{140, 0}}, -1},
        {"a fraction nearer", {{139.9F, 0}}, 0},
        {"equal distance, spawn order wins", {{0, 100}, {100, 0}}, 0},
        {"nearer later enemy wins", {{0, 100}, {99, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the list keeps the enemies of the previous case from being found in this one.
        hero->_enemies.clear();
        std::vector<StandInEnemy*> made;
        for (const Vector2 at : c.enemies) made.push_back(&enemy(at));
        const EnemyRef found = hero->stats()._nearest_enemy(140.0);
        // The −1 case has to be split off before the cast, which would turn it into a huge index.
        if (c.expected < 0) {
            EXPECT_EQ(found.get(), nullptr);
        } else {
            EXPECT_EQ(found.get(), made[static_cast<size_t>(c.expected)]);
        }
    }
}

TEST_F(WeaponTest, AReadyWeaponFiresInTheStepAnEnemyEntersReachAndStartsItsCooldownThen) {
    hold_weapon("wep_01");
    StandInEnemy& foe = enemy({200, 0});
    step_weapons(30);
    EXPECT_TRUE(foe.hits.empty());
    // Thirty steps without a target leave the timer at exactly 0, neither below it nor restarted,
    // so the weapon is still ready when the enemy arrives.
    EXPECT_EQ(hero->_held.timer(HeldItems::Slot::Weapon, "wep_01"), 0.0);
    foe.set_position({100, 0});
    step_weapons();
    EXPECT_EQ(hit_count(foe), 1U);
    // The timer holds the full cooldown right after the shot; no part of the firing step has been
    // taken off it.
    EXPECT_EQ(hero->_held.timer(HeldItems::Slot::Weapon, "wep_01"), hero->weapons()._weapon_cooldown("wep_01"));
    ASSERT_EQ(foe.pushes.size(), 1U);
    EXPECT_GT(foe.pushes[0].x, 0.0F);  // away from the hero
}

// A row whose mode no table knows, or a mode the dispatch table has no move for, would leave its weapon idle.
TEST_F(WeaponTest, EveryWeaponRowNamesAModeTheArsenalCarriesOut) {
    // Has to exist before the loop, since it is asked afterwards about errors logged during the
    // attacks.
    const engine::LogCapture log;
    for (const item_rows::WeaponRow& row : run_items::WEAPONS()) {
        const std::string id(row.id);
        SCOPED_TRACE(id);
        ASSERT_TRUE(WeaponArsenal::mode_of(id).has_value()) << row.mode;
        hold_only(HeldItems::Slot::Weapon, {});
        hold_weapon(id);
        // The huge health keeps the enemy alive through the three steps, whatever the weapon
        // deals.
        StandInEnemy& foe = enemy({40, 0}, 1e9);
        step_weapons(3);
        foe.queue_free();
        hero->_enemies.clear();
    }
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, "Unknown weapon mode"));
}

// The trinket bonus is subtracted from 1 and held at 0.4 or more, and only then does the level 2
// factor of 0.85 apply. A bonus of 0.7 gives 0.3, raised to 0.4, then 0.4 × 0.85 = 0.34. In the
// other order 0.3 × 0.85 = 0.255 would end at 0.4, and the upgrade would be lost at the floor.
TEST_F(WeaponTest, CooldownFloorComesBeforeTheUpgradeFactor) {
    struct Case {
        double trinket_cooldown;
        int64_t level;
        double factor;
    };
    const Case cases[] = {{0.0, 1, 1.0}, {0.3, 1, 0.7}, {0.7, 1, 0.4}, {0.7, 2, 0.34}, {0.0, 2, 0.85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trinket_cooldown << " level " << c.level);
        hero->stats()._skill_bonuses = {{"cooldown", c.trinket_cooldown}};
        hold_weapon("wep_04", c.level);
        EXPECT_NEAR(hero->weapons()._weapon_cooldown("wep_04"), 0.55 * c.factor, 1e-9);
    }
}

TEST_F(WeaponTest, StabHitsOnlyAheadOfTheHeroAndWithinTheWidth) {
    hold_weapon("wep_08");
    // This is the nearest of the four, so the stab points along +x. The sideways limit then lies
    // between 44, which is hit even at 150 ahead, and 46, which is missed at 120.
    StandInEnemy& target = enemy({100, 0});
    StandInEnemy& behind = enemy({-150, 0});
    StandInEnemy& wide = enemy({120, 46});
    StandInEnemy& edge = enemy({150, 44});
    step_weapons();
    EXPECT_EQ(hit_count(target), 1U);
    EXPECT_TRUE(behind.hits.empty());
    EXPECT_TRUE(wide.hits.empty());
    EXPECT_EQ(hit_count(edge), 1U);
}

TEST_F(WeaponTest, ShotsGoRoundTheCandidatesNearestFirst) {
    hold_weapon("wep_04");
    hero->stats()._skill_bonuses = {{"ammo", 2.0}};  // three shots
    // The farther enemy is spawned first, so the expected near, far, near order can't come from
    // the list order. The third shot starts the round again.
    StandInEnemy& far = enemy({0, 200});
    StandInEnemy& near = enemy({100, 0});
    step_weapons();
    const std::vector<WeaponProjectile*> bolts = nodes_of<WeaponProjectile>();
    ASSERT_EQ(bolts.size(), 3U);
    EXPECT_EQ(bolts[0]->target.get(), &near);
    EXPECT_EQ(bolts[1]->target.get(), &far);
    EXPECT_EQ(bolts[2]->target.get(), &near);
}

TEST_F(WeaponTest, ABoltWithoutItsFramesStillFliesAndDeliversItsDamage) {
    hold_weapon("wep_04");
    // No picture can be loaded from this path, which leaves the bolt without art while its flight
    // and damage go on.
    hero->weapons()._projectile_paths_by_weapon["wep_04"] = {"projectiles/Missing/PNG/Missing_Frame_01.png"};
    StandInEnemy& foe = enemy({150, 0});
    step_weapons();
    const std::vector<WeaponProjectile*> bolts = nodes_of<WeaponProjectile>();
    ASSERT_EQ(bolts.size(), 1U);
    EXPECT_FALSE(bolts[0]->has_art());
    step_weapons(20);
    EXPECT_EQ(hit_count(foe), 1U);
}

TEST_F(WeaponTest, BoltsVanishWithoutDamageWhenTheirTargetGoes) {
    hold_weapon("wep_04");
    StandInEnemy& foe = enemy({250, 0});
    step_weapons();
    ASSERT_EQ(nodes_of<WeaponProjectile>().size(), 1U);
    // The target goes while the bolt is still in flight, and the bolt must end itself instead of
    // flying on to the empty place.
    foe.queue_free();
    step_weapons(2);
    EXPECT_TRUE(nodes_of<WeaponProjectile>().empty());
}

TEST_F(WeaponTest, ASplitWithNoOtherEnemySendsBothSplitBoltsAtTheStruckEnemy) {
    hold_weapon("wep_04", 5);
    StandInEnemy& foe = enemy({10, 0});
    // The impact is called directly, so no bolt has to fly first. The last argument tells whether
    // the striking bolt is itself a split child.
    hero->weapons()._on_projectile_impact("wep_04", EnemyRef::of(foe), 10.0, false, false);
    const std::vector<WeaponProjectile*> splits = nodes_of<WeaponProjectile>();
    ASSERT_EQ(splits.size(), 2U);
    for (const WeaponProjectile* bolt : splits) EXPECT_EQ(bolt->target.get(), &foe);
    hero->weapons()._on_projectile_impact("wep_04", EnemyRef::of(foe), 10.0, false, true);
    EXPECT_EQ(nodes_of<WeaponProjectile>().size(), 2U);  // split children never split
}

TEST_F(WeaponTest, PersistentModesNeverAttackOnACooldown) {
    hold_weapon("wep_07");
    enemy({30, 0});
    step_weapons();
    // No value at all, unlike the 0.0 of a ready cooldown weapon: the persistent mode has no timer
    // entry.
    EXPECT_EQ(hero->_held.timer(HeldItems::Slot::Weapon, "wep_07"), std::nullopt);
}

TEST_F(WeaponTest, AmmoCountsTrinketShotsOnlyForNonMeleeCooldownWeapons) {
    // Only whole shots count, so 1.9 adds one. That takes wep_04 from 1 to 2 and wep_03 from 3 to
    // 4, while wep_02 stays at 1 and wep_05 at 2 because neither takes trinket shots.
    hero->stats()._skill_bonuses = {{"ammo", 1.9}};
    struct Case {
        const char* id;
        int64_t ammo;
    };
    const Case cases[] = {{"wep_04", 2}, {"wep_03", 4}, {"wep_02", 1}, {"wep_05", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        hold_weapon(c.id);
        EXPECT_EQ(hero->weapons()._weapon_ammo(c.id), c.ammo);
    }
}

// -------------------------------------------------------------------------------------------- spin blades

TEST_F(WeaponTest, SpinBladesAppearAtTheEvolutionAndStrikeAtOnceThenOnTheBeat) {
    hold_weapon("wep_01", 5);
    StandInEnemy& foe = enemy({70, 0});
    hero->_held.set_timer(HeldItems::Slot::Weapon, "wep_01", 100.0);  // keep the weapon's own swing out
    // The first update both creates the pivot and strikes, with no wait for a beat.
    hero->weapons()._update_spin_blades(kStep);
    ASSERT_TRUE(hero->weapons().spin_pivot("wep_01"));
    EXPECT_EQ(hero->weapons().spin_pivot("wep_01")->get_child_count(), 2);
    const auto* second = dynamic_cast<engine::Node2D*>(hero->weapons().spin_pivot("wep_01")->get_child(1));
    // Two blades share the circle evenly, so the second stands half a turn from the first.
    EXPECT_NEAR(second->get_rotation(), std::numbers::pi, 1e-6);
    EXPECT_EQ(hit_count(foe), 1U);
    // The next strike falls due on the 24th or 25th update after the first. Testing 23 and then
    // two more leaves a step of slack for rounding in the summed time.
    for (int i = 0; i < 23; ++i) hero->weapons()._update_spin_blades(kStep);
    EXPECT_EQ(hit_count(foe), 1U);
    for (int i = 0; i < 2; ++i) hero->weapons()._update_spin_blades(kStep);
    EXPECT_EQ(hit_count(foe), 2U);
}

TEST_F(WeaponTest, SpinBladeReachGrowsWithArea) {
    hold_weapon("wep_01", 5);
    hero->stats()._skill_bonuses = {{"area", 0.25}};
    // With an area bonus of 0.25 the edge of the blades' reach for a regular enemy lies between 97
    // and 98.
    StandInEnemy& inside = enemy({97, 0});
    StandInEnemy& outside = enemy({98, 0});
    hero->weapons()._update_spin_blades(kStep);
    EXPECT_EQ(hit_count(inside), 1U);
    EXPECT_TRUE(outside.hits.empty());
}

TEST_F(WeaponTest, AWeaponWithoutSpinNeverGetsBlades) {
    // One level short of the evolution that brings the blades.
    hold_weapon("wep_01", 4);
    hero->weapons()._update_spin_blades(kStep);
    EXPECT_EQ(hero->weapons().spin_pivot("wep_01"), nullptr);
}

// -------------------------------------------------------------------------------------------- sounds

class SoundHero : public HeroNode {
public:
    std::vector<std::string> played;
    // Notes the requested name and plays nothing, so a test can read which sounds got past the gap
    // check.
    engine::AudioStreamPlayer* _play_sfx(std::string_view name, double /*volume_db*/) override {
        played.emplace_back(name);
        return nullptr;
    }
};

TEST(AbilitySounds, OneSoundNameAtMostEveryQuarterSecond) {
    SoundHero hero;
    // The first two abilities share the ice sound, so the second is dropped, as is the repeated
    // firegarden. gale adds no name to the list.
    for (const char* ability : {"iceprison", "frostwave", "firegarden", "gale", "firegarden"}) {
        hero._play_ability_sfx(ability);
    }
    EXPECT_EQ(hero.played, (std::vector<std::string>{"ability_ice", "ability_fire"}));
    // Moving the noted time back by the whole gap takes the place of waiting, and the ice sound is
    // due again.
    hero._ability_sfx_at["ability_ice"] -= HeroNode::ABILITY_SFX_GAP_MS;
    hero._play_ability_sfx("frostwave");
    EXPECT_EQ(hero.played.back(), "ability_ice");
}

// -------------------------------------------------------------------------------------------- effects

TEST(AbilityFxPictures, RingGrowsFromFifteenPercentAndSheetsStepThroughTheirFrames) {
    EXPECT_DOUBLE_EQ(AbilityFx::ring_radius(100.0, 0.0), 15.0);
    EXPECT_DOUBLE_EQ(AbilityFx::ring_radius(100.0, 1.0), 100.0);
    // Eight frames split the run into parts of 0.125. At 0.124 the product is 0.992, still frame
    // 0, and at 0.125 it reaches frame 1. At 1.0 the product would be 8, so the index is held at
    // the last frame, 7.
    const std::pair<double, int> frames[] = {{0.0, 0}, {0.124, 0}, {0.125, 1}, {0.99, 7}, {1.0, 7}};
    for (const auto& [t, frame] : frames) EXPECT_EQ(AbilityFx::sheet_frame(t, 8), frame) << t;
}

TEST_F(WeaponTest, EffectsFreeThemselvesAndFollowOnlyWhenAsked) {
    // The qualified name runs HeroNode's own version, whatever the fixture's hero overrides, so a
    // real AbilityFx node is made.
    engine::Node2D* placed = hero->HeroNode::_spawn_fx("ring", {50, 50}, {1, 1, 1, 1}, 40.0, 0.1);
    engine::Node2D* following = hero->HeroNode::_spawn_fx("shine", {50, 50}, {1, 1, 1, 1}, 40.0, 0.1, true);
    ASSERT_NE(placed, nullptr);
    // A placed effect hangs on the root and joins the wrap group, as nothing else carries it
    // along. A following one is the hero's child and moves with its parent, so it must stay out of
    // that group.
    EXPECT_EQ(placed->get_parent(), tree.get_root());
    EXPECT_TRUE(placed->is_in_group("wrap_transients"));
    EXPECT_EQ(following->get_parent(), hero);
    EXPECT_FALSE(following->is_in_group("wrap_transients"));
    run_frames(8);
    EXPECT_TRUE(nodes_of<AbilityFx>().empty());
}

TEST_F(WeaponTest, ProceduralPicturesKeepTheirSeedThroughOneEffect) {
    auto* fx = dynamic_cast<AbilityFx*>(hero->HeroNode::_spawn_fx("inferno", {0, 0}, {1, 0, 0, 1}, 40.0, 1.0));
    ASSERT_NE(fx, nullptr);
    const double first = fx->seed(3);
    // The effect lasts 1.0 s, so it is still alive after ten frames and the pointer can be read
    // again.
    run_frames(10);
    EXPECT_EQ(fx->seed(3), first);
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1.0);
}

}  // namespace
}  // namespace combat_testing
