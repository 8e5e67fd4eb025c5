#include "Scripts/progress/meta_progress.h"

#include <cmath>
#include <string>
#include <utility>

#include "Scripts/progress/reward_notices.h"
#include "Scripts/progress/save_values.h"
#include "Scripts/progress/stored_save.h"
#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace meta_progress {

namespace {

constexpr std::string_view COMPANION_SUFFIX = ".pending";
static_assert(REWARD_WRITE_PATH.starts_with(SAVE_PATH) &&
              REWARD_WRITE_PATH.substr(SAVE_PATH.size()) == COMPANION_SUFFIX);

// The atomic write removes its companion on failure; this only matters when that removal failed too.
void remove_left_companion(std::string_view failure_line) {
    const std::string companion = engine::user_path(REWARD_WRITE_PATH);
    if (!engine::file_exists(companion)) return;
    if (const engine::Error error = engine::remove_file(companion); error != engine::Error::Ok) {
        engine::log_error(std::string(failure_line) + engine::error_text(error));
    }
}

}  // namespace

std::optional<engine::ConfigFile> _load() { return equipment_progress::read(); }

bool save_transaction(engine::ConfigFile& copy, bool capture_rewards, double exp_percent,
                      std::string_view reward_result) {
    if (capture_rewards) {
        reward_notices::capture(equipment_progress::read_shared().get(), copy, exp_percent, reward_result);
    }
    std::string text = copy.encode_to_text();
    engine::AtomicWriteStep failed_step = engine::AtomicWriteStep::None;
    const engine::Error error = engine::write_file_atomic(engine::user_path(SAVE_PATH), text, COMPANION_SUFFIX,
                                                          engine::kDefaultFileMode, &failed_step);
    if (error == engine::Error::Ok) {
        stored_save::keep(std::move(text), copy);
        return true;
    }
    if (failed_step == engine::AtomicWriteStep::Rename) {
        engine::log_error(std::string("Cannot replace stage reward save: ") + engine::error_text(error));
        remove_left_companion("Cannot remove uncommitted reward save: ");
    } else {
        engine::log_error(std::string("Cannot save stage rewards: ") + engine::error_text(error));
        remove_left_companion("Cannot remove partial reward save: ");
    }
    return false;
}

void summary_add(engine::ConfigFile& copy, std::string_view key, double amount) {
    if (!(amount > 0)) return;
    if (!std::isfinite(amount)) {
        engine::log_error("Invalid run summary amount for " + std::string(key));
        return;
    }
    engine::Dictionary summary = save_values::map(copy, save_keys::RUN_SUMMARY);
    summary.set(key, save_values::number_value(summary.get(key), 0.0) + amount);
    save_values::write(copy, save_keys::RUN_SUMMARY, summary);
}

}  // namespace meta_progress
