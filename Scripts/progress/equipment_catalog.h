#pragma once
// The set equipment: fifteen items in five sets of three (a blade, a mail, a charm), owned at tiers 0 to 4.
// An owned piece is named everywhere by its equipment key, the item id and the tier joined by a colon ("%s:%d").

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/geometry.h"

namespace equipment_catalog {

struct EquipmentItem {
    std::string_view id;
    std::string_view name;
    std::string_view slot;  // "weapon", "armor" or "trinket"
    std::string_view set;
    std::string_view icon;  // packaged resource path
};

struct EquipmentSet {
    std::string_view id;
    std::string_view name;
    // "2 pieces: ..." and "3 pieces: ..." joined by a line break.
    std::string_view description;
    // The three-piece effect that combat applies in the run.
    std::string_view effect;
};

inline constexpr int64_t MAX_TIER = 4;

// The order is part of the saved game's meaning: rules that pick an item by index index it (see IDS).
inline constexpr std::array<EquipmentItem, 15> ITEMS = {{
    {"storm_blade", "Stormbrand", "weapon", "storm", "Hero/directional/gear-storm-icon.png"},
    {"storm_mail", "Stormcloak", "armor", "storm", "Hero/directional/cape-storm-icon.png"},
    {"storm_charm", "Sky Sigil", "trinket", "storm", "Hero/directional/badge-storm-icon.png"},
    {"ember_blade", "Cinder Edge", "weapon", "ember", "Hero/directional/gear-ember-icon.png"},
    {"ember_mail", "Emberfall Cape", "armor", "ember", "Hero/directional/cape-ember-icon.png"},
    {"ember_charm", "Flameheart", "trinket", "ember", "Hero/directional/badge-ember-icon.png"},
    {"frost_blade", "Winterfang", "weapon", "frost", "Hero/directional/gear-frost-icon.png"},
    {"frost_mail", "Frostmantle", "armor", "frost", "Hero/directional/cape-frost-icon.png"},
    {"frost_charm", "Icebound Seal", "trinket", "frost", "Hero/directional/badge-frost-icon.png"},
    {"briar_blade", "Thornfang", "weapon", "briar", "Hero/directional/gear-briar-icon.png"},
    {"briar_mail", "Wildwood Cape", "armor", "briar", "Hero/directional/cape-briar-icon.png"},
    {"briar_charm", "Rootbound Sigil", "trinket", "briar", "Hero/directional/badge-briar-icon.png"},
    {"dawn_blade", "Daybreak Edge", "weapon", "dawn", "Hero/directional/gear-dawn-icon.png"},
    {"dawn_mail", "Dawnmantle", "armor", "dawn", "Hero/directional/cape-dawn-icon.png"},
    {"dawn_charm", "Aurora Signet", "trinket", "dawn", "Hero/directional/badge-dawn-icon.png"},
}};

inline constexpr std::array<std::string_view, ITEMS.size()> IDS = [] {
    std::array<std::string_view, ITEMS.size()> ids{};
    std::transform(ITEMS.begin(), ITEMS.end(), ids.begin(), [](const EquipmentItem& item) { return item.id; });
    return ids;
}();

// The storm, ember and frost items: the first daily-shop rotation's pool.
inline constexpr std::array<std::string_view, 9> LEGACY_IDS = [] {
    std::array<std::string_view, 9> ids{};
    std::copy_n(IDS.begin(), ids.size(), ids.begin());
    return ids;
}();

inline constexpr std::array<EquipmentSet, 5> SETS = {{
    {"storm", "Storm", "2 pieces: +3% speed\n3 pieces: Chain lightning", "zap"},
    {"ember", "Ember", "2 pieces: +0.5% lifesteal\n3 pieces: Burn", "burn"},
    {"frost", "Frost", "2 pieces: +2% damage reduction\n3 pieces: Chill", "chill"},
    {"briar", "Briar", "2 pieces: +0.4% max HP/s\n3 pieces: Bleeding hits, retaliate for 5% max HP", "bleed"},
    {"dawn", "Dawn", "2 pieces: +2% critical chance\n3 pieces: Radiant splash, 4% max HP shield every 8s", "radiance"},
}};

inline constexpr std::array<std::string_view, 5> TIER_NAMES = {"COMMON", "UNCOMMON", "RARE", "EPIC", "LEGENDARY"};
// The same names as texts show them inside sentences.
inline constexpr std::array<std::string_view, 5> TIER_TITLES = {"Common", "Uncommon", "Rare", "Epic", "Legendary"};
inline constexpr std::array<engine::Color, 5> TIER_COLORS = {
    engine::Color::from_rgba8(0xaa, 0xa9, 0xa4), engine::Color::from_rgba8(0x6b, 0xd6, 0x85),
    engine::Color::from_rgba8(0x70, 0xaa, 0xff), engine::Color::from_rgba8(0xcc, 0x8a, 0xff),
    engine::Color::from_rgba8(0xff, 0xd6, 0x6b)};

// The hero level needed to wear a piece, by tier.
inline constexpr std::array<int64_t, 5> EQUIP_LEVEL_REQUIREMENTS = {1, 5, 10, 15, 20};

// Null for an id that is not a set item.
const EquipmentItem* item(std::string_view id);
const EquipmentSet* set(std::string_view id);
inline bool is_item(std::string_view id) { return item(id) != nullptr; }

// 1, with an error logged, for a tier outside 0..4.
int64_t equip_level_requirement(int64_t tier);

struct KeyParts {
    const EquipmentItem* item;
    int64_t tier;
};

// "%s:%d".
std::string key(std::string_view id, int64_t tier);
// The parts of a valid equipment key: a catalogue item id, one colon and a tier digit 0..4. Nothing for any other
// text.
std::optional<KeyParts> parse_key(std::string_view key);

}  // namespace equipment_catalog
