// Trinket values by level, the stat sums over the hero's bonuses and its held items, and the enemy queries.

#include "Scripts/combat/hero_stats.h"

#include <algorithm>
#include <cmath>

#include "Scripts/combat/bonus_values.h"
#include "Scripts/combat/combat_hero.h"
#include "Scripts/combat/held_items.h"
#include "Scripts/combat/hero_intake.h"
#include "Scripts/combat/item_rows.h"
#include "Scripts/combat/run_item_tables.h"
#include "Scripts/combat/status_effects.h"

namespace {

// Trinket values grow by a quarter of the base value per level above 1, but extra projectiles do not.
constexpr double TRINKET_LEVEL_GROWTH = 0.25;

}  // namespace

// Level 1 gives the base value and each further level adds a quarter of it, so a base of 0.10 at
// level 3 becomes 0.10 * 1.5 = 0.15. The upgrade boost is added after the scaling, as a flat
// amount that does not grow with level. An unknown id gives 0, and a trinket without an upgrade
// row just keeps its scaled value.
double run_items::trinket_bonus_at_level(std::string_view trinket_id, item_rows::TrinketColumn column, int64_t level) {
    const item_rows::TrinketRow* row = item_rows::find_trinket(trinket_id);
    if (!row) return 0.0;
    const double scale = column == item_rows::TrinketColumn::Ammo
                             ? 1.0
                             : 1.0 + TRINKET_LEVEL_GROWTH * static_cast<double>(level - 1);
    double value = row->number(column) * scale;
    const item_rows::TrinketUpgrades* upgrades = item_rows::find_trinket_upgrades(trinket_id);
    if (upgrades && level >= item_rows::TrinketUpgrades::BOOST_STEP) value += upgrades->boosts.number(column);
    return value;
}

std::string run_items::trinket_stat_value_text(item_rows::TrinketColumn stat, double value) {
    using item_rows::TrinketColumn;
    // These two columns hold plain amounts. The others hold fractions, so 0.25 is shown as 25 with
    // a percent sign.
    const bool as_is = stat == TrinketColumn::Ammo || stat == TrinketColumn::Regen;
    const double shown = as_is ? value : value * 100.0;
    const std::string unit = stat == TrinketColumn::Regen ? " HP/s" : stat == TrinketColumn::Ammo ? "" : "%";
    const std::string digits = item_rows::number_text(shown);
    // A negative number brings its own minus, so the plus goes only before the rest, zero
    // included.
    return (digits.front() == '-' ? "" : "+") + digits + unit;
}

// The equipment bonuses are not read here, so a key held only in _equipment_bonuses adds nothing
// to this sum.
double HeroStats::_trinket_sum(std::string_view key) const {
    return hero_.held()._trinket_sum(key,
                                     bonus_values::of(_skill_bonuses, key) + bonus_values::of(_champion_bonuses, key));
}

double HeroStats::_missing_health_fraction() const {
    // The divisor is at least 1, so a maximum of zero cannot divide by zero. Health above the
    // maximum counts as nothing missing; 30 of 120 gives 0.75.
    return std::clamp(1.0 - hero_.health / std::max(hero_.max_health, 1.0), 0.0, 1.0);
}

double HeroStats::_defense_total() const {
    const HeldItems& held = hero_.held();
    double total = held._armor_stat("defense") + _hero_defense;
    if (held._armor_has("gilded")) {
        const auto kills = static_cast<double>(hero_.kill_count());
        // With a rate of 0.5, 100 kills add 100 * 1.5 / 20 = 7.5 defense. The bonus stops at 20,
        // which a rate of 0 reaches at 400 kills.
        total += std::min(20.0, kills * (1.0 + held._armor_stat("gilded_rate")) / 20.0);
    }
    if (held._armor_has("desperate")) {
        // Whole tenths of missing health; the small epsilon keeps 90 % health from reading as 89.99... %.
        total += std::floor(_missing_health_fraction() * 10.0 + 1e-9) * 3.0 / 5.0;
    }
    return total;
}

// Turns fractions into amounts in place: 0.02 with a pool of 150 becomes 3. Call it once per fresh
// set of bonuses, because a second call would multiply the amounts again. Keys that are absent
// stay absent.
void HeroStats::_scale_percent_bonuses(double health_pool) {
    for (engine::Dictionary* bonuses : {&_champion_bonuses, &_equipment_bonuses, &_skill_bonuses}) {
        for (const char* key : {"thorns", "regen", "ward"}) {
            if (engine::Variant* value = bonuses->find(key)) *value = value->as_real() * health_pool;
        }
    }
}

// The strongest slow wins and slows do not stack: 0.7 and 0.5 together give 0.5, not 0.35.
// Starting at 1 means that no status can raise the speed, and ids without a debuff rule are passed
// over.
double HeroStats::_status_speed_scale() const {
    double scale = 1.0;
    for (const auto& [id, entry] : hero_.intake()._hero_statuses) {
        if (const status_effects::HeroDebuff* rule = status_effects::hero_debuff(id))
            scale = std::min(scale, rule->speed);
    }
    return scale;
}

// Picked separately from the speed scale, so the two results may come from different statuses.
double HeroStats::_status_damage_scale() const {
    double scale = 1.0;
    for (const auto& [id, entry] : hero_.intake()._hero_statuses) {
        if (const status_effects::HeroDebuff* rule = status_effects::hero_debuff(id)) {
            scale = std::min(scale, rule->damage);
        }
    }
    return scale;
}

// An unknown weapon gives an empty string, which matches no named school.
std::string HeroStats::_weapon_class(std::string_view weapon_id) const {
    const item_rows::WeaponRow* row = item_rows::find_weapon(weapon_id);
    return row ? std::string(row->school) : std::string();
}

std::vector<EnemyRef> HeroStats::_enemies_within(double radius) const {
    return _enemies_within(radius, hero_.get_global_position());
}

// Compares squared distances, with the edge itself inside. Health is not checked, so a dead enemy
// whose node still exists is returned too; callers that need living targets must filter. The
// result keeps the order of the hero's list.
std::vector<EnemyRef> HeroStats::_enemies_within(double radius, engine::Vector2 origin) const {
    std::vector<EnemyRef> found;
    const double limit = radius * radius;
    for (const EnemyRef& enemy : hero_._enemies) {
        const engine::Node2D* node = enemy.node();
        if (node && static_cast<double>(origin.distance_squared_to(node->get_global_position())) <= limit) {
            found.push_back(enemy);
        }
    }
    return found;
}

EnemyRef HeroStats::first_other_living_within(double radius, engine::Vector2 at, const EnemyRef& except) const {
    const double limit = radius * radius;
    for (const EnemyRef& enemy : hero_._enemies) {
        const engine::Node2D* node = enemy.node();
        // The node test stands first, so health is read only for an enemy whose node is still
        // there.
        if (!node || enemy.combat->health <= 0.0 || enemy == except) continue;
        if (static_cast<double>(at.distance_squared_to(node->get_global_position())) <= limit) return enemy;
    }
    return {};
}

EnemyRef HeroStats::_nearest_enemy(double radius) const {
    EnemyRef nearest;
    // Starts as the squared reach and shrinks with each closer enemy, so one comparison serves as
    // both the range check and the search for the nearest.
    double best = radius * radius;
    const engine::Vector2 origin = hero_.get_global_position();
    for (const EnemyRef& enemy : hero_._enemies) {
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
