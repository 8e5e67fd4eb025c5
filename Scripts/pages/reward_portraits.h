#pragma once
// The champion picture the reward screens show: the hero art's plain portrait (Scamp's front picture, the others'
// first idle frame).

#include <memory>
#include <string_view>

namespace engine {
class Texture;
}

namespace reward_portraits {

// Null for an unknown champion or a missing frame.
std::shared_ptr<engine::Texture> champion(std::string_view id);

}  // namespace reward_portraits
