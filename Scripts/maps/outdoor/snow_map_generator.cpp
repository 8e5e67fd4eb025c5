/*
 * Turns the forest map base into a snow stage: it loads and derives the art once, then for each
 * layout picks a spawn, lays ice patches and clutter, and repaints the rendered island with cold
 * sea, cliffs and ice. Dressing leaves its ice in ice_cells_, a member and not part of the layout,
 * and the painting step reads it back, so a layout has to be rendered before another is dressed on
 * the same generator. Painting in turn fills island_ice_mask_, one byte a pixel. The tiles, cliff
 * strip and sea tile that painting uses come from load_assets, which has to succeed first.
 */
#include "Scripts/maps/outdoor/snow_map_generator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Scripts/maps/outdoor/kept_builder.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "Scripts/maps/outdoor/scenery_wfc.h"
#include "engine/core/log.h"
#include "engine/render/image.h"

namespace snow_map_generator {

bool on_ice(const maps::StageMapRecord& record, engine::Vector2 offset) {
    const std::shared_ptr<engine::Image>& mask = record.ice_mask;
    if (!mask || mask->is_empty()) return false;
    // The floor comes before the cast because a cast rounds towards zero: an x offset of -2561
    // gives -0.4, which a bare cast would turn into column 0, while floor gives -1 and the range
    // test rejects it. An offset of 5 lands in column 1026.
    const int x = static_cast<int>(std::floor(offset.x / 2.5F + 1024.0F));
    const int y = static_cast<int>(std::floor(offset.y / 2.5F + 1024.0F));
    if (x < 0 || y < 0 || x >= mask->width() || y >= mask->height()) return false;
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(mask->width()) + static_cast<size_t>(x);
    const size_t stride = static_cast<size_t>(engine::Image::bytes_per_pixel(mask->format()));
    // The stride turns the pixel index into a byte index, so the first channel is tested whatever
    // the mask's format.
    return mask->get_data()[index * stride] > 127;
}

}  // namespace snow_map_generator

namespace maps {
namespace {

using engine::Color;
using engine::Vector2;

constexpr const char* CLIFF_MESSAGE = "Bake Frostmarch cliffs with tools/bake_snow_cliffs.";
constexpr const char* TERRAIN_MESSAGE =
    "Bake Frostmarch terrain with tools/bake_forest_tiles -- --snow-coast / --snow-ice / --snow-trail.";

// Callers use the result as an index, passing size - 1 or 3 as the upper bound, so b is the last
// value they can accept.
int I(engine::Rng& stream, int a, int b) { return static_cast<int>(stream.randi_range(a, b)); }
float R(engine::Rng& stream, double a, double b) { return static_cast<float>(stream.randf_range(a, b)); }
bool chance(engine::Rng& stream, double p) { return stream.randf() < p; }
float distance(Cell a, Cell b) { return std::hypot(static_cast<float>(a.x - b.x), static_cast<float>(a.y - b.y)); }
float distance(Cell a, Vector2 b) { return std::hypot(static_cast<float>(a.x) - b.x, static_cast<float>(a.y) - b.y); }

bool tree(const std::string& k) { return k == "pine" || k == "pine_small" || k == "bare_tree"; }

const scenery_wfc::WeightTable& woodland() {
    static const scenery_wfc::WeightTable table{{"pine", 3.0}, {"pine_small", 3.0}, {"bare_tree", 0.8}, {"stump", 1.0},
                                                {"log", 0.6},  {"shrub", 1.0},      {"", 4.0}};
    return table;
}
const scenery_wfc::WeightTable& frost() {
    static const scenery_wfc::WeightTable table{
        {"rock", 1.8}, {"rocks", 1.5}, {"ice_crystals", 2.0}, {"icicle_spire", 1.0}, {"shrub", 0.6}, {"", 4.0}};
    return table;
}

// Mean of the three colour channels scaled to 0..1, with alpha left out. The bytes are added as
// ints, so white sums to 765 without wrapping.
float shade(const engine::Rgba8& p) { return std::clamp((p.r + p.g + p.b) / (3.0F * 255.0F), 0.0F, 1.0F); }

Color blend(const Color& a, const Color& b, float t) { return a.lerp(b, t); }
Color color_of(const engine::Rgba8& p) { return Color::from_rgba8(p.r, p.g, p.b, p.a); }
engine::Rgba8 bytes_of(const Color& c) { return {c.r8(), c.g8(), c.b8(), c.a8()}; }

// The cold sea's colour of a sea pixel, which depends on its channel sum and the surf over it alone; each is worked
// out once, on first use (alpha 0 marks one not yet worked out: every worked-out colour is opaque).
class ColdSea {
public:
    engine::Rgba8 operator()(const engine::Rgba8& p, uint8_t surf) {
        const int sum = p.r + p.g + p.b;
        // One row of 766 sums for each surf value. The largest index is 255 * 766 + 765 = 196095,
        // the last slot of the table.
        engine::Rgba8& entry = cooled_[static_cast<size_t>(surf) * SUMS + static_cast<size_t>(sum)];
        if (entry.a == 0) {
            const float v = std::clamp(sum / (3.0F * 255.0F), 0.0F, 1.0F);
            // Full surf darkens the colour by 22 percent and surf 0 leaves it as it is, which is
            // what makes open water match cold_sea_tile_.
            entry = bytes_of(deep_.lerp(light_, v).darkened(surf / 255.0F * 0.22F));
        }
        return entry;
    }

private:
    static constexpr size_t SUMS = 3 * 255 + 1;
    const Color deep_ = Color::hex("#123c53");
    const Color light_ = Color::hex("#37758a");
    std::vector<engine::Rgba8> cooled_ = std::vector<engine::Rgba8>(SUMS * 256);
};

// Eases from 0 to 1 between two edges, which must differ because their gap is the divisor. With
// edges 0.45 and 0.85, x = 0.65 gives t = 0.5 and a result of 0.5.
float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
    return t * t * (3.0F - 2.0F * t);
}

}  // namespace

// Display height of each dressing kind. The keys also drive load_assets, which fails if a kind has
// no picture, and detail_size, which refuses kinds that are not listed here.
const std::map<std::string, float>& SnowMapGenerator::HEIGHTS() {
    static const std::map<std::string, float> heights{
        {"pine", 102},   {"pine_small", 70}, {"bare_tree", 84},     {"stump", 27},        {"rock", 48},
        {"rocks", 26},   {"ice_crystals", 45}, {"icicle_spire", 62}, {"log", 30},          {"shrub", 28},
        {"frozen_grass", 17}, {"snowdrift", 21}, {"barrel", 30},     {"crate", 30},        {"planks", 16},
        {"rope", 19},    {"sign", 35}};
    return heights;
}

// Each key stands for two pictures: load_assets appends "_unlit" and "_lit" to it and needs both.
const std::map<std::string, float>& SnowMapGenerator::LIGHT_WIDTHS() {
    static const std::map<std::string, float> widths{
        {"entrance_brazier", 31}, {"bridge_lantern", 19}, {"portal_pillar", 39}};
    return widths;
}

std::string SnowMapGenerator::prop_path(const std::string& kind) { return std::string(PROP_DIR) + "/" + kind + ".png"; }

// Two trees are refused in either direction, even of different kinds. Other equal kinds may pair
// horizontally but not vertically: rock with rock passes side by side and fails one above the
// other.
bool SnowMapGenerator::_compatible(const std::string& a, const std::string& b, bool horizontal) {
    if (a.empty() || b.empty()) return true;
    if (tree(a) && tree(b)) return false;
    return !(a == b && !horizontal);
}

// Doubles the weight of a tree paired with a stump, log or shrub, whichever of the two comes
// first: pine with stump gives 2.0, pine with rock 1.0.
double SnowMapGenerator::_affinity(const std::string& kind, const std::string& neighbour) {
    const auto low = [](const std::string& k) { return k == "stump" || k == "log" || k == "shrub"; };
    return (tree(kind) && low(neighbour)) || (tree(neighbour) && low(kind)) ? 2.0 : 1.0;
}

int SnowMapGenerator::_cliff_chip(int t, int s, int64_t seed) {
    const auto floor_mod = [](int64_t a, int64_t m) { return ((a % m) + m) % m; };
    // Floor division by 37, so sections keep their length below zero: t = -1 and t = -37 both fall
    // in section -1, and t = -38 in section -2.
    const int64_t section = t >= 0 ? t / 37 : -((-t + 36) / 37);
    // The seed is reduced before the sum, so a huge or negative seed can neither overflow it nor
    // make n negative.
    const int64_t n = floor_mod(section * 7349 + s * 199 + floor_mod(seed, 65521), 65521);
    if (n % 5 == 0) return 0;
    // The centre lies in 7..29 and a notch reaches two pixels to each side, so it is never cut off
    // at a section's end. With seed 0, facing 0 and section 1, n is 7349 and the centre 19: the
    // depth is 3 at t = 56, 2 at 55 and 57, 1 at 54 and 58, and 0 elsewhere in the section.
    const int64_t centre = 7 + n % 23;
    return static_cast<int>(std::max<int64_t>(0, 3 - std::llabs(floor_mod(t, 37) - centre)));
}

// ---- assets -----------------------------------------------------------------------------------------------------

bool SnowMapGenerator::_start_loaded() { return snow_loaded_ || start_from_kept(*this); }

// Loads everything or reports failure: snow_loaded_ is set at the very end, so a failed call is
// run again in full next time. The base goes first because the steps below read tiles() and write
// into the island's materials.
bool SnowMapGenerator::load_assets() {
    if (snow_loaded_) return true;
    if (!ForestMapBase::load_assets()) return false;
    trail_tiles_ = slice_tiles(TRAIL);
    ice_ = slice_tiles(ICE);
    const ImagePtr coast = map_image_loader::load_image(COAST);
    cliffs_ = map_image_loader::load_image(CLIFFS);
    // The width is four facings of 128 columns each, which the painting step indexes directly, so
    // another size cannot be accepted.
    if (!cliffs_ || cliffs_->width() != 512 || cliffs_->height() != 24) {
        engine::log_error(CLIFF_MESSAGE);
        return false;
    }
    cliffs_->convert(engine::Image::Format::RGBA8);
    if (trail_tiles_.empty() || ice_.empty() || !coast || coast->width() != 512 || coast->height() != 512) {
        engine::log_error(TERRAIN_MESSAGE);
        return false;
    }
    // The top left block of the coast picture becomes sand and the bottom right block becomes both
    // seas. The 512 by 512 check above guarantees that both regions exist.
    const ImagePtr shore = coast->get_region({0, 0, 128, 128});
    const ImagePtr sea = coast->get_region({384, 384, 128, 128});
    island().material(ForestIsland::SAND)->blit_rect(*shore, {0, 0, 128, 128}, {0, 0});
    for (const int m : {ForestIsland::SHALLOW_SEA, ForestIsland::OPEN_SEA}) {
        island().material(m)->blit_rect(*sea, {0, 0, 128, 128}, {0, 0});
    }
    static const Color DEEP = Color::hex("#123c53");
    static const Color LIGHT = Color::hex("#37758a");
    // Taken after the sea block is copied in, and as a duplicate, so the material itself keeps its
    // uncooled colours for ColdSea to convert later. Both conversions use the same two end
    // colours; changing one pair alone would show a seam where the island picture meets the open
    // sea.
    cold_sea_tile_ = island().material(ForestIsland::OPEN_SEA)->duplicate();
    {
        const auto rows = cold_sea_tile_->pixel_rows();
        for (int y = 0; y < rows.height(); ++y) {
            for (engine::Rgba8& p : rows[y]) p = bytes_of(blend(DEEP, LIGHT, shade(p)).with_alpha(p.a / 255.0F));
        }
    }

    static const engine::Rgba8 RIM = bytes_of(Color::hex("#c8e8f4"));
    const auto ice_rows = std::as_const(*ice_[15]).pixel_rows();
    // Builds one ice tile for each of the 16 corner combinations by cutting the full ice tile,
    // index 15, to the shape of the base tile with the same index.
    for (int b = 0; b < 16; ++b) {
        const auto shape = std::as_const(*tiles()[static_cast<size_t>(b)]).pixel_rows();
        const auto land = [&](int x, int y) {
            // Clamping makes a pixel on the tile's edge its own outside neighbour, so no rim is
            // drawn along the seam between two joined ice tiles.
            x = std::clamp(x, 0, DISPLAY_TILE - 1);
            y = std::clamp(y, 0, DISPLAY_TILE - 1);
            const engine::Rgba8 p = shape[y][static_cast<size_t>(x)];
            return p.r > p.g;
        };
        ImagePtr tile = engine::Image::create(DISPLAY_TILE, DISPLAY_TILE, engine::Image::Format::RGBA8);
        std::vector<uint8_t> mask(static_cast<size_t>(DISPLAY_TILE * DISPLAY_TILE), 0);
        const auto rows = tile->pixel_rows();
        for (int y = 0; y < DISPLAY_TILE; ++y) {
            for (int x = 0; x < DISPLAY_TILE; ++x) {
                if (!land(x, y)) continue;
                // A pixel inside the shape with at least one of its four neighbours outside gets
                // the pale rim colour in place of the ice texture.
                const bool rim = !land(x - 1, y) || !land(x + 1, y) || !land(x, y - 1) || !land(x, y + 1);
                rows[y][static_cast<size_t>(x)] = rim ? RIM : ice_rows[y][static_cast<size_t>(x)];
                mask[static_cast<size_t>(y * DISPLAY_TILE + x)] = 1;
            }
        }
        ice_tiles_[static_cast<size_t>(b)] = std::move(tile);
        ice_masks_[static_cast<size_t>(b)] = std::move(mask);
    }

    std::vector<std::string> names;
    for (const auto& [kind, height] : HEIGHTS()) names.push_back(kind);
    for (const char* name : {"portal_closed", "portal_open", "bridge_shore", "bridge_middle", "bridge_platform",
                             "shipwreck", "iceberg", "iceberg_small", "broken_bow"}) {
        names.emplace_back(name);
    }
    for (const auto& [kind, width] : LIGHT_WIDTHS()) {
        names.push_back(kind + "_unlit");
        names.push_back(kind + "_lit");
    }
    // The number and flag are the width and wooden arguments for _waterline_image.
    static const std::map<std::string, std::pair<int, bool>> OCEAN{
        {"shipwreck", {230, true}}, {"iceberg", {135, false}}, {"iceberg_small", {80, false}}, {"broken_bow", {105, true}}};
    for (const std::string& name : names) {
        const ImagePtr image = map_image_loader::load_image(prop_path(name));
        if (!image || image->is_empty()) {
            engine::log_error("Missing Frostmarch prop: " + prop_path(name));
            return false;
        }
        prop_sizes_[name] = image->size();
        if (name == "portal_closed") portal_shadow_ = _portal_shadow_image(*image);
        if (name.starts_with("bridge_")) bridge_images_[name] = image;
        if (const auto ocean = OCEAN.find(name); ocean != OCEAN.end()) {
            ocean_images_[name] = _waterline_image(*image, ocean->second.first, ocean->second.second);
        }
    }
    snow_loaded_ = true;
    return true;
}

std::optional<engine::Vector2i> SnowMapGenerator::detail_size(const std::string& kind) const {
    const auto found = prop_sizes_.find(kind);
    // prop_sizes_ also holds portal, bridge, light and ocean pictures; the HEIGHTS test keeps
    // those from being offered as details.
    if (found == prop_sizes_.end() || !HEIGHTS().contains(kind)) return std::nullopt;
    return found->second;
}

std::string SnowMapGenerator::detail_path(const std::string& kind) const { return prop_path(kind); }

// Scales the picture to its listed height and keeps its proportions: a pine picture of 100 by 204
// is shown at 50 by 102. An unknown kind, or a picture without height, gives a default vector
// instead of a division by zero.
Vector2 SnowMapGenerator::detail_display_size(const std::string& kind) const {
    const std::optional<engine::Vector2i> size = detail_size(kind);
    if (!size || size->y <= 0) return {};
    return size->to_vector2() * (HEIGHTS().at(kind) / static_cast<float>(size->y));
}

std::optional<IslandLayout> SnowMapGenerator::layout_for(int64_t seed) {
    if (!_start_loaded()) return std::nullopt;
    return ForestMapBase::layout_for(seed);
}

// ---- gate, spawn and dressing -----------------------------------------------------------------------------------

bool SnowMapGenerator::_plan_gate(IslandLayout& layout, const CellRect& grove) {
    // The walkway reaches ceil(length / cell) rows north of the shore.
    return _plan_walkway_gate(layout, grove, static_cast<int>(std::ceil(CAUSEWAY_LENGTH / static_cast<float>(DISPLAY_TILE))));
}

// Picks the main road cell furthest from the gate among those at least 7 cells from the clearing
// and clear for a spawn; on a tie the first one stays. The gate must already be planned, as it is
// dereferenced here. With no such cell the base class chooses.
std::optional<Cell> SnowMapGenerator::_spawn_cell(const IslandLayout& layout) {
    std::optional<Cell> best;
    float best_distance = -1.0F;
    for (const Cell road : layout.main_roads) {
        if (distance(road, layout.clearing) < 7.0F || !clear_for_spawn(layout, road)) continue;
        const float d = distance(road, layout.gate->center);
        if (d > best_distance) {
            best = road;
            best_distance = d;
        }
    }
    if (best) return best;
    return ForestMapBase::_spawn_cell(layout);
}

// Land is stored in padded coordinates, hence the shift, while roads and the gate's reserved cells
// are looked up unshifted. Those two are kept out of the whole 3 by 3 block around the cell, so
// ice never touches a trail or the gate.
bool SnowMapGenerator::_free_for_ice(const IslandLayout& layout, Cell cell) const {
    if (!layout.land.contains(cell + ForestIsland::PADDING)) return false;
    if (distance(cell, layout.spawn) < 3.0F || distance(cell, layout.clearing) < 4.0F) return false;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Cell near = cell + Cell{dx, dy};
            if (layout.roads.contains(near) || layout.gate->reserved.contains(near)) return false;
        }
    }
    return true;
}

void SnowMapGenerator::_ice_patches(IslandLayout& layout, engine::Rng& stream) {
    std::vector<Cell> candidates;
    for (int y = -1; y <= 22; ++y) {
        for (int x = -1; x <= 32; ++x) {
            if (_coastal(layout.land, {x, y}) && _free_for_ice(layout, {x, y})) candidates.push_back({x, y});
        }
    }
    // Looks at just the four cells exactly 4 steps away along the axes, which trims the inland
    // side of a patch.
    const auto near_coast = [&](Cell cell) {
        for (const Cell step : {Cell{4, 0}, Cell{-4, 0}, Cell{0, 4}, Cell{0, -4}}) {
            if (!layout.land.contains(cell + step + ForestIsland::PADDING)) return true;
        }
        return false;
    };
    // The set outlives a layout, so it is emptied here or the last island's ice would carry over.
    ice_cells_ = CellSet{};
    std::vector<Cell> centres;
    // Stops at nine patches or after 350 tries, so an island with little coast ends up with fewer
    // and still finishes. The emptiness test also keeps the random range below from becoming
    // 0..-1.
    for (int attempt = 0; attempt < 350 && !candidates.empty() && centres.size() < 9; ++attempt) {
        const Cell centre = candidates[static_cast<size_t>(I(stream, 0, static_cast<int>(candidates.size()) - 1))];
        if (std::any_of(centres.begin(), centres.end(), [&](Cell c) { return distance(c, centre) < 4.5F; })) continue;
        centres.push_back(centre);
        const int radius = I(stream, 2, 4);
        for (int dx = -radius; dx <= radius; ++dx) {
            for (int dy = -radius; dy <= radius; ++dy) {
                const Cell cell = centre + Cell{dx, dy};
                // Adding the radius to its square rounds the disc out: for radius 2 the bound is
                // 6, so the cell at (2, 1) with 5 is in and (2, 2) with 8 is out. Neighbouring
                // patches may overlap, which the set absorbs.
                if (dx * dx + dy * dy <= radius * radius + radius && _free_for_ice(layout, cell) && near_coast(cell)) {
                    ice_cells_.insert(cell);
                }
            }
        }
    }
}

// Places clusters of standing props first, then scatters ground details over cells still free. It
// reads ice_cells_, so the ice patches must be laid before it runs.
std::vector<LayoutDetail> SnowMapGenerator::_clutter(IslandLayout& layout, engine::Rng& stream) const {
    std::vector<Cell> free_cells;
    for (int y = 0; y <= 21; ++y) {
        for (int x = 0; x <= 31; ++x) {
            const Cell cell{x, y};
            if (!layout.occupied.contains(cell) && !ice_cells_.contains(cell) &&
                open_patch(layout.roads, layout.water, cell, 1, layout.clearing, layout.land, layout.spawn)) {
                free_cells.push_back(cell);
            }
        }
    }
    KindMap clutter;
    std::vector<Cell> centres;
    for (int attempt = 0; attempt < 220 && !free_cells.empty() && centres.size() < 14; ++attempt) {
        const Cell at = free_cells[static_cast<size_t>(I(stream, 0, static_cast<int>(free_cells.size()) - 1))];
        if (std::any_of(centres.begin(), centres.end(), [&](Cell c) { return distance(c, at) < 4.0F; })) continue;
        centres.push_back(at);
        std::vector<Cell> cells;
        // A cluster covers the free cells within 3 steps counted along the axes, 25 at most,
        // without those an earlier cluster has filled.
        for (const Cell cell : free_cells) {
            if (!clutter.contains(cell) && std::abs(cell.x - at.x) + std::abs(cell.y - at.y) <= 3) cells.push_back(cell);
        }
        scenery_wfc::collapse(stream, _coastal(layout.land, at) ? frost() : woodland(), at, cells, clutter,
                              _compatible, _affinity, true);
    }
    // The clutter is put in order of x, then y, so the flip and scale drawn for each piece below
    // depend on its cell's place in that order and not on the order in which the cells were
    // filled.
    std::vector<size_t> order(clutter.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const Cell x = clutter.cells()[a];
        const Cell y = clutter.cells()[b];
        return x.x != y.x ? x.x < y.x : x.y < y.y;
    });
    std::vector<LayoutDetail> details;
    for (const size_t i : order) {
        const Cell cell = clutter.cells()[i];
        layout.occupied.insert(cell);
        LayoutDetail detail;
        detail.kind = clutter.values()[i];
        detail.pos = to_point(cell);
        detail.flip = chance(stream, 0.5);
        detail.ground = false;
        detail.scale = R(stream, 0.9, 1.1);
        details.push_back(std::move(detail));
    }
    static const std::array<const char*, 4> GROUND{"frozen_grass", "snowdrift", "planks", "rope"};
    for (int y = -1; y <= 22; ++y) {
        for (int x = -1; x <= 32; ++x) {
            const Cell cell{x, y};
            if (ice_cells_.contains(cell) || !_detail_cell_free(layout, cell, 0)) continue;
            // Keeps about 17 of every 100 free cells. The draw comes after the tests, so cells
            // that are refused use up no random numbers.
            if (stream.randf() > 0.17) continue;
            LayoutDetail detail;
            detail.kind = GROUND[static_cast<size_t>(I(stream, 0, 3))];
            detail.pos = to_point(cell);
            detail.flip = chance(stream, 0.5);
            details.push_back(std::move(detail));
        }
    }
    return details;
}

// Drops the layout's water, foliage, pond centres and props, and restarts the occupied set from
// the gate's reserved cells. Ice and clutter draw from the same stream, so swapping them or adding
// a draw changes the stage a given seed yields.
void SnowMapGenerator::_dress_layout(IslandLayout& layout, engine::Rng& stream) {
    layout.water = CellSet{};
    layout.foliage = KindMap{};
    layout.pond_centers.clear();
    layout.props.clear();
    layout.occupied = layout.gate->reserved;
    _ice_patches(layout, stream);
    layout.details = _clutter(layout, stream);
}

// ---- rendering --------------------------------------------------------------------------------------------------

ImagePtr SnowMapGenerator::ground_image(const IslandLayout& layout) { return paint_ground(layout, trail_tiles_); }

// The base look is rendered first because the repaint needs its picture, water mask and shore
// distances. The style holds a pointer to the layout's roads, so it must not outlive the layout.
RenderedIsland SnowMapGenerator::_render_island(const IslandLayout& layout) {
    RenderStyle style;
    style.fill = trail_tiles_[0];
    style.road_tiles = trail_tiles_;
    style.roads = &layout.roads;
    style.beach = Color::hex("#e5f3fc");
    style.outline = Color::hex("#79b6d2");
    style.foam_color = Color::hex("#d5f1fc");
    RenderedIsland island = this->island().render(*ground_image(layout), tiles(), layout.land, CellSet{}, style);
    _paint_shore_and_ice(layout, island);
    return island;
}

const engine::Image& SnowMapGenerator::_open_sea() const { return *cold_sea_tile_; }

// Red marks sea, and zero blue and alpha mean no shimmer and no surf, the same values the island's
// own mask gets ten or more pixels from the shore.
engine::Rgba8 SnowMapGenerator::_open_water_mask() const { return {255, 0, 0, 0}; }

// Works in two passes: the first recolours sea and paints cliffs over the shore land, the second
// lays ice on top. The second needs the cliff colours of the first, since the ice lets dark rock
// show through.
void SnowMapGenerator::_paint_shore_and_ice(const IslandLayout& layout, RenderedIsland& island) {
    engine::Image& image = *island.image;
    const int width = image.width();
    const int height = image.height();
    const auto pixels = image.pixel_rows();
    const auto mask = island.water_mask->pixel_rows();
    const std::vector<int>& d = island.shore_distances;
    const auto at = [&](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + x; };
    // The sea with a margin as wide as the furthest probe for a facing, which finds no sea there.
    constexpr int MARGIN = 12;
    const int padded_width = width + 2 * MARGIN;
    std::vector<uint8_t> sea(static_cast<size_t>(padded_width) * (height + 2 * MARGIN));
    const auto sea_at = [&](int x, int y) {
        return static_cast<size_t>(y + MARGIN) * static_cast<size_t>(padded_width) + static_cast<size_t>(x + MARGIN);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) sea[sea_at(x, y)] = mask[y][static_cast<size_t>(x)].r >= 128 ? 1 : 0;
    }

    // The cliff colours under ice are kept for the ice to blend over, a tile's block of them per iced tile.
    const int tiles_x = width / DISPLAY_TILE;
    const int tiles_y = height / DISPLAY_TILE;
    std::vector<int> ice_masks(static_cast<size_t>(tiles_x) * tiles_y);
    // Iced tiles are numbered from 0 in scan order and the rest stay at -1, so the cliff buffer
    // holds blocks for iced tiles alone.
    std::vector<int> ice_block(ice_masks.size(), -1);
    int iced = 0;
    for (int cy = 0; cy < tiles_y; ++cy) {
        for (int cx = 0; cx < tiles_x; ++cx) {
            const size_t tile = static_cast<size_t>(cy) * tiles_x + cx;
            ice_masks[tile] = corner_mask(ice_cells_, Cell{cx, cy} - ForestIsland::PADDING);
            if (ice_masks[tile] != 0) ice_block[tile] = iced++;
        }
    }
    constexpr int TILE_PIXELS = DISPLAY_TILE * DISPLAY_TILE;
    // Position of a pixel in the cliff buffer, or -1 on a tile without ice. Column 3, row 1 of the
    // tile numbered 2 maps to 2 * TILE_PIXELS + DISPLAY_TILE + 3.
    const auto in_block = [&](int x, int y) {
        const int block = ice_block[static_cast<size_t>(y / DISPLAY_TILE) * tiles_x + x / DISPLAY_TILE];
        return block < 0 ? -1 : block * TILE_PIXELS + (y % DISPLAY_TILE) * DISPLAY_TILE + x % DISPLAY_TILE;
    };
    std::vector<Color> cliff(static_cast<size_t>(iced) * TILE_PIXELS);

    // Sea pixels turn cold and take the surf within ten pixels of the shore (alpha by the distance, a shimmer by a
    // wave whose row part is the same along a row); land within ten pixels of it takes the cliff band facing the
    // nearest sea.
    std::array<uint8_t, 10> surf_alpha{};
    // Surf fades in steps of a tenth: full at distance 0, half at 5, a tenth at 9.
    for (int k = 0; k < 10; ++k) surf_alpha[static_cast<size_t>(k)] = Color::to_8bit(1.0F - static_cast<float>(k) / 10.0F);
    island_ice_mask_.assign(static_cast<size_t>(width) * height, 0);
    const auto strip = std::as_const(*cliffs_).pixel_rows();
    static const Color NOTCH = Color::hex("#315974");
    // Steps through the padded sea array for facings 0 to 3: down, left, up and right. The same
    // numbers select the block of the cliff strip.
    const std::array<std::ptrdiff_t, 4> facings{padded_width, -1, -padded_width, 1};
    ColdSea cold;
    for (int y = 0; y < height; ++y) {
        const float wave = 2.0F * std::sin(0.067F * static_cast<float>(y));
        for (int x = 0; x < width; ++x) {
            const int dist = d[at(x, y)];
            const size_t here = sea_at(x, y);
            if (sea[here]) {
                engine::Rgba8& m = mask[y][static_cast<size_t>(x)];
                if (dist >= 10) {
                    m.a = 0;
                    m.b = 0;
                } else {
                    m.a = surf_alpha[static_cast<size_t>(dist)];
                    m.b = Color::to_8bit(0.55F + 0.45F * std::sin(0.043F * static_cast<float>(x) + wave));
                }
                engine::Rgba8& pixel = pixels[y][static_cast<size_t>(x)];
                // The surf in m.a must be written before this, as it decides how far the water is
                // darkened.
                pixel = cold(pixel, m.a);
                continue;
            }
            // This limit has to agree with the dist <= 10 test in the ice pass, which expects a
            // stored cliff colour for every such land pixel on an iced tile.
            if (dist > 10) continue;
            int facing = 0;
            bool found = false;
            // The distance is the outer loop, so the nearest sea wins and a tie goes to the lower
            // facing number. With no sea within 12 pixels along an axis the facing stays 0.
            for (std::ptrdiff_t k = 1; k <= MARGIN && !found; ++k) {
                for (int s = 0; s < 4 && !found; ++s) {
                    if (sea[static_cast<size_t>(static_cast<std::ptrdiff_t>(here) + k * facings[static_cast<size_t>(s)])]) {
                        facing = s;
                        found = true;
                    }
                }
            }
            // The coordinate that runs along the shore: x where the sea lies below or above, y
            // where it lies to a side.
            const int t = facing % 2 == 0 ? x : y;
            const int notch = _cliff_chip(t, facing, layout.seed);
            // A notch shifts the pixel to a row nearer the water: at distance 4 the row is 11, and
            // with a notch of 3 it is 14, the row plain cliff has at distance 1.
            const int row = std::clamp(15 - dist + notch, 0, 19);
            Color colour = color_of(strip[row][static_cast<size_t>(128 * facing + t % 128)]);
            if (notch >= 2 && dist >= 3 && dist <= 5) colour = blend(colour, NOTCH, dist == 3 ? 0.45F : 0.25F);
            engine::Rgba8& pixel = pixels[y][static_cast<size_t>(x)];
            // Fades the band into the ground: distances 8, 9 and 10 keep 25, 50 and 75 percent of
            // the pixel that was there.
            if (dist >= 8) colour = blend(colour, color_of(pixel), static_cast<float>(dist - 7) / 4.0F);
            pixel = bytes_of(colour);
            if (const int kept = in_block(x, y); kept >= 0) cliff[static_cast<size_t>(kept)] = colour;
        }
    }

    const auto ice_rows = std::as_const(*ice_[15]).pixel_rows();
    for (int cy = 0; cy < tiles_y; ++cy) {
        for (int cx = 0; cx < tiles_x; ++cx) {
            const int b = ice_masks[static_cast<size_t>(cy) * tiles_x + cx];
            if (b == 0) continue;
            const std::vector<uint8_t>& shape = ice_masks_[static_cast<size_t>(b)];
            const auto tile = std::as_const(*ice_tiles_[static_cast<size_t>(b)]).pixel_rows();
            // A pixel's nearest vertex is the tile's corner of the quarter it lies in.
            std::array<bool, 4> on_land{};
            // Bit 0 of q picks the right corner and bit 1 the lower one, matching the quarter
            // computed below. Tile coordinates are already padded here, so no shift is added.
            for (int q = 0; q < 4; ++q) on_land[static_cast<size_t>(q)] = layout.land.contains({cx + (q & 1), cy + (q >> 1)});
            for (int ty = 0; ty < DISPLAY_TILE; ++ty) {
                for (int tx = 0; tx < DISPLAY_TILE; ++tx) {
                    const int x = cx * DISPLAY_TILE + tx;
                    const int y = cy * DISPLAY_TILE + ty;
                    if (!shape[static_cast<size_t>(ty * DISPLAY_TILE + tx)] || sea[sea_at(x, y)]) continue;
                    const int dist = d[at(x, y)];
                    engine::Rgba8& pixel = pixels[y][static_cast<size_t>(x)];
                    if (dist <= 10) {
                        const Color frozen = color_of(ice_rows[ty][static_cast<size_t>(tx)]);
                        const Color& under = cliff[static_cast<size_t>(in_block(x, y))];
                        // Ice covers the bright parts of the cliff and leaves the dark ones: none
                        // at a red of 0.45 or less, half at 0.65, all from 0.85 up.
                        Color colour = blend(under, frozen, smoothstep(0.45F, 0.85F, under.r));
                        if (dist >= 8) colour = blend(colour, frozen, static_cast<float>(dist - 7) / 4.0F);
                        pixel = bytes_of(colour);
                        continue;
                    }
                    pixel = tile[ty][static_cast<size_t>(tx)];
                    const int quarter = (tx >= DISPLAY_TILE / 2 ? 1 : 0) + (ty >= DISPLAY_TILE / 2 ? 2 : 0);
                    // Just the ice more than ten pixels from the shore gets here, and it is marked
                    // when its nearest corner is land. Ice over the cliff band is picture alone
                    // and stays 0 in the mask.
                    if (on_land[static_cast<size_t>(quarter)]) island_ice_mask_[at(x, y)] = 255;
                }
            }
        }
    }
}

}  // namespace maps
