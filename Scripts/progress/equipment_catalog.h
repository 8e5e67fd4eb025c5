#pragma once
// Set equipment ids. The order is part of the saved game's meaning: rules that pick an item by index index this
// list. (Names, sets and icons come with the rest of the catalogue.)

#include <algorithm>
#include <array>
#include <string_view>

namespace equipment_catalog {

inline constexpr std::array<std::string_view, 15> IDS = {
    "storm_blade", "storm_mail",  "storm_charm", "ember_blade", "ember_mail",
    "ember_charm", "frost_blade", "frost_mail",  "frost_charm", "briar_blade",
    "briar_mail",  "briar_charm", "dawn_blade",  "dawn_mail",   "dawn_charm",
};

inline bool is_item(std::string_view id) { return std::find(IDS.begin(), IDS.end(), id) != IDS.end(); }

}  // namespace equipment_catalog
