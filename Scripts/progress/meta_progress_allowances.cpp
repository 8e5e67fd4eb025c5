// meta_progress: the training allowance, the survival choice and the process-wide choices for the next run.

#include <algorithm>
#include <cmath>
#include <memory>

#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace meta_progress {

using result_record::Result;

namespace {

// The Normal frontier has to pass this index. At index 5 the frontier stage itself is still to be
// won, so training opens from index 6 on.
constexpr int64_t TRAINING_UNLOCK_INDEX = 5;

// Changed only after the commit that goes with the choice succeeded.
StagePosition chosen_training_stage;
// Set together with chosen_endless_stage by start_endless. is_hard looks at this one and not at
// the stage, so a value left here keeps the Hard rules switched off.
StagePosition chosen_endless_range;
StagePosition chosen_endless_stage;

bool contains(const std::vector<StagePosition>& stages, StagePosition stage) {
    return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

bool training_unlocked(const engine::ConfigFile& copy) {
    // REGULAR is named outright: with an empty mode get_stage would follow the selected mode, and
    // a player on Hard would be measured by the Hard frontier.
    const StagePosition frontier = get_stage(copy, REGULAR);
    return stage_index(frontier.run, frontier.area) > TRAINING_UNLOCK_INDEX;
}

// The hourly allowance of a start history kept in `section/starts`. `now` is already resolved.
AllowanceState allowance_state(const engine::ConfigFile& copy, std::string_view section, int64_t limit, double now) {
    // A save without a history falls back to an empty array and so to the full allowance. A value
    // of another type is refused, because reading it as empty would give the allowance back.
    const engine::Variant history = copy.get_value(section, "starts", engine::Array{});
    if (!history.is_array()) {
        engine::log_error("Invalid " + std::string(section) + " start history");
        return Result::failure("Play history could not be read. Please retry.");
    }
    engine::Array recent;
    for (const engine::Variant& start : history.as_array()) {
        // The fallback of -1 lands in the range refused below, so an entry that yields no number
        // is treated like a negative time. One bad entry fails the whole answer instead of being
        // skipped.
        const double time = save_values::number_value(start, -1.0);
        if (time < 0) {
            engine::log_error("Invalid " + std::string(section) + " start time");
            return Result::failure("Play history could not be read. Please retry.");
        }
        // The comparison is strict: a start exactly TRAINING_WINDOW old has expired. Bonus hunts
        // are counted with this same window; only their section and limit differ.
        if (time > now - TRAINING_WINDOW) recent.push_back(start);
    }
    // The wait below relies on this order: with the oldest start in front, the time left is how
    // long that start stays inside the window.
    recent.sort();
    const auto used = static_cast<int64_t>(recent.size());
    const double retry_in =
        used >= limit ? std::max(0.0, save_values::number_value(recent.front(), 0.0) + TRAINING_WINDOW - now) : 0.0;
    AllowanceState state = Result::success();
    // Only starts still inside the window are handed back, so start_training, which stores this
    // list plus one entry, also clears expired starts out of the save.
    state.starts = recent;
    // A history longer than the limit gives 0, not a negative number; start_training tests for
    // exactly 0.
    state.remaining = std::max<int64_t>(0, limit - used);
    state.retry_in = retry_in;
    return state;
}

// A clock reading the allowance can count with; NaN and infinities are refused before the wall-clock fallback.
std::optional<double> allowance_now(double now) {
    if (!std::isfinite(now)) {
        engine::log_error("Invalid hourly allowance time");
        return std::nullopt;
    }
    return engine::resolve_now(now);
}

}  // namespace

StagePosition training_stage() { return chosen_training_stage; }
StagePosition endless_range() { return chosen_endless_range; }
StagePosition endless_stage() { return chosen_endless_stage; }

// Puts back default-constructed positions, which is_hard reads as no choice made. select_mode and
// reset_all call this only after their save went through.
void clear_run_choices() {
    chosen_training_stage = {};
    chosen_endless_range = {};
    chosen_endless_stage = {};
}

bool training_unlocked() {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    // A save that cannot be read counts as locked.
    return copy && training_unlocked(*copy);
}

std::vector<StagePosition> training_choices(StagePosition normal_frontier) {
    const int64_t last = stage_index(normal_frontier.run, normal_frontier.area);
    // Same threshold as training_unlocked, so a locked player gets an empty list.
    if (last <= TRAINING_UNLOCK_INDEX) return {};
    std::vector<StagePosition> choices;
    // The first stage, the one five before the frontier, and the frontier itself. A frontier at
    // index 12 gives 1, 7 and 12; at index 6 the middle value is 1 again, the duplicate is dropped
    // and two choices remain.
    for (const int64_t index : {int64_t{1}, std::max<int64_t>(1, last - 5), last}) {
        const StagePosition stage = CAMPAIGN::position(index);
        if (!contains(choices, stage)) choices.push_back(stage);
    }
    return choices;
}

// Only reports and records nothing. start_training counts again on its own copy before it uses up
// a start.
AllowanceState training_state(double now) {
    const std::optional<double> time = allowance_now(now);
    if (!time) return Result::failure("Play allowance time could not be read. Please retry.");
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return Result::failure("Play allowance could not load. Please retry.");
    return allowance_state(*copy, "training", TRAINING_LIMIT, *time);
}

TrainingStart start_training(int64_t run, int64_t area, double now) {
    // One load serves every step: each would answer the same failure had it loaded on its own.
    std::optional<engine::ConfigFile> copy = _load();
    if (!copy || !training_unlocked(*copy)) return Result::failure("Clear stage 1-5 to unlock Training.");
    const std::optional<double> time = allowance_now(now);
    if (!time) return Result::failure("Play allowance time could not be read. Please retry.");
    const AllowanceState state = allowance_state(*copy, "training", TRAINING_LIMIT, *time);
    if (!state.ok) return Result(state);
    const StagePosition stage{run, area};
    // The offer is rebuilt from the copy just loaded, so a stage picked from an earlier list is
    // refused if the frontier has since moved it out of the three.
    if (!contains(training_choices(get_stage(*copy, REGULAR)), stage)) {
        return Result::failure("Choose one of the three available training stages.");
    }
    if (state.remaining == 0) {
        // Rounded up so that waiting the time shown is enough: 61 seconds left reads as 2 minutes.
        const auto minutes = static_cast<long long>(std::ceil(state.retry_in / 60.0));
        return Result::failure(
            engine::format("Five training starts per hour. Retry in %lld minutes.", minutes));
    }
    engine::Array starts = state.starts;
    // The resolved time is stored here and returned as started_at. cancel_training_start finds the
    // entry by this exact value, so the two must stay the same number.
    starts.push_back(*time);
    copy->set_value("training", "starts", starts);
    if (!save_transaction(*copy, false)) {
        return Result::failure("Could not save training start. Nothing was used. Please retry.");
    }
    chosen_training_stage = stage;
    // Training and survival exclude each other: setting one clears the other, here and in
    // start_endless.
    chosen_endless_range = {};
    chosen_endless_stage = {};
    TrainingStart started = Result::success();
    started.started_at = *time;
    return started;
}

Result cancel_training_start(double started_at) {
    // The run did not begin, whether or not the start can be given back.
    chosen_training_stage = {};
    std::optional<engine::ConfigFile> copy = _load();
    if (!copy) return Result::failure("Could not restore training start. Please retry.");
    engine::Variant history = copy->get_value("training", "starts");
    // A history that is not an array has nothing to remove; it stays as it is and the save below
    // still runs.
    if (auto* starts = history.get_if<engine::Array>()) {
        // Searched from the newest end and stopped at the first match, so of two equal start times
        // only one is given back.
        for (size_t index = starts->size(); index-- > 0;) {
            if ((*starts)[index] == engine::Variant(started_at)) {
                starts->remove_at(index);
                copy->set_value("training", "starts", history);
                break;
            }
        }
    }
    if (!save_transaction(*copy, false)) {
        return Result::failure("Could not restore training start. Please retry.");
    }
    return Result::success();
}

AllowanceState bonus_hunt_state(double now) {
    const std::optional<double> time = allowance_now(now);
    if (!time) return Result::failure("Bonus hunt time could not be read. Please retry.");
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return Result::failure("Bonus hunt allowance could not load. Please retry.");
    return allowance_state(*copy, save_keys::BONUS_HUNT_STARTS.section, BONUS_HUNT_LIMIT, *time);
}

std::vector<StagePosition> survival_choices(StagePosition normal_frontier) {
    std::vector<StagePosition> choices;
    for (int64_t area = 1; area <= STAGES_PER_CHAPTER; ++area) {
        // Areas up to the frontier's come from its own chapter, later ones from the chapter
        // before. A frontier of 3-4 offers 3-1 to 3-4 and takes areas above 4 from chapter 2; in
        // chapter 1 those would be run 0 and are left out.
        const int64_t run = area <= normal_frontier.area ? normal_frontier.run : normal_frontier.run - 1;
        if (run >= 1) choices.push_back({run, area});
    }
    return choices;
}

// Checks the hero level and the offered areas, then sets the process-wide choice. Nothing is
// written to the save, and no hourly allowance applies.
Result start_endless(StagePosition choice) {
    const std::shared_ptr<const engine::ConfigFile> copy = equipment_progress::read_shared();
    if (!copy) return Result::failure("Survival data could not load.");
    if (save_values::read(*copy, save_keys::HERO_LEVEL) < ENDLESS_LEVEL) {
        return Result::failure(
            engine::format("Survival unlocks at hero level %lld.", static_cast<long long>(ENDLESS_LEVEL)));
    }
    if (!contains(survival_choices(get_stage(*copy, REGULAR)), choice)) {
        return Result::failure("Choose an unlocked area.");
    }
    chosen_endless_range = choice;
    chosen_endless_stage = choice;
    chosen_training_stage = {};
    return Result::success();
}

}  // namespace meta_progress
