#pragma once
// Where the run meets the scene transition service: the map the journey built on its worker, and whether a journey
// overlay still covers the screen. Until that service is part of the game, no map is ever prepared and no journey
// shows, so the run builds its own map and starts its story at once.

#include <cstdint>
#include <string>

#include "engine/core/variant.h"

namespace prepared_stage_map {

// The record built during the journey for this key and seed, handed over once; else the empty record.
inline engine::Dictionary take(const std::string& /*key*/, int64_t /*seed*/) { return {}; }

// A journey overlay of the transition service is still on screen.
inline bool journey_showing() { return false; }

}  // namespace prepared_stage_map
