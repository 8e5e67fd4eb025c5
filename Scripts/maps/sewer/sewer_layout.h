#pragma once
// The sewer stage's grid: a seed becomes a 32 × 22 field of stone cut by canals, pools and bays, its land regions
// joined by bridges, a spawn near the bottom, a barred tunnel in the top wall and a treasure cell, then the dressing
// planned on top of it; the same object draws it from its art set. Images and plain records only, so a stage map
// build may run it on a worker thread.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Scripts/maps/outdoor/cell_set.h"
#include "Scripts/maps/outdoor/stage_map_record.h"
#include "engine/core/geometry.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"

namespace maps {

using ImagePtr = std::shared_ptr<engine::Image>;

// Half of a size, cut toward zero, as the drawing steps centre pictures.
constexpr engine::Vector2i halved(engine::Vector2i v) { return {v.x / 2, v.y / 2}; }

// A picture written row by row from its top-left, never cleared first: every pixel is appended once.
class PictureRows {
public:
    explicit PictureRows(engine::Vector2i size) : size_(size) {
        data_.reserve(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * sizeof(engine::Rgba8));
    }
    void append(const engine::Rgba8* first, size_t count) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(first);
        data_.insert(data_.end(), bytes, bytes + count * sizeof(engine::Rgba8));
    }
    // The picture, once every row is written; none while rows are missing.
    ImagePtr finish() {
        return engine::Image::create_from_data(size_.x, size_.y, engine::Image::Format::RGBA8, std::move(data_));
    }

private:
    engine::Vector2i size_;
    std::vector<uint8_t> data_;
};

struct SewerDecor {
    std::string kind;
    Cell cell;
};

struct SewerPipe {
    Cell cell;  // the right cell of the drain wall
    std::string kind;
    std::string wall;
};

struct SewerLandmark {
    std::string kind;
    Cell cell;  // top-left of the footprint
    bool flip = false;
};

struct SewerFloorDetail {
    Cell cell;
    std::string kind;
    double scale = 0.5;
    bool flip = false;
};

struct SewerFloating {
    Cell cell;  // of the padded field
    std::string kind;
    bool junk = false;
    bool flip = false;
    engine::Vector2i offset;
};

struct SewerWallSegment {
    std::string kind;
    int x = 0;  // from the map image's left edge
    int width = 0;
};

struct SewerGridLayout {
    int64_t seed = 0;
    CellSet land;      // vertices
    CellSet full;      // row order
    CellSet walkable;  // big regions' full cells, then bridge span cells
    CellSet bridge_cells;
    CellSet solid;  // what standing pieces occupy, after the dressing
    int regions = 0;
    std::vector<SewerBridge> bridges;
    bool connected = false;
    Cell spawn{-1, -1};
    Cell chest{-1, -1};
    Cell exit{-1, -1};

    std::vector<SewerDecor> decor;
    std::vector<Cell> rubble;
    std::vector<SewerPipe> pipes;
    std::vector<SewerWallSegment> top_wall;
    std::vector<SewerLandmark> landmarks;
    std::vector<engine::Rect2i> plazas;
    std::vector<Cell> bank_grates;
    std::vector<SewerFloating> floating;
    KindMap clutter;
    std::vector<SewerFloorDetail> floor_details;
};

struct SewerStandingPiece {
    std::string kind;
    ImagePtr image;   // mirrored when flipped
    ImagePtr source;  // as drawn
    bool flip = false;
    engine::Vector2i size;
    engine::Vector2i foot;
    engine::Rect2i footprint;
    std::string light_kind;
    std::string wall;  // drains only
};

struct SewerLight {
    engine::Vector2i point;
    std::string glow;
};

struct SewerLandmarkKind {
    const char* kind;
    engine::Vector2i footprint;
    engine::Vector2i box;
    double weight;
};

struct SewerSheets;

class SewerLayout {
public:
    static constexpr engine::Vector2i GRID{32, 22};
    static constexpr engine::Vector2i PADDING{4, 4};
    static constexpr engine::Vector2i FIELD{40, 30};
    static constexpr int DISPLAY_TILE = 32;
    static constexpr int MAX_BRIDGE = 7;
    static constexpr int BRIDGE_LANES = 3;
    static constexpr int MIN_REGION = 8;
    static constexpr int TUNNEL_CELLS = 3;
    static constexpr int ATTEMPTS = 12;
    static constexpr int DRAIN_WALL_CELLS = 2;
    static constexpr int TOP_WALL_HEIGHT = 80;
    static constexpr int TOP_WALL_OVERHANG = 448;
    static constexpr int BRIDGE_RAIL = 8;
    static constexpr engine::Vector2i TUNNEL_BOX{124, 140};
    static constexpr int TUNNEL_SPILL = 18;
    static constexpr int TUNNEL_SILL = 4;
    static constexpr engine::Vector2i OUTFLOW_BOX{32, 44};
    static constexpr int OUTFLOW_DROP = 14;
    static constexpr int DRAIN_WALL_HEIGHT = 40;
    static constexpr int TRAVERSAL_CELL = 8;
    static constexpr engine::Vector2i TRAVERSAL_FIELD{160, 120};
    static constexpr int GOO_LENGTH = 120;
    static constexpr int WATER_RIM = 3;
    static constexpr engine::Color VOID_COLOUR{0.03F, 0.04F, 0.03F};

    static const std::array<SewerLandmarkKind, 10> LANDMARKS;

    // Loads and checks the art; false (with the reasons in the error log) when a sheet is missing or the atlas is
    // out of order.
    bool setup();
    // Attempts 0..11; the first connected one with an exit, else the last.
    SewerGridLayout generate(int64_t seed) const;

    ImagePtr render(const SewerGridLayout& layout) const;
    std::vector<SewerStandingPiece> standing_pieces(const SewerGridLayout& layout) const;
    std::vector<SewerLight> lights(const SewerGridLayout& layout) const;
    // `shown`, where given, is the part of the image that later drawing leaves visible: nothing is drawn elsewhere.
    void draw_top_wall(engine::Image& image, const SewerGridLayout& layout, engine::Vector2i offset) const;
    // The wall's segments and its shadow, without the void above it.
    void draw_wall_face(engine::Image& image, const SewerGridLayout& layout, engine::Vector2i offset,
                        std::span<const engine::Rect2i> shown = {}) const;
    void draw_water_dressing(engine::Image& image, engine::Vector2i offset, const std::function<bool(Cell)>& open,
                             std::span<const engine::Rect2i> shown = {}) const;
    ImagePtr tunnel_image(bool open) const;
    // The stage's motion mask: clear above the wall's foot line, each map cell's tile water mask with the map's
    // top-left at `offset`, open water elsewhere; then the bridges, the floating junk and the goo.
    ImagePtr draw_motion_mask(const SewerGridLayout& layout, engine::Vector2i canvas, engine::Vector2i offset) const;
    static std::vector<engine::Vector2i> goo_sources(const SewerGridLayout& layout);
    CellMap<uint8_t> water_flow(const SewerGridLayout& layout) const;
    SewerTraversal traversal_grid(const SewerGridLayout& layout) const;
    ImagePtr water_variant(int n) const { return water_variants_[static_cast<size_t>(n & 3)]; }
    const ImagePtr& atlas_tile(int index) const { return atlas_tiles_[static_cast<size_t>(index)]; }
    const ImagePtr& floor_variant(int n) const { return floor_variants_[static_cast<size_t>(n & 3)]; }
    const ImagePtr* art(const std::string& name) const;

    // Geometry the builder and the tests share.
    static constexpr engine::Vector2i top_wall_origin() { return {0, 4 * DISPLAY_TILE - TOP_WALL_HEIGHT}; }
    static engine::Vector2i tunnel_foot(const SewerGridLayout& layout) {
        return {(2 * layout.exit.x + 3) * 16, layout.exit.y * DISPLAY_TILE};
    }
    static engine::Rect2i tunnel_rect(const SewerGridLayout& layout) {
        const engine::Vector2i foot = tunnel_foot(layout);
        return {foot.x - TUNNEL_BOX.x / 2, foot.y + TUNNEL_SPILL - TUNNEL_BOX.y, TUNNEL_BOX.x, TUNNEL_BOX.y};
    }
    static engine::Vector2i drain_foot(Cell cell) { return {cell.x * DISPLAY_TILE, (cell.y + 1) * DISPLAY_TILE}; }
    static engine::Rect2i bridge_deck_rect(const SewerBridge& bridge);
    static engine::Rect2i bridge_rect(const SewerBridge& bridge);
    static std::vector<Cell> bridge_span(const SewerBridge& bridge);
    static std::vector<Cell> landmark_cells(const SewerLandmark& landmark);
    static const SewerLandmarkKind* landmark_kind(const std::string& kind);
    static bool block_free(Cell cell, const CellSet& full, const CellSet& bridges, int radius);
    static int mask(const CellSet& land, Cell cell) { return corner_mask(land, cell); }
    // The atlas orders the bottom corners the other way round.
    static int atlas_mask(int mask) { return (mask & 3) | ((mask & 4) << 1) | ((mask & 8) >> 1); }
    static bool floor_joined(const CellSet& walkable, const CellSet& solid, Cell spawn,
                             const std::vector<Cell>& also_solid = {});
    static bool is_flat(const std::string& kind);
    static engine::Vector2i clutter_box(const std::string& kind);
    static engine::Vector2i clutter_foot(Cell cell);
    static int64_t cell_hash(int x, int y);
    static bool water_coloured(const engine::Rgba8& pixel);
    // A picture resized by nearest sampling to four times the size and then filtered down to it.
    static ImagePtr resized(const engine::Image& image, engine::Vector2i size);
    static ImagePtr scaled(const engine::Image& image, double factor);
    static engine::Vector2i fitted_size(engine::Vector2i art, engine::Vector2i box);
    void stamp_stretch(engine::Image& target, const std::string& name, const engine::Rect2i& rect) const;
    void stamp_fit(engine::Image& target, const std::string& name, const engine::Rect2i& box) const;
    ImagePtr floating_piece(const SewerFloating& entry) const;
    ImagePtr drain_wall(const std::string& outflow, const std::string& wall) const;
    const engine::Image& glow(const std::string& name) const;
    const std::array<ImagePtr, 16>& tile_water_masks() const { return *water_masks_; }

    // The art set's parts, exposed for the tests of the cutting and checking.
    static engine::Rect2i cell_rect(engine::Vector2i sheet, int index, int inset);
    static std::array<ImagePtr, 16> slice_tiles(const engine::Image& atlas);
    static bool validate_tiles(const std::array<ImagePtr, 16>& tiles);
    static void flatten_water_edges(engine::Image& tile);
    static ImagePtr isolate(const engine::Image& sheet, const engine::Rect2i& rect);
    static std::array<ImagePtr, 16> tile_masks_of(const std::array<ImagePtr, 16>& tiles);

private:
    SewerGridLayout generate_attempt(int64_t seed, int attempt) const;
    void plan_dressing(engine::Rng& rng, SewerGridLayout& layout, CellSet& reserved,
                       const std::vector<Cell>& floor_cells) const;
    std::vector<SewerWallSegment> wall_segments(engine::Rng& rng, int gap) const;
    double natural_width(const std::string& kind) const;
    void draw_bridge(engine::Image& image, const SewerBridge& bridge) const;
    static ImagePtr sunk_piece(const engine::Image& art_piece, const SewerFloating& entry);
    const engine::Image& stamp(const std::string& name, const engine::Image& piece, engine::Vector2i size) const;
    // A picture every stage makes the same way from this art, made once and kept with the art, by a name for what it
    // is; only for pictures of a fixed size, so that the kept ones stay few.
    ImagePtr kept(const std::string& what, const std::function<ImagePtr()>& make) const;

    std::shared_ptr<const SewerSheets> sheets_;
    std::array<ImagePtr, 16> atlas_tiles_{};
    std::array<ImagePtr, 4> floor_variants_{};
    std::array<ImagePtr, 4> water_variants_{};
    std::map<std::string, ImagePtr> art_;
    std::shared_ptr<const std::map<std::string, ImagePtr>> glows_;
    std::shared_ptr<const std::array<ImagePtr, 16>> water_masks_;
    // The wall's resized segments of one build, whose sizes vary from stage to stage.
    mutable std::map<std::tuple<std::string, int, int>, ImagePtr> stamps_;
};

}  // namespace maps
