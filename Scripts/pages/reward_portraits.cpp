#include "Scripts/pages/reward_portraits.h"

#include <vector>

#include "Scripts/progress/champion_catalog.h"

namespace reward_portraits {

std::shared_ptr<engine::Texture> champion(std::string_view id) {
    if (!champion_catalog::find(id)) return nullptr;
    const std::vector<std::shared_ptr<engine::Texture>> frames = champion_catalog::frames(id);
    return frames.empty() ? nullptr : frames.front();
}

}  // namespace reward_portraits
