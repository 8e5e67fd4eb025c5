#pragma once
// The names under which gains are counted and shown (the save's run summary and loot queue, reward bundles).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace reward_keys {

inline constexpr std::string_view EXP = "exp";
inline constexpr std::string_view CRYSTALS = "crystals";
inline constexpr std::string_view FISH_COINS = "fish_coins";
inline constexpr std::string_view ROLLS = "rolls";
inline constexpr std::string_view SCREEN_KILLS = "screen_kills";
inline constexpr std::string_view LEVELS = "levels";
inline constexpr std::string_view EQUIPMENT = "equipment";
inline constexpr std::string_view WAYFARER_KEYS = "wayfarer_keys";
inline constexpr std::string_view WARDEN_KEYS = "warden_keys";
inline constexpr std::string_view ENHANCEMENT_STONES = "enhancement_stones";

// The minigame kinds in their fixed order; each has its own play tickets.
inline constexpr std::array<std::string_view, 6> GAME_KINDS = {"darts", "fishing", "dig", "stack", "catch", "tower"};

// "<game>_tickets".
std::string tickets(std::string_view game);
// "gear_<id>:<tier>" from an equipment key "<id>:<tier>".
std::string gear(std::string_view equipment_key);
// "overlay_<tier>".
std::string overlay(int64_t tier);
// "champion_<id>".
std::string champion(std::string_view id);

}  // namespace reward_keys
