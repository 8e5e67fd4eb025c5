/*
 * Numbers campaign stages on one running index and rewrites older saves to match. ordinal and
 * position turn run and area into that index and back, and migrate applies the conversion steps to
 * the copy it is given. A version 1 copy passes through both steps, a version 2 copy through the
 * last one alone. The order matters, since the second step reads the run and area that the first
 * has rewritten.
 */
#include "Scripts/progress/campaign_rules.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace campaign_rules {

namespace {

constexpr int64_t OLD_STAGES_PER_RUN = 10;
constexpr int64_t OLD_STAGES_PER_BORDER = 20;
constexpr int64_t MAX_BORDER_TIER = 4;

// A stage number written in decimal digits only, from 1 up to the save's bound.
std::optional<int64_t> parse_stage_number(std::string_view text) {
    // from_chars would accept a leading minus sign, so anything but digits is refused first. Empty
    // text needs its own test, as all_of holds for it.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits comes back as an error here instead of a wrapped value.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > save_values::MAX_WHOLE) return std::nullopt;
    return value;
}

std::string stage_key(StagePosition stage) {
    return engine::format("%lld-%lld", static_cast<long long>(stage.run), static_cast<long long>(stage.area));
}

// Gives the borders for stages already passed. The index is the stage reached but not yet won,
// hence the minus one: index 20 earns only tier 0, 21 earns tier 1, and 81 or more stops at tier
// 4.
void add_earned_borders(engine::ConfigFile& copy, int64_t old_index) {
    engine::Array owned = save_values::list(copy, save_keys::OWNED_BORDERS);
    const int64_t earned = std::clamp((old_index - 1) / OLD_STAGES_PER_BORDER, int64_t{0}, MAX_BORDER_TIER);
    for (int64_t tier = 0; tier <= earned; ++tier) {
        if (!owned.has(tier)) owned.push_back(tier);
    }
    save_values::write(copy, save_keys::OWNED_BORDERS, owned);
}

// Claims were "run-stage" with ten stages a run; they become "run-area" of the same stage.
void convert_key_claims(engine::ConfigFile& copy) {
    engine::Array converted;
    for (const engine::Variant& claim : save_values::list(copy, "chests", "campaign_key_stages")) {
        const std::vector<std::string> parts =
            claim.is_string() ? engine::split(claim.as_string(), "-") : std::vector<std::string>{};
        const std::optional<int64_t> run = parts.size() == 2 ? parse_stage_number(parts[0]) : std::nullopt;
        const std::optional<int64_t> stage = parts.size() == 2 ? parse_stage_number(parts[1]) : std::nullopt;
        if (!run || !stage) {
            engine::log_error("Cannot migrate invalid campaign reward claim: " + claim.to_string());
            continue;
        }
        // Claim "2-3" is old index 13 and becomes "3-3".
        converted.push_back(stage_key(position((*run - 1) * OLD_STAGES_PER_RUN + *stage)));
    }
    copy.set_value("chests", "campaign_key_stages", converted);
}

// Edits hero_level rewards inside a local value through pointers, then writes the whole list back.
// Entries of another shape stay as they are, and without a list nothing is written.
void rename_endless_unlocks(engine::ConfigFile& copy) {
    engine::Variant stored = save_values::value(copy, save_keys::PENDING_REWARDS);
    auto* pending = stored.get_if<engine::Array>();
    if (pending == nullptr) return;
    for (engine::Variant& entry : *pending) {
        auto* reward = entry.get_if<engine::Dictionary>();
        if (reward == nullptr || reward->get("kind") != engine::Variant("hero_level")) continue;
        engine::Variant* unlocks = reward->find("unlocks");
        if (unlocks == nullptr || !unlocks->is_array()) continue;
        for (engine::Variant& unlock : *unlocks->get_if<engine::Array>()) {
            if (unlock == engine::Variant("Endless")) unlock = "Survival";
        }
    }
    save_values::write(copy, save_keys::PENDING_REWARDS, std::move(stored));
}

// Version 1 counted ten stages a run and knew one campaign.
void convert_from_ten_stage_runs(engine::ConfigFile& copy) {
    const int64_t run = save_values::read(copy, save_keys::NORMAL_RUN);
    const int64_t stage = std::clamp(save_values::stored(copy, save_keys::NORMAL_AREA), int64_t{1}, OLD_STAGES_PER_RUN);
    // Run 3, stage 7 gives index 27, so the new position is run 6, area 2, and border tiers 0 and
    // 1 are earned.
    const int64_t old_index = (run - 1) * OLD_STAGES_PER_RUN + stage;
    const StagePosition now = position(old_index);
    save_values::write(copy, save_keys::NORMAL_RUN, now.run);
    save_values::write(copy, save_keys::NORMAL_AREA, now.area);
    add_earned_borders(copy, old_index);
    convert_key_claims(copy);
    rename_endless_unlocks(copy);
    copy.set_value("story", "zones", engine::Array{});
    copy.set_value("story", "mob_stages", engine::Array{});
}

// Version 3 added Hard mode and the record of the highest Normal stage won.
void add_campaign_modes(engine::ConfigFile& copy) {
    const int64_t run = save_values::read(copy, save_keys::NORMAL_RUN);
    const int64_t area = save_values::read(copy, save_keys::NORMAL_AREA);
    save_values::write(copy, save_keys::CAMPAIGN_MODE, "regular");
    // The stage reached has not been won, so the record stops one short of it: 6-2 is ordinal 27
    // and stores 26.
    save_values::write(copy, save_keys::HIGHEST_CLEARED, ordinal(run, area) - 1);
    copy.set_value("hard_progress", "chapter", 1);
    copy.set_value("hard_progress", "stage", 1);
    copy.set_value("hard_progress", "highest_cleared", 0);
    // This stamp makes a second migrate on the same copy return at once.
    save_values::write(copy, save_keys::VERSION, VERSION);
}

}  // namespace

int64_t ordinal(int64_t run, int64_t area) { return (run - 1) * STAGES_PER_RUN + area; }

StagePosition position(int64_t index) {
    // Without the lower bound an index of 0 would come out as run 1, area 0.
    const int64_t zero_based = std::max<int64_t>(index, 1) - 1;
    return {zero_based / STAGES_PER_RUN + 1, zero_based % STAGES_PER_RUN + 1};
}

void migrate(engine::ConfigFile& copy) {
    const int64_t version = save_values::stored(copy, save_keys::VERSION);
    if (version >= VERSION) return;
    if (version < 2) convert_from_ten_stage_runs(copy);
    add_campaign_modes(copy);
}

}  // namespace campaign_rules
