/*
 * Compares weapon hits and deal factors read while the hero's hit cache is open with the same
 * figures read fresh. The tests share one kind of hero, whose cache starts closed, and open it by
 * hand, through a physics step or around a callback. They then change the held items underneath
 * and read the damage again. While the window stays open the earlier figure must hold; the end of
 * the frame, the next step or an applied chest must bring the changed items in. Changing the held
 * list directly forgets no factors, which is what makes a kept figure visible.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat_fixture.h"

namespace {

using combat_testing::CombatTest;

// A hero holding every weapon, trinket and armour, so every factor of a hit (berserk, tome, lightning, the
// conditional bonuses, crits) takes part.
class WeaponHitCacheTest : public CombatTest {
protected:
    // Weapons start at level 3 and tier 2, which leaves room for raise_tier and for a chest to
    // improve one of them. Trinkets and armours start at level 5.
    WeaponHitCacheTest() {
        for (const item_rows::WeaponRow& row : run_items::WEAPONS()) hold_weapon(std::string(row.id), 3, 2);
        for (const item_rows::TrinketRow& row : run_items::TRINKETS()) hold_trinket(std::string(row.id), 5);
        for (const item_rows::ArmorRow& row : run_items::ARMORS()) hold_armor(std::string(row.id), 5);
    }

    std::string first_weapon() const { return hero->_held.items(HeldItems::Slot::Weapon).front().id; }
    // Keeps the weapon's level and sets tier 4, up from the constructor's 2, so a fresh reading
    // must come out higher.
    void raise_tier(const std::string& id) {
        hero->_held.hold(HeldItems::Slot::Weapon, id, hero->_held.level(HeldItems::Slot::Weapon, id), 4);
    }

    struct Hit {
        double damage;
        bool critical;
        bool operator==(const Hit&) const = default;
    };

    // Hits of every weapon while the hero's health, shield, speed, kills and level move between them.
    std::vector<Hit> hits() {
        // Reseeding on each call gives two runs the same random draws, so their hits can be
        // compared one by one.
        hero->_rng.set_seed(21);
        std::vector<Hit> out;
        for (int round = 0; round < 4; ++round) {
            // Over rounds 0 to 3 health falls through 100, 70, 40 and 10 percent, the shield
            // alternates 0 and 5, speed is 0, 0, 50, 50, kills are 0, 60, 120, 180 and the level
            // is 1, 11, 21, 31. A factor that depends on these must therefore not be frozen by the
            // cache.
            hero->health = hero->max_health * (1.0 - 0.3 * round);
            hero->intake()._kill_shield = round % 2 == 0 ? 0.0 : 5.0;
            hero->velocity = {round >= 2 ? 50.0F : 0.0F, 0.0F};
            hero->levels()._kill_count = 60 * round;
            hero->levels()._level = 10 * round + 1;
            for (const HeldItem& weapon : hero->_held.items(HeldItems::Slot::Weapon)) {
                const WeaponHit hit = hero->damage()._weapon_hit(weapon.id);
                out.push_back({hit.damage, hit.critical});
            }
        }
        return out;
    }
};

TEST_F(WeaponHitCacheTest, HitsWithinAStepEqualFreshOnesDrawForDraw) {
    const std::vector<Hit> fresh = hits();
    // One more draw after the hits shows where the random stream stands. It matches the later run
    // only if both consumed the same number of draws.
    const double next_fresh = hero->_rng.randf();
    hero->damage()._open_weapon_hit_cache();
    const std::vector<Hit> cached = hits();
    const double next_cached = hero->_rng.randf();
    ASSERT_EQ(cached.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(cached[i].critical, fresh[i].critical) << i;
        // Exact equality, not a tolerance: the cached path has to give the same double.
        EXPECT_EQ(cached[i].damage, fresh[i].damage) << i;
    }
    EXPECT_EQ(next_cached, next_fresh) << "the cache makes no draw of its own";
}

TEST_F(WeaponHitCacheTest, FactorsAreForgottenAtTheEndOfTheFrame) {
    const std::string id = first_weapon();
    hero->damage()._open_weapon_hit_cache();
    const double before = hero->damage()._weapon_damage(id);
    raise_tier(id);
    EXPECT_EQ(hero->damage()._weapon_damage(id), before) << "still the same step";
    // A frame of zero length is enough to close the window.
    tree.iterate(0.0);
    EXPECT_FALSE(hero->damage().weapon_hit_cache_open());
    EXPECT_GT(hero->damage()._weapon_damage(id), before);
}

TEST_F(WeaponHitCacheTest, EveryFixedStepStartsFromTheHeldItems) {
    const std::string id = first_weapon();
    tree.iterate(engine::SceneTree::kPhysicsStep);
    const double before = hero->damage()._weapon_damage(id);
    raise_tier(id);
    tree.iterate(engine::SceneTree::kPhysicsStep);
    EXPECT_GT(hero->damage()._weapon_damage(id), before);
}

TEST_F(WeaponHitCacheTest, ChestAppliedInTheMiddleOfAStepChangesTheNextHit) {
    const std::string id = first_weapon();
    for (const item_rows::WeaponRow& other : run_items::WEAPONS()) hold_weapon(std::string(other.id), 5, 2);
    // With all other items at level 5, this weapon is the only one the chest can pick, which makes
    // the roll predictable.
    hero->_held.hold(HeldItems::Slot::Weapon, id, 1, 2);
    hero->damage()._open_weapon_hit_cache();
    const double before = hero->damage()._weapon_damage(id);
    hero->chest()._roll_chest({}, true);  // the one item below level 5, as Epic or Legendary
    ASSERT_EQ(hero->chest().pending_chest()->key, id);
    hero->chest()._apply_chest();
    EXPECT_GT(hero->damage()._weapon_damage(id), before);
}

TEST_F(WeaponHitCacheTest, WhatEveryHitTakesFromTheItemsChangesOnlyBetweenStepsOrByAChest) {
    const auto sums = [this] {
        const HeroDamage::DealFactors f = hero->damage().deal_factors();
        return std::vector<double>{f.boss_trinkets, f.boss_armor, f.execute, f.burn_chance, f.chill_chance,
                                   f.zap_chance, f.lifesteal, f.boss_chill ? 1.0 : 0.0};
    };
    const auto lower_every_item = [this] {
        for (const HeldItems::Slot slot : {HeldItems::Slot::Trinket, HeldItems::Slot::Armor}) {
            // A copy, because hold() changes the list that is being walked.
            const std::vector<HeldItem> held(hero->_held.items(slot).begin(), hero->_held.items(slot).end());
            for (const HeldItem& item : held) hero->_held.hold(slot, item.id, 1);
        }
    };
    const std::vector<double> fresh = sums();
    hero->damage()._open_weapon_hit_cache();
    EXPECT_EQ(sums(), fresh);
    lower_every_item();
    EXPECT_EQ(sums(), fresh) << "still the same step";
    hero->damage()._forget_weapon_hit_factors();  // what applying a chest does
    const std::vector<double> lowered = sums();
    EXPECT_NE(lowered, fresh);
    tree.iterate(0.0);
    EXPECT_FALSE(hero->damage().weapon_hit_cache_open());
    // The window is closed now, so this is a fresh sum. Its match with the lowered one shows that
    // forgetting rebuilt the figures from the items as they stood.
    EXPECT_EQ(sums(), lowered);
}

TEST_F(WeaponHitCacheTest, WorkOutsideAStepSharesTheFactorsOnlyForItsLength) {
    const std::string id = first_weapon();
    ASSERT_FALSE(hero->damage().weapon_hit_cache_open());
    double before = 0.0;
    double within = 0.0;
    hero->damage()._share_weapon_hit_factors([&] {
        before = hero->damage()._weapon_damage(id);
        raise_tier(id);
        within = hero->damage()._weapon_damage(id);
    });
    EXPECT_EQ(within, before);
    EXPECT_FALSE(hero->damage().weapon_hit_cache_open());
    EXPECT_GT(hero->damage()._weapon_damage(id), before) << "forgotten once the work is done";
}

TEST_F(WeaponHitCacheTest, WorkInsideAStepLeavesTheStepsWindowOpen) {
    const std::string id = first_weapon();
    hero->damage()._open_weapon_hit_cache();
    const double before = hero->damage()._weapon_damage(id);
    // The nested call must neither close the window nor drop the factors already in it, so the
    // raised tier stays unseen below.
    hero->damage()._share_weapon_hit_factors([&] { raise_tier(id); });
    EXPECT_TRUE(hero->damage().weapon_hit_cache_open());
    EXPECT_EQ(hero->damage()._weapon_damage(id), before) << "still the same step";
}

}  // namespace
