#pragma once
// Where the run meets the scene transition service: what its journeys into the run scene build on the worker, the
// map they built, and the journey overlay that may still cover the screen. A tree without the service (tests,
// tools) prepares nothing.

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "Scripts/maps/outdoor/procedural_island_generator.h"
#include "Scripts/maps/outdoor/seeded_stage_map.h"
#include "Scripts/ui/journey_handshake.h"
#include "Scripts/ui/scene_transition.h"
#include "engine/scene/scene_tree.h"

namespace prepared_stage_map {

// The journey builds the map the run would: from the stage key's run seed, through the seeded builder table.
inline void install(SceneTransition& service) {
    service.set_map_builder(procedural_island_generator::seed_for_run, [](int zone, int64_t seed) -> std::any {
        std::optional<maps::StageMapRecord> built = seeded_stage_map::build(zone, seed);
        return built ? std::any(std::move(*built)) : std::any();
    });
}

inline SceneTransition* transition(const engine::SceneTree* tree) {
    return tree ? dynamic_cast<SceneTransition*>(tree->get_root()->find_child("SceneTransition", false)) : nullptr;
}

// The record built during the journey for this key and seed, handed over once; else none.
inline std::optional<maps::StageMapRecord> take(const engine::SceneTree* tree, const std::string& key, int64_t seed) {
    SceneTransition* service = transition(tree);
    if (service == nullptr) return std::nullopt;
    std::any prepared = service->take_prepared_map(key, seed);
    auto* map = std::any_cast<maps::StageMapRecord>(&prepared);
    return map ? std::optional<maps::StageMapRecord>(std::move(*map)) : std::nullopt;
}

// The journey overlay the service still shows, or null.
inline JourneyHandshake* journey(const engine::SceneTree* tree) {
    SceneTransition* service = transition(tree);
    return service ? service->journey() : nullptr;
}

}  // namespace prepared_stage_map
