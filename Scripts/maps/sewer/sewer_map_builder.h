#pragma once
// The sewer's stage map builder: a seed becomes a complete record marked as a sewer (floor picture, motion mask,
// flow field, ground on foot, props with collision, hidden wall and water blockers, the tunnel exit in both states
// and its points), or none when the art or every attempt fails. No zone's builder entry names it; the props layer
// and the run understand its records. Images and records only, so a journey's worker thread may run it.

#include <cstdint>
#include <optional>

#include "Scripts/maps/outdoor/stage_map_builder.h"
#include "Scripts/maps/sewer/sewer_layout.h"

namespace maps {

class SewerMapBuilder final : public StageMapBuilder {
public:
    static constexpr int CANVAS = 2048;
    static constexpr engine::Vector2i MAP_ORIGIN_PX{384, 512};
    static constexpr float WORLD_SCALE = 2.5F;
    static constexpr int CELL = SewerLayout::DISPLAY_TILE;

    std::optional<StageMapRecord> build(int64_t seed) override;
    // Floor at `offset` (world pixels from the stage origin), kept `margin` world pixels from anything else.
    static bool walkable(const StageMapRecord& record, engine::Vector2 offset, float margin = 0.0F);

    // The record's parts from a layout, for the tests.
    static engine::Vector2 canvas_point(engine::Vector2i map_pixel);
    static engine::Vector2 cell_centre(Cell cell);
    static engine::Vector2 clutter_collision(engine::Vector2 size);
    static std::vector<MapBlocker> water_blockers(const SewerTraversal& floor);
    struct TunnelPoints {
        engine::Vector2 foot, mouth, entry, sill;
    };
    // The exit's canvas points from the tunnel's foot in map pixels.
    static TunnelPoints tunnel_points(engine::Vector2i foot);
    static std::shared_ptr<engine::Image> flow_field(const CellMap<uint8_t>& flow);
};

}  // namespace maps
