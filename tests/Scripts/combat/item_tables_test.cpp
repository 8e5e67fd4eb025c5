#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Scripts/combat/content_expansion.h"
#include "Scripts/combat/item_rows.h"
#include "Scripts/run/node_2d.h"

namespace {

std::string item_id(const char* prefix, int number) {
    char id[32];
    std::snprintf(id, sizeof id, "%s_%02d", prefix, number);
    return id;
}

TEST(ItemTables, EachTableHoldsTwentyRowsBaseFirstInIdOrder) {
    const struct {
        const engine::Dictionary& table;
        const char* prefix;
    } tables[] = {{HeroNode::WEAPONS(), "wep"}, {HeroNode::ARMORS(), "armor"}, {HeroNode::TRINKETS(), "trinket"}};
    for (const auto& [table, prefix] : tables) {
        ASSERT_EQ(table.size(), 20u) << prefix;
        for (int number = 1; number <= 20; ++number) {
            const engine::Variant& key = table.entries()[static_cast<size_t>(number - 1)].first;
            EXPECT_EQ(key.as_string(), item_id(prefix, number));
            const engine::Dictionary row = table.get(key).as_dictionary();
            for (const char* field : {"name", "icon", "desc"}) {
                EXPECT_FALSE(row.get(field).as_string().empty()) << key.as_string() << " " << field;
            }
        }
    }
}

TEST(ItemTables, IconsFollowTheNameRuleButTwoWeapons) {
    const struct {
        const engine::Dictionary& table;
        const char* id;
        const char* icon;
    } cases[] = {
        {HeroNode::WEAPONS(), "wep_01", "Icons/InGame/weapons/whirlwind_greatsword.png"},
        {HeroNode::WEAPONS(), "wep_05", "Icons/InGame/weapons/hexbound_skull.png"},
        {HeroNode::WEAPONS(), "wep_09", "Icons/InGame/weapons/wildfire_blade.png"},
        {HeroNode::ARMORS(), "armor_09", "Icons/InGame/armor/gravekeepers_shroud.png"},
        {HeroNode::ARMORS(), "armor_10", "Icons/InGame/armor/gilded_emperors_belt.png"},
        {HeroNode::TRINKETS(), "trinket_18", "Icons/InGame/trinkets/huntmasters_fang.png"},
    };
    for (const auto& [table, id, icon] : cases) {
        EXPECT_EQ(table.get(id).as_dictionary().get("icon").as_string(), icon) << id;
    }
}

TEST(ItemTables, EveryItemHasItsUpgradeStepsWithTexts) {
    for (const auto& [id, row] : HeroNode::WEAPONS()) {
        for (int64_t level = 2; level <= 5; ++level) {
            EXPECT_FALSE(HeroNode::_upgrade_text(id.as_string(), level).empty()) << id.as_string() << level;
        }
        EXPECT_TRUE(HeroNode::WEAPON_SFX().has(id)) << id.as_string();
    }
    for (const auto& [id, row] : HeroNode::ARMORS()) {
        for (int64_t level = 2; level <= 5; ++level) {
            EXPECT_FALSE(HeroNode::_upgrade_text(id.as_string(), level).empty()) << id.as_string() << level;
        }
    }
    std::set<std::string> abilities;
    for (const auto& [id, row] : HeroNode::TRINKETS()) {
        const std::string trinket = id.as_string();
        EXPECT_FALSE(HeroNode::_upgrade_text(trinket, 3).empty()) << trinket;
        EXPECT_EQ(HeroNode::_upgrade_text(trinket, 4), "") << trinket;
        const item_rows::TrinketUpgrades* upgrades = item_rows::find_trinket_upgrades(trinket);
        ASSERT_NE(upgrades, nullptr) << trinket;
        EXPECT_GT(upgrades->ability.every, 0.0) << trinket;
        EXPECT_EQ(HeroNode::_upgrade_text(trinket, 5), upgrades->ability.text) << trinket;
        abilities.insert(std::string(upgrades->ability.id));
    }
    EXPECT_EQ(abilities.size(), 20u);
    EXPECT_EQ(HeroNode::_upgrade_text("wep_01", 5), "Spectral Cyclone: two spectral greatswords orbit you constantly");
    EXPECT_EQ(HeroNode::_upgrade_text("armor_20", 4), "+6% move speed");
    const struct {
        const char* item;
        int64_t level;
        const char* text;
    } worded[] = {
        {"wep_04", 4, "+25% speed, +20% damage"},
        {"wep_04", 2, "-15% cooldown"},
        {"wep_02", 3, "Strikes twice"},
        {"wep_03", 2, "+2 shots"},
        {"wep_15", 4, "+1 pierce"},
        {"wep_18", 2, "+1 strike"},
        {"wep_08", 3, "+25 width, +20% reach"},
        {"wep_04", 1, ""},
        {"wep_04", 6, ""},
        {"armor_07", 4, "-25% pulse interval"},
        {"armor_10", 3, "Defense from kills grows twice as fast"},
        {"armor_02", 5, "Briar Burst: +30% reflected, thorns cause bleeding"},
        {"armor_02", 1, ""},
        {"armor_02", 6, ""},
        {"trinket_14", 3, "+6% Magic weapon damage, +4% Melee weapon damage, +4% Projectile damage"},
        {"trinket_13", 3, "+0.3 HP/s Health regen"},
        {"trinket_13", 2, ""},
        {"nothing", 3, ""},
    };
    for (const auto& [item, level, text] : worded) {
        EXPECT_EQ(HeroNode::_upgrade_text(item, level), text) << item << " " << level;
    }
}

TEST(ItemTables, ExtendKeepsBaseRowsAndAppendsTheRest) {
    const engine::Dictionary base{{"a", 1}, {"b", 2}};
    const engine::Dictionary joined = content_expansion::extend(base, {{"b", 20}, {"c", 3}});
    EXPECT_EQ(joined, (engine::Dictionary{{"a", 1}, {"b", 2}, {"c", 3}}));
    EXPECT_EQ(joined.entries().back().first.as_string(), "c");
}

TEST(ItemTables, ExpansionRowsCarryTheirColumns) {
    const engine::Dictionary flail = HeroNode::WEAPONS().get("wep_19").as_dictionary();
    EXPECT_EQ(flail.get("mode").as_string(), "lash");
    EXPECT_DOUBLE_EQ(flail.get("crit").as_real(), 0.1);
    EXPECT_FALSE(flail.has("splash"));
    const engine::Dictionary wand = HeroNode::WEAPONS().get("wep_04").as_dictionary();
    EXPECT_EQ(wand.get("projectile").as_string(), "Arcane Bolt");
    EXPECT_EQ(wand.get("projectile_frames").as_int(), 4);
    EXPECT_TRUE(HeroNode::TRINKETS().get("trinket_09").as_dictionary().has("berserk"));
}

// The inspection lists a weapon's numbers in the order of its record, and the weapon loop reads shot counts whole.
TEST(ItemTables, AWeaponsRecordKeepsItsColumnsInRowOrderWithWholeCounts) {
    const engine::Dictionary cart = HeroNode::WEAPONS().get("wep_12").as_dictionary();
    std::vector<std::string> keys;
    for (const auto& [key, value] : cart) keys.push_back(key.as_string());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "icon", "desc", "mode", "class", "damage", "cooldown", "range",
                                              "effect", "ammo", "speed", "duration", "size", "knockback", "art",
                                              "color"}));
    EXPECT_TRUE(cart.get("ammo").is_int());
    EXPECT_FALSE(cart.get("speed").is_int());
    EXPECT_EQ(cart.get("art").as_string(), "minecart");
    EXPECT_TRUE(HeroNode::WEAPONS().get("wep_13").as_dictionary().get("pierce").is_int());
    const item_rows::WeaponRow* cart_row = item_rows::find_weapon("wep_12");
    ASSERT_NE(cart_row, nullptr);
    EXPECT_EQ(cart_row->number(item_rows::WeaponColumn::Width, 30.0), 30.0) << "a column the row lacks";
    EXPECT_EQ(item_rows::find_weapon("armor_01"), nullptr);
}

// The inspection lists an armour's or trinket's numbers in the order of its record; switches stay switches.
TEST(ItemTables, ArmourAndTrinketRecordsKeepTheirColumnsInRowOrder) {
    const struct {
        const engine::Dictionary& table;
        const char* id;
        std::vector<std::string> keys;
    } cases[] = {
        {HeroNode::ARMORS(), "armor_08", {"name", "icon", "desc", "defense", "speed", "lightning", "wave"}},
        {HeroNode::ARMORS(), "armor_20", {"name", "icon", "desc", "defense", "speed", "reduction"}},
        {HeroNode::TRINKETS(), "trinket_06", {"name", "icon", "desc", "tome", "exp"}},
        {HeroNode::TRINKETS(), "trinket_19", {"name", "icon", "desc", "melee_damage", "ranged_damage", "lifesteal"}},
    };
    for (const auto& [table, id, keys] : cases) {
        const engine::Dictionary record = table.get(id).as_dictionary();
        std::vector<std::string> got;
        for (const auto& [key, value] : record) got.push_back(key.as_string());
        EXPECT_EQ(got, keys) << id;
    }
    const engine::Dictionary tome = HeroNode::TRINKETS().get("trinket_06").as_dictionary();
    EXPECT_TRUE(tome.get("tome").is_bool());
    EXPECT_FALSE(tome.get("exp").is_bool());
    EXPECT_DOUBLE_EQ(HeroNode::ARMORS().get("armor_20").as_dictionary().get("speed").as_real(), -0.06);
    EXPECT_DOUBLE_EQ(HeroNode::TRINKETS().get("trinket_01").as_dictionary().get("ammo").as_real(), 2.0);
}

TEST(ItemTables, ArmourAndTrinketRowsAreFoundByIdOfTheirKindOnly) {
    const item_rows::ArmorRow* aegis = item_rows::find_armor("armor_20");
    ASSERT_NE(aegis, nullptr);
    EXPECT_EQ(aegis->name, "Bastion Aegis");
    EXPECT_EQ(aegis->number(item_rows::ArmorColumn::Reduction), 0.06);
    EXPECT_FALSE(aegis->has(item_rows::ArmorColumn::Ward));
    const item_rows::TrinketRow* lens = item_rows::find_trinket("trinket_01");
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(lens->number(item_rows::TrinketColumn::Ammo), 2.0);
    EXPECT_EQ(item_rows::find_trinket("trinket_11")->name, "Ember Stone") << "the expansion half follows the base";
    for (const char* id : {"wep_01", "trinket_01", "armor_00", "armor_21", "armor_1", "armor_xx"}) {
        EXPECT_EQ(item_rows::find_armor(id), nullptr) << id;
    }
    EXPECT_EQ(item_rows::find_trinket("armor_01"), nullptr);
    EXPECT_EQ(item_rows::armor_column("kill_shield"), item_rows::ArmorColumn::KillShield);
    EXPECT_EQ(item_rows::trinket_column("berserk"), item_rows::TrinketColumn::Berserk);
    EXPECT_FALSE(item_rows::armor_column("second_wind")) << "a step's key is no row column";
}

TEST(TrinketValues, LevelScalingAndStepsAndTheirTexts) {
    const struct {
        const char* trinket;
        const char* key;
        int64_t level;
        double value;
        const char* text;
    } cases[] = {
        {"trinket_05", "crit", 3, 0.45, "+45%"},        {"trinket_05", "crit", 2, 0.25, "+25%"},
        {"trinket_01", "ammo", 5, 3.0, "+3"},           {"trinket_01", "area", 5, 0.65, "+65%"},
        {"trinket_13", "regen", 5, 1.3, "+1.3 HP/s"},   {"trinket_13", "regen", 1, 0.5, "+0.5 HP/s"},
        {"trinket_19", "lifesteal", 1, 0.005, "+0.5%"}, {"trinket_02", "crit", 5, 0.0, "+0%"},
    };
    for (const auto& [trinket, key, level, value, text] : cases) {
        const double got = HeroNode::trinket_bonus_at_level(trinket, key, level);
        EXPECT_NEAR(got, value, 1e-12) << trinket << " " << key << " " << level;
        EXPECT_EQ(HeroNode::trinket_stat_value_text(key, got), text) << trinket << " " << key;
    }
    EXPECT_EQ(HeroNode::trinket_stat_value_text("regen", 0.625), "+0.625 HP/s");
    EXPECT_EQ(HeroNode::trinket_stat_value_text("speed", -0.05), "-5%");
}

}  // namespace
