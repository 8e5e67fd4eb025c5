#pragma once
// The icon, title and shown amount of every reward key, and the tile grid that shows a reward bundle: one tile per
// key with an amount above 0, in bundle order, its icon first and its "+amount" caption second.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/variant.h"

namespace engine {
class Control;
class GridContainer;
class Texture;
}  // namespace engine

namespace reward_icons {

// Icons that screens draw by themselves.
inline constexpr std::string_view EXP_REWARD = "Icons/UI/exp_reward.png";
inline constexpr std::string_view GEMS = "Icons/UI/crystal.png";
inline constexpr std::string_view CUBES = "Icons/UI/die.png";
inline constexpr std::string_view BURSTS = "Icons/floor wipe.png";
inline constexpr std::string_view FISH_COINS = "Icons/UI/fish_coin.png";

inline constexpr std::string_view GRID_NAME = "RewardIcons";
// The tile's metadata key holding its reward key.
inline constexpr std::string_view TILE_KEY = "reward_key";

// Null, with "Unknown reward icon: <key>" logged, for a key outside the vocabulary (an `overlay_` key whose tier is
// not a single 0..4 among them).
std::shared_ptr<engine::Texture> texture(std::string_view key);
std::string title(std::string_view key);
std::shared_ptr<engine::Texture> exp_texture();
// "+1.3k" for EXP, else the amount rounded half away from zero ("+3").
std::string amount_text(std::string_view key, double amount);

engine::GridContainer* grid(engine::Control& parent, const engine::Dictionary& rewards, int columns = 3,
                            bool compact = false);

}  // namespace reward_icons
