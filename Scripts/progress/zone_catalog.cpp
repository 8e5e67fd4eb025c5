/*
 * Names the zone of a stage and picks its intro lines from the story marks in the save. While
 * intro only reads those marks, acknowledge takes the lines that were shown and writes them, so
 * the next intro for that stage is empty. The two meet in the transition_stage key, which one
 * looks up and the other stores.
 */
#include "Scripts/progress/zone_catalog.h"

#include "Scripts/progress/campaign_transitions.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace zone_catalog {

namespace {

// "%d_%d" of run and area, "hard_" first in Hard.
std::string journey_key(int64_t run, int64_t area, bool hard) {
    // Run 2, area 3 gives "2_3" in Normal and "hard_2_3" in Hard, so each mode is marked
    // separately.
    return engine::format("%s%lld_%lld", hard ? "hard_" : "", static_cast<long long>(run),
                          static_cast<long long>(area));
}

engine::Dictionary objective_line() {
    return {{"speaker", "Hero"}, {"voice", "hero"}, {"objective", true}, {"text", OBJECTIVE_TEXT}};
}

}  // namespace

int64_t index(int64_t /*run*/, int64_t area) { return area - 1; }

std::string title(int64_t run, int64_t area, bool hard) {
    const int64_t zone = index(run, area);
    // The sign is tested before the cast, as area 0 gives -1.
    if (zone < 0 || zone >= static_cast<int64_t>(NAMES.size())) {
        engine::log_error(engine::format("Stage area has no zone: %lld", static_cast<long long>(area)));
        return {};
    }
    return std::string(NAMES[static_cast<size_t>(zone)]) + (hard ? " - Hard" : "");
}

engine::Array intro(const engine::ConfigFile& save, int64_t run, int64_t area, const engine::Array& /*roster*/,
                    bool hard) {
    // Both paths return, so Normal 1-1 never gets a journey; Hard 1-1 does, under "hard_1_1".
    if (!hard && run == 1 && area == 1) {
        if (save_values::read(save, save_keys::STAGE_ONE_OBJECTIVE_SEEN)) return {};
        return {objective_line()};
    }
    const std::string key = journey_key(run, area, hard);
    if (save_values::list(save, "story", "transition_stages").has(key)) return {};
    // No line means no mark, so a journey withheld here can still appear once transitions are
    // enabled.
    if (!campaign_transitions::enabled(save)) return {};
    return {engine::Dictionary{{"transition", index(run, area)}, {"transition_stage", key}}};
}

void acknowledge(engine::ConfigFile& save, const engine::Array& lines) {
    engine::Array shown = save_values::list(save, "story", "transition_stages");
    const size_t shown_before = shown.size();
    for (const engine::Variant& line : lines) {
        const engine::Dictionary& story_line = line.as_dictionary();
        if (story_line.get("objective").as_bool()) save_values::write(save, save_keys::STAGE_ONE_OBJECTIVE_SEEN, true);
        const engine::Variant stage = story_line.get("transition_stage");
        if (stage.is_string() && !shown.has(stage)) shown.push_back(stage);
    }
    // The list can only grow above, so an equal size means there is nothing new to write.
    if (shown.size() != shown_before) save.set_value("story", "transition_stages", shown);
}

}  // namespace zone_catalog
