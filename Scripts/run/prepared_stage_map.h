#pragma once
// Where the run meets the scene transition service: the map its journey built on the worker, and the journey
// overlay that may still cover the screen. A tree without the service (tests, tools) prepares nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "Scripts/ui/journey_handshake.h"
#include "Scripts/ui/scene_transition.h"
#include "engine/scene/scene_tree.h"

namespace prepared_stage_map {

inline SceneTransition* transition(const engine::SceneTree* tree) {
    return tree ? dynamic_cast<SceneTransition*>(tree->get_root()->find_child("SceneTransition", false)) : nullptr;
}

// The record built during the journey for this key and seed, handed over once; else none.
inline std::optional<maps::StageMapRecord> take(const engine::SceneTree* tree, const std::string& key, int64_t seed) {
    SceneTransition* service = transition(tree);
    return service ? service->take_prepared_map(key, seed) : std::nullopt;
}

// The journey overlay the service still shows, or null.
inline JourneyHandshake* journey(const engine::SceneTree* tree) {
    SceneTransition* service = transition(tree);
    return service ? service->journey() : nullptr;
}

}  // namespace prepared_stage_map
