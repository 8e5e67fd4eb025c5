// Stat sums over held run items and the hero's bonuses.

#include <algorithm>
#include <cmath>
#include <map>

#include "Scripts/combat/bonus_values.h"
#include "Scripts/combat/item_rows.h"
#include "Scripts/combat/status_effects.h"
#include "Scripts/field/field_buffs.h"
#include "Scripts/run/node_2d.h"

namespace {

constexpr std::array<int64_t, 4> ITEM_STEPS = {2, 3, 4, 5};
// Trinket values grow by a quarter of the base value per level above 1, but extra projectiles do not.
constexpr double TRINKET_LEVEL_GROWTH = 0.25;

template <typename Levels>
int64_t level_of(const Levels& levels, std::string_view id) {
    const auto found = levels.find(id);
    return found == levels.end() ? 1 : found->second;
}

// An item's row and its upgrade steps by step number, found once: the tables never change after they are built.
enum class ItemKind { Weapon, Armor, Trinket };

struct ItemEntry {
    ItemKind kind = ItemKind::Weapon;
    const engine::Dictionary* row = nullptr;
    std::array<const engine::Dictionary*, 6> steps{};
};

// Null for an id that is not an item of that kind.
const ItemEntry* item_entry(std::string_view id, ItemKind kind) {
    static const std::map<std::string, ItemEntry, std::less<>> index = [] {
        std::map<std::string, ItemEntry, std::less<>> entries;
        const struct {
            ItemKind kind;
            const engine::Dictionary* rows;
            const engine::Dictionary* upgrades;
        } kinds[] = {{ItemKind::Weapon, &HeroNode::WEAPONS(), &HeroNode::WEAPON_UPGRADES()},
                     {ItemKind::Armor, &HeroNode::ARMORS(), &HeroNode::ARMOR_UPGRADES()},
                     {ItemKind::Trinket, &HeroNode::TRINKETS(), &HeroNode::TRINKET_UPGRADES()}};
        for (const auto& [kind, rows, upgrades] : kinds) {
            for (const auto& [key, row] : *rows) {
                ItemEntry& entry = entries[key.as_string()];
                entry.kind = kind;
                entry.row = &row.as_dictionary();
                const engine::Variant* steps = upgrades->find(key);
                if (!steps) continue;
                for (const auto& [step, record] : steps->as_dictionary()) {
                    const int64_t number = step.as_int();
                    if (number >= 0 && number < static_cast<int64_t>(entry.steps.size())) {
                        entry.steps[static_cast<size_t>(number)] = &record.as_dictionary();
                    }
                }
            }
        }
        return entries;
    }();
    const auto found = index.find(id);
    return found == index.end() || found->second.kind != kind ? nullptr : &found->second;
}

// The key summed over the steps 2..5 the item's level has reached.
double reached_steps(std::string_view id, ItemKind kind, int64_t level, std::string_view key) {
    const ItemEntry* entry = item_entry(id, kind);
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

}  // namespace

double HeroNode::_wup(std::string_view weapon_id, std::string_view key) const {
    return reached_steps(weapon_id, ItemKind::Weapon, level_of(_weapon_levels, weapon_id), key);
}

double HeroNode::_aup(std::string_view armor_id, std::string_view key) const {
    return reached_steps(armor_id, ItemKind::Armor, level_of(_armor_levels, armor_id), key);
}

double HeroNode::trinket_bonus_at_level(std::string_view trinket_id, std::string_view key, int64_t level) {
    const ItemEntry* entry = item_entry(trinket_id, ItemKind::Trinket);
    if (!entry) return 0.0;
    const double scale = key == "ammo" ? 1.0 : 1.0 + TRINKET_LEVEL_GROWTH * static_cast<double>(level - 1);
    double value = bonus_values::of(*entry->row, key) * scale;
    for (const int64_t step : {int64_t{3}, int64_t{5}}) {
        const engine::Dictionary* record = entry->steps[static_cast<size_t>(step)];
        if (level >= step && record) value += bonus_values::of(*record, key);
    }
    return value;
}

std::string HeroNode::trinket_stat_value_text(std::string_view stat, double value) {
    const bool as_is = stat == "ammo" || stat == "regen";
    const double shown = as_is ? value : value * 100.0;
    const std::string unit = stat == "regen" ? " HP/s" : stat == "ammo" ? "" : "%";
    const std::string digits = item_rows::number_text(shown);
    return (digits.front() == '-' ? "" : "+") + digits + unit;
}

double HeroNode::_trinket_sum(std::string_view key) const {
    double sum = bonus_values::of(_skill_bonuses, key) + bonus_values::of(_champion_bonuses, key);
    for (const std::string& id : _trinkets) sum += trinket_bonus_at_level(id, key, level_of(_trinket_levels, id));
    return sum;
}

bool HeroNode::_has_trinket_flag(std::string_view key) const {
    return std::any_of(_trinkets.begin(), _trinkets.end(), [&](const std::string& id) {
        const ItemEntry* entry = item_entry(id, ItemKind::Trinket);
        return entry && entry->row->has(key);
    });
}

double HeroNode::_armor_value(std::string_view armor_id, std::string_view key) const {
    const ItemEntry* entry = item_entry(armor_id, ItemKind::Armor);
    return (entry ? bonus_values::of(*entry->row, key) : 0.0) + _aup(armor_id, key);
}

double HeroNode::_armor_stat(std::string_view key) const {
    double sum = 0.0;
    for (const std::string& id : _armors) sum += _armor_value(id, key);
    return sum;
}

bool HeroNode::_armor_has(std::string_view key) const { return !_armor_with(key).empty(); }

std::string HeroNode::_armor_with(std::string_view key) const {
    for (const std::string& id : _armors) {
        const ItemEntry* entry = item_entry(id, ItemKind::Armor);
        if ((entry && entry->row->has(key)) || _aup(id, key) != 0.0) return id;
    }
    return {};
}

double HeroNode::_missing_health_fraction() const {
    return std::clamp(1.0 - health / std::max(max_health, 1.0), 0.0, 1.0);
}

double HeroNode::_defense_total() const {
    double total = _armor_stat("defense") + _hero_defense;
    if (_armor_has("gilded")) {
        total += std::min(20.0, static_cast<double>(_kill_count) * (1.0 + _armor_stat("gilded_rate")) / 20.0);
    }
    if (_armor_has("desperate")) {
        // Whole tenths of missing health; the small epsilon keeps 90 % health from reading as 89.99... %.
        total += std::floor(_missing_health_fraction() * 10.0 + 1e-9) * 3.0 / 5.0;
    }
    return total;
}

void HeroNode::_scale_percent_bonuses(double health_pool) {
    for (engine::Dictionary* bonuses : {&_champion_bonuses, &_equipment_bonuses, &_skill_bonuses}) {
        for (const char* key : {"thorns", "regen", "ward"}) {
            if (engine::Variant* value = bonuses->find(key)) *value = value->as_real() * health_pool;
        }
    }
}

double HeroNode::_status_speed_scale() const {
    double scale = 1.0;
    for (const auto& [id, entry] : _hero_statuses) {
        if (const status_effects::HeroDebuff* rule = status_effects::hero_debuff(id))
            scale = std::min(scale, rule->speed);
    }
    return scale;
}

double HeroNode::_status_damage_scale() const {
    double scale = 1.0;
    for (const auto& [id, entry] : _hero_statuses) {
        if (const status_effects::HeroDebuff* rule = status_effects::hero_debuff(id)) {
            scale = std::min(scale, rule->damage);
        }
    }
    return scale;
}

const engine::Dictionary* HeroNode::weapon_row(std::string_view weapon_id) const {
    const ItemEntry* entry = item_entry(weapon_id, ItemKind::Weapon);
    return entry ? entry->row : nullptr;
}

std::string HeroNode::_weapon_class(std::string_view weapon_id) const {
    const engine::Dictionary* row = weapon_row(weapon_id);
    return row ? row->get("class").as_string() : std::string();
}

std::vector<EnemyRef> HeroNode::_enemies_within(double radius) const {
    return _enemies_within(radius, get_global_position());
}

std::vector<EnemyRef> HeroNode::_enemies_within(double radius, engine::Vector2 origin) const {
    std::vector<EnemyRef> found;
    const double limit = radius * radius;
    for (const EnemyRef& enemy : _enemies) {
        const engine::Node2D* node = enemy.node();
        if (node && static_cast<double>(origin.distance_squared_to(node->get_global_position())) <= limit) {
            found.push_back(enemy);
        }
    }
    return found;
}

EnemyRef HeroNode::first_other_living_within(double radius, engine::Vector2 at, const EnemyRef& except) const {
    const double limit = radius * radius;
    for (const EnemyRef& enemy : _enemies) {
        const engine::Node2D* node = enemy.node();
        if (!node || enemy.combat->health <= 0.0 || enemy == except) continue;
        if (static_cast<double>(at.distance_squared_to(node->get_global_position())) <= limit) return enemy;
    }
    return {};
}

EnemyRef HeroNode::_nearest_enemy(double radius) const {
    EnemyRef nearest;
    double best = radius * radius;
    const engine::Vector2 origin = get_global_position();
    for (const EnemyRef& enemy : _enemies) {
        const engine::Node2D* node = enemy.node();
        if (!node || enemy.combat->health <= 0.0) continue;
        const auto distance = static_cast<double>(origin.distance_squared_to(node->get_global_position()));
        // Strictly nearer: the reach itself is out, and the earlier of two equally near enemies stays.
        if (distance < best) {
            best = distance;
            nearest = enemy;
        }
    }
    return nearest;
}
