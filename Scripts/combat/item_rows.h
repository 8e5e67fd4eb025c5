#pragma once
// The run-item rows and upgrade steps and their builders, shared by both halves of the run-item tables.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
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

// The columns an armour row may have.
enum class ArmorColumn {
    Defense,
    Speed,
    Reduction,
    Thorns,
    Reflect,
    Regen,
    Dodge,
    Phase,
    Aura,
    Hp,
    KillShield,
    Pulse,
    Lightning,
    Wave,
    Lifesteal,
    Desperate,
    Gilded,
    ExecuteGuard,
    BossGuard,
    KillHeal,
    Cooldown,
    Ward
};

// The columns a trinket row may have; `Tome`, `Berserk` and `Pull` are switches.
enum class TrinketColumn {
    Area,
    Ammo,
    Exp,
    Reach,
    Cooldown,
    Speed,
    Crit,
    Tome,
    Luck,
    Lifesteal,
    Berserk,
    Pull,
    FireDamage,
    IceDamage,
    Regen,
    MagicDamage,
    MeleeDamage,
    RangedDamage,
    Dodge,
    BossDamage,
    Execute
};

template <typename Column>
struct ItemValue {
    Column column{};
    double number = 0.0;  // a switch that is on counts 1
};

// Up to `N` values in their order, each of a column.
template <typename Column, size_t N>
struct ItemValues {
    std::array<ItemValue<Column>, N> values{};
    size_t value_count = 0;

    constexpr ItemValues(std::initializer_list<ItemValue<Column>> given) {
        for (const ItemValue<Column>& value : given) values.at(value_count++) = value;
    }

    constexpr std::span<const ItemValue<Column>> columns() const { return {values.data(), value_count}; }
    constexpr const ItemValue<Column>* find(Column column) const {
        for (const ItemValue<Column>& value : columns()) {
            if (value.column == column) return &value;
        }
        return nullptr;
    }
    constexpr bool has(Column column) const { return find(column) != nullptr; }
    constexpr double number(Column column) const {
        const ItemValue<Column>* value = find(column);
        return value ? value->number : 0.0;
    }
};

// An armour or trinket row: its name, text and columns in their order.
template <typename Column>
struct ItemRow : ItemValues<Column, 4> {
    std::string_view id{};
    std::string_view name{};
    std::string_view desc{};

    constexpr ItemRow(std::string_view of_id, std::string_view of_name, std::string_view of_desc,
                      std::initializer_list<ItemValue<Column>> columns)
        : ItemValues<Column, 4>(columns), id(of_id), name(of_name), desc(of_desc) {}
};

using ArmorRow = ItemRow<ArmorColumn>;
using TrinketRow = ItemRow<TrinketColumn>;

// What a weapon's upgrade step adds.
enum class WeaponBoost {
    Damage,
    Crit,
    Cooldown,
    Ammo,
    Area,
    Size,
    Width,
    Knock,
    Speed,
    Pierce,
    Duration,
    Strikes,
    Lashes,
    Double,
    Drain,
    Explode,
    CanCrit,
    Spin,
    Slashes,
    Evolve,
    Split,
    Tipblast,
    Cluster
};

// An upgrade step: its boosts in their order and its own text, if it has one.
template <typename Boost>
struct UpgradeStep : ItemValues<Boost, 2> {
    std::string_view text{};

    constexpr UpgradeStep(std::initializer_list<ItemValue<Boost>> boosts, std::string_view own_text = {})
        : ItemValues<Boost, 2>(boosts), text(own_text) {}
};

// An item's upgrade steps 2 to 5.
template <typename Step>
struct Upgrades {
    std::string_view id{};
    std::array<Step, 4> steps;

    static constexpr int64_t FIRST_STEP = 2;

    // The step of that number; null for none.
    constexpr const Step* at(int64_t number) const {
        const int64_t place = number - FIRST_STEP;
        return place < 0 || place >= static_cast<int64_t>(steps.size()) ? nullptr : &steps[static_cast<size_t>(place)];
    }
    // The boost summed over the steps up to that number.
    template <typename Boost>
    constexpr double reached(int64_t number, Boost boost) const {
        double sum = 0.0;
        for (size_t place = 0; place < steps.size() && static_cast<int64_t>(place) + FIRST_STEP <= number; ++place) {
            sum += steps[place].number(boost);
        }
        return sum;
    }
};

using WeaponStep = UpgradeStep<WeaponBoost>;
using WeaponUpgrades = Upgrades<WeaponStep>;

// What an armour's upgrade step adds.
enum class ArmorBoost {
    Defense,
    Reduction,
    Hp,
    Block,
    Thorns,
    ThornArea,
    Reflect,
    ThornBleed,
    Regen,
    SecondWind,
    Dodge,
    Speed,
    PhaseRate,
    DodgeBurst,
    Aura,
    AuraArea,
    AuraBurn,
    KillShield,
    ShieldFury,
    PulseArea,
    PulseRate,
    PulseFreeze,
    WaveArea,
    Lightning,
    WaveStrike,
    Lifesteal,
    KillHealLow,
    GildedRate,
    Tribute,
    ExecuteGuard,
    LastStand,
    BossGuard,
    BossDamage,
    BossChill,
    KillHeal,
    Feast,
    Cooldown,
    Surge,
    StrideDamage,
    DodgeHaste,
    Ward,
    WardCap,
    WardBurst,
    ThornsStun,
    Overgrowth
};

using ArmorStep = UpgradeStep<ArmorBoost>;
using ArmorUpgrades = Upgrades<ArmorStep>;

// What a trinket's step 3 adds.
using TrinketStep = ItemValues<TrinketColumn, 3>;

// A trinket's level-5 ability, cast every `every` seconds.
struct TrinketAbility {
    double every = 0.0;
    std::string_view id{};
    std::string_view text{};
};

// A trinket's upgrade steps: values at step 3, an ability at step 5.
struct TrinketUpgrades {
    std::string_view id{};
    TrinketStep boosts;
    TrinketAbility ability;

    static constexpr int64_t BOOST_STEP = 3;
    static constexpr int64_t ABILITY_STEP = 5;
};

// Whether the rows' ids run `prefix`_NN from `first` on, one apart.
template <typename Rows>
constexpr bool numbered_from(const Rows& rows, std::string_view prefix, int first) {
    int number = first;
    for (const auto& row : rows) {
        const std::string_view id = row.id;
        if (id.size() != prefix.size() + 3 || id.substr(0, prefix.size()) != prefix || id[prefix.size()] != '_') {
            return false;
        }
        if (id[prefix.size() + 1] - '0' != number / 10 || id[prefix.size() + 2] - '0' != number % 10) return false;
        ++number;
    }
    return true;
}

// A weapon's attack sound.
struct WeaponSound {
    std::string_view id{};
    std::string_view sound{};
};

// A row of any of the three tables, as what lists or shows items of every kind reads it.
struct ItemEntry {
    Kind kind = Kind::Weapon;
    std::string_view id{};
    std::string_view name{};
    std::string_view desc{};
    std::string icon;
};

// The row of that id; null for none.
template <typename Row>
const Row* find_row(std::span<const Row> rows, std::string_view id) {
    for (const Row& row : rows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

// The item picture: "Icons/InGame/<folder>/" + the name in lower case, apostrophes removed, every other run of
// non-letters one underscore, + ".png".
std::string icon_path(std::string_view folder, std::string_view name);
// At most three decimals, no trailing zeros or point.
std::string number_text(double value);

// The key a column is named by in labels and the string-keyed sums.
std::string_view key_of(WeaponColumn column);
std::string_view key_of(ArmorColumn column);
std::string_view key_of(TrinketColumn column);
// Whether the column holds a word (the art, the projectile), not a number.
bool is_word(WeaponColumn column);
// Whether the column is a switch, on or off.
bool is_switch(TrinketColumn column);
// The row of the joined tables; null for an id that is no item of that kind.
const WeaponRow* find_weapon(std::string_view id);
const ArmorRow* find_armor(std::string_view id);
const TrinketRow* find_trinket(std::string_view id);
// The column of a key; none for a key that is no column.
std::optional<ArmorColumn> armor_column(std::string_view key);
std::optional<TrinketColumn> trinket_column(std::string_view key);
// The item's picture; "" for a weapon row without a name.
std::string icon_of(const WeaponRow& weapon);
std::string icon_of(const ArmorRow& armor);
std::string icon_of(const TrinketRow& trinket);
// The weapon's colour; white for a row without one.
engine::Color colour_of(const WeaponRow& weapon);
// A weapon's upgrades of the joined tables; null for an id that is no weapon.
const WeaponUpgrades* find_weapon_upgrades(std::string_view id);
// The step's own text, or its boosts worded ("+20% damage, -15% cooldown").
std::string text_of(const WeaponStep& step);
// An armour's or trinket's upgrades of the joined tables; null for an id that is no such item.
const ArmorUpgrades* find_armor_upgrades(std::string_view id);
const TrinketUpgrades* find_trinket_upgrades(std::string_view id);
// The trinket whose level-5 ability it is; null for none.
const TrinketUpgrades* find_trinket_ability(std::string_view ability);
// The boost of an armour key; none for a key that is no boost.
std::optional<ArmorBoost> armor_boost(std::string_view key);
// The step's own text, or its values worded ("+10% dodge").
std::string text_of(const ArmorStep& step);
std::string text_of(const TrinketStep& step);

// The short names both halves of the tables are written in.
namespace table_words {
using C = WeaponColumn;
using B = WeaponBoost;
using AC = ArmorColumn;
using TC = TrinketColumn;
using AB = ArmorBoost;
using item_rows::ArmorRow;
using item_rows::ArmorStep;
using item_rows::ArmorUpgrades;
using item_rows::TrinketRow;
using item_rows::TrinketStep;
using item_rows::TrinketUpgrades;
using item_rows::weapon;
using item_rows::WeaponStep;
using item_rows::WeaponUpgrades;
}  // namespace table_words

}  // namespace item_rows
