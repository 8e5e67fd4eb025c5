#pragma once
// The template of every outdoor stage map: it plans an island on a grid of cells (looping roads, a treasure
// clearing, the outline, an exit road to the north shore, the spawn, then ponds, a tree ring, woodland and small
// details), renders the plan and assembles the stage map record. Zone generators derive from it and override the
// hooks. A builder lives for one build and touches only images and records, so it may run on a worker thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/maps/outdoor/cell_set.h"
#include "Scripts/maps/outdoor/forest_island.h"
#include "Scripts/maps/outdoor/stage_map_builder.h"
#include "engine/core/rng.h"

namespace maps {

struct GatePlan {
    engine::Vector2 center;  // cell units: the base of the exit
    CellSet reserved;        // kept free of scenery
};

struct LayoutProp {
    std::string kind;
    Cell cell;
    bool flip = false;
    engine::Vector2 shift;  // cell units
    float scale = 1.0F;
    bool grove = false;
    bool wfc = false;
};

struct LayoutDetail {
    std::string kind;
    engine::Vector2 pos;  // cell units
    bool flip = false;
    bool ground = true;  // a flat decal; else a standing piece with collision
    float scale = 1.0F;
    bool path = false;
};

struct IslandLayout {
    int64_t seed = 0;
    Cell clearing;
    CellSet roads;
    CellSet main_roads;
    int loop_count = 0;
    CellSet land;  // vertices
    std::optional<GatePlan> gate;
    Cell spawn;
    CellSet water;
    std::vector<Cell> pond_centers;
    std::vector<LayoutProp> props;
    KindMap foliage;
    CellSet occupied;
    std::vector<LayoutDetail> details;
    std::optional<CellSet> walk_land;  // land plus a walkway, for zones that add one
};

// A rectangle of cells: contains p when position ≤ p < position + size.
struct CellRect {
    Cell position;
    Cell size;

    bool contains(Cell p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    bool intersects(const CellRect& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    CellRect grown(int n) const { return {{position.x - n, position.y - n}, {size.x + 2 * n, size.y + 2 * n}}; }
};

class ForestMapBase : public StageMapBuilder {
public:
    static constexpr Cell GRID{32, 22};
    static constexpr int DISPLAY_TILE = 32;
    static constexpr engine::Vector2 ISLAND_ORIGIN_PX{384.0F, 512.0F};
    static constexpr int CANVAS = 2048;
    static constexpr float WORLD_SCALE = 2.5F;
    static constexpr Cell SPAWN_CELL{16, 12};
    static constexpr double GOLDEN_ANGLE = 2.399963229728653;
    static constexpr const char* ATLAS = "new map tileset/forest_ground_clean.png";
    static constexpr const char* DETAIL_DIR = "new map tileset/details";
    static constexpr int TILE_SIZE = 128;
    static constexpr float SCENERY_SCALE = 0.42F;

    std::optional<StageMapRecord> build(int64_t seed) override;
    // Decodes and derives the builder's art; a build takes it from the builder of its kind kept for the process.
    virtual bool load_assets();
    // The plan of a seed, or none when a layout check fails (the reason is logged).
    virtual std::optional<IslandLayout> layout_for(int64_t seed);

    const std::vector<ImagePtr>& tiles() const { return tiles_; }
    ForestIsland& island() { return island_; }
    virtual std::optional<engine::Vector2i> detail_size(const std::string& kind) const;
    virtual std::string detail_path(const std::string& kind) const;
    virtual engine::Vector2 detail_display_size(const std::string& kind) const;

    static engine::Vector2 canvas_pixel(engine::Vector2 cell);
    // World offset from the stage origin → whether it and four points `margin` away stand on open land.
    static bool walkable(const StageMapRecord& record, engine::Vector2 offset, float margin = 0.0F);

    // Shared cell tests of the zone generators.
    static int land_mask(const CellSet& set, Cell p) { return corner_mask(set, p); }
    static int _mask(const CellSet& set, Cell p) { return corner_mask(set, p); }
    // A shortest road from `from` to `to` around the reserved rectangle; false when none exists.
    static bool _connect(CellSet& roads, Cell from, Cell to, const CellRect& reserved, engine::Rng& stream);
    static bool full_land(const CellSet& land, Cell cell) { return corner_mask(land, cell + ForestIsland::PADDING) == 15; }
    static Cell _clamp_cell(Cell cell);
    static void _line(CellSet& set, Cell from, Cell to);
    static bool open_patch(const CellSet& roads, const CellSet& water, Cell center, int radius, Cell clearing,
                           const CellSet& land, Cell spawn = SPAWN_CELL);
    static bool _coastal(const CellSet& land, Cell cell);
    // Whether the cell and its eight neighbours are full land outside the reserved gate cells.
    static bool clear_for_spawn(const IslandLayout& layout, Cell cell);
    static int _flat_north_shore(const CellSet& land, int column);

    // Dressing operations shared with the zone generators.
    static bool _detail_cell_free(const IslandLayout& layout, Cell cell, int radius);
    static Cell _random_free_cell(const IslandLayout& layout, engine::Rng& stream, int radius);
    static bool _spaced(const std::vector<LayoutDetail>& details, engine::Vector2 pos, float gap);
    static int fibonacci_floor(int count);
    static void _cluster(const IslandLayout& layout, engine::Rng& stream, engine::Vector2 center, float spread,
                        int count, const std::vector<std::string>& kinds, std::vector<LayoutDetail>& details);
    std::vector<LayoutDetail> _make_details(IslandLayout& layout, engine::Rng& stream) const;
    static bool foliage_compatible(const std::string& a, const std::string& b, bool horizontal);
    static double _foliage_affinity(const std::string& kind, const std::string& neighbour);
    static bool is_tree(const std::string& kind);

protected:
    // Starts this builder as a copy of the loaded one of its kind (kept_builder.h); a kind that loads more art than
    // the base overrides it, so that the copy is of the whole builder.
    virtual bool _start_loaded();
    // false ends the build (the reason is logged).
    virtual bool _plan_gate(IslandLayout& layout, const CellRect& grove);
    virtual std::optional<Cell> _spawn_cell(const IslandLayout& layout);
    virtual void _dress_layout(IslandLayout& layout, engine::Rng& stream);
    virtual void _grove_ring(IslandLayout& layout, std::vector<LayoutProp>& props, CellSet& occupied);
    virtual ImagePtr ground_image(const IslandLayout& layout);
    // The ground picture of the grid: each cell gets the tile of its road corner mask.
    // The 16 tiles of a 512 × 512 atlas of 128 px cells (tile m at cell (m & 3, m >> 2)), shrunk to the display
    // tile; empty when the atlas is missing or of another size.
    static std::vector<ImagePtr> slice_tiles(const std::string& path);
    static ImagePtr paint_ground(const IslandLayout& layout, const std::vector<ImagePtr>& tiles);
    virtual RenderedIsland _render_island(const IslandLayout& layout);
    // The canvas around the island: the tile of open water and the water mask's colour there.
    virtual const engine::Image& _open_sea() const;
    virtual engine::Rgba8 _open_water_mask() const;
    // The last step of a build, on the assembled record; false ends the build (the reason is logged).
    virtual bool _finish_build(const IslandLayout& /*layout*/, StageMapRecord& /*record*/) { return true; }

    std::optional<Cell> _north_exit_start(IslandLayout& layout, const CellRect& grove);
    // A gate one row inside the flat north shore of the exit column, 10 × 8 cells reserved around it, and the land
    // plus a strip two vertices wide and `rows` rows north of the shore as the walk land (under a bridge to the exit).
    bool _plan_walkway_gate(IslandLayout& layout, const CellRect& grove, int rows);

private:
    void _coast_details(const IslandLayout& layout, engine::Rng& stream, std::vector<LayoutDetail>& details) const;
    void _path_details(IslandLayout& layout, engine::Rng& stream, std::vector<LayoutDetail>& details) const;

    std::vector<ImagePtr> tiles_;
    ForestIsland island_;
    std::map<std::string, engine::Vector2i> detail_sizes_;
    bool assets_loaded_ = false;
};

// The shore rows around the walkable land as hidden "water" blockers.
std::vector<MapBlocker> shore_blockers(const CellSet& land, const CellSet& water);

}  // namespace maps
