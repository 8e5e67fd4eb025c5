#include "Scripts/progress/equipment_progress.h"

#include <string>

#include "Scripts/progress/campaign_rules.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/result_record.h"
#include "Scripts/progress/save_values.h"
#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace equipment_progress {

namespace {

std::string load_failure_text(const engine::ConfigFile& copy, engine::Error error) {
    if (copy.parse_error_line() > 0) {
        return engine::format("line %d: %s", copy.parse_error_line(), copy.parse_error_message().c_str());
    }
    return engine::error_text(error);
}

constexpr int64_t MAX_BORDER_TIER = 4;

// Owned: earned by the Normal frontier, or bought and listed in `overlays/owned`.
bool border_owned(const engine::ConfigFile& copy, int64_t tier) {
    const int64_t frontier_run = save_values::whole_at_least(copy, "progress", "chapter", 1, 1);
    return tier <= meta_progress::overlay_tier(frontier_run, 1) ||
           save_values::list(copy, "overlays", "owned").has(tier);
}

}  // namespace

std::optional<engine::ConfigFile> read() {
    engine::ConfigFile copy;
    const engine::Error error = copy.load(engine::user_path(SAVE_PATH), engine::kSaveFileCap);
    if (error != engine::Error::Ok && error != engine::Error::FileNotFound) {
        engine::log_error("Cannot load equipment/objectives: " + load_failure_text(copy, error));
        return std::nullopt;
    }
    const engine::Variant version = copy.get_value("progress", "version", 1);
    if (!version.is_int()) {
        // Migrating on a guess could renumber a current campaign; leave the file for repair instead.
        engine::log_error("Cannot load equipment/objectives: the save version is not a whole number: " +
                          version.to_string());
        return std::nullopt;
    }
    if (version.as_int() < campaign_rules::VERSION) {
        campaign_rules::migrate(copy);
        if (!meta_progress::save_transaction(copy, false)) {
            engine::log_error("Could not save campaign conversion. Original save was kept.");
            return std::nullopt;
        }
    }
    return copy;
}

engine::Dictionary fail(std::string_view message) { return {{"ok", false}, {"message", message}}; }

engine::Dictionary save(engine::ConfigFile& copy, std::string_view message, double exp_percent) {
    if (!meta_progress::save_transaction(copy, true, exp_percent)) {
        return fail("Could not save. Nothing changed. Please retry.");
    }
    return result_record::success(message);
}

engine::Dictionary acknowledge(const engine::Dictionary& entry) {
    std::optional<engine::ConfigFile> copy = read();
    if (!copy) return fail("Reward reveal could not be saved.");
    engine::Array queue = save_values::list(*copy, "rewards", "pending");
    if (queue.empty() || queue.front() != engine::Variant(entry)) {
        return fail("Reward queue changed. Please reopen the menu.");
    }
    if (entry.get("kind") == engine::Variant("overlay") && entry.get("auto_equip").as_bool()) {
        const engine::Variant tier = entry.get("tier", -1);
        if (!tier.is_int() || tier.as_int() < 0 || tier.as_int() > MAX_BORDER_TIER ||
            !border_owned(*copy, tier.as_int())) {
            engine::log_error("Earned border reveal contains an invalid or unowned tier.");
            return fail("Border could not be equipped. Your reward has been kept.");
        }
        copy->set_value("overlays", "equipped", tier);
    }
    queue.pop_front();
    copy->set_value("rewards", "pending", queue);
    return save(*copy, "Reward revealed.");
}

}  // namespace equipment_progress
