/*
 * Both functions only read the save; the short-circuit leaves the player's setting unread while
 * the stored Normal run is at most 1.
 */
#include "Scripts/progress/campaign_transitions.h"

#include "Scripts/progress/save_values.h"

namespace campaign_transitions {

bool unlocked(const engine::ConfigFile& save) { return save_values::stored(save, save_keys::NORMAL_RUN) > 1; }

bool enabled(const engine::ConfigFile& save) {
    return !unlocked(save) || save_values::read(save, save_keys::TRANSITION_VIDEOS);
}

}  // namespace campaign_transitions
