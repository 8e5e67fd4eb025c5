#pragma once
// The set equipment items' icons: each set's sword ("gear"), cape and charm ("badge"), 32 × 32 with their outline.
// Shared by the icon baker and the hero art, whose held weapons and chest badges are these icons scaled up.

#include <array>
#include <memory>
#include <string_view>

#include "engine/render/image.h"

namespace set_item_art {

inline constexpr std::array<const char*, 5> SETS = {"storm", "ember", "frost", "briar", "dawn"};
enum class Piece { Gear, Cape, Badge };

// Null for a name that is not a set.
std::shared_ptr<engine::Image> icon(std::string_view set_id, Piece piece);

}  // namespace set_item_art
