#pragma once
// Sunken sands: a desert island on a bright green sea, with trodden trails, two or three oases, a river that enters
// the arrival oasis from a cave mouth, desert clutter (cacti, ruins, bones) and, as the exit, a wooden dock that runs
// north from the shore to a moored ship behind a locked gate. The hero starts on the bank of the arrival oasis. Its
// record is of the Desert kind.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/maps/outdoor/forest_map_base.h"

namespace maps {

// Where the dock's pieces stand, in canvas pixels.
struct DockGeometry {
    engine::Vector2 shore;  // S: the middle of the exit road at the shore row
    engine::Vector2 shore_center;
    engine::Vector2 shore_size;
    std::vector<engine::Vector2> walk_centers;
    engine::Vector2 walk_size;
    float end = 0.0F;           // E: the dock's north end
    engine::Vector2 gate_foot;  // G
    engine::Vector2 landing_center;
    engine::Vector2 landing_size;
    engine::Vector2 gate_size;
    engine::Vector2 gate_open_size;
    engine::Vector2 ship_foot;  // of the moored ship
    engine::Vector2 ship_size;
    engine::Vector2 board;  // B: the door the hero walks into
};

class DesertMapGenerator : public ForestMapBase {
public:
    static constexpr const char* TRAIL_ATLAS = "new map tileset/desert_trail_clean.png";
    static constexpr const char* OASIS_ATLAS = "new map tileset/desert_ground_clean.png";
    static constexpr const char* PROP_DIR = "new map tileset/desert";
    static constexpr float DOCK_WIDTH = 62.0F;
    static constexpr int WALK_PIECES = 2;
    static constexpr float WALK_OVERLAP = 14.0F;
    static constexpr float SHIP_WIDTH = 540.0F;
    static constexpr float GANGPLANK_X = 0.517F;
    static constexpr float SPAWN_DOCK_MIN = 9.0F;
    static constexpr float SPAWN_CHEST_MIN = 7.0F;
    static constexpr int OASIS_GAP = 3;
    static constexpr float BAKED_PILING = 44.0F;
    static const std::vector<std::string>& DOCK_PROPS();
    static const std::map<std::string, float>& CLUTTER_HEIGHT();

    bool load_assets() override;
    std::optional<IslandLayout> layout_for(int64_t seed) override;
    std::optional<engine::Vector2i> detail_size(const std::string& kind) const override;
    std::string detail_path(const std::string& kind) const override;
    engine::Vector2 detail_display_size(const std::string& kind) const override;

    static std::string prop_path(const std::string& name);
    DockGeometry dock_geometry(int column, int shore) const;
    static bool clutter_compatible(const std::string& a, const std::string& b, bool horizontal);
    static double _clutter_affinity(const std::string& kind, const std::string& neighbour);
    static void _blob(CellSet& set, Cell center, int radius);
    static bool _touches(const CellSet& set, Cell center, int radius);

protected:
    bool _start_loaded() override;
    bool _plan_gate(IslandLayout& layout, const CellRect& grove) override;
    std::optional<Cell> _spawn_cell(const IslandLayout& layout) override;
    void _dress_layout(IslandLayout& layout, engine::Rng& stream) override;
    ImagePtr ground_image(const IslandLayout& layout) override;
    RenderedIsland _render_island(const IslandLayout& layout) override;
    bool _finish_build(const IslandLayout& layout, StageMapRecord& record) override;

private:
    bool _arrival(IslandLayout& layout, engine::Rng& stream);
    void _oases(IslandLayout& layout, engine::Rng& stream) const;
    std::vector<LayoutDetail> _desert_clutter(IslandLayout& layout, engine::Rng& stream) const;
    void _coast_and_trails(IslandLayout& layout, engine::Rng& stream, std::vector<LayoutDetail>& details) const;
    ImagePtr _landing_image(const DockGeometry& dock, const engine::Image& water_mask) const;

    std::vector<ImagePtr> trail_tiles_;
    std::vector<ImagePtr> oasis_tiles_;
    std::map<std::string, engine::Vector2i> prop_sizes_;
    ImagePtr river_outfall_;
    ImagePtr shore_image_;
    ImagePtr landing_source_;
    int dock_column_ = 0;
    int dock_shore_ = 0;
    Cell river_oasis_;
    bool layout_failed_ = false;
    bool desert_loaded_ = false;
};

}  // namespace maps
