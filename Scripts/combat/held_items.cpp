/*
 * Keeps the hero's run items in one pick-ordered list per slot and turns them into stat numbers.
 * Items come in through hold; the sums then walk the held entries and look up each id and level in
 * the item row and upgrade tables. A key given as a word is first turned into a row column or an
 * upgrade boost, and where it matches neither it adds nothing. No sum is kept between calls, so a
 * new level counts from the next call on.
 */
#include "Scripts/combat/held_items.h"

#include <algorithm>

#include "Scripts/combat/run_item_tables.h"

namespace {

double reached_steps(std::string_view id, int64_t level, item_rows::ArmorBoost boost) {
    const item_rows::ArmorUpgrades* upgrades = item_rows::find_armor_upgrades(id);
    return upgrades ? upgrades->reached(level, boost) : 0.0;
}

// The key summed over the armour's upgrade steps the level has reached.
double reached_steps(std::string_view id, int64_t level, std::string_view key) {
    // A key that names no upgrade boost gives 0 here, so callers can add this to the row value
    // without checking the key first.
    const std::optional<item_rows::ArmorBoost> boost = item_rows::armor_boost(key);
    return boost ? reached_steps(id, level, *boost) : 0.0;
}

double armor_row_value(std::string_view id, std::string_view key) {
    const item_rows::ArmorRow* row = item_rows::find_armor(id);
    const std::optional<item_rows::ArmorColumn> column = item_rows::armor_column(key);
    return row && column ? row->number(*column) : 0.0;
}

bool armor_row_has(std::string_view id, std::string_view key) {
    const item_rows::ArmorRow* row = item_rows::find_armor(id);
    const std::optional<item_rows::ArmorColumn> column = item_rows::armor_column(key);
    return row && column && row->has(*column);
}

bool trinket_row_has(std::string_view id, std::string_view key) {
    const item_rows::TrinketRow* row = item_rows::find_trinket(id);
    const std::optional<item_rows::TrinketColumn> column = item_rows::trinket_column(key);
    return row && column && row->has(*column);
}

// One search serves const and changing callers, as the pointer type follows the list's. The
// pointer holds until the slot's vector grows, so it is for use at once.
template <typename Held>
auto* find_item(Held& held, std::string_view id) {
    const auto found = std::find_if(held.begin(), held.end(), [&](const HeldItem& item) { return item.id == id; });
    return found == held.end() ? nullptr : &*found;
}

}  // namespace

HeldItems::Slot HeldItems::slot_named(std::string_view kind) {
    if (kind == "weapon") return Slot::Weapon;
    if (kind == "trinket") return Slot::Trinket;
    return Slot::Armor;
}

const HeldItem* HeldItems::find(Slot slot, std::string_view id) const { return find_item(slots_[index(slot)], id); }

void HeldItems::hold(Slot slot, std::string_view id, int64_t level, int64_t tier) {
    std::vector<HeldItem>& held = slots_[index(slot)];
    HeldItem* item = find_item(held, id);
    // An item already held keeps its place and its timer; the level and tier are overwritten, so a
    // level-up doesn't restart a cooldown.
    if (!item) item = &held.emplace_back(HeldItem{.id = std::string(id), .timer = std::nullopt});
    item->level = level;
    item->tier = tier;
}

std::vector<std::string> HeldItems::ids(Slot slot) const {
    std::vector<std::string> out;
    for (const HeldItem& item : items(slot)) out.push_back(item.id);
    return out;
}

bool HeldItems::has(Slot slot, std::string_view id) const { return find(slot, id) != nullptr; }

int64_t HeldItems::level(Slot slot, std::string_view id) const {
    const HeldItem* item = find(slot, id);
    return item ? item->level : 1;
}

int64_t HeldItems::tier(Slot slot, std::string_view id) const {
    const HeldItem* item = find(slot, id);
    return item ? item->tier : 0;
}

std::optional<double> HeldItems::timer(Slot slot, std::string_view id) const {
    const HeldItem* item = find(slot, id);
    // None covers both an item not held and one whose timer was not set yet; has tells the two
    // apart.
    return item ? item->timer : std::nullopt;
}

void HeldItems::set_timer(Slot slot, std::string_view id, double seconds) {
    if (HeldItem* item = find_item(slots_[index(slot)], id)) item->timer = seconds;
}

double HeldItems::_wup(std::string_view weapon_id, item_rows::WeaponBoost boost) const {
    const item_rows::WeaponUpgrades* upgrades = item_rows::find_weapon_upgrades(weapon_id);
    // A weapon not held counts as level 1, so steps reached at that level still add.
    return upgrades ? upgrades->reached(level(Slot::Weapon, weapon_id), boost) : 0.0;
}

double HeldItems::_aup(std::string_view armor_id, item_rows::ArmorBoost boost) const {
    return reached_steps(armor_id, level(Slot::Armor, armor_id), boost);
}

double HeldItems::_trinket_sum(std::string_view key, double from) const {
    double sum = from;
    // Looked up once for the whole loop; an unknown key leaves the result at `from`.
    const std::optional<item_rows::TrinketColumn> column = item_rows::trinket_column(key);
    for (const HeldItem& item : items(Slot::Trinket)) {
        sum += column ? run_items::trinket_bonus_at_level(item.id, *column, item.level) : 0.0;
    }
    return sum;
}

bool HeldItems::_has_trinket_flag(std::string_view key) const {
    const std::span<const HeldItem> held = items(Slot::Trinket);
    // Reads the trinket's row alone, so its level plays no part in a flag.
    return std::any_of(held.begin(), held.end(), [&](const HeldItem& item) { return trinket_row_has(item.id, key); });
}

double HeldItems::_armor_value(std::string_view armor_id, std::string_view key) const {
    return armor_row_value(armor_id, key) + reached_steps(armor_id, level(Slot::Armor, armor_id), key);
}

double HeldItems::_armor_stat(std::string_view key) const {
    double sum = 0.0;
    for (const HeldItem& item : items(Slot::Armor)) {
        // The level comes from the entry itself, which spares the search that _armor_value makes.
        // Armours add up: 0.1 and 0.15 give 0.25.
        sum += armor_row_value(item.id, key) + reached_steps(item.id, item.level, key);
    }
    return sum;
}

bool HeldItems::_armor_has(std::string_view key) const { return !_armor_with(key).empty(); }

std::string HeldItems::_armor_with(std::string_view key) const {
    for (const HeldItem& item : items(Slot::Armor)) {
        // An armour whose row lacks the key still counts once its reached steps sum to something
        // other than zero, so a level can unlock a passive.
        if (armor_row_has(item.id, key) || reached_steps(item.id, item.level, key) != 0.0) {
            return item.id;
        }
    }
    return {};
}
