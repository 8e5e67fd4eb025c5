#include "Scripts/progress/meta_progress.h"

#include <string>

#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace meta_progress {

namespace {

constexpr std::string_view COMPANION_SUFFIX = ".pending";
static_assert(REWARD_WRITE_PATH.starts_with(SAVE_PATH) && REWARD_WRITE_PATH.substr(SAVE_PATH.size()) == COMPANION_SUFFIX);

// The atomic write removes its companion on failure; this only matters when that removal failed too.
void remove_left_companion() {
    const std::string companion = engine::user_path(REWARD_WRITE_PATH);
    if (!engine::file_exists(companion)) return;
    if (const engine::Error error = engine::remove_file(companion); error != engine::Error::Ok) {
        engine::log_error(std::string("Cannot remove partial reward save: ") + engine::error_text(error));
    }
}

}  // namespace

std::optional<engine::ConfigFile> _load() { return equipment_progress::read(); }

bool save_transaction(engine::ConfigFile& copy, bool capture_rewards, double exp_percent,
                      std::string_view reward_result) {
    (void)capture_rewards;
    (void)exp_percent;
    (void)reward_result;
    const std::string text = copy.encode_to_text();
    const engine::Error error = engine::write_file_atomic(engine::user_path(SAVE_PATH), text, COMPANION_SUFFIX);
    if (error != engine::Error::Ok) {
        // The engine's warning before this line names the step that failed (companion write, sync or rename).
        engine::log_error(std::string("Cannot save stage rewards: ") + engine::error_text(error));
        remove_left_companion();
        return false;
    }
    return true;
}

}  // namespace meta_progress
