/*
 * Finds what a commit gained by comparing the stored save with the copy about to replace it.
 * Separate passes cover plain counters, hero EXP and levels, set gear, and reveals waiting in the
 * pending queue. They feed one LootQueue, which takes off whatever the run summary grew by under
 * the matching key and drops gains that come to nothing. The entries are held in memory until the
 * passes are done, then appended to the saved queue in one write.
 */
#include "Scripts/progress/reward_notices.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"

namespace reward_notices {

namespace {

namespace META = meta_progress;
namespace KEYS = reward_keys;

// Inclusive: border tiers 0 to 4 are accepted.
constexpr int64_t MAX_BORDER_TIER = 4;

// For example, 1.237 becomes 1.24.
double round_to_hundredths(double value) { return std::round(value * 100.0) / 100.0; }

// Where a whole number lives in the save, paired with the name its growth is recorded under. That
// name is an owned string because the ticket names are built at run time.
struct Counter {
    std::string_view section;
    std::string_view key;
    std::string reward_key;
};

// The order here is the order in which counter gains enter the loot queue.
std::vector<Counter> counters() {
    const auto counter = [](const save_keys::Whole& value, std::string_view reward_key) {
        return Counter{value.section, value.key, std::string(reward_key)};
    };
    std::vector<Counter> list = {
        counter(save_keys::CRYSTALS, KEYS::CRYSTALS),
        counter(save_keys::FISH_COINS, KEYS::FISH_COINS),
        counter(save_keys::ROLLS, KEYS::ROLLS),
        counter(save_keys::SCREEN_KILLS, KEYS::SCREEN_KILLS),
    };
    for (const std::string_view game : KEYS::GAME_KINDS) list.push_back({"play_tickets", game, KEYS::tickets(game)});
    list.push_back(counter(save_keys::WAYFARER_KEYS, KEYS::WAYFARER_KEYS));
    list.push_back(counter(save_keys::WARDEN_KEYS, KEYS::WARDEN_KEYS));
    list.push_back(counter(save_keys::ENHANCEMENT_STONES, KEYS::ENHANCEMENT_STONES));
    return list;
}

int64_t hero_level(const engine::ConfigFile& save) { return save_values::read(save, save_keys::HERO_LEVEL); }

// The units are hundredths of a point: 12 EXP and 50 units read as 12.5.
double exp_within_level(const engine::ConfigFile& save) {
    return static_cast<double>(save_values::read(save, save_keys::HERO_EXP)) +
           static_cast<double>(save_values::read(save, save_keys::HERO_EXP_UNITS)) / 100.0;
}

// The EXP of every level from `from` up to the one below `to`: an arithmetic series, so no loop over levels.
double exp_of_levels(int64_t from, int64_t to) {
    if (to <= from) return 0.0;
    // From level 3 to 5 the levels passed are 3 and 4, so count is 2 and the result is 2 × (cost
    // of 3 + cost of 4) / 2. This is exact only while the cost rises by a fixed step per level.
    const double count = static_cast<double>(to - from);
    return count * static_cast<double>(META::exp_to_next(from) + META::exp_to_next(to - 1)) / 2.0;
}

// Appends gains to the after copy's loot queue, less what the run summary grew by in the same commit.
class LootQueue {
public:
    // Both summaries are read once, here, so the after copy must already hold its final run
    // summary. It is kept by reference and must outlive the queue.
    LootQueue(const engine::ConfigFile& before, engine::ConfigFile& after)
        : after_(after),
          summary_before_(save_values::map(before, save_keys::RUN_SUMMARY)),
          summary_after_(save_values::map(after, save_keys::RUN_SUMMARY)) {}

    // True when an entry was added.
    bool record(const std::string& key, double growth, std::string_view summary_key) {
        // A growth of 50 with a run share of 30 records 20. A share larger than the growth gives
        // 0, never a negative entry.
        const double amount = round_to_hundredths(std::max(0.0, growth - run_share(summary_key)));
        if (amount <= 0.0) return false;
        added_.push_back(engine::Dictionary{{"key", key}, {"amount", amount}});
        return true;
    }
    bool record(const std::string& key, double growth) { return record(key, growth, key); }

    // Valid only after a `record` call that returned true, since it reads the newest entry without
    // checking that there is one.
    engine::Dictionary& last() { return *added_[added_.size() - 1].get_if<engine::Dictionary>(); }

    // Leaves `rewards/menu` as it was when nothing was added; most commits gain nothing, so it is read only then.
    void commit(std::string_view reward_result) {
        if (added_.empty()) return;
        // Entries still waiting from earlier commits stay in front of the new ones.
        engine::Array entries = save_values::list(after_, save_keys::LOOT_QUEUE);
        for (engine::Variant& entry : added_) {
            if (!reward_result.empty()) entry.get_if<engine::Dictionary>()->set("result_text", reward_result);
            // The entries are moved out, so commit is meant to run once per queue.
            entries.push_back(std::move(entry));
        }
        save_values::write(after_, save_keys::LOOT_QUEUE, std::move(entries));
    }

private:
    double run_share(std::string_view summary_key) const {
        const double grown = save_values::number_value(summary_after_.get(summary_key), 0.0) -
                             save_values::number_value(summary_before_.get(summary_key), 0.0);
        // A key missing from a summary counts as 0. A summary that shrank, as when it starts
        // afresh, also gives 0; otherwise the drop would inflate the gain.
        return std::max(0.0, grown);
    }

    engine::ConfigFile& after_;
    engine::Array added_;
    const engine::Dictionary summary_before_;
    const engine::Dictionary summary_after_;
};

void record_counters(const engine::ConfigFile& before, const engine::ConfigFile& after, LootQueue& loot) {
    for (const Counter& counter : counters()) {
        const int64_t grown = save_values::whole(after, counter.section, counter.key, 0) -
                              save_values::whole(before, counter.section, counter.key, 0);
        // Spending makes the difference negative, and it is not recorded.
        if (grown > 0) loot.record(counter.reward_key, static_cast<double>(grown));
    }
}

void record_hero(const engine::ConfigFile& before, const engine::ConfigFile& after, double exp_percent,
                 LootQueue& loot) {
    const int64_t old_level = hero_level(before);
    const int64_t new_level = hero_level(after);
    // EXP within a level starts again at each level-up, so the cost of the levels passed is added
    // back. Going from level 2 with 30 EXP to level 4 with 10 gains 10 − 30 plus the costs of
    // levels 2 and 3.
    const double exp_gain = exp_within_level(after) - exp_within_level(before) + exp_of_levels(old_level, new_level);
    // The threshold ignores floating-point residue. `record` has to succeed before `last` is
    // touched, or the extra fields would land on another entry or on none.
    if (exp_gain > 0.001 && loot.record(std::string(KEYS::EXP), round_to_hundredths(exp_gain)) && exp_percent > 0) {
        loot.last().set("exp_percent", exp_percent);
        // The level before the gain, not the one reached.
        loot.last().set("exp_level", old_level);
    }
    if (new_level > old_level) loot.record(std::string(KEYS::LEVELS), static_cast<double>(new_level - old_level));
}

void record_set_gear(const engine::ConfigFile& before, const engine::ConfigFile& after, LootQueue& loot) {
    const engine::Dictionary old_inventory = save_values::map(before, save_keys::INVENTORY);
    for (const auto& [key, copies] : save_values::map(after, save_keys::INVENTORY)) {
        if (!key.is_string()) continue;
        const std::string& equipment_key = key.as_string();
        // The id is the part before the colon; a key without a colon is tested whole. Inventory
        // entries that are not catalogue items are passed over.
        if (!equipment_catalog::is_item(equipment_key.substr(0, equipment_key.find(':')))) continue;
        const int64_t grown = save_values::whole_value(copies, 0) - save_values::whole_value(old_inventory.get(key), 0);
        // The run summary counts gear under one shared key, so the share is looked up there and
        // not under the item's own key.
        if (grown > 0) loot.record(KEYS::gear(equipment_key), static_cast<double>(grown), KEYS::EQUIPMENT);
    }
}

void record_reveals(const engine::ConfigFile& before, const engine::ConfigFile& after, LootQueue& loot) {
    const engine::Array old_queue = save_values::list(before, save_keys::PENDING_REWARDS);
    for (const engine::Variant& entry : save_values::list(after, save_keys::PENDING_REWARDS)) {
        // An entry equal to one already pending before the commit is not a new gain.
        if (old_queue.has(entry) || !entry.is_dictionary()) continue;
        const engine::Dictionary& reward = entry.as_dictionary();
        const engine::Variant kind = reward.get("kind");
        // Reveals of kinds other than border and champion add nothing to the loot queue.
        if (kind == engine::Variant("overlay")) {
            const engine::Variant tier = reward.get("tier");
            if (!tier.is_int() || tier.as_int() < 0 || tier.as_int() > MAX_BORDER_TIER) {
                engine::log_error("Reward capture skipped a border reveal with an invalid tier: " + tier.to_string());
                continue;
            }
            loot.record(KEYS::overlay(tier.as_int()), 1.0);
        } else if (kind == engine::Variant("champion")) {
            const engine::Variant id = reward.get("id");
            if (!id.is_string() || id.as_string().empty()) {
                engine::log_error("Reward capture skipped a champion reveal without an id: " + id.to_string());
                continue;
            }
            loot.record(KEYS::champion(id.as_string()), 1.0);
        }
    }
}

}  // namespace

void capture(const engine::ConfigFile* before, engine::ConfigFile& after, double exp_percent,
             std::string_view reward_result) {
    if (before) {
        // The passes run in the order the entries should appear, and nothing reaches the after
        // copy until `commit`.
        LootQueue loot(*before, after);
        record_counters(*before, after, loot);
        record_hero(*before, after, exp_percent, loot);
        record_set_gear(*before, after, loot);
        record_reveals(*before, after, loot);
        loot.commit(reward_result);
    } else {
        // Without the stored save every balance would look like a gain; showing none is the lesser fault.
        engine::log_error("Reward capture could not load the stored save; no gains are recorded for this commit.");
    }
    // Written whether or not there was a save to compare with.
    after.set_value("notifications", "rewards", engine::Array{});
}

}  // namespace reward_notices
