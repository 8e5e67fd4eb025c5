// equipment_progress: gear and collection bonuses, pure functions over an equipment state.

#include <algorithm>
#include <map>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/strings.h"

namespace equipment_progress {

namespace {

using engine::Dictionary;
using engine::Variant;

// Turns worn gear and collected items into a record of stat bonuses and into the texts that
// describe them. bonuses() starts from a zeroed record, lets worn_pieces() add each counted item's
// own bonuses while it counts pieces per set, then adds the collection and set bonuses. The same
// piece counts decide the lines of active_set_bonus_text(), and completed_collection_sets() feeds
// both the defense bonus and the collection text. The equipment state is read and left unchanged,
// so results depend on the state passed in and the catalogue.
constexpr std::array<std::string_view, 10> STATS = {"hp",   "damage", "defense", "speed", "lifesteal",
                                                    "crit", "dodge",  "regen",   "ward",  "thorns"};

Dictionary zero_bonuses() {
    Dictionary record;
    for (const std::string_view stat : STATS) record.set(stat, 0.0);
    return record;
}

void add(Dictionary& record, std::string_view stat, double amount) {
    // Reads the old amount before writing, so repeated calls for one stat stack instead of
    // replacing each other.
    record.set(stat, record.get(stat).as_real() + amount);
}

// The trinket stat and its share per power step, by set.
struct TrinketStat {
    std::string_view set;
    std::string_view stat;
    double per_power;
};
// per_power is multiplied by tier + 1: a storm trinket of tier 2 gives 0.01 × 3 = 0.03 crit. Two
// sets share crit, so rows are found by set, and a set without a row gives its trinket no bonus.
constexpr std::array<TrinketStat, 5> TRINKET_STATS = {{{"storm", "crit", 0.01},
                                                       {"ember", "lifesteal", 0.004},
                                                       {"frost", "dodge", 0.008},
                                                       {"briar", "regen", 0.0015},
                                                       {"dawn", "crit", 0.008}}};

struct TwoPieceBonus {
    std::string_view set;
    std::string_view stat;
    double amount;
};
constexpr std::array<TwoPieceBonus, 5> TWO_PIECE_BONUSES = {{{"storm", "speed", 0.03},
                                                             {"ember", "lifesteal", 0.005},
                                                             {"frost", "defense", 1.0},
                                                             {"briar", "regen", 0.004},
                                                             {"dawn", "crit", 0.02}}};

// Worn pieces per set: a slot counts when its key is valid and still owned.
std::map<std::string_view, int64_t> worn_pieces(const EquipmentState& equipment_state,
                                                Dictionary* bonuses = nullptr) {
    std::map<std::string_view, int64_t> pieces;
    const Dictionary& inventory = equipment_state.inventory;
    const Dictionary& equipped = equipment_state.equipped;
    for (const std::string_view slot : SLOTS) {
        const Variant key = equipped.get(slot);
        const std::optional<CATALOG::KeyParts> parts = CATALOG::parse_key(key.as_string());
        if (!parts || save_values::whole_value(inventory.get(key), 0) <= 0) continue;
        // The entry appears with the first counted piece, so a set with none is absent and callers
        // must treat a failed find as zero.
        ++pieces[parts->item->set];
        // Without a record only the counts are wanted. With one, the item's bonuses are added
        // after the same check, so an unowned or invalid key gives neither a count nor a stat.
        if (bonuses == nullptr) continue;
        for (const auto& [stat, amount] : item_bonuses(key.as_string()))
            add(*bonuses, stat.as_string(), amount.as_real());
    }
    return pieces;
}

// Distinct catalogue items in the state's collection.
int64_t discovered_items(const EquipmentState& equipment_state) {
    const engine::Array& discovered = equipment_state.discovered;
    // Counts catalogue ids found in the list, not the list's length, so duplicates and unknown ids
    // in a save add nothing.
    return std::count_if(CATALOG::IDS.begin(), CATALOG::IDS.end(),
                         [&discovered](std::string_view id) { return discovered.has(id); });
}

// The description line of a set without its "N pieces: " prefix (line 0 for two pieces, 1 for three).
std::string description_line(const CATALOG::EquipmentSet& set, size_t line) {
    const std::vector<std::string> lines = engine::split(set.description, "\n");
    const std::string& text = lines[line];
    return text.substr(text.find(": ") + 2);
}

}  // namespace

// Gives the bonuses of one copy, chosen by the item's slot. The record holds each stat in STATS
// even when the key cannot be parsed; then they are all zero.
Dictionary item_bonuses(std::string_view key) {
    Dictionary record = zero_bonuses();
    const std::optional<CATALOG::KeyParts> parts = CATALOG::parse_key(key);
    if (!parts) return record;
    // Tiers count from 0, so power is one higher: a tier 2 weapon gets 0.03 × 3 = 0.09 damage.
    const auto power = static_cast<double>(parts->tier + 1);
    const bool common = parts->tier == 0;
    const std::string_view slot = parts->item->slot;
    if (slot == "weapon") {
        add(record, "damage", 0.03 * power);
    } else if (slot == "armor") {
        // Tier 0 armor has small fixed values outside the scale. Health goes from 0.01 at tier 0
        // to 0.08 × 2 = 0.16 at tier 1, and defense from 0.1 to 1.0.
        add(record, "hp", common ? 0.01 : 0.08 * power);
        add(record, "defense", common ? 0.1 : 0.5 * power);
    } else {
        for (const TrinketStat& trinket : TRINKET_STATS) {
            if (trinket.set == parts->item->set) add(record, trinket.stat, trinket.per_power * power);
        }
    }
    return record;
}

Dictionary bonuses(const EquipmentState& equipment_state) {
    Dictionary record = zero_bonuses();
    // Also fills the record with the worn items' bonuses, so the zeroed record has to exist before
    // this call.
    const std::map<std::string_view, int64_t> pieces = worn_pieces(equipment_state, &record);
    const auto discovered = static_cast<double>(discovered_items(equipment_state));
    // Ten discovered items give 0.2 health here and 0.02 damage on the next line.
    // collection_bonus_text() repeats these factors as percentages, so change them together.
    add(record, "hp", 0.02 * discovered);
    add(record, "damage", 0.002 * discovered);
    add(record, "defense", 0.5 * static_cast<double>(completed_collection_sets(equipment_state)));
    // Written even when no set is complete, so a reader finds an empty text instead of a missing
    // entry.
    record.set("effect", "");
    for (const TwoPieceBonus& bonus : TWO_PIECE_BONUSES) {
        const auto found = pieces.find(bonus.set);
        // The test is "at least two", so a third piece keeps the two-piece bonus.
        if (found != pieces.end() && found->second >= 2) add(record, bonus.stat, bonus.amount);
    }
    for (const auto& [set_id, name] : SET_NAMES) {
        const auto found = pieces.find(set_id);
        if (found == pieces.end() || found->second != 3) continue;
        record.set("effect", CATALOG::set(set_id)->effect);
        // Set outright instead of added: no item or two-piece bonus above gives thorns or ward, so
        // nothing is lost by replacing the zero.
        if (set_id == "briar") record.set("thorns", 0.05);
        if (set_id == "dawn") record.set("ward", 0.04);
    }
    return record;
}

// Looks at the collection by item id, so neither the tier nor whether a copy is still worn
// matters.
int64_t completed_collection_sets(const EquipmentState& equipment_state) {
    const engine::Array& discovered = equipment_state.discovered;
    int64_t complete = 0;
    for (const auto& set_name : SET_NAMES) {
        const std::string_view set_id = set_name.first;
        const auto owned = std::count_if(
            CATALOG::ITEMS.begin(), CATALOG::ITEMS.end(),
            [&, &set_id = set_id](const CATALOG::EquipmentItem& item) {
                return item.set == set_id && discovered.has(item.id);
            });
        // Rests on each set having exactly three catalogue items; a set with a different number
        // needs another test here.
        if (owned == 3) ++complete;
    }
    return complete;
}

std::string collection_bonus_text(const EquipmentState& equipment_state) {
    const int64_t discovered = discovered_items(equipment_state);
    // Five discovered items read "+10% health   +1.0% damage".
    std::string text = engine::format("+%lld%% health   +%.1f%% damage", static_cast<long long>(2 * discovered),
                                      0.2 * static_cast<double>(discovered));
    if (const int64_t complete = completed_collection_sets(equipment_state); complete > 0) {
        text += engine::format("\n+%lld%% damage reduction", static_cast<long long>(complete));
    }
    return text;
}

std::string active_set_bonus_text(const EquipmentState& equipment_state) {
    const std::map<std::string_view, int64_t> pieces = worn_pieces(equipment_state);
    std::vector<std::string> lines;
    // Walking the catalogue's list puts the lines in its order, not in the sorted order of the
    // map.
    for (const CATALOG::EquipmentSet& set : CATALOG::SETS) {
        const auto found = pieces.find(set.id);
        const int64_t count = found == pieces.end() ? 0 : found->second;
        if (count >= 2) lines.push_back(description_line(set, 0));
        // Three pieces list both lines, matching bonuses(), where the two-piece bonus stays
        // active.
        if (count >= 3) lines.push_back(description_line(set, 1));
    }
    return engine::join(lines, "\n");
}

}  // namespace equipment_progress
