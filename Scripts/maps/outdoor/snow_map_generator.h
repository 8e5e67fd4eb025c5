#pragma once
// Frostmarch. Only the ice test is here so far: the run's movement asks it on records of the Snow kind.

#include "Scripts/maps/outdoor/stage_map_record.h"

namespace snow_map_generator {

// Whether a world offset from the stage origin stands on walkable ice: the record's ice mask above 0.5 at the
// canvas pixel floor(offset / 2.5 + (1024, 1024)); false off the mask or without one.
bool on_ice(const maps::StageMapRecord& record, engine::Vector2 offset);

}  // namespace snow_map_generator
