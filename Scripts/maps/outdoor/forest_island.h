#pragma once
// The island of every outdoor map: a seeded set of land vertices with ragged coasts, and the renderer that turns a
// ground picture, the land and the ponds into the island picture with beaches, shallows, surf foam and pond rims,
// its water mask and each pixel's distance to the shore.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/maps/outdoor/cell_set.h"
#include "engine/render/image.h"

namespace maps {

using ImagePtr = std::shared_ptr<engine::Image>;

struct RenderStyle {
    ImagePtr fill;                               // ground of tiles outside the picture when no road tiles are given
    std::vector<ImagePtr> road_tiles;            // 16 tiles by the roads' corner mask, or none
    const CellSet* roads = nullptr;              // corner masks for road_tiles
    std::vector<ImagePtr> pond_tiles;            // oasis style: entry 15 is the pond surface
    std::optional<engine::Color> beach;          // coast colour instead of sand material 0
    std::optional<engine::Color> outline;        // last pixels of the coast and pond rims; the beach colour by default
    engine::Color foam_color = engine::Color::from_rgba8(0xb4, 0xdf, 0xcb);
};

struct RenderedIsland {
    ImagePtr image;
    ImagePtr water_mask;
    std::vector<int> shore_distances;  // row by row; 1000 where farther than the search reaches
};

class ForestIsland {
public:
    static constexpr Cell PADDING{4, 4};
    static constexpr int CELL = 32;
    static constexpr const char* MATERIALS = "new map tileset/forest_water_clean.png";
    enum Material { SAND = 0, SHALLOW_SEA = 1, OPEN_SEA = 2, POND_WATER = 3 };

    bool load_materials();
    // The material picture itself: changing it changes what the renderer and the canvas use.
    const ImagePtr& material(int index) const { return materials_[static_cast<size_t>(index)]; }

    static CellSet land_vertices(Cell grid, int64_t seed);
    RenderedIsland render(const engine::Image& ground, const std::vector<ImagePtr>& silhouettes, const CellSet& land,
                          const CellSet& ponds, const RenderStyle& style) const;

    static uint32_t packed_color(const engine::Color& colour);
    // Each pixel's step distance (up to 10) to the nearest change between solid (1) and empty (0) pixels; 1000 farther.
    static std::vector<int> _shore_distances(const std::vector<uint8_t>& solid, int width, int height);

private:
    std::array<ImagePtr, 4> materials_;
};

}  // namespace maps
