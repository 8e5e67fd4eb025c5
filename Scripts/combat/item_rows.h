#pragma once
// Builders of run-item rows and upgrade steps, shared by the base tables of the hero node and the expansion.

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/variant.h"

namespace item_rows {

enum class Kind { Weapon, Armor, Trinket };

// The columns a weapon row may add to the common ones.
enum class WeaponColumn {
    Knockback,
    HalfArc,
    Ammo,
    Speed,
    Art,
    Projectile,
    ProjectileFrames,
    Size,
    Duration,
    Tick,
    Width,
    Pierce,
    Crit
};

// A further column of a weapon row: a number, or for the art and the projectile a word.
struct WeaponExtra {
    WeaponColumn column = WeaponColumn::Knockback;
    double number = 0.0;
    std::string_view word;

    constexpr WeaponExtra() = default;
    constexpr WeaponExtra(WeaponColumn of, double value) : column(of), number(value) {}
    constexpr WeaponExtra(WeaponColumn of, std::string_view value) : column(of), word(value) {}
};

struct WeaponRow {
    std::string_view id{};
    std::string_view name{};
    std::string_view desc{};
    std::string_view mode{};
    std::string_view school{};
    double damage = 0.0;
    double cooldown = 0.0;
    double range = 0.0;
    std::string_view effect{};
    std::string_view colour{};
    std::array<WeaponExtra, 6> extras{};
    size_t extra_count = 0;
    std::string_view icon_file{};  // the picture's file name when it is not made from the name

    // The further columns in their order.
    constexpr std::span<const WeaponExtra> further() const { return {extras.data(), extra_count}; }
    constexpr const WeaponExtra* find(WeaponColumn column) const {
        for (const WeaponExtra& extra : further()) {
            if (extra.column == column) return &extra;
        }
        return nullptr;
    }
    constexpr double number(WeaponColumn column, double fallback = 0.0) const {
        const WeaponExtra* extra = find(column);
        return extra ? extra->number : fallback;
    }
    constexpr std::string_view word(WeaponColumn column) const {
        const WeaponExtra* extra = find(column);
        return extra ? extra->word : std::string_view();
    }
};

// A weapon row: the common columns, then the further ones in the order given.
constexpr WeaponRow weapon(std::string_view id, std::string_view name, std::string_view desc, std::string_view mode,
                           std::string_view school, double damage, double cooldown, double range,
                           std::string_view effect, std::string_view colour,
                           std::initializer_list<WeaponExtra> further, std::string_view icon_file = {}) {
    WeaponRow out{.id = id,
                  .name = name,
                  .desc = desc,
                  .mode = mode,
                  .school = school,
                  .damage = damage,
                  .cooldown = cooldown,
                  .range = range,
                  .effect = effect,
                  .colour = colour,
                  .icon_file = icon_file};
    for (const WeaponExtra& extra : further) out.extras.at(out.extra_count++) = extra;
    return out;
}

// Whether the rows' ids run `prefix`_NN from `first` on, one apart.
constexpr bool numbered_from(std::span<const WeaponRow> rows, std::string_view prefix, int first) {
    int number = first;
    for (const WeaponRow& row : rows) {
        const std::string_view id = row.id;
        if (id.size() != prefix.size() + 3 || id.substr(0, prefix.size()) != prefix || id[prefix.size()] != '_') {
            return false;
        }
        if (id[prefix.size() + 1] - '0' != number / 10 || id[prefix.size() + 2] - '0' != number % 10) return false;
        ++number;
    }
    return true;
}

// The item picture: "Icons/InGame/<folder>/" + the name in lower case, apostrophes removed, every other run of
// non-letters one underscore, + ".png".
std::string icon_path(std::string_view folder, std::string_view name);
// At most three decimals, no trailing zeros or point.
std::string number_text(double value);

// A row: `name`, `icon` (from the name unless `icon_file` is given), `desc`, then the columns in their order.
engine::Dictionary row(Kind kind, std::string_view name, std::string_view desc,
                       std::initializer_list<engine::Dictionary::Entry> columns, std::string_view icon_file = {});
// The weapon row as a record: `name`, `icon`, `desc`, `mode`, `class`, `damage`, `cooldown`, `range`, `effect`,
// the further columns in their order (the shot counts, pierce and frame counts whole numbers), then `color`.
engine::Dictionary record(const WeaponRow& row);
// The weapon row of the joined tables; null for an id that is no weapon.
const WeaponRow* find_weapon(std::string_view id);
// The weapon's picture, the record's `icon`; "" for a row without a name.
std::string icon_of(const WeaponRow& weapon);
// The weapon's colour, the record's `color`; white for a row without one.
engine::Color colour_of(const WeaponRow& weapon);
// An upgrade step: its values and `text`, the values worded ("+20% damage, -15% cooldown") unless `text` is given.
engine::Dictionary step(Kind kind, std::initializer_list<engine::Dictionary::Entry> values, std::string_view text = {});
// A trinket's level-5 ability step.
engine::Dictionary ability(double every, std::string_view ability_id, std::string_view text);
// Step number → step.
engine::Dictionary steps(std::initializer_list<std::pair<int64_t, engine::Dictionary>> by_level);

// An item's row of the joined tables and its upgrade steps by step number.
struct Entry {
    const engine::Dictionary* row = nullptr;
    std::array<const engine::Dictionary*, 6> steps{};
};
// Null for an id that is not an item of that kind.
const Entry* entry(Kind kind, std::string_view id);

}  // namespace item_rows
