#pragma once
// Castle grounds: the base island reworked after the build. The treasure grove becomes an exact ring of twelve
// trees, undergrowth and woodland get varied art with fitted collision, scattered woodland is pulled into tight
// clusters, trees and rocks get soft ground shadows, and lily pads float on the ponds. Its record is of the Grounds kind.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/maps/outdoor/forest_map_base.h"

namespace maps {

class ForestMapGenerator : public ForestMapBase {
public:
    static constexpr const char* NEW_ART = "new map tileset/undergrowth/";
    static constexpr const char* WOOD_ART = "new map tileset/woodland/";

    std::optional<StageMapRecord> build(int64_t seed) override;

    // The image's size scaled to fit inside the target, aspect kept.
    static engine::Vector2 _fit_art(const engine::Image& image, engine::Vector2 target);
    // The process-wide soft shadow under trees and rocks, made on first use.
    static const ImagePtr& shadow_image();

protected:
    void _dress_layout(IslandLayout& layout, engine::Rng& stream) override;

private:
    ImagePtr _load_art(const std::string& path);
    // Gives the piece a drawn variant of its row, fitted within its size times a drawn factor; false (logged) when
    // the picture is missing.
    bool _dress_art(MapPiece& piece, const std::vector<const char*>& variants, engine::Rng& stream, const char* folder,
                    const char* family, std::pair<double, double> factor);
    void _fill_grove_gaps(StageMapRecord& record) const;
    void _tighten_clusters(StageMapRecord& record) const;
    bool _cluster_position_clear(const StageMapRecord& record, const MapPiece& piece, engine::Vector2 at,
                                 const std::vector<const MapPiece*>& fixed) const;
    void _add_shadows(StageMapRecord& record) const;

    std::optional<IslandLayout> source_layout_;
    std::map<std::string, ImagePtr> art_images_;
};

}  // namespace maps
