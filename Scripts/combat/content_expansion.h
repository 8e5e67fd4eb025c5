#pragma once
// The second ten rows of every run-item table; `extend` joins a table's halves.

#include <span>
#include <vector>

#include "Scripts/combat/item_rows.h"

namespace content_expansion {

std::span<const item_rows::WeaponRow> WEAPONS();
std::span<const item_rows::ArmorRow> ARMORS();
std::span<const item_rows::TrinketRow> TRINKETS();
std::span<const item_rows::WeaponUpgrades> WEAPON_UPGRADES();
std::span<const item_rows::ArmorUpgrades> ARMOR_UPGRADES();
std::span<const item_rows::TrinketUpgrades> TRINKET_UPGRADES();
std::span<const item_rows::WeaponSound> SFX();

// A copy of `base` with every row of `additions` whose id it lacks appended; an id in both keeps the base row.
template <typename Row>
std::vector<Row> extend(std::span<const Row> base, std::span<const Row> additions) {
    std::vector<Row> out(base.begin(), base.end());
    for (const Row& row : additions) {
        if (!item_rows::find_row(std::span<const Row>(out), row.id)) out.push_back(row);
    }
    return out;
}

}  // namespace content_expansion
