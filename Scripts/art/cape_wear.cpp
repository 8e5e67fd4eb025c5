/*
 * Turns the key in the equipment's armour slot, such as "storm_mail:2", into a cape set, a tier
 * and the art paths built from both. variant takes the part before the colon and menu_tier the
 * number after it, each asking for the equipment state on its own through armor_key. The path
 * builders combine the two with the hero's art name. Errors never leave these queries: they end as
 * an empty set or tier 0.
 */
#include "Scripts/art/cape_wear.h"

#include <charconv>
#include <optional>
#include <vector>

#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace cape_wear {

namespace {

namespace EQUIPMENT = equipment_progress;

// An empty result means no match, which callers can test for because no table here maps to an
// empty name. The view points into a constant table, so it outlives the call.
std::string_view lookup(const auto& table, std::string_view key) {
    for (const auto& [from, to] : table) {
        if (from == key) return to;
    }
    return {};
}

// The armour slot's key, or nullopt when the equipment cannot be read.
std::optional<std::string> armor_key() {
    const EQUIPMENT::EquipmentState state = EQUIPMENT::state();
    if (!state.ok) return std::nullopt;
    const engine::Variant key = state.equipped.get("armor", "");
    // An unset slot becomes an empty string, which menu_tier takes quietly as tier 0, while
    // nullopt makes it log an error.
    return key.is_string() ? key.as_string() : key.is_nil() ? std::string() : key.to_string();
}

std::optional<int64_t> whole_number(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits, with at most a leading minus: "2x" stops before the end and
    // is refused, as is a number too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string set_or_ember() {
    const std::string set = variant();
    return set.empty() ? "ember" : set;
}

std::string frame_path(std::string_view id, int index, const char* kind) {
    const std::string folder = engine::format("%.*s/%s", static_cast<int>(BAKED.size()), BAKED.data(),
                                              set_or_ember().c_str());
    const std::string_view name = lookup(HEROES, id);
    // Files count from 1 while index counts from 0: rat's run frame 0 with "storm_mail:2" gives
    // "Capes/baked/storm/tiers/2/scamp_run_1.png". The lengths are passed because a string_view
    // need not end in a null.
    return engine::format("%s/tiers/%d/%.*s_%s_%d.png", folder.c_str(), menu_tier(), static_cast<int>(name.size()),
                          name.data(), kind, index + 1);
}

}  // namespace

bool supported(std::string_view id) { return !lookup(HEROES, id).empty(); }

std::string variant() {
    const std::optional<std::string> key = armor_key();
    if (!key) return {};
    // Without a colon find gives npos and substr keeps the whole key, so a bare item id still
    // finds its set.
    const std::string_view item = std::string_view(*key).substr(0, key->find(':'));
    return std::string(lookup(ITEMS, item));
}

bool worn(std::string_view id) { return supported(id) && !variant().empty(); }

int menu_tier() {
    const std::optional<std::string> key = armor_key();
    if (!key) {
        engine::log_error("Could not read equipped cape tier.");
        return 0;
    }
    if (key->empty()) return 0;
    const std::vector<std::string> parts = engine::split(*key, ":");
    const std::optional<int64_t> tier = parts.size() == 2 ? whole_number(parts[1]) : std::nullopt;
    if (!tier) {
        engine::log_error("Invalid equipped cape key: " + *key);
        return 0;
    }
    // The range is checked on the 64-bit value, before the cast to int could cut a huge number
    // down to a valid-looking tier.
    if (*tier < 0 || *tier >= static_cast<int64_t>(equipment_catalog::TIER_NAMES.size())) {
        engine::log_error("Invalid equipped cape tier: " + *key);
        return 0;
    }
    return static_cast<int>(*tier);
}

std::string run_path(std::string_view id, int index) { return frame_path(id, index, "run"); }

std::string idle_path(std::string_view id, int index) { return frame_path(id, index, "idle"); }

std::string menu_atlas(std::string_view id) {
    const std::string_view name = lookup(HEROES, id);
    return engine::format("%.*s/%s/%d/%.*s.png", static_cast<int>(MENU_SWAY.size()), MENU_SWAY.data(),
                          set_or_ember().c_str(), menu_tier(), static_cast<int>(name.size()), name.data());
}

std::string signature() { return engine::format("%s:%d", variant().c_str(), menu_tier()); }

std::string menu_signature() { return signature(); }

std::string icon_path(std::string_view item) {
    const std::string_view set = lookup(ITEMS, item);
    if (set.empty()) return {};
    return engine::format("Hero/directional/cape-%.*s-icon.png", static_cast<int>(set.size()), set.data());
}

result_record::Result admin_grant() {
    std::optional<engine::ConfigFile> save = EQUIPMENT::read();
    if (!save) return result_record::Result::failure("Could not load progress. Nothing changed.");
    // Every grant works on the one loaded save, and a failed one returns before EQUIPMENT::save is
    // reached.
    for (const auto& [item, set] : ITEMS) {
        if (!EQUIPMENT::grant(*save, item, 0)) return result_record::Result::failure("Could not load progress. Nothing changed.");
    }
    return EQUIPMENT::save(*save, "All 5 capes added to your inventory.");
}

}  // namespace cape_wear
