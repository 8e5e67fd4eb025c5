#include "Scripts/combat/held_items.h"

#include <algorithm>

#include "Scripts/combat/bonus_values.h"
#include "Scripts/run/node_2d.h"

namespace {

constexpr std::array<int64_t, 4> ITEM_STEPS = {2, 3, 4, 5};

// The key summed over the steps 2..5 the level has reached.
double reached_steps(std::string_view id, item_rows::Kind kind, int64_t level, std::string_view key) {
    const item_rows::Entry* entry = item_rows::entry(kind, id);
    if (!entry) return 0.0;
    double sum = 0.0;
    for (const int64_t step : ITEM_STEPS) {
        if (level < step) break;
        if (const engine::Dictionary* record = entry->steps[static_cast<size_t>(step)]) {
            sum += bonus_values::of(*record, key);
        }
    }
    return sum;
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
    return item ? item->timer : std::nullopt;
}

void HeldItems::set_timer(Slot slot, std::string_view id, double seconds) {
    if (HeldItem* item = find_item(slots_[index(slot)], id)) item->timer = seconds;
}

double HeldItems::_wup(std::string_view weapon_id, item_rows::WeaponBoost boost) const {
    const item_rows::WeaponUpgrades* upgrades = item_rows::find_weapon_upgrades(weapon_id);
    if (!upgrades) return 0.0;
    const int64_t reached = level(Slot::Weapon, weapon_id) - item_rows::WeaponUpgrades::FIRST_STEP;
    double sum = 0.0;
    for (size_t place = 0; place < upgrades->steps.size() && static_cast<int64_t>(place) <= reached; ++place) {
        sum += upgrades->steps[place].number(boost);
    }
    return sum;
}

double HeldItems::_aup(std::string_view armor_id, std::string_view key) const {
    return reached_steps(armor_id, Slot::Armor, level(Slot::Armor, armor_id), key);
}

double HeldItems::_trinket_sum(std::string_view key, double from) const {
    double sum = from;
    for (const HeldItem& item : items(Slot::Trinket)) sum += HeroNode::trinket_bonus_at_level(item.id, key, item.level);
    return sum;
}

bool HeldItems::_has_trinket_flag(std::string_view key) const {
    const std::span<const HeldItem> held = items(Slot::Trinket);
    return std::any_of(held.begin(), held.end(), [&](const HeldItem& item) { return trinket_row_has(item.id, key); });
}

double HeldItems::_armor_value(std::string_view armor_id, std::string_view key) const {
    return armor_row_value(armor_id, key) + _aup(armor_id, key);
}

double HeldItems::_armor_stat(std::string_view key) const {
    double sum = 0.0;
    for (const HeldItem& item : items(Slot::Armor)) {
        sum += armor_row_value(item.id, key) + reached_steps(item.id, Slot::Armor, item.level, key);
    }
    return sum;
}

bool HeldItems::_armor_has(std::string_view key) const { return !_armor_with(key).empty(); }

std::string HeldItems::_armor_with(std::string_view key) const {
    for (const HeldItem& item : items(Slot::Armor)) {
        if (armor_row_has(item.id, key) || reached_steps(item.id, Slot::Armor, item.level, key) != 0.0) {
            return item.id;
        }
    }
    return {};
}
