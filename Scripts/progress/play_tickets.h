#pragma once
// Play tickets of the six hub minigames: the kinds with their names, the counts kept in the save (section
// `play_tickets`, one whole number ≥ 0 per kind), adding them as rewards and buying a bundle of ten for crystals.
// Spending them belongs to the minigames.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "Scripts/progress/result_record.h"
#include "Scripts/progress/reward_keys.h"
#include "engine/core/config_file.h"
#include "engine/core/variant.h"
#include "engine/render/image.h"

namespace play_tickets {

// In the order of every list and screen that shows them.
inline constexpr const auto& GAMES = reward_keys::GAME_KINDS;
inline constexpr std::array<std::string_view, GAMES.size()> NAMES = {"Darts",       "Fishing", "Dungeon Run",
                                                                     "Block Stack", "Snake",   "Tower Swing"};
inline constexpr std::array<std::string_view, GAMES.size()> ICON_PATHS = {
    "Icons/UI/minigame_darts.png", "Icons/UI/minigame_fishing.png", "Icons/UI/minigame_dungeon.png",
    "Icons/UI/minigame_stack.png", "Icons/UI/minigame_snake.png",   "Icons/UI/minigame_tower.png"};
inline constexpr int64_t PRICE = 300;
inline constexpr int64_t BUNDLE_SIZE = 10;

// The shown name of a kind; "" for one outside GAMES.
std::string_view name(std::string_view kind);
struct TicketState : result_record::Result {
    engine::Dictionary counts;  // kind → count for all six
    bool operator==(const TicketState&) const = default;
};
// The counts, or the failure "Play tickets could not be read. Your tickets were kept." when a stored count is not a
// whole number ≥ 0.
TicketState state(const engine::ConfigFile& copy);
// Adds to a loaded copy (the caller commits). False for an unknown kind, an amount below 1 or unreadable counts.
bool add(engine::ConfigFile& copy, std::string_view kind, int64_t amount);
// BUNDLE_SIZE tickets of a kind for PRICE crystals, committed.
result_record::Result buy(std::string_view kind);
// The ticket art "Icons/UI/play_ticket_%s.png" (the kind, "snake" for `catch`) and the minigame icon, through the
// resource cache; null, with an error logged, for an unknown kind or a missing picture.
std::shared_ptr<engine::Image> texture(std::string_view kind);
std::shared_ptr<engine::Image> icon(std::string_view kind);

}  // namespace play_tickets
