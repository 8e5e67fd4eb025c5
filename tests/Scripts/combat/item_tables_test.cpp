/*
 * Checks the item tables against fixed expectations: row order, icons, upgrade texts, typed
 * columns, and how trinket values grow with level. Rows are reached in two ways, as generic
 * entries through run_items and as typed weapon, armour and trinket rows through item_rows, and
 * both must agree. Most expected values are written out by hand, so a change of balance or wording
 * in the tables has to be repeated here. The tests read shared tables and change nothing, so their
 * order doesn't matter.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "Scripts/combat/content_expansion.h"
#include "Scripts/combat/item_rows.h"
#include "Scripts/combat/run_item_tables.h"

namespace {

// Pads the number to two digits, so ("wep", 7) gives "wep_07" and ("wep", 12) gives "wep_12".
// snprintf cuts anything longer than the buffer instead of writing past it.
std::string item_id(const char* prefix, int number) {
    char id[32];
    std::snprintf(id, sizeof id, "%s_%02d", prefix, number);
    return id;
}

TEST(ItemTables, EachTableHoldsTwentyRowsBaseFirstInIdOrder) {
    const struct {
        item_rows::Kind kind;
        const char* prefix;
    } tables[] = {
        {item_rows::Kind::Weapon, "wep"}, {item_rows::Kind::Armor, "armor"}, {item_rows::Kind::Trinket, "trinket"}};
    for (const auto& [kind, prefix] : tables) {
        const std::span<const item_rows::ItemEntry> table = run_items::item_table(kind);
        // Must stop the test when it fails, since the loop below indexes twenty rows.
        ASSERT_EQ(table.size(), 20u) << prefix;
        for (int number = 1; number <= 20; ++number) {
            // Ids count from 1 and the table from 0, so wep_01 sits at index 0 and wep_20 at index
            // 19.
            const item_rows::ItemEntry& row = table[static_cast<size_t>(number - 1)];
            EXPECT_EQ(row.id, item_id(prefix, number));
            EXPECT_EQ(row.kind, kind);
            for (const std::string_view field : {row.name, std::string_view(row.icon), row.desc}) {
                EXPECT_FALSE(field.empty()) << row.id;
            }
        }
    }
    EXPECT_EQ(run_items::WEAPONS().size(), 20u);
    EXPECT_EQ(run_items::ARMORS().size(), 20u);
    EXPECT_EQ(run_items::TRINKETS().size(), 20u);
    // The kind picks the table before the id is looked up, so a valid weapon id asked as armour
    // gives null.
    EXPECT_EQ(run_items::find_item(item_rows::Kind::Armor, "wep_01"), nullptr) << "found only in its own kind";
}

TEST(ItemTables, IconsFollowTheNameRuleButTwoWeapons) {
    const struct {
        item_rows::Kind kind;
        const char* id;
        const char* icon;
    } cases[] = {
        {item_rows::Kind::Weapon, "wep_01", "Icons/InGame/weapons/whirlwind_greatsword.png"},
        {item_rows::Kind::Weapon, "wep_05", "Icons/InGame/weapons/hexbound_skull.png"},
        {item_rows::Kind::Weapon, "wep_09", "Icons/InGame/weapons/wildfire_blade.png"},
        {item_rows::Kind::Armor, "armor_09", "Icons/InGame/armor/gravekeepers_shroud.png"},
        {item_rows::Kind::Armor, "armor_10", "Icons/InGame/armor/gilded_emperors_belt.png"},
        {item_rows::Kind::Trinket, "trinket_18", "Icons/InGame/trinkets/huntmasters_fang.png"},
    };
    for (const auto& [kind, id, icon] : cases) {
        const item_rows::ItemEntry* row = run_items::find_item(kind, id);
        // A null row has to end the test here, because the next line reads through it.
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->icon, icon) << id;
    }
    // icon_of works out the path from a typed row and must give the same one as the generic
    // entries above.
    EXPECT_EQ(item_rows::icon_of(*item_rows::find_weapon("wep_05")), "Icons/InGame/weapons/hexbound_skull.png");
    EXPECT_EQ(item_rows::icon_of(*item_rows::find_armor("armor_09")), "Icons/InGame/armor/gravekeepers_shroud.png");
}

TEST(ItemTables, EveryItemHasItsUpgradeStepsWithTexts) {
    for (const item_rows::WeaponRow& row : run_items::WEAPONS()) {
        // Steps run from level 2 to 5. Level 1 is the item as first picked and has no text, as the
        // wep_04 and armor_02 cases below show.
        for (int64_t level = 2; level <= 5; ++level) {
            EXPECT_FALSE(run_items::_upgrade_text(row.id, level).empty()) << row.id << level;
        }
        EXPECT_NE(item_rows::find_row(run_items::WEAPON_SFX(), row.id), nullptr) << row.id;
    }
    for (const item_rows::ArmorRow& row : run_items::ARMORS()) {
        for (int64_t level = 2; level <= 5; ++level) {
            EXPECT_FALSE(run_items::_upgrade_text(row.id, level).empty()) << row.id << level;
        }
    }
    // Gathers the ability ids of the trinkets. A set drops duplicates, so two trinkets sharing an
    // ability would leave fewer than 20.
    std::set<std::string> abilities;
    for (const item_rows::TrinketRow& row : run_items::TRINKETS()) {
        const std::string trinket(row.id);
        // Trinkets differ from weapons and armours: level 3 has a step text, level 4 has none, and
        // level 5 shows the text of the ability.
        EXPECT_FALSE(run_items::_upgrade_text(trinket, 3).empty()) << trinket;
        EXPECT_EQ(run_items::_upgrade_text(trinket, 4), "") << trinket;
        const item_rows::TrinketUpgrades* upgrades = item_rows::find_trinket_upgrades(trinket);
        ASSERT_NE(upgrades, nullptr) << trinket;
        // The interval between casts has to be above zero for a timed ability.
        EXPECT_GT(upgrades->ability.every, 0.0) << trinket;
        EXPECT_EQ(run_items::_upgrade_text(trinket, 5), upgrades->ability.text) << trinket;
        abilities.insert(std::string(upgrades->ability.id));
    }
    EXPECT_EQ(abilities.size(), 20u);
    EXPECT_EQ(run_items::_upgrade_text("wep_01", 5), "Spectral Cyclone: two spectral greatswords orbit you constantly");
    EXPECT_EQ(run_items::_upgrade_text("armor_20", 4), "+6% move speed");
    // Wording cases: several boosts in one step are joined by commas, a cooldown or interval cut
    // carries a minus sign, and one extra strike is singular. Levels 1 and 6 lie outside the steps
    // and give an empty text, as does an unknown id.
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
        EXPECT_EQ(run_items::_upgrade_text(item, level), text) << item << " " << level;
    }
}

TEST(ItemTables, ExtendKeepsBaseRowsAndAppendsTheRest) {
    const std::array<item_rows::WeaponSound, 2> base = {{{"a", "one"}, {"b", "two"}}};
    // The id "b" is in both lists. The base row wins, so its sound stays "two" and "twenty" is
    // dropped, while "c" is new and goes to the end.
    const std::array<item_rows::WeaponSound, 2> additions = {{{"b", "twenty"}, {"c", "three"}}};
    const std::vector<item_rows::WeaponSound> joined =
        content_expansion::extend<item_rows::WeaponSound>(base, additions);
    // The rows are copied into pairs so that the whole list, order included, can be compared at
    // once and printed on failure.
    std::vector<std::pair<std::string_view, std::string_view>> got;
    for (const item_rows::WeaponSound& row : joined) got.emplace_back(row.id, row.sound);
    const std::vector<std::pair<std::string_view, std::string_view>> expected = {
        {"a", "one"}, {"b", "two"}, {"c", "three"}};
    EXPECT_EQ(got, expected);
}

TEST(ItemTables, ExpansionRowsCarryTheirColumns) {
    const item_rows::WeaponRow& flail = *item_rows::find_weapon("wep_19");
    EXPECT_EQ(flail.mode, "lash");
    EXPECT_DOUBLE_EQ(flail.number(item_rows::WeaponColumn::Crit), 0.1);
    const item_rows::WeaponRow& wand = *item_rows::find_weapon("wep_04");
    EXPECT_EQ(wand.word(item_rows::WeaponColumn::Projectile), "Arcane Bolt");
    EXPECT_EQ(wand.number(item_rows::WeaponColumn::ProjectileFrames), 4.0);
    EXPECT_TRUE(item_rows::find_trinket("trinket_09")->has(item_rows::TrinketColumn::Berserk));
    EXPECT_EQ(item_rows::find_row(run_items::WEAPON_SFX(), "wep_12")->sound, "shot_boomerang");
    const item_rows::WeaponRow* cart_row = item_rows::find_weapon("wep_12");
    ASSERT_NE(cart_row, nullptr);
    // The second argument is the fallback: the row has no width, so 30.0 comes back unchanged.
    EXPECT_EQ(cart_row->number(item_rows::WeaponColumn::Width, 30.0), 30.0) << "a column the row lacks";
    EXPECT_EQ(cart_row->word(item_rows::WeaponColumn::Art), "minecart");
    // Columns hold words, numbers or switches. is_word and is_switch tell them apart by the column
    // alone, without a row.
    EXPECT_TRUE(item_rows::is_word(item_rows::WeaponColumn::Art));
    EXPECT_FALSE(item_rows::is_word(item_rows::WeaponColumn::Speed));
    EXPECT_TRUE(item_rows::is_switch(item_rows::TrinketColumn::Tome));
    EXPECT_FALSE(item_rows::is_switch(item_rows::TrinketColumn::Exp));
    EXPECT_EQ(item_rows::find_weapon("armor_01"), nullptr);
    // A penalty is stored as a negative number in the same column a bonus would use.
    EXPECT_DOUBLE_EQ(item_rows::find_armor("armor_20")->number(item_rows::ArmorColumn::Speed), -0.06);
    EXPECT_DOUBLE_EQ(item_rows::find_trinket("trinket_01")->number(item_rows::TrinketColumn::Ammo), 2.0);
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
    // The misses cover other kinds, numbers just outside 01 to 20, a number without its leading
    // zero, and one that isn't a number. An id must match in full, so "armor_1" doesn't find
    // armor_01.
    for (const char* id : {"wep_01", "trinket_01", "armor_00", "armor_21", "armor_1", "armor_xx"}) {
        EXPECT_EQ(item_rows::find_armor(id), nullptr) << id;
    }
    EXPECT_EQ(item_rows::find_trinket("armor_01"), nullptr);
    EXPECT_EQ(item_rows::armor_column("kill_shield"), item_rows::ArmorColumn::KillShield);
    EXPECT_EQ(item_rows::trinket_column("berserk"), item_rows::TrinketColumn::Berserk);
    // The lookup gives an empty optional for an unknown key. Code that reads row columns by name
    // therefore has to handle keys that occur only in upgrade steps.
    EXPECT_FALSE(item_rows::armor_column("second_wind")) << "a step's key is no row column";
}

TEST(TrinketValues, LevelScalingAndStepsAndTheirTexts) {
    using item_rows::TrinketColumn;
    // Crit and regen grow by a quarter of the row's value per level, and a reached step is added
    // on top. For trinket_13 at level 5, 0.5 doubles to 1.0 and the level 3 step adds 0.3, giving
    // 1.3. Ammo goes only from 2 to 3 by level 5, so that growth doesn't hold for every column. A
    // stat the trinket lacks, such as crit on trinket_02, gives 0 and "+0%".
    const struct {
        const char* trinket;
        TrinketColumn column;
        int64_t level;
        double value;
        const char* text;
    } cases[] = {
        {"trinket_05", TrinketColumn::Crit, 3, 0.45, "+45%"},
        {"trinket_05", TrinketColumn::Crit, 2, 0.25, "+25%"},
        {"trinket_01", TrinketColumn::Ammo, 5, 3.0, "+3"},
        {"trinket_01", TrinketColumn::Area, 5, 0.65, "+65%"},
        {"trinket_13", TrinketColumn::Regen, 5, 1.3, "+1.3 HP/s"},
        {"trinket_13", TrinketColumn::Regen, 1, 0.5, "+0.5 HP/s"},
        {"trinket_19", TrinketColumn::Lifesteal, 1, 0.005, "+0.5%"},
        {"trinket_02", TrinketColumn::Crit, 5, 0.0, "+0%"},
    };
    for (const auto& [trinket, column, level, value, text] : cases) {
        const std::string_view key = item_rows::key_of(column);
        const double got = run_items::trinket_bonus_at_level(trinket, column, level);
        // Scaling and adding steps leaves rounding errors, hence the tiny tolerance. The text is
        // made from the computed value, so it must hide those errors too.
        EXPECT_NEAR(got, value, 1e-12) << trinket << " " << key << " " << level;
        EXPECT_EQ(run_items::trinket_stat_value_text(column, got), text) << trinket << " " << key;
    }
    // Digits are kept as far as needed: 0.625 shows all three decimals, while 1.3 above shows one.
    // A negative value brings its own sign in place of the plus.
    EXPECT_EQ(run_items::trinket_stat_value_text(TrinketColumn::Regen, 0.625), "+0.625 HP/s");
    EXPECT_EQ(run_items::trinket_stat_value_text(TrinketColumn::Speed, -0.05), "-5%");
}

}  // namespace
