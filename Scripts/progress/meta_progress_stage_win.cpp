/*
 * Pays out finished stages, both campaign wins and training runs. A claim checks its stage, loads
 * one copy of the save, adds every reward and progress change to that copy and commits it with a
 * single save_transaction, so a failure at an earlier step leaves the stored save as it was.
 * Whether a win counts as Normal or Hard comes from is_hard, which depends on the process-wide run
 * choices as well as the save; Hard wins skip EXP, champion milestones, borders, gear releases and
 * set items. Training pays crystals only and moves no progress.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Scripts/progress/champion_progress.h"
#include "Scripts/progress/chest_progress.h"
#include "Scripts/progress/equipment_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/reward_keys.h"
#include "Scripts/progress/run_gear_unlocks.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace meta_progress {

using result_record::Result;

namespace {

using engine::Array;
using engine::ConfigFile;
using engine::Dictionary;

constexpr int64_t SET_ITEM_EVERY = 10;
constexpr int64_t SET_ITEM_TIER_SPAN = 30;
constexpr int64_t SET_ITEM_MAX_TIER = 2;

bool valid_stage(int64_t run, int64_t area) {
    // The upper bound on run keeps run × STAGES_PER_CHAPTER within MAX_WHOLE, so the index
    // arithmetic that follows stays in range.
    return run >= 1 && run <= save_values::MAX_WHOLE / STAGES_PER_CHAPTER && area >= 1 && area <= STAGES_PER_CHAPTER;
}

std::string stage_key(int64_t run, int64_t area) {
    // These keys are stored in the save's lists of cleared stages. With another format the stored
    // ones would no longer match, and the check for an earlier clear would miss them.
    return engine::format("%lld-%lld", static_cast<long long>(run), static_cast<long long>(area));
}

// Earned borders between two frontiers, each revealed once and equipped by its reveal; the border in use is pinned
// first so the interface keeps it until then. Answers the newest tier queued, or −1.
int64_t reveal_earned_borders(ConfigFile& copy, int64_t previous_tier, int64_t next_tier) {
    // The tier changes only with the chapter, so most wins end here.
    if (next_tier <= previous_tier) return -1;
    // A negative value means no border has been recorded as in use. The old tier is written before
    // the new ones are queued.
    if (save_values::whole(copy, save_keys::BORDER_IN_USE, -1) < 0) {
        save_values::write(copy, save_keys::BORDER_IN_USE, previous_tier);
    }
    const Array owned = save_values::list(copy, save_keys::OWNED_BORDERS);
    Array pending = save_values::list(copy, save_keys::PENDING_REWARDS);
    int64_t newest = -1;
    for (int64_t tier = previous_tier + 1; tier <= next_tier; ++tier) {
        if (owned.has(tier)) continue;
        // Set before the check for pending entries, so a tier that already waits in the queue is
        // still answered as the newest, though it is neither queued nor counted twice.
        newest = tier;
        const Dictionary entry{{"kind", "overlay"}, {"tier", tier}, {"auto_equip", true}};
        if (pending.has(entry)) continue;
        pending.push_back(entry);
        summary_add(copy, reward_keys::overlay(tier), 1);
    }
    save_values::write(copy, save_keys::PENDING_REWARDS, pending);
    return newest;
}

// Every tenth Normal stage: the catalogue's items in turn, Common up to 30, Uncommon up to 60, then Rare.
bool grant_set_item(ConfigFile& copy, int64_t index) {
    const auto count = static_cast<int64_t>(equipment_catalog::IDS.size());
    // Needs a positive multiple of SET_ITEM_EVERY. Index 10 takes the first item and 20 the
    // second, starting over after the last; a smaller index would give a negative slot.
    const std::string_view id = equipment_catalog::IDS[static_cast<size_t>((index / SET_ITEM_EVERY - 1) % count)];
    // Subtracting 1 keeps the last stage of each span in its tier: index 30 gives 29 / 30 = 0 and
    // 40 gives 1. From 61 on the tier is 2, and the cap holds it there.
    const int64_t tier = std::min(SET_ITEM_MAX_TIER, (index - 1) / SET_ITEM_TIER_SPAN);
    if (!equipment_progress::grant(copy, id, tier)) return false;
    summary_add(copy, reward_keys::EQUIPMENT, 1);
    return true;
}

}  // namespace

int64_t training_reward(int64_t run, int64_t area, StagePosition frontier) {
    const int64_t stage = stage_index(run, area);
    // At least 1, so the division below never meets a zero.
    const int64_t last = std::max<int64_t>(1, stage_index(frontier.run, frontier.area));
    // round(30 × stage ÷ last) with halves up, in whole numbers.
    const int64_t rounded = (2 * TRAINING_MAX_REWARD * stage + last) / (2 * last);
    // With a frontier at index 12, stage 1 is worth 2.5 and pays 3. Far behind the frontier the
    // quotient can reach 0, and the lower bound still pays 1.
    return std::clamp<int64_t>(rounded, 1, TRAINING_MAX_REWARD);
}

// The elapsed time is only checked for validity and has no effect on the rewards.
StageClaim claim_stage_win(int64_t run, int64_t area, double elapsed_seconds) {
    if (!valid_stage(run, area) || !std::isfinite(elapsed_seconds) || elapsed_seconds < 0) {
        engine::log_error("Invalid stage-win reward request");
        return Result::failure({});
    }
    std::optional<ConfigFile> copy = _load();
    if (!copy) return Result::failure({});
    const bool hard = is_hard(*copy);
    if (hard && !hard_unlocked(*copy)) {
        engine::log_error("Cannot claim a locked Hard stage.");
        return Result::failure({});
    }
    const std::string_view mode = hard ? HARD : REGULAR;
    const std::string section(progress_section(mode));

    // A failed milestone ends the whole claim before anything is saved; the later grants work the
    // same way.
    if (!hard && !champion_progress::claim_milestone(*copy, run, area).ok) return Result::failure({});

    const int64_t exp = hard ? 0 : win_reward(run, area);
    apply_hero_exp(*copy, static_cast<double>(exp), true);
    // Read after the EXP was applied, so the claim reports the level this win led to.
    const int64_t level = save_values::read(*copy, save_keys::HERO_LEVEL);

    save_values::add(*copy, save_keys::CRYSTALS, STAGE_WIN_CRYSTALS);
    save_values::add(*copy, save_keys::ROLLS, STAGE_WIN_ROLLS);
    summary_add(*copy, reward_keys::CRYSTALS, STAGE_WIN_CRYSTALS);
    summary_add(*copy, reward_keys::ROLLS, STAGE_WIN_ROLLS);

    // Read before the frontier moves below. The key check, the gear releases and the border tiers
    // all compare against this old position.
    const StagePosition frontier = get_stage(*copy, mode);
    const int64_t frontier_index = stage_index(frontier.run, frontier.area);
    const int64_t won_index = stage_index(run, area);
    // The larger value wins, so replaying an early stage cannot lower the record.
    copy->set_value(section, "highest_cleared",
                    std::max(save_values::whole_at_least(*copy, section, "highest_cleared", 0, 0), won_index));

    const std::string key = stage_key(run, area);
    const std::string_view clears_key = hard ? "hard_key_stages" : "campaign_key_stages";
    Array clears = save_values::list(*copy, "chests", clears_key);
    // Both conditions are needed: the list stops a second payout for the same stage, and the
    // frontier test keeps stages already passed from paying keys even if the list lacks them.
    const bool first_key_clear = won_index >= frontier_index && !clears.has(key);

    const StagePosition next = area == STAGES_PER_CHAPTER ? StagePosition{run + 1, 1} : StagePosition{run, area + 1};
    const int64_t next_index = stage_index(next.run, next.area);
    int64_t overlay = -1;
    // True only when the win leads past the frontier; a replay of an earlier stage still pays
    // crystals and rolls but leaves the position alone.
    if (next_index > frontier_index) {
        // Both arguments are one less than a frontier, which makes them the last cleared index
        // before and after this win: 11 and 12 for a win at index 12.
        if (!hard) run_gear_unlocks::queue_new_releases(*copy, frontier_index - 1, next_index - 1);
        const int64_t previous_tier = overlay_tier(frontier.run, frontier.area);
        const int64_t next_tier = overlay_tier(next.run, next.area);
        copy->set_value(section, "chapter", next.run);
        copy->set_value(section, "stage", next.area);
        if (!hard) overlay = reveal_earned_borders(*copy, previous_tier, next_tier);
    }

    equipment_progress::event(*copy, "stages", 1);
    // Counts the fixed stage crystals only; crystals from level-ups in the same claim are not part
    // of this event.
    equipment_progress::event(*copy, "crystals", STAGE_WIN_CRYSTALS);

    int64_t wayfarer_keys = 0;
    int64_t warden_keys = 0;
    if (first_key_clear) {
        const bool last_area = area == STAGES_PER_CHAPTER;
        wayfarer_keys = last_area ? 3 : 1;
        warden_keys = last_area ? 1 : 0;
        if (!chest_progress::grant_keys(*copy, wayfarer_keys, warden_keys)) return Result::failure({});
        // Recorded in the same save as the keys, so neither can be stored without the other.
        clears.push_back(key);
        copy->set_value("chests", clears_key, clears);
    }

    if (!hard && won_index % SET_ITEM_EVERY == 0 && !grant_set_item(*copy, won_index)) return Result::failure({});

    if (!save_transaction(*copy)) return Result::failure({});
    StageClaim claim = Result::success();
    claim.exp = exp;
    // The fixed amounts for the stage. Crystals and rolls paid by level-ups appear in the run
    // summary, not here.
    claim.crystals = STAGE_WIN_CRYSTALS;
    claim.rolls = STAGE_WIN_ROLLS;
    claim.wayfarer_keys = wayfarer_keys;
    claim.warden_keys = warden_keys;
    claim.level = level;
    claim.overlay = overlay;
    return claim;
}

StageClaim claim_training(int64_t run, int64_t area) {
    const StagePosition frontier = get_stage(REGULAR);
    // valid_stage comes first, so the indices are compared only for a position within range.
    if (!valid_stage(run, area) || stage_index(run, area) > stage_index(frontier.run, frontier.area)) {
        engine::log_error("Invalid training stage");
        return Result::failure("This training stage is not unlocked.");
    }
    std::optional<ConfigFile> copy = _load();
    if (!copy) return Result::failure("Training rewards could not be loaded.");
    // Measured against the Normal frontier, so the same stage pays less as the campaign moves on.
    const int64_t reward = training_reward(run, area, frontier);
    save_values::add(*copy, save_keys::CRYSTALS, reward);
    summary_add(*copy, reward_keys::CRYSTALS, static_cast<double>(reward));
    if (!save_transaction(*copy)) return Result::failure("Training reward save failed. Retry save.");
    StageClaim claim = Result::success();
    claim.crystals = reward;
    return claim;
}

}  // namespace meta_progress
