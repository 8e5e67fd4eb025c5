/*
 * Finds the rows of weapons, armor and trinkets by id, and turns their values into the words,
 * keys, icon paths and colours that describe them. An id's two digits pick a place in the base
 * table or, past its end, in the expansion table. The text of an upgrade step is its own wording
 * if it has one, otherwise a list of phrases built value by value. The key tables are indexed by
 * enum value, so their order has to follow the enums in both directions of lookup. Nothing here
 * keeps state between calls.
 */
#include "Scripts/combat/item_rows.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "Scripts/combat/content_expansion.h"
#include "Scripts/combat/run_item_tables.h"

namespace item_rows {

namespace {

// Only the plus is added here; a minus comes from number_text. Zero reads "+0".
std::string signed_number(double value) { return (value >= 0 ? "+" : "") + number_text(value); }
// Takes a fraction: 0.15 becomes "+15%".
std::string percent(double value) { return signed_number(value * 100.0) + "%"; }
// The singular goes by size, not sign: -1 gives "-1 shot" and 2 gives "+2 shots".
std::string count(double value, std::string_view one, std::string_view many) {
    return signed_number(value) + " " + std::string(std::fabs(value) == 1.0 ? one : many);
}

// Words one weapon boost. The switch has no default, so a compiler that checks enum switches can
// point out a boost added without a phrase.
std::string weapon_phrase(WeaponBoost boost, double value) {
    switch (boost) {
        case WeaponBoost::Damage:
            return percent(value) + " damage";
        case WeaponBoost::Crit:
            return percent(value) + " critical chance";
        case WeaponBoost::Cooldown:
            // The boost is stored as a positive reduction, the way _weapon_cooldown subtracts it,
            // so the sign is flipped for display: 0.1 reads "-10% cooldown".
            return percent(-value) + " cooldown";
        case WeaponBoost::Ammo:
            return count(value, "shot", "shots");
        // The names and the words differ: Area lengthens a weapon's reach and is worded so, while
        // Size below is the one shown as area.
        case WeaponBoost::Area:
            return percent(value) + " reach";
        case WeaponBoost::Size:
            return percent(value) + " area";
        case WeaponBoost::Width:
            // A flat amount, unlike the fractions around it, so it is not shown as a percentage.
            return signed_number(value) + " width";
        case WeaponBoost::Knock:
            return percent(value) + " knockback";
        case WeaponBoost::Speed:
            return percent(value) + " speed";
        case WeaponBoost::Pierce:
            return count(value, "pierce", "pierce");
        case WeaponBoost::Duration:
            return percent(value) + " duration";
        case WeaponBoost::Strikes:
            return count(value, "strike", "strikes");
        case WeaponBoost::Lashes:
            return count(value, "lash", "lashes");
        // From here on the value is ignored: these boosts read the same whatever number they
        // carry.
        case WeaponBoost::Double:
            return "Strikes twice";
        case WeaponBoost::Drain:
            return "Drains life from foes";
        case WeaponBoost::Explode:
            return "Explodes on impact";
        case WeaponBoost::CanCrit:
            return "Can land critical hits";
        // These return a bare word instead of a phrase. A step with its own text never gets here,
        // because text_of takes that text first.
        case WeaponBoost::Spin:
            return "spin";
        case WeaponBoost::Slashes:
            return "slashes";
        case WeaponBoost::Evolve:
            return "evolve";
        case WeaponBoost::Split:
            return "split";
        case WeaponBoost::Tipblast:
            return "tipblast";
        case WeaponBoost::Cluster:
            return "cluster";
    }
    return {};
}

// By `ArmorBoost`: the key of each boost.
constexpr std::array<std::string_view, 45> ARMOR_BOOSTS = {
    "defense",
    "reduction",
    "hp",
    "block",
    "thorns",
    "thorn_area",
    "reflect",
    "thorn_bleed",
    "regen",
    "second_wind",
    "dodge",
    "speed",
    "phase_rate",
    "dodge_burst",
    "aura",
    "aura_area",
    "aura_burn",
    "kill_shield",
    "shield_fury",
    "pulse_area",
    "pulse_rate",
    "pulse_freeze",
    "wave_area",
    "lightning",
    "wave_strike",
    "lifesteal",
    "kill_heal_low",
    "gilded_rate",
    "tribute",
    "execute_guard",
    "last_stand",
    "boss_guard",
    "boss_damage",
    "boss_chill",
    "kill_heal",
    "feast",
    "cooldown",
    "surge",
    "stride_damage",
    "dodge_haste",
    "ward",
    "ward_cap",
    "ward_burst",
    "thorns_stun",
    "overgrowth",
};
// Ties the array's length to the last enum entry. It cannot see two keys swapped, and a swap would
// make armor_boost and the fallback of armor_phrase answer with the wrong boost. A boost added
// after Overgrowth must be named here too.
static_assert(ARMOR_BOOSTS.size() == static_cast<size_t>(ArmorBoost::Overgrowth) + 1);

// Words one armor boost. Most values are fractions shown as percentages; defense is a flat number.
std::string armor_phrase(ArmorBoost boost, double value) {
    switch (boost) {
        case ArmorBoost::Defense:
            return signed_number(value) + " defense";
        case ArmorBoost::Reduction:
            return percent(value) + " damage reduction";
        case ArmorBoost::Hp:
            return percent(value) + " max HP";
        case ArmorBoost::Thorns:
            return percent(value) + " max HP thorns";
        case ArmorBoost::ThornArea:
            return percent(value) + " thorn area";
        case ArmorBoost::Regen:
            return percent(value) + " max HP regen per second";
        case ArmorBoost::Dodge:
            return percent(value) + " dodge";
        case ArmorBoost::Speed:
            return percent(value) + " move speed";
        case ArmorBoost::Aura:
            return percent(value) + " aura damage";
        case ArmorBoost::AuraArea:
            return percent(value) + " aura area";
        case ArmorBoost::KillShield:
            // The ten kills are fixed words, not taken from the value, so they must be kept in
            // step by hand with the rule they describe. The same holds for the 35% of
            // ExecuteGuard.
            return percent(value) + " max HP shield every 10 kills";
        case ArmorBoost::PulseArea:
            return percent(value) + " pulse area";
        case ArmorBoost::PulseRate:
            // Stored as a positive rate and shown as a shorter interval, hence the flipped sign:
            // 0.2 reads "-20% pulse interval". The weapon cooldown further down does the same.
            return percent(-value) + " pulse interval";
        case ArmorBoost::WaveArea:
            return percent(value) + " wave area";
        case ArmorBoost::Lightning:
            return percent(value) + " lightning damage";
        case ArmorBoost::Lifesteal:
            return percent(value) + " lifesteal";
        case ArmorBoost::GildedRate:
            // A plain sentence; the value does not appear in it.
            return "Defense from kills grows twice as fast";
        case ArmorBoost::ExecuteGuard:
            return percent(value) + " reduction below 35% HP";
        case ArmorBoost::BossGuard:
            return percent(value) + " reduction against bosses";
        case ArmorBoost::BossDamage:
            return percent(value) + " weapon damage to bosses";
        case ArmorBoost::KillHeal:
            return percent(value) + " max HP healed per kill";
        case ArmorBoost::Cooldown:
            return percent(-value) + " weapon cooldown";
        case ArmorBoost::Ward:
            return percent(value) + " max HP ward";
        case ArmorBoost::WardCap:
            return percent(value) + " ward cap";
        // These boosts have no phrase and fall through to their bare key. They are listed one by
        // one instead of under a default, so a new boost is not silently swallowed.
        case ArmorBoost::Block:
        case ArmorBoost::Reflect:
        case ArmorBoost::ThornBleed:
        case ArmorBoost::SecondWind:
        case ArmorBoost::PhaseRate:
        case ArmorBoost::DodgeBurst:
        case ArmorBoost::AuraBurn:
        case ArmorBoost::ShieldFury:
        case ArmorBoost::PulseFreeze:
        case ArmorBoost::WaveStrike:
        case ArmorBoost::KillHealLow:
        case ArmorBoost::Tribute:
        case ArmorBoost::LastStand:
        case ArmorBoost::BossChill:
        case ArmorBoost::Feast:
        case ArmorBoost::Surge:
        case ArmorBoost::StrideDamage:
        case ArmorBoost::DodgeHaste:
        case ArmorBoost::WardBurst:
        case ArmorBoost::ThornsStun:
        case ArmorBoost::Overgrowth:
            break;
    }
    return std::string(ARMOR_BOOSTS[static_cast<size_t>(boost)]);
}

// By `WeaponColumn`: the key of each further column and whether it holds a word.
constexpr std::array<std::pair<std::string_view, bool>, 13> WEAPON_COLUMNS = {{
    {"knockback", false},
    {"half_arc", false},
    {"ammo", false},
    {"speed", false},
    {"art", true},
    {"projectile", true},
    {"projectile_frames", false},
    {"size", false},
    {"duration", false},
    {"tick", false},
    {"width", false},
    {"pierce", false},
    {"crit", false},
}};
// Checks the length only. The order must match WeaponColumn by hand, because key_of and is_word
// index straight into the table.
static_assert(WEAPON_COLUMNS.size() == static_cast<size_t>(WeaponColumn::Crit) + 1);

// By `ArmorColumn`: the key of each column.
constexpr std::array<std::string_view, 22> ARMOR_COLUMNS = {
    "defense",    "speed",     "reduction", "thorns",    "reflect",     "regen",
    "dodge",      "phase",     "aura",      "hp",        "kill_shield", "pulse",
    "lightning",  "wave",      "lifesteal", "desperate", "gilded",      "execute_guard",
    "boss_guard", "kill_heal", "cooldown",  "ward",
};
static_assert(ARMOR_COLUMNS.size() == static_cast<size_t>(ArmorColumn::Ward) + 1);

// By `TrinketColumn`: the key of each column and whether it is a switch.
constexpr std::array<std::pair<std::string_view, bool>, 21> TRINKET_COLUMNS = {{
    {"area", false},         {"ammo", false},          {"exp", false},    {"reach", false},
    {"cooldown", false},     {"speed", false},         {"crit", false},   {"tome", true},
    {"luck", false},         {"lifesteal", false},     {"berserk", true}, {"pull", true},
    {"fire_damage", false},  {"ice_damage", false},    {"regen", false},  {"magic_damage", false},
    {"melee_damage", false}, {"ranged_damage", false}, {"dodge", false},  {"boss_damage", false},
    {"execute", false},
}};
static_assert(TRINKET_COLUMNS.size() == static_cast<size_t>(TrinketColumn::Execute) + 1);

// Takes the first label listed for the column. A column without a label yields only its key, and
// its value is left out.
std::string trinket_phrase(TrinketColumn column, double value) {
    for (const auto& [stat, label] : run_items::TRINKET_STAT_LABELS) {
        if (stat == column) return run_items::trinket_stat_value_text(column, value) + " " + std::string(label);
    }
    return std::string(key_of(column));
}

// The values worded, in their order.
template <typename Column, size_t N>
std::string worded(const ItemValues<Column, N>& values, std::string (*phrase)(Column, double)) {
    // The separator goes in front of each phrase but the first, so a Damage of 0.1 and an Ammo of
    // 1 read "+10% damage, +1 shot". No values give an empty string.
    std::string out;
    for (const ItemValue<Column>& value : values.columns()) {
        out += (out.empty() ? "" : ", ") + phrase(value.column, value.number);
    }
    return out;
}

// The halves are numbered on from `prefix`01 without a gap, so the number is the place.
template <typename Row>
const Row* numbered(std::string_view id, std::string_view prefix, std::span<const Row> base,
                    std::span<const Row> expansion) {
    // The id must be the prefix and exactly two characters: "wep_07" passes, "wep_7" and "wep_007"
    // do not. That limits each kind to 99 numbered rows.
    if (id.size() != prefix.size() + 2 || !id.starts_with(prefix)) return nullptr;
    const char tens = id[prefix.size()];
    const char ones = id[prefix.size() + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return nullptr;
    size_t place = static_cast<size_t>((tens - '0') * 10 + (ones - '0'));
    // Numbering starts at 01. Zero has to leave before the decrement, since an unsigned place
    // would wrap round to a huge number.
    if (place == 0) return nullptr;
    --place;
    // What is left after the base table is the place in the expansion. With a base of 20 rows,
    // number 23 is place 22, misses the base and becomes place 2, the third expansion row. Adding
    // a base row therefore shifts the ids of the expansion rows.
    for (const std::span<const Row> half : {base, expansion}) {
        if (place < half.size()) return &half[place];
        place -= half.size();
    }
    // A number past both tables is an unknown id, not an error.
    return nullptr;
}

std::string folder_of(Kind kind) {
    switch (kind) {
        case Kind::Weapon:
            return "weapons";
        case Kind::Armor:
            return "armor";
        case Kind::Trinket:
            return "trinkets";
    }
    return {};
}

// A given icon file is used as written, with only folder and extension added; without one the file
// name is derived from the item's name.
std::string icon_of(Kind kind, std::string_view name, std::string_view icon_file) {
    const std::string folder = folder_of(kind);
    if (icon_file.empty()) return icon_path(folder, name);
    return "Icons/InGame/" + folder + "/" + std::string(icon_file) + ".png";
}

}  // namespace

// Builds the file name from the letters of the name in lower case. Apostrophes vanish, and a run
// of other characters, digits included, becomes one underscore: "Hunter's Bow +2" gives
// "hunters_bow_.png". Names that differ only in digits therefore share one picture.
std::string icon_path(std::string_view folder, std::string_view name) {
    std::string file;
    bool gap = false;
    for (const char c : name) {
        if (c == '\'') continue;
        // The cast matters: a plain char may be negative, and passing that to isalpha is
        // undefined.
        if (std::isalpha(static_cast<unsigned char>(c))) {
            if (gap) file += '_';
            gap = false;
            file += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            gap = true;
        }
    }
    // A gap is normally written when the next letter arrives, so one at the end of the name needs
    // its underscore here.
    if (gap) file += '_';
    return "Icons/InGame/" + std::string(folder) + "/" + file + ".png";
}

// Writes at most three decimals and drops what is not needed: 1.25 stays "1.25", 100 becomes
// "100".
std::string number_text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string out(text);
    // The format always writes a decimal point for a finite number, so the trimming stops there
    // and never eats the zeros of 100. The point itself goes in the next step.
    out.erase(out.find_last_not_of('0') + 1);
    if (!out.empty() && out.back() == '.') out.pop_back();
    // A small negative such as -0.0004 rounds to "-0.000" and would be left as "-0".
    if (out == "-0") out = "0";
    return out;
}

// Indexes without a bounds check, like the other key_of and is_ functions, so the column must be a
// real enum entry.
std::string_view key_of(WeaponColumn column) { return WEAPON_COLUMNS[static_cast<size_t>(column)].first; }

std::string_view key_of(ArmorColumn column) { return ARMOR_COLUMNS[static_cast<size_t>(column)]; }

std::string_view key_of(TrinketColumn column) { return TRINKET_COLUMNS[static_cast<size_t>(column)].first; }

bool is_word(WeaponColumn column) { return WEAPON_COLUMNS[static_cast<size_t>(column)].second; }

bool is_switch(TrinketColumn column) { return TRINKET_COLUMNS[static_cast<size_t>(column)].second; }

// Null for an id that is malformed or beyond the tables; the pointer leads into the table itself,
// so nothing is copied or to be freed.
const WeaponRow* find_weapon(std::string_view id) {
    return numbered(id, "wep_", run_items::BASE_WEAPONS(), content_expansion::WEAPONS());
}

const ArmorRow* find_armor(std::string_view id) {
    return numbered(id, "armor_", run_items::BASE_ARMORS(), content_expansion::ARMORS());
}

const TrinketRow* find_trinket(std::string_view id) {
    return numbered(id, "trinket_", run_items::BASE_TRINKETS(), content_expansion::TRINKETS());
}

// The reverse of key_of: an exact, case-sensitive match whose position is the enum value. An
// unknown key gives nullopt.
std::optional<ArmorColumn> armor_column(std::string_view key) {
    for (size_t column = 0; column < ARMOR_COLUMNS.size(); ++column) {
        if (ARMOR_COLUMNS[column] == key) return static_cast<ArmorColumn>(column);
    }
    return std::nullopt;
}

std::optional<TrinketColumn> trinket_column(std::string_view key) {
    for (size_t column = 0; column < TRINKET_COLUMNS.size(); ++column) {
        if (TRINKET_COLUMNS[column].first == key) return static_cast<TrinketColumn>(column);
    }
    return std::nullopt;
}

// Upgrades are found by the same number as the weapon's row, so both pairs of tables must keep the
// same order and the same split between base and expansion.
const WeaponUpgrades* find_weapon_upgrades(std::string_view id) {
    return numbered(id, "wep_", run_items::BASE_WEAPON_UPGRADES(), content_expansion::WEAPON_UPGRADES());
}

// Wording written for the step wins over the generated list, and the values are then not shown
// unless that wording mentions them.
std::string text_of(const WeaponStep& step) {
    return step.text.empty() ? worded(step, weapon_phrase) : std::string(step.text);
}

// A weapon without a name gives an empty path, which the caller has to test before loading.
std::string icon_of(const WeaponRow& weapon) {
    return weapon.name.empty() ? std::string() : icon_of(Kind::Weapon, weapon.name, weapon.icon_file);
}

// Armor and trinkets pass no icon file, so renaming one also changes the picture it looks for.
std::string icon_of(const ArmorRow& armor) { return icon_of(Kind::Armor, armor.name, {}); }

std::string icon_of(const TrinketRow& trinket) { return icon_of(Kind::Trinket, trinket.name, {}); }

// A row without a colour is drawn white, which leaves a tinted picture unchanged.
engine::Color colour_of(const WeaponRow& weapon) {
    return weapon.colour.empty() ? engine::Color(1, 1, 1, 1) : engine::Color::hex(weapon.colour);
}

std::string text_of(const ArmorStep& step) {
    return step.text.empty() ? worded(step, armor_phrase) : std::string(step.text);
}

// Trinket steps are worded from their values in every case; there is no written text to prefer as
// with weapons and armor.
std::string text_of(const TrinketStep& step) { return worded(step, trinket_phrase); }

const ArmorUpgrades* find_armor_upgrades(std::string_view id) {
    return numbered(id, "armor_", run_items::BASE_ARMOR_UPGRADES(), content_expansion::ARMOR_UPGRADES());
}

const TrinketUpgrades* find_trinket_upgrades(std::string_view id) {
    return numbered(id, "trinket_", run_items::BASE_TRINKET_UPGRADES(), content_expansion::TRINKET_UPGRADES());
}

// Searches by the ability's id instead of the item number, so it walks the rows, base before
// expansion. If two rows shared an ability id, the first would be returned.
const TrinketUpgrades* find_trinket_ability(std::string_view ability) {
    for (const std::span<const TrinketUpgrades> half :
         {run_items::BASE_TRINKET_UPGRADES(), content_expansion::TRINKET_UPGRADES()}) {
        for (const TrinketUpgrades& upgrades : half) {
            if (upgrades.ability.id == ability) return &upgrades;
        }
    }
    return nullptr;
}

// Turns a key back into its boost through the position in ARMOR_BOOSTS, so it also finds the
// boosts that armor_phrase has no words for.
std::optional<ArmorBoost> armor_boost(std::string_view key) {
    for (size_t boost = 0; boost < ARMOR_BOOSTS.size(); ++boost) {
        if (ARMOR_BOOSTS[boost] == key) return static_cast<ArmorBoost>(boost);
    }
    return std::nullopt;
}

}  // namespace item_rows
