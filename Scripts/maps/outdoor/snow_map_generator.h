#pragma once
// Frostmarch: a snow island in a cold sea, with trodden trails, frozen ice patches near the coast, a cliff face
// painted around the whole shore, a wooden causeway north from the shore to a portal standing in the sea, eight exit
// lights along it, and four wrecks and icebergs afloat with surf at their waterlines. Its record is of the Snow kind;
// the run's movement asks `on_ice` where the hero slides.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/maps/outdoor/forest_map_base.h"
#include "Scripts/maps/outdoor/stage_map_record.h"

namespace snow_map_generator {

// Whether a world offset from the stage origin stands on walkable ice: the record's ice mask above 0.5 at the
// canvas pixel floor(offset / 2.5 + (1024, 1024)); false off the mask or without one.
bool on_ice(const maps::StageMapRecord& record, engine::Vector2 offset);

}  // namespace snow_map_generator

namespace maps {

// The causeway's pieces, in canvas pixels.
struct BridgeGeometry {
    engine::Vector2 shore_center;
    engine::Vector2 shore_size;
    std::vector<engine::Vector2> middle_centers;
    engine::Vector2 middle_size;
    engine::Vector2 platform_center;
    engine::Vector2 platform_size;
};

class SnowMapGenerator : public ForestMapBase {
public:
    static constexpr const char* PROP_DIR = "new map tileset/snow";
    static constexpr const char* COAST = "new map tileset/snow_coast_clean.png";
    static constexpr const char* ICE = "new map tileset/snow_ice_clean.png";
    static constexpr const char* TRAIL = "new map tileset/snow_trail_clean.png";
    static constexpr const char* CLIFFS = "new map tileset/snow_cliff_edges.png";
    static constexpr float PORTAL_WIDTH = 200.0F;
    static constexpr float CAUSEWAY_LENGTH = 210.0F;
    static constexpr float BRIDGE_WIDTH = 88.0F;
    static const std::map<std::string, float>& HEIGHTS();
    static const std::map<std::string, float>& LIGHT_WIDTHS();

    bool load_assets() override;
    std::optional<IslandLayout> layout_for(int64_t seed) override;
    std::optional<engine::Vector2i> detail_size(const std::string& kind) const override;
    std::string detail_path(const std::string& kind) const override;
    engine::Vector2 detail_display_size(const std::string& kind) const override;

    static std::string prop_path(const std::string& kind);
    BridgeGeometry bridge_geometry(engine::Vector2 shore) const;
    // The notch depth (0..3) of the cliff band at tangent t on facing s.
    static int _cliff_chip(int t, int s, int64_t seed);
    static bool _compatible(const std::string& a, const std::string& b, bool horizontal);
    static double _affinity(const std::string& kind, const std::string& neighbour);
    // A landmark cut at its waterline, sinking into a wet band with its shadow, highlight and ripple.
    static ImagePtr _waterline_image(const engine::Image& source, int width, bool wooden);
    // Raises the surf of the sea pixels of `mask` within 10 px of the footprint's solid pixels (footprint at
    // `origin` on the mask); the count of pixels painted.
    static int _contact_surf(engine::Image& mask, const engine::Image& footprint, engine::Vector2i origin);

protected:
    bool _start_loaded() override;
    bool _plan_gate(IslandLayout& layout, const CellRect& grove) override;
    std::optional<Cell> _spawn_cell(const IslandLayout& layout) override;
    void _dress_layout(IslandLayout& layout, engine::Rng& stream) override;
    ImagePtr ground_image(const IslandLayout& layout) override;
    RenderedIsland _render_island(const IslandLayout& layout) override;
    const engine::Image& _open_sea() const override;
    engine::Rgba8 _open_water_mask() const override;
    bool _finish_build(const IslandLayout& layout, StageMapRecord& record) override;

private:
    bool _free_for_ice(const IslandLayout& layout, Cell cell) const;
    void _ice_patches(IslandLayout& layout, engine::Rng& stream);
    std::vector<LayoutDetail> _clutter(IslandLayout& layout, engine::Rng& stream) const;
    // The island picture's sea recoloured cold (darker under the surf) with the surf in the mask, the cliff band
    // round the shore and the ice patches.
    void _paint_shore_and_ice(const IslandLayout& layout, RenderedIsland& island);
    // The portal's blurred shadow, 400 × 160, cast from its closed picture; every stage lays the same one.
    static ImagePtr _portal_shadow_image(const engine::Image& portal_art);
    void _portal_shadow(StageMapRecord& record, engine::Vector2 foot) const;
    MapPiece _piece(const std::string& kind, engine::Vector2 pixel, float width) const;

    std::vector<ImagePtr> trail_tiles_;
    std::vector<ImagePtr> ice_;
    std::array<ImagePtr, 16> ice_tiles_;
    std::array<std::vector<uint8_t>, 16> ice_masks_;
    std::map<std::string, engine::Vector2i> prop_sizes_;
    ImagePtr portal_shadow_;
    std::map<std::string, ImagePtr> bridge_images_;
    std::map<std::string, ImagePtr> ocean_images_;
    ImagePtr cliffs_;
    ImagePtr cold_sea_tile_;
    CellSet ice_cells_;
    std::vector<uint8_t> island_ice_mask_;    // one byte a pixel of the island picture
    bool snow_loaded_ = false;
};

}  // namespace maps
