#include "Scripts/progress/campaign_transitions.h"

#include "Scripts/progress/save_values.h"

namespace campaign_transitions {

bool unlocked(const engine::ConfigFile& save) { return save_values::whole(save, "progress", "chapter", 1) > 1; }

bool enabled(const engine::ConfigFile& save) {
    return !unlocked(save) || save_values::flag(save, "settings", "transition_videos", true);
}

}  // namespace campaign_transitions
