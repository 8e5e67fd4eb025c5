/*
 * Reads, checks and changes the champion part of the save. Apart from grant, which checks just
 * what it needs, the operations work on a record that validated has passed, so they can rely on
 * known, unrepeated ids. Readers look at the shared save, while select, buy and buy_all edit a
 * loaded copy and save it as their last step. claim_milestone and grant edit the caller's copy
 * without saving it, so that remains the caller's task.
 */
#include "Scripts/progress/champion_progress.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/champion_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace champion_progress {

using result_record::Result;

namespace {

namespace CATALOG = champion_catalog;
namespace KEYS = reward_keys;

constexpr std::string_view SECTION = "champions";
constexpr std::string_view FIRST_CHAMPION = "rat";
constexpr std::string_view DATA_KEPT = " Your champion data was kept.";
constexpr std::string_view LOAD_FAILURE = "Champions could not be loaded. Please retry.";

// The checked contents of the section. grant works on the ConfigFile and not on this record, so
// ownership must be asked before granting.
struct Champions {
    engine::Array owned;
    std::string selected;
    std::string testing;
    engine::Array milestones;
    int64_t purchase_week;

    bool owns(std::string_view id) const { return owned.has(engine::Variant(id)); }
};

struct Loaded {
    engine::ConfigFile copy;
    Champions champions;
};

// The log gets the bare text. The player also reads that the data was kept, which holds because
// each use returns before anything is saved.
Result invalid(std::string_view text) {
    engine::log_error(std::string(text));
    return Result::failure(std::string(text) + std::string(DATA_KEPT));
}

// find gives the first match, so a later copy answers with a smaller index: in rat, otto, rat the
// entry at 2 is found at 0.
bool repeated(const engine::Array& list, size_t index) { return list.find(list[index]) != static_cast<int64_t>(index); }

bool is_milestone(const engine::Variant& value) {
    return value.is_int() && std::find(CATALOG::MILESTONES.begin(), CATALOG::MILESTONES.end(), value.as_int()) !=
                                 CATALOG::MILESTONES.end();
}

// Checks types before contents, since the code below converts without asking. One bad entry
// refuses the whole section instead of being dropped, so an operation never saves over data it
// could not make sense of. Missing keys are no error: a new save owns and has selected rat, with
// no milestones paid and week -1.
std::variant<Champions, Result> validated(const engine::ConfigFile& copy) {
    const engine::Variant owned = copy.get_value(SECTION, "owned", engine::Array{FIRST_CHAMPION});
    const engine::Variant selected = copy.get_value(SECTION, "selected", FIRST_CHAMPION);
    const engine::Variant milestones = copy.get_value(SECTION, "milestones", engine::Array{});
    const engine::Variant purchase_week = copy.get_value(SECTION, "purchase_week", -1);
#if MK_DEV_TOOLS
    const engine::Variant testing = copy.get_value(SECTION, "test_selected", "");
#else
    // Trying a champion is a development tool: a player's build neither honours nor judges a stored test.
    const engine::Variant testing = "";
#endif
    if (!owned.is_array() || !selected.is_string() || !milestones.is_array() || !purchase_week.is_int() ||
        !testing.is_string()) {
        return invalid("Invalid saved champion data.");
    }
    const engine::Array& owned_ids = owned.as_array();
    if (!owned_ids.has(FIRST_CHAMPION) || !owned_ids.has(selected)) return invalid("Invalid saved champion selection.");
    for (size_t i = 0; i < owned_ids.size(); ++i) {
        const engine::Variant& id = owned_ids[i];
        if (!id.is_string() || CATALOG::find(id.as_string()) == nullptr || repeated(owned_ids, i)) {
            return invalid("Invalid saved champion ownership.");
        }
    }
    const engine::Array& paid = milestones.as_array();
    for (size_t i = 0; i < paid.size(); ++i) {
        if (!is_milestone(paid[i]) || repeated(paid, i)) return invalid("Invalid saved champion milestone.");
    }
    if (!testing.as_string().empty() && CATALOG::find(testing.as_string()) == nullptr) {
        return invalid("Invalid saved test champion.");
    }
    return Champions{owned_ids, selected.as_string(), testing.as_string(), paid, purchase_week.as_int()};
}

std::variant<Loaded, Result> load(std::string_view load_failure) {
    std::optional<engine::ConfigFile> copy = equipment_progress::read();
    // The caller's text is used only when the save cannot be read; a bad section brings its own
    // message.
    if (!copy) return Result::failure(load_failure);
    auto checked = validated(*copy);
    if (auto* failure = std::get_if<Result>(&checked)) return *failure;
    return Loaded{std::move(*copy), std::get<Champions>(std::move(checked))};
}

// The stored champions for a reader that only looks, without copying the save.
std::variant<Champions, Result> look() {
    const std::shared_ptr<const engine::ConfigFile> save = equipment_progress::read_shared();
    if (!save) return Result::failure(LOAD_FAILURE);
    return validated(*save);
}

ChampionState state_record(const Champions& champions) {
    ChampionState record = Result::success();
    record.owned = champions.owned;
    record.selected = champions.selected;
    record.testing = champions.testing;
    record.milestones = champions.milestones;
    record.purchase_week = champions.purchase_week;
    return record;
}

int64_t stored_crystals(const engine::ConfigFile& copy) {
    return save_values::read(copy, save_keys::CRYSTALS);
}

std::string not_enough_crystals(int64_t price) {
    return engine::format("Not enough crystals. Need %lld.", static_cast<long long>(price));
}

}  // namespace

ChampionState state() {
    const auto looked = look();
    if (const auto* failure = std::get_if<Result>(&looked)) return *failure;
    return state_record(std::get<Champions>(looked));
}

ChampionState _state(const engine::ConfigFile& copy) {
    auto checked = validated(copy);
    if (auto* failure = std::get_if<Result>(&checked)) return *failure;
    return state_record(std::get<Champions>(checked));
}

// A running test outranks the selection. When the save cannot be read or fails its check, rat is
// the answer, so callers have no failure to handle.
std::string active_id() {
    const auto looked = look();
    const Champions* current = std::get_if<Champions>(&looked);
    if (current == nullptr) return std::string(FIRST_CHAMPION);
    const Champions& champions = *current;
    return champions.testing.empty() ? champions.selected : champions.testing;
}

// Finds the nearest unpaid milestone at or ahead of the given stage. Stage 10-1 is index 46: 40
// lies behind, so 90 is next, with hedgey, 44 remaining and the label 18-5. The dictionary is
// empty when none is left or the save cannot be used.
engine::Dictionary next_milestone(int64_t run, int64_t area) {
    const auto looked = look();
    const Champions* current = std::get_if<Champions>(&looked);
    if (current == nullptr) return {};
    const Champions& champions = *current;
    const int64_t index = campaign_rules::ordinal(run, area);
    for (size_t slot = 0; slot < CATALOG::MILESTONES.size(); ++slot) {
        const int64_t milestone = CATALOG::MILESTONES[slot];
        // Milestones ascend, so the first one that passes is the nearest. Standing exactly on one
        // is allowed and gives a remaining count of 0.
        if (milestone < index || champions.milestones.has(milestone)) continue;
        const std::string_view id = CATALOG::NEW_IDS[slot];
        return {{"id", id},
                {"index", milestone},
                {"remaining", milestone - index},
                {"owned", champions.owns(id)},
                {"stage_label", CATALOG::milestone_label(milestone)}};
    }
    return {};
}

Result select(std::string_view id, bool testing) {
    const CATALOG::ChampionRow* champion = CATALOG::find(id);
    if (champion == nullptr) return invalid("Unknown champion.");
#if !MK_DEV_TOOLS
    if (testing) return Result::failure("Champion testing is not part of this build.");
#endif
    auto loaded = load(LOAD_FAILURE);
    if (auto* failure = std::get_if<Result>(&loaded)) return *failure;
    auto& [copy, champions] = std::get<Loaded>(loaded);
    // A test may use a champion that is not owned, because it leaves the stored selection and
    // ownership as they are.
    if (!testing && !champions.owns(id)) return Result::failure("Unlock this champion before selecting it.");
#if MK_DEV_TOOLS
    // A normal selection writes an empty id, which ends a test; otherwise active_id would go on
    // answering with the tested champion.
    copy.set_value(SECTION, "test_selected", testing ? id : std::string_view());
#endif
    if (!testing) copy.set_value(SECTION, "selected", id);
    const std::string name(champion->name);
    return equipment_progress::save(
        copy, testing ? "Testing " + name + " until you change characters. Ownership and rewards are unchanged."
                      : name + " selected. Passive applies next run.");
}

// Adds the id and queues its reward, taking no payment. A refusal comes before the first write, so
// the copy is then unchanged.
bool grant(engine::ConfigFile& copy, std::string_view id) {
    const engine::Variant stored = copy.get_value(SECTION, "owned", engine::Array{FIRST_CHAMPION});
    if (CATALOG::find(id) == nullptr || !stored.is_array() || stored.as_array().has(id)) {
        // A second copy in `owned` would make every champion operation refuse the save.
        engine::log_error("Champion grant refused: " + std::string(id) + " is unknown or already owned.");
        return false;
    }
    engine::Array owned = stored.as_array();
    owned.push_back(id);
    copy.set_value(SECTION, "owned", owned);
    save_values::queue_reward(copy, {{"kind", "champion"}, {"id", id}});
    return true;
}

// Pays the milestone at exactly this stage: 8-5 is index 40, the first slot, and pays brog. A
// stage without a milestone and one already paid both give a success with no id filled in, so
// calling again on the same copy pays nothing. A failed check returns before the copy is touched.
MilestoneClaim claim_milestone(engine::ConfigFile& copy, int64_t run, int64_t area) {
    auto checked = validated(copy);
    if (auto* failure = std::get_if<Result>(&checked)) return *failure;
    Champions& champions = std::get<Champions>(checked);
    MilestoneClaim answer = Result::success();
    const int64_t index = campaign_rules::ordinal(run, area);
    const auto slot = std::find(CATALOG::MILESTONES.begin(), CATALOG::MILESTONES.end(), index);
    if (slot == CATALOG::MILESTONES.end() || champions.milestones.has(index)) {
        return answer;
    }
    const std::string_view id = CATALOG::NEW_IDS[static_cast<size_t>(slot - CATALOG::MILESTONES.begin())];
    const bool duplicate = champions.owns(id);
    // A champion bought earlier cannot be granted again, so crystals are paid in its place.
    if (duplicate) {
        save_values::write(copy, save_keys::CRYSTALS, stored_crystals(copy) + DUPLICATE_GEMS);
        meta_progress::summary_add(copy, KEYS::CRYSTALS, static_cast<double>(DUPLICATE_GEMS));
        save_values::queue_reward(copy, {{"kind", "champion_duplicate"}, {"id", id}, {"crystals", DUPLICATE_GEMS}});
    } else {
        // The result can be ignored: validated has passed the owned list, and the champion is
        // known not to be in it.
        grant(copy, id);
        meta_progress::summary_add(copy, KEYS::champion(id), 1.0);
    }
    // Recorded in both cases; without this the same stage would pay again on the next claim.
    champions.milestones.push_back(index);
    copy.set_value(SECTION, "milestones", champions.milestones);
    answer.id = id;
    answer.duplicate = duplicate;
    return answer;
}

ChampionShop shop_offers() {
    const auto looked = look();
    if (const auto* failure = std::get_if<Result>(&looked)) return *failure;
    const Champions& champions = std::get<Champions>(looked);
    ChampionShop answer = Result::success();
    // Owned champions stay in the list, marked as such. rat is marked in every answer, since a
    // record without it fails the check.
    for (const std::string_view id : CATALOG::IDS) {
        answer.offers.push_back({std::string(id), PRICE, champions.owns(id)});
    }
    return answer;
}

Result buy(std::string_view id) {
    const CATALOG::ChampionRow* champion = CATALOG::find(id);
    if (champion == nullptr) return invalid("Unknown champion.");
    auto loaded = load("Champion purchase could not be loaded.");
    if (auto* failure = std::get_if<Result>(&loaded)) return *failure;
    auto& [copy, champions] = std::get<Loaded>(loaded);
    if (champions.owns(id)) return Result::failure("You already own this champion.");
    const int64_t balance = stored_crystals(copy);
    // A balance equal to the price is enough and leaves 0.
    if (balance < PRICE) return Result::failure(not_enough_crystals(PRICE));
    // Payment and champion go into the same copy and one save call carries both, so a failure
    // before it costs the player nothing.
    save_values::write(copy, save_keys::CRYSTALS, balance - PRICE);
    grant(copy, id);
    return equipment_progress::save(copy, std::string(champion->name) + " unlocked! Choose your champion in Stats.");
}

Result buy_all() {
    auto loaded = load("Champion purchase could not be loaded.");
    if (auto* failure = std::get_if<Result>(&loaded)) return *failure;
    auto& [copy, champions] = std::get<Loaded>(loaded);
    std::vector<std::string_view> missing;
    for (const std::string_view id : CATALOG::IDS) {
        if (!champions.owns(id)) missing.push_back(id);
    }
    if (missing.empty()) return Result::failure("You already own every champion.");
    const int64_t balance = stored_crystals(copy);
    // The price is the same however many champions are missing; it does not shrink with those
    // already owned.
    if (balance < ALL_PRICE) return Result::failure(not_enough_crystals(ALL_PRICE));
    save_values::write(copy, save_keys::CRYSTALS, balance - ALL_PRICE);
    // One reward is queued for each missing champion, in shop order, and a single save follows.
    for (const std::string_view id : missing) grant(copy, id);
    return equipment_progress::save(copy, "All champions unlocked! Choose your champion in Stats.");
}

}  // namespace champion_progress
