/*
 * Checks the list of items a hero holds, kept apart by slot, and the sums of bonuses read from the
 * item rows through it. Calls to hold and set_timer fill the list. The getters then read order,
 * level, tier and timer back, and the underscore methods add up steps and row values for what is
 * held. Tests start from an empty list of their own, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scripts/combat/held_items.h"

namespace {

using Slot = HeldItems::Slot;

std::vector<std::string> held_ids(const HeldItems& held, Slot slot) {
    std::vector<std::string> ids;
    for (const HeldItem& item : held.items(slot)) ids.push_back(item.id);
    return ids;
}

TEST(HeldItems, SlotsKeepPickOrderAndHoldingAgainOnlyChangesLevelAndTier) {
    HeldItems held;
    held.hold(Slot::Weapon, "wep_09", 1, 2);
    held.hold(Slot::Weapon, "wep_02", 1);
    held.hold(Slot::Trinket, "trinket_05", 3);
    // Holding wep_09 again overwrites level 1 and tier 2 with 4 and 3 but keeps its first place,
    // so the count stays 2.
    held.hold(Slot::Weapon, "wep_09", 4, 3);
    EXPECT_EQ(held_ids(held, Slot::Weapon), (std::vector<std::string>{"wep_09", "wep_02"}));
    EXPECT_EQ(held.ids(Slot::Weapon), held_ids(held, Slot::Weapon));
    EXPECT_EQ(held.count(Slot::Weapon), 2U);
    EXPECT_EQ(held.count(Slot::Armor), 0U);
    EXPECT_EQ(held.level(Slot::Weapon, "wep_09"), 4);
    EXPECT_EQ(held.tier(Slot::Weapon, "wep_09"), 3);
    EXPECT_TRUE(held.has(Slot::Trinket, "trinket_05"));
    EXPECT_FALSE(held.has(Slot::Weapon, "trinket_05")) << "each slot is its own";
}

TEST(HeldItems, AnItemNotHeldReadsAsLevelOneTierZeroWithoutATimer) {
    HeldItems held;
    held.hold(Slot::Trinket, "trinket_16", 5, 4);
    // Setting a timer for a trinket that isn't held stores nothing: the read below still gives
    // nullopt, not 3.0.
    held.set_timer(Slot::Trinket, "trinket_01", 3.0);
    EXPECT_EQ(held.level(Slot::Trinket, "trinket_01"), 1);
    EXPECT_EQ(held.tier(Slot::Trinket, "trinket_01"), 0);
    EXPECT_EQ(held.timer(Slot::Trinket, "trinket_01"), std::nullopt);
    EXPECT_EQ(held.timer(Slot::Trinket, "trinket_16"), std::nullopt) << "no count before the first";
    held.set_timer(Slot::Trinket, "trinket_16", 2.5);
    EXPECT_EQ(held.timer(Slot::Trinket, "trinket_16"), 2.5);
}

TEST(HeldItems, OfferKindsNameTheirSlots) {
    EXPECT_EQ(HeldItems::slot_named("weapon"), Slot::Weapon);
    EXPECT_EQ(HeldItems::slot_named("trinket"), Slot::Trinket);
    EXPECT_EQ(HeldItems::slot_named("armor"), Slot::Armor);
}

TEST(HeldItems, UpgradeSumsCountOnlyTheStepsTheLevelReached) {
    HeldItems held;
    held.hold(Slot::Weapon, "wep_08", 5);
    held.hold(Slot::Weapon, "wep_05", 5);
    held.hold(Slot::Weapon, "wep_02", 3);
    using B = item_rows::WeaponBoost;
    // Besides reached steps, the cases cover a boost the weapon has no reached step for, a weapon
    // that isn't held, and an armour id asked as a weapon. These sum to 0.
    const struct {
        const char* weapon;
        B boost;
        double sum;
    } cases[] = {
        {"wep_08", B::Tipblast, 1.0}, {"wep_08", B::Width, 25.0}, {"wep_05", B::Ammo, 4.0},
        {"wep_02", B::Damage, 0.2},   {"wep_02", B::Knock, 0.0},  {"wep_01", B::Damage, 0.0},
        {"armor_20", B::Speed, 0.0},
    };
    for (const auto& [weapon, boost, sum] : cases) {
        EXPECT_DOUBLE_EQ(held._wup(weapon, boost), sum) << weapon << static_cast<int>(boost);
    }
    held.hold(Slot::Armor, "armor_20", 4);
    using AB = item_rows::ArmorBoost;
    // Only the step is summed here: 0.06 comes from the level 4 step, while the row's own speed of
    // -0.06 stays out.
    EXPECT_DOUBLE_EQ(held._aup("armor_20", AB::Speed), 0.06);
    EXPECT_DOUBLE_EQ(held._aup("armor_20", AB::Ward), 0.0);
    EXPECT_DOUBLE_EQ(held._aup("wep_08", AB::Cooldown), 0.0) << "a weapon's steps are no armour's";
}

TEST(HeldItems, APassiveHeldByBothArmoursIsOneAttributedToTheFirst) {
    HeldItems held;
    held.hold(Slot::Armor, "armor_19", 1);  // regen 0.004
    held.hold(Slot::Armor, "armor_03", 1);  // regen 0.006
    EXPECT_EQ(held._armor_with("regen"), "armor_19");
    // The stat adds up both armours, 0.004 + 0.006, though the name lookup gives just the first
    // one held.
    EXPECT_DOUBLE_EQ(held._armor_stat("regen"), 0.01);
    EXPECT_FALSE(held._armor_has("second_wind"));
    held.hold(Slot::Armor, "armor_03", 5);
    EXPECT_EQ(held._armor_with("second_wind"), "armor_03");
    // For a single armour the value follows its level: armor_03 goes from 0.006 at level 1 to
    // 0.012 at level 5.
    EXPECT_DOUBLE_EQ(held._armor_value("armor_03", "regen"), 0.012);
}

TEST(HeldItems, TrinketSumsStartFromTheGivenValueAndFlagsReadTheRows) {
    HeldItems held;
    EXPECT_EQ(held._trinket_sum("crit", 0.25), 0.25);
    held.hold(Slot::Trinket, "trinket_05", 1);  // crit 0.2
    held.hold(Slot::Trinket, "trinket_09", 1);  // berserk
    EXPECT_DOUBLE_EQ(held._trinket_sum("crit", 0.25), 0.45);
    EXPECT_TRUE(held._has_trinket_flag("berserk"));
    EXPECT_FALSE(held._has_trinket_flag("tome"));
    held.hold(Slot::Armor, "armor_01", 1);
    EXPECT_DOUBLE_EQ(held._trinket_sum("defense", 0.0), 0.0) << "armours are not trinkets";
}

}  // namespace
