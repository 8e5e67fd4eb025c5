// meta_progress: campaign positions and modes, stage goals and difficulty.

#include <algorithm>
#include <memory>

#include "Scripts/progress/enemy_catalog.h"
#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"

namespace meta_progress {

using result_record::Result;

namespace {

// Compared with the highest cleared index, so 5 itself is enough. The training threshold is
// compared with the frontier, which stands one past the last win, and therefore asks for more than
// 5.
constexpr int64_t HARD_UNLOCK_INDEX = 5;
constexpr int64_t MAX_BORDER_TIER = 4;

// p of the difficulty rules: 0 at stage 1-1; positions before it count as 1-1.
int64_t difficulty_step(int64_t run, int64_t area) { return std::max<int64_t>(0, stage_index(run, area) - 1); }
// Steps past the third stage: p of 0, 1 and 2 give 0, p of 3 gives 1. The steeper terms of the
// multipliers start from here.
int64_t late_step(int64_t p) { return std::max<int64_t>(0, p - 2); }

}  // namespace

// Turns chapter and area into one running number, with 1-1 as 1. Comparisons between stages go
// through it, and CAMPAIGN::position leads back.
int64_t stage_index(int64_t run, int64_t area) { return CAMPAIGN::ordinal(run, area); }

std::string selected_mode(const engine::ConfigFile& copy) {
    return save_values::text(copy, save_keys::CAMPAIGN_MODE, REGULAR);
}

std::string selected_mode() {
    // The loader said why; a second line per reader would repeat it wherever a build asks many readers.
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    return copy ? selected_mode(*copy) : std::string();
}

// Hard counts only for a campaign run. The selected mode stays in the save during training or
// survival, but a choice of either makes this false, so their rewards and rules are those of
// Normal.
bool is_hard(const engine::ConfigFile& copy) {
    return training_stage() == StagePosition{} && endless_range() == StagePosition{} && selected_mode(copy) == HARD;
}

bool is_hard() {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    return copy && is_hard(*copy);
}

bool hard_unlocked(const engine::ConfigFile& copy) {
    return save_values::read(copy, save_keys::HIGHEST_CLEARED) >= HARD_UNLOCK_INDEX;
}

bool hard_unlocked() {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    return copy && hard_unlocked(*copy);
}

Result select_mode(std::string_view mode) {
    // An empty mode is refused here, although get_stage accepts it as a request for the selected
    // mode.
    if (mode != REGULAR && mode != HARD) {
        engine::log_error("Invalid campaign mode: " + std::string(mode));
        return Result::failure("Choose Normal or Hard.");
    }
    std::optional<engine::ConfigFile> copy = _load();
    if (!copy) return Result::failure("Campaign mode could not load. Please retry.");
    if (mode == HARD && !hard_unlocked(*copy)) return Result::failure("Clear Normal 1-5 to unlock Hard.");
    save_values::write(*copy, save_keys::CAMPAIGN_MODE, mode);
    if (!save_transaction(*copy, false)) return Result::failure("Campaign mode could not save. Please retry.");
    // A training or survival choice still in place would keep is_hard false after Hard was picked.
    // Cleared after the save, so a failed switch leaves the earlier choice standing.
    clear_run_choices();
    return Result::success();
}

// Anything but HARD maps to the Normal section, the empty string included, so get_stage resolves
// an empty mode before it asks.
std::string_view progress_section(std::string_view mode) { return mode == HARD ? "hard_progress" : "progress"; }

StagePosition get_stage(const engine::ConfigFile& copy, std::string_view mode) {
    const std::string section(progress_section(mode.empty() ? selected_mode(copy) : std::string(mode)));
    // Missing values read as 1-1. The chapter has a lower bound only, while the stage is held
    // within 1 to STAGES_PER_CHAPTER.
    return {save_values::whole_at_least(copy, section, "chapter", 1, 1),
            save_values::whole_clamped(copy, section, "stage", 1, STAGES_PER_CHAPTER, 1)};
}

StagePosition get_stage(std::string_view mode) {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    return copy ? get_stage(*copy, mode) : StagePosition{};
}

// One tier per chapter, the same for all its areas: chapter 1 gives 0, chapter 3 gives 2, and
// chapter 5 and later stay at 4.
int64_t overlay_tier(int64_t run, int64_t /*area*/) { return std::clamp<int64_t>(run - 1, 0, MAX_BORDER_TIER); }

bool is_final(int64_t /*run*/, int64_t /*area*/) { return false; }

Result admin_skip_stages() {
#if MK_DEV_TOOLS
    std::optional<engine::ConfigFile> copy = _load();
    if (!copy) return Result::failure("Could not load progress. Nothing changed.");
    const std::string mode = selected_mode(*copy);
    const std::string section(progress_section(mode));
    const StagePosition frontier = get_stage(*copy, mode);
    // Going through the index carries the step over the end of a chapter.
    const StagePosition next = CAMPAIGN::position(stage_index(frontier.run, frontier.area) + 1);
    // Only the frontier of the selected mode moves. The highest cleared index is not written, so
    // skipping past 1-5 does not by itself unlock Hard.
    copy->set_value(section, "chapter", next.run);
    copy->set_value(section, "stage", next.area);
    if (!save_transaction(*copy, false)) {
        return Result::failure("Could not save. Nothing changed. Please retry.");
    }
    return Result::success("Skipped 1 stage. No stage rewards granted.");
#else
    return Result::failure("Admin tools are not part of this build.");
#endif
}

int64_t kill_goal(int64_t /*area*/) { return 100; }

int64_t boss_goal(int64_t /*area*/) { return 3; }

// Grows by 0.18 a step up to p = 2, then by a quadratic curve. At p = 3, late is 1 and the result
// is 1 + 0.36 + 0.32 + 0.018 = 1.698 before the Hard factor.
double hp_multiplier(int64_t run, int64_t area, bool hard) {
    const auto p = static_cast<double>(difficulty_step(run, area));
    const auto late = static_cast<double>(late_step(difficulty_step(run, area)));
    const double normal = 1.0 + 0.18 * std::min(p, 2.0) + 0.32 * late + 0.018 * late * late;
    return hard ? normal * HARD_HP_BASE : normal;
}

// Same shape as hp_multiplier with gentler slopes: p = 3 gives 1 + 0.2 + 0.16 + 0.006 = 1.366.
double damage_multiplier(int64_t run, int64_t area, bool hard) {
    const auto p = static_cast<double>(difficulty_step(run, area));
    const auto late = static_cast<double>(late_step(difficulty_step(run, area)));
    const double normal = 1.0 + 0.1 * std::min(p, 2.0) + 0.16 * late + 0.006 * late * late;
    return hard ? normal * HARD_DAMAGE_BASE : normal;
}

// Normal enemies have no defense. On Hard it grows with hp_multiplier, and a boss has twice the
// defense of other enemies on the same stage.
double enemy_defense(int64_t run, int64_t area, bool hard, bool boss) {
    if (!hard) return 0.0;
    return (boss ? 50.0 : 25.0) * hp_multiplier(run, area);
}

double enemy_speed_multiplier(int64_t run, int64_t area, bool hard) {
    if (hard) return 1.12;
    const int64_t p = difficulty_step(run, area);
    // The first stage has its own value outside the slopes. From p = 1 the speed runs from 0.55 to
    // 0.70 at p = 4, where the second slope takes over, and it reaches the cap of 0.85 at p = 14.
    if (p == 0) return 0.65;
    if (p <= 4) return 0.5 + 0.05 * static_cast<double>(p);
    return std::min(0.85, 0.7 + 0.015 * static_cast<double>(p - 4));
}

std::vector<std::string> enemy_roster(int64_t run, int64_t area, int64_t bosses_spawned) {
    return enemy_catalog::roster(run, area, bosses_spawned);
}

std::string boss_kind(int64_t run, int64_t area, int64_t boss_index) {
    return enemy_catalog::boss_kind(run, area, boss_index);
}

int64_t win_reward(int64_t run, int64_t area) {
    const int64_t p = difficulty_step(run, area);
    // (90 + 25p) / 2 with halves rounded up, in whole numbers so no rounding of reals is involved.
    return (90 + 25 * p + 1) / 2;
}

int64_t crystal_win_reward(double /*elapsed_seconds*/) { return 50; }

}  // namespace meta_progress
