/*
 * Finds set items and sets by scanning small constant tables, and turns an item id and tier into
 * key text and back. The writing side checks nothing, while parsing goes through the item lookup,
 * so a key naming an unknown id can be written but never parses.
 */
#include "Scripts/progress/equipment_catalog.h"

#include "engine/core/log.h"

namespace equipment_catalog {

const EquipmentItem* item(std::string_view id) {
    const auto found =
        std::find_if(ITEMS.begin(), ITEMS.end(), [id](const EquipmentItem& entry) { return entry.id == id; });
    // Points into the constant table, so it stays valid for the whole run and nobody frees it.
    return found == ITEMS.end() ? nullptr : &*found;
}

const EquipmentSet* set(std::string_view id) {
    const auto found =
        std::find_if(SETS.begin(), SETS.end(), [id](const EquipmentSet& entry) { return entry.id == id; });
    return found == SETS.end() ? nullptr : &*found;
}

int64_t equip_level_requirement(int64_t tier) {
    if (tier < 0 || tier > MAX_TIER) {
        engine::log_error("Invalid equipment tier for level requirement");
        return 1;
    }
    return EQUIP_LEVEL_REQUIREMENTS[static_cast<size_t>(tier)];
}

std::string key(std::string_view id, int64_t tier) { return std::string(id) + ":" + std::to_string(tier); }

std::optional<KeyParts> parse_key(std::string_view key) {
    // Splits at the first colon: "storm_blade:3" gives tier text "3", while "storm_blade:3:1"
    // gives "3:1" and fails the one-character test.
    const size_t colon = key.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const EquipmentItem* const found = item(key.substr(0, colon));
    const std::string_view tier = key.substr(colon + 1);
    // Tiers are written as one digit; any other spelling is not a key this game made.
    if (found == nullptr || tier.size() != 1 || tier.front() < '0' || tier.front() > '0' + MAX_TIER) {
        return std::nullopt;
    }
    return KeyParts{found, tier.front() - '0'};
}

}  // namespace equipment_catalog
