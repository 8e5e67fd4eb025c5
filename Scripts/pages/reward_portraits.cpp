/*
 * Checks a champion id against the catalogue before asking for its portrait, so an unknown id
 * yields null.
 */
#include "Scripts/pages/reward_portraits.h"

#include "Scripts/art/menu_frames.h"
#include "Scripts/progress/champion_catalog.h"

namespace reward_portraits {

std::shared_ptr<engine::Texture> champion(std::string_view id) {
    if (!champion_catalog::find(id)) return nullptr;
    return presentation_frames::portrait(id);
}

}  // namespace reward_portraits
