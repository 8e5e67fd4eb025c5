// equipment_progress: the set equipment inventory.

#include <algorithm>
#include <memory>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace equipment_progress {

using result_record::Result;

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;
using engine::Variant;

// Reads and changes the set gear kept in a save: granting, wearing, merging, enhancing and marking
// as seen. An action loads a checked copy, tests ownership or price, changes that copy and saves
// it as its last step, so a refusal ends without saving. The inventory maps a key, made of item id
// and tier, to a number of copies, while a slot stores just the key it wears. merge() and
// enhance() share upgrade(), which spends copies, calls grant() for the next tier and moves the
// slot along. grant() leaves saving to its caller.
constexpr std::string_view LOAD_FAILURE = "Equipment could not be loaded.";

// The first equipment value whose type differs from what the rules write, so that nothing overwrites it unread.
std::optional<std::string> damaged_value(const ConfigFile& copy) {
    const Variant inventory = save_values::value(copy, save_keys::INVENTORY);
    // A missing value is accepted, as in a save without gear; a value that is present with another
    // type counts as damage.
    if (!inventory.is_nil()) {
        if (!inventory.is_dictionary()) return "equipment/inventory";
        for (const auto& [key, copies] : inventory.as_dictionary()) {
            // One bad count is enough to refuse all equipment actions on this save. The key goes
            // into the result so that the log names the entry.
            if (!copies.is_int()) return "equipment/inventory " + key.to_string();
        }
    }
    const Variant equipped = save_values::value(copy, save_keys::EQUIPPED);
    if (!equipped.is_nil()) {
        if (!equipped.is_dictionary()) return "equipment/equipped";
        for (const auto& [slot, key] : equipped.as_dictionary()) {
            if (!key.is_string()) return "equipment/equipped " + slot.to_string();
        }
    }
    // For these two lists just the container is checked, not the type of their entries.
    for (const std::string_view list : {"discovered", "unseen"}) {
        const Variant value = copy.get_value("equipment", list);
        if (!value.is_nil() && !value.is_array()) return "equipment/" + std::string(list);
    }
    return std::nullopt;
}

bool check_values(const ConfigFile& copy) {
    if (const std::optional<std::string> damaged = damaged_value(copy)) {
        engine::log_error("Invalid saved equipment value: " + *damaged);
        return false;
    }
    return true;
}

// The save, refused when its equipment values are damaged.
std::optional<ConfigFile> load_checked() {
    std::optional<ConfigFile> copy = read();
    // A failed read and a damaged save both end as an empty optional, so callers have one failure
    // to handle.
    if (copy && !check_values(*copy)) return std::nullopt;
    return copy;
}

int64_t copies_of(const Dictionary& inventory, std::string_view key) {
    return save_values::whole_value(inventory.get(Variant(key)), 0);
}

bool worn(const Dictionary& equipped, std::string_view key) {
    // Compares whole keys, tier included: wearing an item at tier 1 does not make its tier 0
    // copies count as worn.
    return std::any_of(equipped.begin(), equipped.end(),
                       [key](const Dictionary::Entry& entry) { return entry.second == Variant(key); });
}

// The stored collection and every owned catalogue item not yet in it, in inventory order.
Array full_discovered(const ConfigFile& copy) {
    // Starting from the stored list keeps items whose copies are gone; the inventory can add to
    // the collection but not remove from it.
    Array discovered = save_values::list(copy, save_keys::DISCOVERED);
    for (const auto& [key, copies] : save_values::map(copy, save_keys::INVENTORY)) {
        // add_copies() leaves a spent key in place with a count of 0, so a key's presence alone
        // does not prove ownership.
        if (!key.is_string() || save_values::whole_value(copies, 0) < 1) continue;
        const std::string& text = key.as_string();
        // The id is the text before the first colon. Without a colon, find() returns npos and
        // substr() takes the whole text, which the catalogue test then judges.
        const std::string id = text.substr(0, text.find(':'));
        if (CATALOG::is_item(id) && !discovered.has(id)) discovered.push_back(id);
    }
    return discovered;
}

// A negative change spends copies. The count is not limited here, so the caller must first check
// that enough are in stock.
void add_copies(ConfigFile& copy, std::string_view key, int64_t change) {
    Dictionary inventory = save_values::map(copy, save_keys::INVENTORY);
    inventory.set(key, copies_of(inventory, key) + change);
    save_values::write(copy, save_keys::INVENTORY, inventory);
}

// A slot that wears exactly `old_key` now wears `new_key`.
void follow_upgrade(ConfigFile& copy, std::string_view slot, std::string_view old_key, std::string_view new_key) {
    Dictionary equipped = save_values::map(copy, save_keys::EQUIPPED);
    if (equipped.get(slot) != Variant(old_key)) return;
    equipped.set(slot, new_key);
    save_values::write(copy, save_keys::EQUIPPED, equipped);
}

// The shared end of a merge and an enhance: `used` copies of the key go into one copy of the next tier.
void upgrade(ConfigFile& copy, const CATALOG::KeyParts& parts, std::string_view key, int64_t used) {
    // Stores the collection while the copies about to be spent still count as owned.
    save_values::write(copy, save_keys::DISCOVERED, full_discovered(copy));
    add_copies(copy, key, -used);
    grant(copy, parts.item->id, parts.tier + 1);
    // The slot moves along even when copies of the old key remain: merging 3 of 4 copies of a worn
    // item leaves one old copy, and the slot wears the new tier.
    follow_upgrade(copy, parts.item->slot, key, CATALOG::key(parts.item->id, parts.tier + 1));
}

std::string upgraded_name(const CATALOG::KeyParts& parts) {
    // Indexes one past the current tier, so the tier must be below MAX_TIER; merge() and enhance()
    // refuse the highest tier before they get here.
    return std::string(CATALOG::TIER_NAMES[static_cast<size_t>(parts.tier + 1)]) + " " + std::string(parts.item->name);
}

}  // namespace

// Changes the caller's copy, which must still be saved. The values are checked again here because
// record_combat() passes a copy from read() that has not been through load_checked(). On false,
// this function has changed nothing.
bool grant(ConfigFile& copy, std::string_view id, int64_t tier) {
    if (!check_values(copy)) {
        engine::log_error("Set gear could not be granted: " + CATALOG::key(id, tier));
        return false;
    }
    const std::string key = CATALOG::key(id, tier);
    add_copies(copy, key, 1);

    Array discovered = full_discovered(copy);
    // The copy was added just above, so a catalogue item is normally in the list already; this
    // adds an id that the catalogue test left out.
    if (!discovered.has(id)) discovered.push_back(id);
    save_values::write(copy, save_keys::DISCOVERED, discovered);

    Array unseen = save_values::list(copy, save_keys::UNSEEN);
    // The key is listed once however many copies arrive, while the reveal below is queued on each
    // call.
    if (!unseen.has(key)) unseen.push_back(key);
    save_values::write(copy, save_keys::UNSEEN, unseen);

    save_values::queue_reward(copy, {{"kind", "equipment"}, {"id", id}, {"tier", tier}});
    return true;
}

// Writes nothing back: the discovered list in the answer is worked out from the inventory too and
// can hold items that the stored list lacks.
EquipmentState state(const ConfigFile& copy) {
    if (!check_values(copy)) return Result::failure("Equipment could not be loaded. Please retry.");
    EquipmentState answer = Result::success();
    answer.inventory = save_values::map(copy, save_keys::INVENTORY);
    answer.equipped = save_values::map(copy, save_keys::EQUIPPED);
    answer.discovered = full_discovered(copy);
    answer.unseen = save_values::list(copy, save_keys::UNSEEN);
    return answer;
}

EquipmentState state() {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return Result::failure("Equipment could not be loaded. Please retry.");
    return state(*copy);
}

bool valid_key(std::string_view key) { return CATALOG::parse_key(key).has_value(); }

std::vector<std::string> mergeable_keys(const EquipmentState& equipment_state) {
    std::vector<std::string> keys;
    if (!equipment_state.ok) return keys;
    for (const auto& [key, copies] : equipment_state.inventory) {
        if (!key.is_string()) continue;
        const std::optional<CATALOG::KeyParts> parts = CATALOG::parse_key(key.as_string());
        // The same conditions as in merge(). If one changes without the other, the listed keys
        // would no longer be the ones merge() accepts.
        if (parts && parts->tier < CATALOG::MAX_TIER && save_values::whole_value(copies, 0) >= 3) {
            keys.push_back(key.as_string());
        }
    }
    // Sorted by key text, so the result does not depend on the order in which items entered the
    // inventory.
    std::sort(keys.begin(), keys.end());
    return keys;
}

Result equip(std::string_view key) {
    const std::optional<CATALOG::KeyParts> parts = CATALOG::parse_key(key);
    if (!parts) return Result::failure("Invalid equipment.");
    std::optional<ConfigFile> copy = load_checked();
    if (!copy) return Result::failure(LOAD_FAILURE);
    if (copies_of(save_values::map(*copy, save_keys::INVENTORY), key) < 1) {
        return Result::failure("You do not own this item.");
    }
    Dictionary equipped = save_values::map(*copy, save_keys::EQUIPPED);
    // The slot comes from the item itself, so a key cannot land in a foreign slot. It replaces
    // what was worn there, and the inventory counts stay as they are.
    equipped.set(parts->item->slot, key);
    save_values::write(*copy, save_keys::EQUIPPED, equipped);
    copy->set_value("tutorial", "equipped", true);
    Array unseen = save_values::list(*copy, save_keys::UNSEEN);
    // Putting an item on also counts as having looked at it; the list is written back just when
    // the key was in it.
    if (unseen.erase(key)) save_values::write(*copy, save_keys::UNSEEN, unseen);
    return save(*copy, "Equipment saved. Applies to your next run.");
}

Result unequip(std::string_view slot) {
    if (std::find(SLOTS.begin(), SLOTS.end(), slot) == SLOTS.end()) return Result::failure("Invalid equipment slot.");
    std::optional<ConfigFile> copy = load_checked();
    if (!copy) return Result::failure(LOAD_FAILURE);
    Dictionary equipped = save_values::map(*copy, save_keys::EQUIPPED);
    // Clearing a slot that is already empty is no error: nothing is written to the map, yet the
    // save and its message still follow.
    if (equipped.erase(slot)) save_values::write(*copy, save_keys::EQUIPPED, equipped);
    return save(*copy, "Slot cleared. Applies to your next run.");
}

Result merge(std::string_view key) {
    const std::optional<CATALOG::KeyParts> parts = CATALOG::parse_key(key);
    if (!parts || parts->tier >= CATALOG::MAX_TIER) return Result::failure("This item cannot be merged further.");
    std::optional<ConfigFile> copy = load_checked();
    if (!copy) return Result::failure(LOAD_FAILURE);
    // A worn copy counts among the three, since copies_of() does not look at the slots; upgrade()
    // then moves the slot to the merged item.
    if (copies_of(save_values::map(*copy, save_keys::INVENTORY), key) < 3) {
        return Result::failure("Need three identical copies at the same tier.");
    }
    upgrade(*copy, *parts, key, 3);
    return save(*copy, "Merged into " + upgraded_name(*parts) + "!");
}

// Grows by one share per tier: a tier 0 item costs ENHANCE_STONES_PER_TIER, a tier 2 item three
// times that.
int64_t enhance_cost(int64_t tier) { return ENHANCE_STONES_PER_TIER * (tier + 1); }

Result enhance(std::string_view key) {
    const std::optional<CATALOG::KeyParts> parts = CATALOG::parse_key(key);
    if (!parts || parts->tier >= CATALOG::MAX_TIER) return Result::failure("This item is already at its highest tier.");
    std::optional<ConfigFile> copy = load_checked();
    if (!copy) return Result::failure(LOAD_FAILURE);
    // Enhancing needs a single copy and pays the rest in stones, where merge() needs three copies
    // and no stones.
    if (copies_of(save_values::map(*copy, save_keys::INVENTORY), key) < 1) {
        return Result::failure("You do not own this item.");
    }
    const int64_t cost = enhance_cost(parts->tier);
    const int64_t stones = save_values::read(*copy, save_keys::ENHANCEMENT_STONES);
    if (stones < cost) {
        return Result::failure(engine::format("Need %lld Forge Stones for a %s upgrade. You have %lld.",
                                   static_cast<long long>(cost),
                                   std::string(CATALOG::TIER_TITLES[static_cast<size_t>(parts->tier)]).c_str(),
                                   static_cast<long long>(stones)));
    }
    // The payment goes into the same copy as the upgrade, so one save() call covers both. The
    // check above keeps the balance from going below zero.
    save_values::write(*copy, save_keys::ENHANCEMENT_STONES, stones - cost);
    upgrade(*copy, *parts, key, 1);
    return save(*copy, "Enhanced into " + upgraded_name(*parts) + "!");
}

int64_t available_copies(const EquipmentState& equipment_state, std::string_view key) {
    const int64_t copies = copies_of(equipment_state.inventory, key);
    // A worn key holds back one copy, so 3 copies with one worn leave 2. The max covers a slot
    // that still names a key with no copies left, where 0 - 1 would be negative.
    const int64_t in_use = worn(equipment_state.equipped, key) ? 1 : 0;
    return std::max<int64_t>(0, copies - in_use);
}

Result mark_seen(const std::vector<std::string>& keys) {
    std::optional<ConfigFile> copy = load_checked();
    if (!copy) return Result::failure(LOAD_FAILURE);
    Array unseen = save_values::list(*copy, save_keys::UNSEEN);
    bool removed = false;
    // erase() has to stand before the "or": the other way round, the first hit would short-circuit
    // the test and leave the remaining keys marked.
    for (const std::string& key : keys) removed = unseen.erase(key) || removed;
    // With nothing removed this is a success without a message, and the save is not written.
    if (!removed) return Result::success();
    save_values::write(*copy, save_keys::UNSEEN, unseen);
    return save(*copy, "Equipment inspected.");
}

Result admin_grant_copies(std::string_view id, int64_t tier, int64_t copies) {
#if MK_DEV_TOOLS
    const CATALOG::EquipmentItem* const item = CATALOG::item(id);
    // The counts are powers of three, so they merge without a rest: 27 copies become 9, then 3,
    // then 1. The highest tier is refused because merge() could not raise it.
    if (item == nullptr || tier < 0 || tier >= CATALOG::MAX_TIER || (copies != 3 && copies != 9 && copies != 27)) {
        engine::log_error("Invalid admin forging item request.");
        return Result::failure("Choose an equipment item, Common to Epic, and 3, 9 or 27 copies.");
    }
    std::optional<ConfigFile> copy = load_checked();
    if (!copy) return Result::failure("Test equipment could not load. Nothing changed.");
    // Test copies keep their "new" marks but queue no reveal.
    const Variant queue = save_values::value(*copy, save_keys::PENDING_REWARDS);
    for (int64_t i = 0; i < copies; ++i) grant(*copy, id, tier);
    // Puts back the queue as it was before the loop, which drops the reveals queued by grant() and
    // keeps rewards that were already waiting.
    save_values::write(*copy, save_keys::PENDING_REWARDS, queue);
    if (!meta_progress::save_transaction(*copy, false)) {
        return Result::failure("Could not save test items. Nothing changed. Please retry.");
    }
    return Result::success(engine::format(
        "Added %lld %s %s.\nOpen Stats > Smithing to forge.", static_cast<long long>(copies),
        std::string(CATALOG::TIER_TITLES[static_cast<size_t>(tier)]).c_str(), std::string(item->name).c_str()));
#else
    (void)id;
    (void)tier;
    (void)copies;
    return Result::failure("Admin tools are not part of this build.");
#endif
}

}  // namespace equipment_progress
