#pragma once
// The champion picture the reward screens show: the champion's first idle frame, until the hero art offers a
// portrait of its own.

#include <memory>
#include <string_view>

namespace engine {
class Texture;
}

namespace reward_portraits {

// Null for an unknown champion or a missing frame.
std::shared_ptr<engine::Texture> champion(std::string_view id);

}  // namespace reward_portraits
