/*
 * Builds composite reward keys by joining a fixed prefix or suffix to an id, so that code which
 * writes a key and code which looks it up agree on the spelling.
 */
#include "Scripts/progress/reward_keys.h"

namespace reward_keys {

std::string tickets(std::string_view game) { return std::string(game) + "_tickets"; }
std::string gear(std::string_view equipment_key) { return "gear_" + std::string(equipment_key); }
std::string overlay(int64_t tier) { return "overlay_" + std::to_string(tier); }
std::string champion(std::string_view id) { return "champion_" + std::string(id); }

}  // namespace reward_keys
