#pragma once
// The one entry through which the game asks for a stage map: the builder table by zone index. A build that fails
// answers no record, so the run plays the zone's fixed landscape.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "Scripts/maps/outdoor/stage_map_builder.h"

namespace seeded_stage_map {

using BuilderFactory = std::unique_ptr<maps::StageMapBuilder> (*)();

// Zone index 0..4 → a fresh builder of that zone.
const std::array<BuilderFactory, 5>& BUILDERS();

// The record of the zone and seed from a fresh builder; logs the outcome with the build time.
std::optional<maps::StageMapRecord> build(int zone, int64_t seed_value);

}  // namespace seeded_stage_map
