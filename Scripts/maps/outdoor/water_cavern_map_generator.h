#pragma once
// Water caverns: the base island re-skinned as a rocky island in an underground lake. A cliff wall with a rock roof
// closes the north, a stone bridge runs from the north shore to a tunnel in the cliff (blocked by a rockfall until the
// exit opens) and three to five rocks stand in the lake. Its record is of the Cavern kind.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "Scripts/maps/outdoor/forest_map_base.h"

namespace maps {

class WaterCavernMapGenerator : public ForestMapBase {
public:
    static constexpr const char* CAVERN_ATLAS = "new map tileset/Water Cavern Prop Atlas.png";
    static constexpr const char* EXIT_ATLAS = "new map tileset/Water Cavern Cliff and Exit Atlas.png";
    static constexpr const char* WALL_ART = "new map tileset/Water Cavern Continuous Cliff.png";
    static constexpr float BRIDGE_LENGTH = 220.0F;
    static constexpr float BRIDGE_WIDTH = 94.0F;
    static constexpr int WALL_WIDTH = 640;
    static constexpr int64_t ROCK_STREAM = 1919902571;

    std::optional<StageMapRecord> build(int64_t seed) override;
    bool load_assets() override;

    // Cell `index` of the exit atlas, faint pixels cleared and cropped to what is left; none (logged) when the atlas or
    // the cell is unusable.
    static ImagePtr load_exit_image(int index);
    // Cell i of a 4 × 4 atlas, cropped to its opaque bounds (empty when it has none).
    static ImagePtr atlas_cell(const engine::Image& atlas, int index);
    // Up to five lake rocks from the seed's rock stream, each standing where the water mask is open water all round it,
    // kept clear of each other, of the bridge's water and of the dry band above `back`.
    static std::vector<MapPiece> place_water_rocks(const engine::Image& water_mask, int64_t seed,
                                                   engine::Vector2 bridge_shore, float back,
                                                   const std::array<ImagePtr, 3>& art);

protected:
    bool _start_loaded() override;
    bool _plan_gate(IslandLayout& layout, const CellRect& grove) override;
    void _dress_layout(IslandLayout& layout, engine::Rng& stream) override;
    void _grove_ring(IslandLayout& layout, std::vector<LayoutProp>& props, CellSet& occupied) override;
    ImagePtr ground_image(const IslandLayout& layout) override;
    RenderedIsland _render_island(const IslandLayout& layout) override;

private:
    bool _reskin(StageMapRecord& record) const;
    void _add_treasure_ring(StageMapRecord& record) const;
    void _add_bridge_and_wall(StageMapRecord& record) const;

    std::array<ImagePtr, 16> cavern_art_;
    std::array<ImagePtr, 16> exit_art_;
    ImagePtr wall_;
    ImagePtr wall_mirrored_;
    ImagePtr roof_;
    std::vector<ImagePtr> cavern_tiles_;
    std::optional<IslandLayout> source_layout_;
    bool cavern_loaded_ = false;
};

}  // namespace maps
