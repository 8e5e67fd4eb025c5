#pragma once
// Builders of run-item rows and upgrade steps, shared by the base tables of the hero node and the expansion.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/variant.h"

namespace item_rows {

enum class Kind { Weapon, Armor, Trinket };

// The item picture: "Icons/InGame/<folder>/" + the name in lower case, apostrophes removed, every other run of
// non-letters one underscore, + ".png".
std::string icon_path(std::string_view folder, std::string_view name);
// At most three decimals, no trailing zeros or point.
std::string number_text(double value);

// A row: `name`, `icon` (from the name unless `icon_file` is given), `desc`, then the columns in their order.
engine::Dictionary row(Kind kind, std::string_view name, std::string_view desc,
                       std::initializer_list<engine::Dictionary::Entry> columns, std::string_view icon_file = {});
// A weapon row: the common columns, then the further ones, then `color`.
engine::Dictionary weapon(std::string_view name, std::string_view desc, std::string_view mode, std::string_view school,
                          double damage, double cooldown, double range, std::string_view effect,
                          std::string_view colour, std::initializer_list<engine::Dictionary::Entry> further,
                          std::string_view icon_file = {});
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
