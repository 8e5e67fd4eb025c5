#pragma once
// The map builder of the throne halls: plans the hall, adds the throne hall north of the gate, paints floor, carpet
// and stone walls onto the stage canvas, turns the planned pieces into scenery with art paths and collision sizes,
// describes the trapdoor exit and covers every wall with hidden blocker rows. Images and records only, so a build
// may run on the journey's worker thread.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/maps/castle/castle_seaside_layout.h"
#include "Scripts/maps/outdoor/cell_set.h"
#include "Scripts/maps/outdoor/stage_map_builder.h"
#include "engine/render/image.h"

namespace maps {

class CastleMapBuilder final : public StageMapBuilder {
public:
    static constexpr int TILE_SIZE = 128;
    static constexpr int DISPLAY_TILE = 32;
    static constexpr Cell PADDING{4, 4};
    static constexpr Cell GRID{32, 22};
    static constexpr int CANVAS = 2048;
    static constexpr engine::Vector2i ISLAND_ORIGIN_PX{384, 512};
    static constexpr float WORLD_SCALE = 2.5F;
    static constexpr int HEADROOM = 512;
    static constexpr int ROWS_ABOVE = 16;
    static constexpr int WALL_FACE_ROWS = 2;
    static constexpr int HALL_WIDTH = 3;
    static constexpr int GATE_FRONT_HALF = 4;
    static constexpr float GATE_FORWARD = 18.0F;
    static constexpr int HALL_TOP_ROW = 6;
    static constexpr int ALCOVE_WIDTH = 5;
    static constexpr int ALCOVE_ROWS = 4;
    static constexpr float PROP_SCALE = 0.5F;
    static constexpr float TRAPDOOR_WIDTH = 38.0F;
    static constexpr float TRAPDOOR_FRAME_CLOSED = 661.0F;
    static constexpr float TRAPDOOR_FRAME_OPEN = 798.0F;
    // The castle picture: 40 × 46 castle cells; castle cell = padded cell + (0, ROWS_ABOVE).
    static constexpr Cell PICTURE_CELLS{40, 46};
    static constexpr engine::Vector2i CASTLE_ORIGIN{384, 0};

    static constexpr const char* COAST_ATLAS = "new map tileset/Pixel-Art Castle Seaside Tileset Atlas.png";
    static constexpr const char* CARPET_ATLAS = "new map tileset/Pixel-Art Burgundy Royal Carpet Tileset.png";
    static constexpr const char* RUINED_CLUTTER_DIR = "new map tileset/ruined_clutter/";

    std::optional<StageMapRecord> build(int64_t seed_value) override;
    // Cuts the floor tile and the carpet fill from their atlases; false (logged) when an atlas is unusable. A build
    // takes them from the builder kept for the process (`../outdoor/kept_builder.h`).
    bool load_assets();
    // Offset from the stage origin (world pixels) → whether it and the four points `margin` away lie on floor.
    static bool walkable(const StageMapRecord& record, engine::Vector2 offset, float margin = 0.0F);

    // The painting steps, public for the tests that check the picture rules.
    static int64_t _wall_hash(int64_t x, int64_t y);
    static engine::Color _wall_stone(int64_t roll);
    static engine::Color _wall_face_pixel(int x, int fy);
    static engine::Color _wall_top_pixel(int x, int y);
    // The wall-top pattern has few colours: a joint, mortar, or one of four stones, shaded or lit, each perhaps
    // speckled darker. The pixel's colour by its index below, so that painting looks colours up.
    static constexpr int WALL_TOP_COLOURS = 35;
    static int _wall_top_index(int x, int y);
    static engine::Color _wall_top_colour(int index);
    // Floor tile cut from the coast atlas, 32 × 32; the carpet fill from the carpet atlas.
    static std::shared_ptr<engine::Image> _floor_tile(const engine::Image& atlas);
    static std::shared_ptr<engine::Image> _carpet_fill_from_atlas(const engine::Image& atlas);
    // The castle picture from its floor and carpet sets (castle cells), with the given tiles.
    static std::shared_ptr<engine::Image> paint_castle(const CellSet& floor, const CellSet& carpet,
                                                      const engine::Image& floor_tile,
                                                      const engine::Image& carpet_fill);
    // The canvas: the darkened outer wall pattern, then the castle picture at CASTLE_ORIGIN.
    static std::shared_ptr<engine::Image> compose_canvas(const engine::Image& castle);

private:
    std::string _art_path(const std::string& kind) const;
    engine::Vector2i _image_size(const std::string& path);
    void _add_prop(std::vector<MapPiece>& props, const CellSet& carpet, const std::string& kind, engine::Vector2 foot,
                   bool flip, float prop_scale, bool allow_carpet, engine::Vector2 collision_ratio = {0.7F, 0.25F});

    std::shared_ptr<engine::Image> _coast_tile;
    std::shared_ptr<engine::Image> _carpet_fill;
    std::map<std::string, engine::Vector2i> _image_sizes;
};

}  // namespace maps
