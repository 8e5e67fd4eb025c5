// equipment_progress: the combat record of a run and the gear drop rolls.

#include <algorithm>
#include <cmath>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/monster_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/progress/reward_rotation.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"

namespace equipment_progress {

using result_record::Result;

namespace {

using engine::ConfigFile;
using engine::Dictionary;

// Applies a run's combat totals to the save and picks gear drops from rolls that the caller
// supplies. record_combat() validates the record first, then works on a copy from read() and hands
// it to save() at the end, so a refusal on the way returns before that call. boss_drop() and
// chest_drop() share one roll function and differ in the chance they pass. They store nothing: a
// drop reaches the inventory when it comes back in a record's drops.
constexpr double MOB_EXP = 0.01;
constexpr double BOSS_EXP = 0.1;
constexpr int64_t HIGHEST_DROP_TIER = 2;
constexpr int64_t CHAPTERS_PER_DROP_TIER = 3;

// Amounts beyond what any run can gather would overflow the save's counters; they are refused like negatives.
bool valid_amount(int64_t amount) { return amount >= 0 && amount <= save_values::MAX_WHOLE; }

bool valid_counts(const std::map<std::string, int64_t>& counts) {
    return std::all_of(counts.begin(), counts.end(), [](const auto& entry) { return valid_amount(entry.second); });
}

bool valid_record(const CombatRecord& record) {
    const bool drops_valid = std::all_of(record.drops.begin(), record.drops.end(), [](const GearDrop& drop) {
        return drop.tier >= 0 && drop.tier <= CATALOG::MAX_TIER && CATALOG::is_item(drop.id);
    });
    // Bosses are part of the kill count, so more bosses than kills is refused; otherwise the
    // subtraction in the experience formula would go negative.
    return valid_amount(record.kills) && valid_amount(record.bosses) && record.bosses <= record.kills &&
           std::isfinite(record.pickup_exp) && record.pickup_exp >= 0 &&
           record.pickup_exp <= static_cast<double>(save_values::MAX_WHOLE) && drops_valid &&
           valid_counts(record.kills_by_enemy) && valid_counts(record.weapon_damage);
}

std::optional<GearDrop> roll_drop(double chance, int64_t drop_chapter, double roll, int64_t item_index) {
    if (!std::isfinite(roll) || roll < 0.0 || roll > 1.0) {
        engine::log_error("Invalid equipment drop roll");
        return std::nullopt;
    }
    // The chance itself is already a miss: with chance 0.25, a roll of 0.2499 drops and 0.25 does
    // not.
    if (roll >= chance) return std::nullopt;
    // Chapters 1 to 3 give tier 0, 4 to 6 tier 1, and from 7 on tier 2, since (7 - 1) / 3 = 2. The
    // inner max keeps chapter 0 and below at tier 0.
    int64_t tier = std::min(HIGHEST_DROP_TIER, std::max<int64_t>(0, drop_chapter - 1) / CHAPTERS_PER_DROP_TIER);
    // A fifth of the drops past the first tier band stay Common.
    if (tier > 0 && roll < chance / 5.0) tier = 0;
    const auto count = static_cast<int64_t>(CATALOG::IDS.size());
    // Wraps any index into the list, negative ones included: with five ids, -1 becomes (-1 + 5) %
    // 5 = 4.
    return GearDrop{std::string(CATALOG::IDS[static_cast<size_t>(((item_index % count) + count) % count)]), tier};
}

}  // namespace

Result record_combat(const CombatRecord& record) {
    if (!valid_record(record)) return Result::failure("Invalid combat progress. Rewards were not changed.");
    std::optional<ConfigFile> copy = read();
    if (!copy) return Result::failure("Combat rewards could not be loaded.");
    if (const Result met = monster_progress::discover(*copy, record.encounters); !met.ok) return met;
    if (const Result paid = reward_rotation::apply(*copy, record.bonus_rewards, true); !paid.ok) {
        return paid;
    }

    event(*copy, "kills", record.kills);
    event(*copy, "bosses", record.bosses);
    // The "kill_" and "damage_" prefixes must match the event names that the rotating quests
    // build, or those quests would stay at zero.
    for (const auto& [kind, count] : record.kills_by_enemy) event(*copy, "kill_" + kind, count);
    for (const auto& [weapon, damage] : record.weapon_damage) event(*copy, "damage_" + weapon, damage);

    // 100 kills with 2 bosses give 98 × 0.01 + 2 × 0.1 = 1.18, plus the experience picked up.
    const double exp = static_cast<double>(record.kills - record.bosses) * MOB_EXP +
                       static_cast<double>(record.bosses) * BOSS_EXP + record.pickup_exp;
    if (exp > 0) meta_progress::apply_hero_exp(*copy, exp, true);

    for (const GearDrop& drop : record.drops) {
        // Leaving here skips save(), so the events and experience already put into this copy are
        // not passed on either.
        if (!grant(*copy, drop.id, drop.tier)) return Result::failure("Combat rewards could not be loaded.");
        meta_progress::summary_add(*copy, reward_keys::EQUIPMENT, 1);
    }
    return save(*copy, "Combat progress saved.");
}

std::optional<GearDrop> boss_drop(int64_t drop_chapter, double roll, int64_t item_index) {
    return roll_drop(BOSS_EQUIPMENT_CHANCE, drop_chapter, roll, item_index);
}

std::optional<GearDrop> chest_drop(int64_t drop_chapter, double roll, int64_t item_index) {
    return roll_drop(CHEST_EQUIPMENT_CHANCE, drop_chapter, roll, item_index);
}

}  // namespace equipment_progress
