#include "Scripts/combat/item_rows.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>

#include "Scripts/combat/content_expansion.h"
#include "Scripts/run/node_2d.h"

namespace item_rows {

namespace {

std::string signed_number(double value) { return (value >= 0 ? "+" : "") + number_text(value); }
std::string percent(double value) { return signed_number(value * 100.0) + "%"; }
std::string count(double value, std::string_view one, std::string_view many) {
    return signed_number(value) + " " + std::string(std::fabs(value) == 1.0 ? one : many);
}

std::string weapon_phrase(WeaponBoost boost, double value) {
    switch (boost) {
        case WeaponBoost::Damage:
            return percent(value) + " damage";
        case WeaponBoost::Crit:
            return percent(value) + " critical chance";
        case WeaponBoost::Cooldown:
            return percent(-value) + " cooldown";
        case WeaponBoost::Ammo:
            return count(value, "shot", "shots");
        case WeaponBoost::Area:
            return percent(value) + " reach";
        case WeaponBoost::Size:
            return percent(value) + " area";
        case WeaponBoost::Width:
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
        case WeaponBoost::Double:
            return "Strikes twice";
        case WeaponBoost::Drain:
            return "Drains life from foes";
        case WeaponBoost::Explode:
            return "Explodes on impact";
        case WeaponBoost::CanCrit:
            return "Can land critical hits";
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

std::string armor_phrase(std::string_view key, double value) {
    if (key == "defense") return signed_number(value) + " defense";
    if (key == "hp") return percent(value) + " max HP";
    if (key == "speed") return percent(value) + " move speed";
    if (key == "reduction") return percent(value) + " damage reduction";
    if (key == "regen") return percent(value) + " max HP regen per second";
    if (key == "thorns") return percent(value) + " max HP thorns";
    if (key == "thorn_area") return percent(value) + " thorn area";
    if (key == "dodge") return percent(value) + " dodge";
    if (key == "aura") return percent(value) + " aura damage";
    if (key == "aura_area") return percent(value) + " aura area";
    if (key == "kill_shield") return percent(value) + " max HP shield every 10 kills";
    if (key == "pulse_area") return percent(value) + " pulse area";
    if (key == "pulse_rate") return percent(-value) + " pulse interval";
    if (key == "wave_area") return percent(value) + " wave area";
    if (key == "lightning") return percent(value) + " lightning damage";
    if (key == "lifesteal") return percent(value) + " lifesteal";
    if (key == "gilded_rate") return "Defense from kills grows twice as fast";
    if (key == "execute_guard") return percent(value) + " reduction below 35% HP";
    if (key == "boss_guard") return percent(value) + " reduction against bosses";
    if (key == "boss_damage") return percent(value) + " weapon damage to bosses";
    if (key == "kill_heal") return percent(value) + " max HP healed per kill";
    if (key == "cooldown") return percent(-value) + " weapon cooldown";
    if (key == "ward") return percent(value) + " max HP ward";
    if (key == "ward_cap") return percent(value) + " ward cap";
    return std::string(key);
}

std::string trinket_phrase(std::string_view key, double value) {
    for (const auto& [stat, label] : HeroNode::TRINKET_STAT_LABELS) {
        if (stat == key) return HeroNode::trinket_stat_value_text(key, value) + " " + std::string(label);
    }
    return std::string(key);
}

enum class ColumnValue { Number, Whole, Word };

// By `WeaponColumn`: the record's key of each further column and what its value is.
constexpr std::array<std::pair<std::string_view, ColumnValue>, 13> WEAPON_COLUMNS = {{
    {"knockback", ColumnValue::Number},
    {"half_arc", ColumnValue::Number},
    {"ammo", ColumnValue::Whole},
    {"speed", ColumnValue::Number},
    {"art", ColumnValue::Word},
    {"projectile", ColumnValue::Word},
    {"projectile_frames", ColumnValue::Whole},
    {"size", ColumnValue::Number},
    {"duration", ColumnValue::Number},
    {"tick", ColumnValue::Number},
    {"width", ColumnValue::Number},
    {"pierce", ColumnValue::Whole},
    {"crit", ColumnValue::Number},
}};
static_assert(WEAPON_COLUMNS.size() == static_cast<size_t>(WeaponColumn::Crit) + 1);

// By `ArmorColumn`: the record's key of each column.
constexpr std::array<std::string_view, 22> ARMOR_COLUMNS = {
    "defense",    "speed",     "reduction", "thorns",    "reflect",     "regen",
    "dodge",      "phase",     "aura",      "hp",        "kill_shield", "pulse",
    "lightning",  "wave",      "lifesteal", "desperate", "gilded",      "execute_guard",
    "boss_guard", "kill_heal", "cooldown",  "ward",
};
static_assert(ARMOR_COLUMNS.size() == static_cast<size_t>(ArmorColumn::Ward) + 1);

// By `TrinketColumn`: the record's key of each column and whether it is a switch.
constexpr std::array<std::pair<std::string_view, bool>, 21> TRINKET_COLUMNS = {{
    {"area", false},         {"ammo", false},          {"exp", false},    {"reach", false},
    {"cooldown", false},     {"speed", false},         {"crit", false},   {"tome", true},
    {"luck", false},         {"lifesteal", false},     {"berserk", true}, {"pull", true},
    {"fire_damage", false},  {"ice_damage", false},    {"regen", false},  {"magic_damage", false},
    {"melee_damage", false}, {"ranged_damage", false}, {"dodge", false},  {"boss_damage", false},
    {"execute", false},
}};
static_assert(TRINKET_COLUMNS.size() == static_cast<size_t>(TrinketColumn::Execute) + 1);

// The halves are numbered on from `prefix`01 without a gap, so the number is the place.
template <typename Row>
const Row* numbered(std::string_view id, std::string_view prefix, std::span<const Row> base,
                    std::span<const Row> expansion) {
    if (id.size() != prefix.size() + 2 || !id.starts_with(prefix)) return nullptr;
    const char tens = id[prefix.size()];
    const char ones = id[prefix.size() + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return nullptr;
    size_t place = static_cast<size_t>((tens - '0') * 10 + (ones - '0'));
    if (place == 0) return nullptr;
    --place;
    for (const std::span<const Row> half : {base, expansion}) {
        if (place < half.size()) return &half[place];
        place -= half.size();
    }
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

std::string icon_of(Kind kind, std::string_view name, std::string_view icon_file) {
    const std::string folder = folder_of(kind);
    if (icon_file.empty()) return icon_path(folder, name);
    return "Icons/InGame/" + folder + "/" + std::string(icon_file) + ".png";
}

}  // namespace

std::string icon_path(std::string_view folder, std::string_view name) {
    std::string file;
    bool gap = false;
    for (const char c : name) {
        if (c == '\'') continue;
        if (std::isalpha(static_cast<unsigned char>(c))) {
            if (gap) file += '_';
            gap = false;
            file += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            gap = true;
        }
    }
    if (gap) file += '_';
    return "Icons/InGame/" + std::string(folder) + "/" + file + ".png";
}

std::string number_text(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string out(text);
    out.erase(out.find_last_not_of('0') + 1);
    if (!out.empty() && out.back() == '.') out.pop_back();
    if (out == "-0") out = "0";
    return out;
}

engine::Dictionary row(Kind kind, std::string_view name, std::string_view desc,
                       std::initializer_list<engine::Dictionary::Entry> columns, std::string_view icon_file) {
    engine::Dictionary out{{"name", name}};
    out.set("icon", icon_of(kind, name, icon_file));
    out.set("desc", desc);
    for (const auto& [key, value] : columns) out.set(key, value);
    return out;
}

engine::Dictionary record(const WeaponRow& weapon) {
    engine::Dictionary out = row(Kind::Weapon, weapon.name, weapon.desc,
                                 {{"mode", weapon.mode},
                                  {"class", weapon.school},
                                  {"damage", weapon.damage},
                                  {"cooldown", weapon.cooldown},
                                  {"range", weapon.range},
                                  {"effect", weapon.effect}},
                                 weapon.icon_file);
    for (const WeaponExtra& extra : weapon.further()) {
        const auto& [key, value] = WEAPON_COLUMNS[static_cast<size_t>(extra.column)];
        switch (value) {
            case ColumnValue::Number:
                out.set(key, extra.number);
                break;
            case ColumnValue::Whole:
                out.set(key, static_cast<int64_t>(extra.number));
                break;
            case ColumnValue::Word:
                out.set(key, extra.word);
                break;
        }
    }
    out.set("color", colour_of(weapon));
    return out;
}

engine::Dictionary record(const ArmorRow& armor) {
    engine::Dictionary out = row(Kind::Armor, armor.name, armor.desc, {});
    for (const ItemValue<ArmorColumn>& value : armor.columns()) {
        out.set(ARMOR_COLUMNS[static_cast<size_t>(value.column)], value.number);
    }
    return out;
}

engine::Dictionary record(const TrinketRow& trinket) {
    engine::Dictionary out = row(Kind::Trinket, trinket.name, trinket.desc, {});
    for (const ItemValue<TrinketColumn>& value : trinket.columns()) {
        const auto& [key, is_switch] = TRINKET_COLUMNS[static_cast<size_t>(value.column)];
        if (is_switch) {
            out.set(key, value.number != 0.0);
        } else {
            out.set(key, value.number);
        }
    }
    return out;
}

const WeaponRow* find_weapon(std::string_view id) {
    return numbered(id, "wep_", HeroNode::BASE_WEAPONS(), content_expansion::WEAPONS());
}

const ArmorRow* find_armor(std::string_view id) {
    return numbered(id, "armor_", HeroNode::BASE_ARMORS(), content_expansion::ARMORS());
}

const TrinketRow* find_trinket(std::string_view id) {
    return numbered(id, "trinket_", HeroNode::BASE_TRINKETS(), content_expansion::TRINKETS());
}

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

const WeaponUpgrades* find_weapon_upgrades(std::string_view id) {
    return numbered(id, "wep_", HeroNode::BASE_WEAPON_UPGRADES(), content_expansion::WEAPON_UPGRADES());
}

std::string text_of(const WeaponStep& step) {
    if (!step.text.empty()) return std::string(step.text);
    std::string worded;
    for (const ItemValue<WeaponBoost>& boost : step.columns()) {
        worded += (worded.empty() ? "" : ", ") + weapon_phrase(boost.column, boost.number);
    }
    return worded;
}

std::string icon_of(const WeaponRow& weapon) {
    return weapon.name.empty() ? std::string() : icon_of(Kind::Weapon, weapon.name, weapon.icon_file);
}

engine::Color colour_of(const WeaponRow& weapon) {
    return weapon.colour.empty() ? engine::Color(1, 1, 1, 1) : engine::Color::hex(weapon.colour);
}

engine::Dictionary step(Kind kind, std::initializer_list<engine::Dictionary::Entry> values, std::string_view text) {
    engine::Dictionary out;
    std::string worded;
    for (const auto& [key, value] : values) {
        out.set(key, value);
        const double number = value.is_bool() ? (value.as_bool() ? 1.0 : 0.0) : value.as_real();
        const std::string& name = key.as_string();
        const std::string phrase = kind == Kind::Armor ? armor_phrase(name, number) : trinket_phrase(name, number);
        worded += (worded.empty() ? "" : ", ") + phrase;
    }
    out.set("text", text.empty() ? worded : std::string(text));
    return out;
}

engine::Dictionary ability(double every, std::string_view ability_id, std::string_view text) {
    return engine::Dictionary{{"every", every}, {"ability", ability_id}, {"text", text}};
}

engine::Dictionary steps(std::initializer_list<std::pair<int64_t, engine::Dictionary>> by_level) {
    engine::Dictionary out;
    for (const auto& [level, entry] : by_level) out.set(level, entry);
    return out;
}

// Found once: the tables never change after they are built.
const Entry* entry(Kind kind, std::string_view id) {
    struct Indexed {
        Kind kind;
        Entry entry;
    };
    static const std::map<std::string, Indexed, std::less<>> index = [] {
        std::map<std::string, Indexed, std::less<>> entries;
        const struct {
            Kind kind;
            const engine::Dictionary* upgrades;
        } kinds[] = {{Kind::Armor, &HeroNode::ARMOR_UPGRADES()}, {Kind::Trinket, &HeroNode::TRINKET_UPGRADES()}};
        for (const auto& [of_kind, upgrades] : kinds) {
            for (const auto& [key, steps_of] : *upgrades) {
                Indexed& indexed = entries[key.as_string()];
                indexed.kind = of_kind;
                for (const auto& [number, record] : steps_of.as_dictionary()) {
                    const int64_t step_number = number.as_int();
                    if (step_number >= 0 && step_number < static_cast<int64_t>(indexed.entry.steps.size())) {
                        indexed.entry.steps[static_cast<size_t>(step_number)] = &record.as_dictionary();
                    }
                }
            }
        }
        return entries;
    }();
    const auto found = index.find(id);
    return found == index.end() || found->second.kind != kind ? nullptr : &found->second.entry;
}

}  // namespace item_rows
