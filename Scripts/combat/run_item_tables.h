#pragma once
// The run-item tables, their limits and words, and the upgrade queries: fixed data, readable with no run in play.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "Scripts/combat/item_rows.h"

namespace run_items {

inline constexpr int64_t MAX_ITEM_LEVEL = 5;
inline constexpr size_t MAX_ITEMS_PER_SLOT = 2;
inline constexpr std::array<std::string_view, 5> TIER_NAMES = {"Common", "Uncommon", "Rare", "Epic", "Legendary"};
inline constexpr std::array<std::string_view, 5> TIER_COLORS = {"#a7a7a7", "#55c96b", "#4d91ff", "#b76bdf", "#f29a38"};
// The armour columns that switch a passive on, with no number to show.
inline constexpr std::array<item_rows::ArmorColumn, 5> ARMOR_FLAGS = {
    item_rows::ArmorColumn::Phase, item_rows::ArmorColumn::Pulse, item_rows::ArmorColumn::Wave,
    item_rows::ArmorColumn::Desperate, item_rows::ArmorColumn::Gilded};
inline constexpr std::array<std::pair<item_rows::TrinketColumn, std::string_view>, 18> TRINKET_STAT_LABELS = {{
    {item_rows::TrinketColumn::Area, "Weapon area"},
    {item_rows::TrinketColumn::Ammo, "Extra projectiles"},
    {item_rows::TrinketColumn::Exp, "EXP gain"},
    {item_rows::TrinketColumn::Reach, "Weapon reach"},
    {item_rows::TrinketColumn::Cooldown, "Cooldown reduction"},
    {item_rows::TrinketColumn::Speed, "Move speed"},
    {item_rows::TrinketColumn::Crit, "Critical chance"},
    {item_rows::TrinketColumn::Luck, "Luck"},
    {item_rows::TrinketColumn::Lifesteal, "Lifesteal"},
    {item_rows::TrinketColumn::FireDamage, "Burn weapon damage"},
    {item_rows::TrinketColumn::IceDamage, "Ice weapon damage"},
    {item_rows::TrinketColumn::Regen, "Health regen"},
    {item_rows::TrinketColumn::MagicDamage, "Magic weapon damage"},
    {item_rows::TrinketColumn::MeleeDamage, "Melee weapon damage"},
    {item_rows::TrinketColumn::RangedDamage, "Projectile damage"},
    {item_rows::TrinketColumn::Dodge, "Dodge chance"},
    {item_rows::TrinketColumn::BossDamage, "Damage to bosses"},
    {item_rows::TrinketColumn::Execute, "Damage vs foes below 35% HP"},
}};

// The first ten rows of each table; the joined tables add the expansion's ten. Each iterates base rows in id
// order, then expansion rows in id order.
std::span<const item_rows::WeaponRow> BASE_WEAPONS();
std::span<const item_rows::ArmorRow> BASE_ARMORS();
std::span<const item_rows::TrinketRow> BASE_TRINKETS();
std::span<const item_rows::WeaponUpgrades> BASE_WEAPON_UPGRADES();
std::span<const item_rows::ArmorUpgrades> BASE_ARMOR_UPGRADES();
std::span<const item_rows::TrinketUpgrades> BASE_TRINKET_UPGRADES();
std::span<const item_rows::WeaponSound> BASE_WEAPON_SFX();
std::span<const item_rows::WeaponRow> WEAPONS();
std::span<const item_rows::ArmorRow> ARMORS();
std::span<const item_rows::TrinketRow> TRINKETS();
std::span<const item_rows::WeaponSound> WEAPON_SFX();
// The joined rows of the slot's kind.
std::span<const item_rows::ItemEntry> item_table(item_rows::Kind slot);
// The row of the slot's kind; null for an id that is no item of that kind.
const item_rows::ItemEntry* find_item(item_rows::Kind slot, std::string_view id);

// The step's text, or "" when the item has no step of that number.
std::string _upgrade_text(std::string_view item_id, int64_t level);
double trinket_bonus_at_level(std::string_view trinket_id, item_rows::TrinketColumn column, int64_t level);
std::string trinket_stat_value_text(item_rows::TrinketColumn stat, double value);

}  // namespace run_items
