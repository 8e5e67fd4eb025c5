#include "Scripts/progress/chest_progress.h"

#include "Scripts/progress/save_values.h"
#include "engine/core/log.h"

namespace chest_progress {

bool grant_keys(engine::ConfigFile& copy, int64_t wayfarer, int64_t warden) {
    if (wayfarer < 0 || warden < 0) {
        engine::log_error("Invalid chest key reward");
        return false;
    }
    copy.set_value("chests", "wayfarer_keys",
                   save_values::whole_at_least(copy, "chests", "wayfarer_keys", 0, 0) + wayfarer);
    copy.set_value("chests", "warden_keys", save_values::whole_at_least(copy, "chests", "warden_keys", 0, 0) + warden);
    return true;
}

}  // namespace chest_progress
