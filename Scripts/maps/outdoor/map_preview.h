#pragma once
// Development builds only: a stage map drawn to one picture the way the run shows it from above (floor, decals in
// list order, scenery by depth), for looking at maps without running the game.

#ifdef MK_DEV_TOOLS

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Scripts/maps/outdoor/stage_map_record.h"
#include "engine/render/image.h"

namespace map_preview {

// The record's floor with its decals and props laid on, 2048 × 2048; null for a record without a floor.
std::shared_ptr<engine::Image> render_record(const maps::StageMapRecord& record);
// The zone's fixed landscape: its floor with a marker under every prop and the treasure point.
std::shared_ptr<engine::Image> render_fixed(int zone);
// The seeded map of the zone, else (when the builder answers none) its fixed landscape.
std::shared_ptr<engine::Image> render_zone(int zone, int64_t seed);

// The scenery planners and interior layouts that no stage builds from yet, by name.
const std::vector<std::string_view>& plan_names();
// The named plan for the seed over its zone's floor, with what it tests against tinted (roads and ponds, halls,
// pools, a layout's inside and walls); null for a name of no plan. The interior layouts ignore the seed.
std::shared_ptr<engine::Image> render_plan(std::string_view name, int64_t seed);

}  // namespace map_preview

#endif
