#pragma once
// The second ten rows of every run-item table; `extend` joins the tables still kept as Dictionaries onto the base ones.

#include <span>

#include "Scripts/combat/item_rows.h"
#include "engine/core/variant.h"

namespace content_expansion {

std::span<const item_rows::WeaponRow> WEAPONS();
std::span<const item_rows::ArmorRow> ARMORS();
std::span<const item_rows::TrinketRow> TRINKETS();
std::span<const item_rows::WeaponUpgrades> WEAPON_UPGRADES();
std::span<const item_rows::ArmorUpgrades> ARMOR_UPGRADES();
std::span<const item_rows::TrinketUpgrades> TRINKET_UPGRADES();
const engine::Dictionary& SFX();

// A copy of `base` with every key of `additions` it lacks appended; a key in both keeps the base value.
engine::Dictionary extend(const engine::Dictionary& base, const engine::Dictionary& additions);

}  // namespace content_expansion
