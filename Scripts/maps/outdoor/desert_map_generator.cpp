/*
 * Builds a desert island map by replacing steps of the forest generator: it loads and tints the
 * art, plans a dock on the north shore, picks a spawn, adds oases and clutter, then fills the map
 * record. The gate must be planned before the spawn, arrival and dressing steps, which read
 * layout.gate. The dock column, shore row and arrival pool stay in members between layout and
 * _finish_build, so a build must follow the layout it belongs to on the same object. Random
 * choices come from the stream passed in, so the number and order of draws shape the result for a
 * seed.
 */
#include "Scripts/maps/outdoor/desert_map_generator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Scripts/maps/outdoor/kept_builder.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "Scripts/maps/outdoor/scenery_wfc.h"
#include "Scripts/maps/outdoor/water_cavern_map_generator.h"
#include "engine/core/log.h"

namespace maps {
namespace {

using engine::Vector2;

constexpr const char* TILES_MESSAGE =
    "Run tools/bake_forest_tiles with --trail and --desert before generating Sunken sands.";
constexpr const char* PROPS_MESSAGE = "Run tools/bake_desert_props before generating Sunken sands.";

// Both bounds can be drawn: callers pass size - 1 as the upper bound to pick an index.
int I(engine::Rng& stream, int a, int b) { return static_cast<int>(stream.randi_range(a, b)); }
float R(engine::Rng& stream, double a, double b) { return static_cast<float>(stream.randf_range(a, b)); }
bool chance(engine::Rng& stream, double p) { return stream.randf() < p; }
float distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
float distance(Cell a, Cell b) { return distance(to_point(a), to_point(b)); }
float distance(Cell a, Vector2 b) { return distance(to_point(a), b); }

bool one_of(const std::string& kind, std::initializer_list<const char*> kinds) {
    return std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return kind == k; });
}
// Kinds that clutter_compatible never lets stand next to each other, whichever way the two cells
// lie.
bool big(const std::string& k) { return one_of(k, {"saguaro", "pillar", "wall_ruin", "statue_head", "ribcage"}); }
bool ruin(const std::string& k) { return one_of(k, {"pillar", "pillar_fallen", "wall_ruin", "statue_head", "pot"}); }

const scenery_wfc::WeightTable& theme(const std::string& name) {
    // The number is a kind's weight within its theme. The empty name stands for a cell left bare,
    // which _desert_clutter skips when it turns cells into details.
    static const std::map<std::string, scenery_wfc::WeightTable> THEMES{
        {"cactus",
         {{"saguaro", 2.2},
          {"barrel_cactus", 2.0},
          {"prickly_pear", 2.0},
          {"flower_cactus", 1.2},
          {"rocks", 0.8},
          {"dead_shrub", 0.8},
          {"", 3.5}}},
        {"ruins",
         {{"pillar", 2.0},
          {"pillar_fallen", 1.4},
          {"wall_ruin", 1.6},
          {"statue_head", 0.7},
          {"pot", 1.6},
          {"rocks", 1.0},
          {"", 3.5}}},
        {"boneyard",
         {{"skull", 1.6}, {"ribcage", 1.2}, {"dead_shrub", 1.6}, {"rocks", 1.2}, {"barrel_cactus", 0.6}, {"", 3.5}}},
        {"oasis",
         {{"prickly_pear", 2.0},
          {"flower_cactus", 2.0},
          {"barrel_cactus", 1.2},
          {"pot", 1.0},
          {"rocks", 0.8},
          {"", 3.5}}},
    };
    // An unknown name throws here, so each name in THEME_DRAW, and "oasis", must have an entry in
    // the table.
    return THEMES.at(name);
}

// Clamped S-curve: 0 up to edge0, 1 from edge1 on. A quarter of the way gives 0.25 * 0.25 * (3 -
// 0.5), about 0.156. The edges must differ, as their difference is the divisor.
float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
    return t * t * (3.0F - 2.0F * t);
}

// A full order for distinct cells, so sorted loops do not depend on the order in which cells were
// added.
bool by_x_then_y(Cell a, Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

}  // namespace

// load_assets refuses to finish unless each of these has a picture, which is what lets
// dock_geometry look up their sizes without a check.
const std::vector<std::string>& DesertMapGenerator::DOCK_PROPS() {
    static const std::vector<std::string> names{"dock_walk",   "dock_shore", "dock_landing", "drawbridge",
                                                "gate_locked", "gate_open",  "galleon",      "galleon_moored"};
    return names;
}

// Display heights, and also the list of kinds drawn from the desert props: the detail_ methods
// test membership here before turning to the forest base. A kind added here needs a picture too,
// or load_assets fails.
const std::map<std::string, float>& DesertMapGenerator::CLUTTER_HEIGHT() {
    static const std::map<std::string, float> heights{
        {"saguaro", 74}, {"barrel_cactus", 26}, {"prickly_pear", 36}, {"flower_cactus", 40},
        {"skull", 28},   {"ribcage", 34},       {"bones", 20},        {"fish_bones", 15},
        {"pillar", 68},  {"pillar_fallen", 30}, {"wall_ruin", 50},    {"statue_head", 40},
        {"pot", 26},     {"tumbleweed", 22},    {"rocks", 26},        {"dead_shrub", 32}};
    return heights;
}

std::string DesertMapGenerator::prop_path(const std::string& name) {
    return std::string(PROP_DIR) + "/" + name + ".png";
}

// Neighbour rule for the clutter solver. Bare cells fit anything and two big kinds never touch.
// One above the other, a saguaro or pillar also refuses any other kind: a pot beside a pillar is
// allowed, a pot above or below it is not.
bool DesertMapGenerator::clutter_compatible(const std::string& a, const std::string& b, bool horizontal) {
    if (a.empty() || b.empty()) return true;
    if (big(a) && big(b)) return false;
    if (horizontal) return true;
    const auto tall = [](const std::string& k) { return k == "saguaro" || k == "pillar"; };
    return !tall(a) && !tall(b);
}

// Weight factor for a kind given one neighbour: ruins attract ruins at 2.2, cactus kinds gather at
// 1.8, the rest stay at 1. The kind prickly_pear lacks the word "cactus", hence its own test.
double DesertMapGenerator::_clutter_affinity(const std::string& kind, const std::string& neighbour) {
    if (kind.empty() || neighbour.empty()) return 1.0;
    if (ruin(kind) && ruin(neighbour)) return 2.2;
    const bool neighbour_cactus = neighbour.find("cactus") != std::string::npos;
    if ((kind.find("cactus") != std::string::npos && neighbour_cactus) ||
        (kind == "prickly_pear" && neighbour_cactus)) {
        return 1.8;
    }
    return 1.0;
}

void DesertMapGenerator::_blob(CellSet& set, Cell center, int radius) {
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            // Adding radius to the squared limit rounds the disc out. Radius 0 gives one cell,
            // radius 1 (limit 2) the full 3 by 3 square, and radius 2 (limit 6) a 5 by 5 square
            // without its four corners, 21 cells.
            if (dx * dx + dy * dy <= radius * radius + radius) set.insert(center + Cell{dx, dy});
        }
    }
}

// Tests a square, not a disc, and includes the centre itself; radius 1 looks at nine cells.
bool DesertMapGenerator::_touches(const CellSet& set, Cell center, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (set.contains(center + Cell{dx, dy})) return true;
        }
    }
    return false;
}

// ---- assets -----------------------------------------------------------------------------------------------------

bool DesertMapGenerator::_start_loaded() { return desert_loaded_ || start_from_kept(*this); }

bool DesertMapGenerator::load_assets() {
    // After a successful load this return also keeps the sea tint below from being applied a
    // second time, since it rewrites the material pixels in place.
    if (desert_loaded_) return true;
    trail_tiles_ = slice_tiles(TRAIL_ATLAS);
    oasis_tiles_ = slice_tiles(OASIS_ATLAS);
    // The slices of ATLAS are only tested here and then dropped. Checking before the base load
    // means a missing atlas is reported with the desert baking command.
    if (trail_tiles_.empty() || oasis_tiles_.empty() || slice_tiles(ATLAS).empty()) {
        engine::log_error(TILES_MESSAGE);
        return false;
    }
    if (!ForestMapBase::load_assets()) return false;
    river_outfall_ = WaterCavernMapGenerator::load_exit_image(8);
    if (!river_outfall_) {
        engine::log_error("Missing natural cave mouth for the desert arrival.");
        return false;
    }
    // Lightens both sea materials, green and blue more than red. A colour of (0.2, 0.4, 0.5)
    // becomes (0.24, 0.578, 0.675); alpha keeps its old byte.
    for (const int m : {ForestIsland::SHALLOW_SEA, ForestIsland::OPEN_SEA}) {
        const auto rows = island().material(m)->pixel_rows();
        for (int y = 0; y < rows.height(); ++y) {
            for (engine::Rgba8& p : rows[y]) {
                const engine::Color c = engine::Color::from_rgba8(p.r, p.g, p.b, p.a);
                const engine::Color tinted{1.05F * c.r + 0.03F, 1.22F * c.g + 0.09F, 1.15F * c.b + 0.1F, c.a};
                p = {tinted.r8(), tinted.g8(), tinted.b8(), p.a};
            }
        }
    }
    for (const std::string& name : map_image_loader::png_files(PROP_DIR)) {
        const ImagePtr image = map_image_loader::load_image(std::string(PROP_DIR) + "/" + name);
        if (!image) continue;
        // Sizes are keyed by file name without the four characters of ".png", the same names that
        // prop_path turns back into a path.
        prop_sizes_[name.substr(0, name.size() - 4)] = image->size();
        if (name == "dock_shore.png") shore_image_ = image;
        if (name == "dock_landing.png") landing_source_ = image;
    }
    // Presence in prop_sizes_ means the picture was read, so passing this check also guarantees
    // that shore_image_ and landing_source_ are set before they are used.
    const auto present = [&](const std::string& name) { return prop_sizes_.contains(name); };
    const bool dock = std::all_of(DOCK_PROPS().begin(), DOCK_PROPS().end(), present);
    const bool clutter = std::all_of(CLUTTER_HEIGHT().begin(), CLUTTER_HEIGHT().end(),
                                     [&](const auto& entry) { return present(entry.first); });
    if (!dock || !clutter) {
        engine::log_error(PROPS_MESSAGE);
        return false;
    }
    // The faded shore piece: its lower part passes into the sand.
    shore_image_ = shore_image_->duplicate();
    // The loop below edits four-byte pixels, so the copy is brought to that format first.
    shore_image_->convert(engine::Image::Format::RGBA8);
    const auto rows = shore_image_->pixel_rows();
    for (int y = 180; y < rows.height(); ++y) {
        // Rows up to 180 stay whole and rows from 245 down vanish. At row 196 about 0.848 is kept,
        // so alpha 255 becomes 216.
        const float keep = 1.0F - smoothstep(180.0F, 245.0F, static_cast<float>(y));
        for (engine::Rgba8& p : rows[y]) p.a = static_cast<uint8_t>(std::lround(p.a * keep));
    }
    // Set last, so a load that failed part way is tried again on the next call instead of counting
    // as done.
    desert_loaded_ = true;
    return true;
}

// Besides the desert kinds only pebbles are known; any other forest kind gives no size, even if
// the base has a picture for it.
std::optional<engine::Vector2i> DesertMapGenerator::detail_size(const std::string& kind) const {
    if (CLUTTER_HEIGHT().contains(kind)) {
        const auto found = prop_sizes_.find(kind);
        if (found == prop_sizes_.end()) return std::nullopt;
        return found->second;
    }
    if (!kind.starts_with("pebble_")) return std::nullopt;
    return ForestMapBase::detail_size(kind);
}

std::string DesertMapGenerator::detail_path(const std::string& kind) const {
    return CLUTTER_HEIGHT().contains(kind) ? prop_path(kind) : ForestMapBase::detail_path(kind);
}

// The height comes from the table and the width follows the picture's proportions: a saguaro
// picture of 100 by 148 is scaled by 74 / 148 and shown at 50 by 74. An unknown size or zero
// height gives a zero vector, which also avoids dividing by zero.
Vector2 DesertMapGenerator::detail_display_size(const std::string& kind) const {
    const auto height = CLUTTER_HEIGHT().find(kind);
    if (height == CLUTTER_HEIGHT().end()) return ForestMapBase::detail_display_size(kind);
    const std::optional<engine::Vector2i> size = detail_size(kind);
    if (!size || size->y <= 0) return {};
    return size->to_vector2() * (height->second / static_cast<float>(size->y));
}

std::optional<IslandLayout> DesertMapGenerator::layout_for(int64_t seed) {
    if (!_start_loaded()) return std::nullopt;
    // _dress_layout returns nothing, so it reports failure through this flag. It is cleared for
    // each seed, otherwise one failed seed would reject all later ones.
    layout_failed_ = false;
    std::optional<IslandLayout> layout = ForestMapBase::layout_for(seed);
    if (layout_failed_) return std::nullopt;
    return layout;
}

// ---- gate, spawn and dressing -----------------------------------------------------------------------------------

DockGeometry DesertMapGenerator::dock_geometry(int column, int shore) const {
    // Works in canvas pixels with y growing downwards: the dock is stacked from the shore up, so
    // each further piece has a smaller y. The sizes must be loaded, as at() throws on a missing
    // name.
    const auto source = [&](const char* name) { return prop_sizes_.at(name).to_vector2(); };
    // One factor for all dock pieces, chosen so that the walk is DOCK_WIDTH wide; the ship gets
    // its own factor m from SHIP_WIDTH.
    const float k = DOCK_WIDTH / source("dock_walk").x;
    const float m = SHIP_WIDTH / source("galleon").x;
    DockGeometry dock;
    // The half puts the dock's axis midway between this column and the next, the two columns that
    // _plan_gate makes walkable.
    dock.shore = canvas_pixel({static_cast<float>(column) + 0.5F, static_cast<float>(shore)});
    const Vector2 s = dock.shore;
    dock.shore_size = source("dock_shore") * k;
    dock.shore_center = s - Vector2(0.0F, 0.32F * dock.shore_size.y);
    // The upper edge of the shore piece: its centre lies 0.32 of the height above the shore and
    // half the height is added. With height 100 and the shore at 500, the centre is at 468 and the
    // edge at 418.
    const float top_edge = s.y - 0.82F * dock.shore_size.y;
    dock.walk_size = source("dock_walk") * k;
    float top = top_edge;
    for (int i = 0; i < WALK_PIECES; ++i) {
        // Each piece reaches WALK_OVERLAP down over the one before, so no seam shows. With height
        // 40, overlap 4 and top 418, the centre is 402 and the next top 382.
        const Vector2 centre{s.x, top - dock.walk_size.y / 2.0F + WALK_OVERLAP};
        dock.walk_centers.push_back(centre);
        top = centre.y - dock.walk_size.y / 2.0F;
    }
    dock.end = top + 4.0F;
    dock.gate_foot = {s.x, top_edge + 10.0F};
    dock.landing_size = source("dock_landing") * k;
    // Places the lower edge of the landing 10 pixels below the gate foot plus half of the scaled
    // piling strip, so the baked pilings straddle that line.
    dock.landing_center = dock.gate_foot + Vector2(0.0F, 10.0F - dock.landing_size.y / 2.0F + BAKED_PILING / 2.0F * k);
    const float bridge_height = source("drawbridge").y * k;
    const Vector2 galleon = source("galleon") * m;
    // Shifts the ship sideways so that the point at GANGPLANK_X of its width falls on the dock's
    // axis. At 0.5 there is no shift; at 0.6 the ship moves left by a tenth of its width.
    const Vector2 foot{s.x - (GANGPLANK_X - 0.5F) * SHIP_WIDTH, dock.end + 8.0F - bridge_height + 6.0F};
    dock.ship_size = source("galleon_moored") * m;
    // The moored picture may differ in height from the plain one. Moving the foot by the
    // difference keeps the upper edge in place, so the boarding point, measured on the plain
    // galleon, still fits.
    dock.ship_foot = foot + Vector2(0.0F, dock.ship_size.y - galleon.y);
    dock.board = {s.x, foot.y - 0.12F * galleon.y};
    dock.gate_size = source("gate_locked") * k;
    dock.gate_open_size = source("gate_open") * k;
    return dock;
}

bool DesertMapGenerator::_plan_gate(IslandLayout& layout, const CellRect& grove) {
    const std::optional<Cell> start = _north_exit_start(layout, grove);
    if (!start) return false;
    const int c = start->x;
    const int s = _flat_north_shore(layout.land, c) + 1;
    const DockGeometry dock = dock_geometry(c, s);
    // A copy, so the dock becomes walkable without turning into land: rendering and placement keep
    // using layout.land.
    CellSet walk = layout.land;
    // Adds two columns of cells from the shore upwards, up to the last row at or below 8 pixels
    // short of the dock's end. The land set is stored with the PADDING offset, unlike
    // gate.reserved below, which holds plain cells.
    for (int row = s - 1; canvas_pixel({0.0F, static_cast<float>(row)}).y >= dock.end + 8.0F; --row) {
        walk.insert(Cell{c, row} + ForestIsland::PADDING);
        walk.insert(Cell{c + 1, row} + ForestIsland::PADDING);
    }
    GatePlan gate;
    gate.center = {static_cast<float>(c) + 0.5F, static_cast<float>(s)};
    // Keeps eight columns, centred on the dock's axis, free of ponds and clutter. With c = 10 and
    // s = 1 this is x 7 to 14 and y 0 to 3, 32 cells.
    for (int y = s - 1; y <= 3; ++y) {
        for (int x = c - 3; x <= c + 4; ++x) gate.reserved.insert({x, y});
    }
    layout.gate = std::move(gate);
    layout.walk_land = std::move(walk);
    // Kept so that _finish_build can compute the same dock geometry again; planning another layout
    // overwrites them.
    dock_column_ = c;
    dock_shore_ = s;
    return true;
}

// Picks the main road cell farthest from the dock. The first pass also demands SPAWN_CHEST_MIN
// from the clearing; the second drops that demand if nothing passed. On equal distance the earlier
// road wins. _arrival later moves the spawn away from this cell.
std::optional<Cell> DesertMapGenerator::_spawn_cell(const IslandLayout& layout) {
    const Vector2 dock_base = layout.gate->center;
    for (const bool strict : {true, false}) {
        std::optional<Cell> best;
        // Below any real distance, so the first cell that passes is accepted even at distance 0.
        float best_distance = -1.0F;
        for (const Cell road : layout.main_roads) {
            if (!clear_for_spawn(layout, road) || (strict && distance(road, layout.clearing) < SPAWN_CHEST_MIN)) continue;
            const float d = distance(road, dock_base);
            if (d > best_distance) {
                best = road;
                best_distance = d;
            }
        }
        if (best) return best;
    }
    engine::log_error("Sunken sands has no clear trail cell for the spawn");
    return std::nullopt;
}

// Finds a place for a small pool near the trail spawn, links its bank to the trail and makes the
// bank the new spawn. Returns false if no place fits or the link fails.
bool DesertMapGenerator::_arrival(IslandLayout& layout, engine::Rng& stream) {
    const CellSet& reserved = layout.gate->reserved;
    const Vector2 gate = layout.gate->center;
    const auto in_bounds = [](Cell c) { return c.x >= 2 && c.x <= 29 && c.y >= 2 && c.y <= 19; };
    std::optional<Cell> pool;
    float nearest = 0.0F;
    for (int y = 2; y <= 19; ++y) {
        for (int x = 2; x <= 29; ++x) {
            const Cell p{x, y};
            // The bank, three rows below the pool's centre, becomes the spawn, so it has to meet
            // the distance limits to the clearing and dock itself. As it must stay within row 19,
            // the pool can lie no lower than row 16.
            const Cell bank = p + Cell{0, 3};
            if (distance(p, layout.spawn) < 2.5F || distance(p, layout.clearing) < 5.0F) continue;
            if (!in_bounds(bank) || distance(bank, layout.clearing) < SPAWN_CHEST_MIN ||
                distance(bank, gate) < SPAWN_DOCK_MIN || !full_land(layout.land, bank)) {
                continue;
            }
            bool open = true;
            // The whole 5 by 5 square must be solid land without road or reserved cells. The pool
            // fills only the inner 3 by 3, which leaves a dry ring around it.
            for (int dy = -2; dy <= 2 && open; ++dy) {
                for (int dx = -2; dx <= 2 && open; ++dx) {
                    const Cell c = p + Cell{dx, dy};
                    open = full_land(layout.land, c) && !layout.roads.contains(c) && !reserved.contains(c);
                }
            }
            if (!open) continue;
            const float d = distance(p, layout.spawn);
            // Strictly nearer, so of equally near places the first in row order is kept.
            if (!pool || d < nearest) {
                pool = p;
                nearest = d;
            }
        }
    }
    if (!pool) {
        engine::log_error("Desert arrival requires an oasis off the spawn trail.");
        return false;
    }
    _blob(layout.water, *pool, 1);
    layout.pond_centers.push_back(*pool);
    river_oasis_ = *pool;
    const Cell bank = *pool + Cell{0, 3};
    // The rectangle is the 5 by 5 square checked above: for a pool at (10, 8) it covers x 8 to 12
    // and y 6 to 10, and the bank at (10, 11) lies just below it. The link starts at the old
    // spawn, so the spawn may change only afterwards.
    if (!_connect(layout.roads, layout.spawn, bank, CellRect{*pool - Cell{2, 2}, {5, 5}}, stream)) return false;
    layout.spawn = bank;
    return true;
}

void DesertMapGenerator::_oases(IslandLayout& layout, engine::Rng& stream) const {
    const CellSet& reserved = layout.gate->reserved;
    static constexpr std::array<Cell, 8> LOBES{Cell{2, 0}, Cell{-2, 0}, Cell{2, 1},  Cell{-2, 1},
                                               Cell{1, 2}, Cell{-1, 2}, Cell{1, -2}, Cell{-1, -2}};
    // The count includes the arrival pool already in pond_centers, so this adds one or two more
    // ponds, or fewer if the twelve attempts run out.
    const int target = I(stream, 2, 3);
    for (int attempt = 0; attempt < 12 && static_cast<int>(layout.pond_centers.size()) < target; ++attempt) {
        // Attempts shrink as they go: four with radius 2 or 3, four with 2, four with 1, so a
        // cramped island can still receive a pond.
        const int radius = attempt < 4 ? I(stream, 2, 3) : (attempt < 8 ? 2 : 1);
        std::vector<Cell> candidates;
        for (int y = 0; y <= 21; ++y) {
            for (int x = 0; x <= 31; ++x) {
                const Cell cell{x, y};
                const bool spaced = std::none_of(layout.pond_centers.begin(), layout.pond_centers.end(), [&](Cell c) {
                    // The needed gap grows with the new pond: at radius 2 centres must be at least
                    // 6 + OASIS_GAP cells apart.
                    return distance(cell, c) < static_cast<float>(2 * radius + OASIS_GAP + 2);
                });
                if (spaced && !_touches(reserved, cell, radius + 1) &&
                    open_patch(layout.roads, layout.water, cell, radius + 1, layout.clearing, layout.land,
                               layout.spawn)) {
                    candidates.push_back(cell);
                }
            }
        }
        if (candidates.empty()) continue;
        const Cell centre = candidates[static_cast<size_t>(I(stream, 0, static_cast<int>(candidates.size()) - 1))];
        layout.pond_centers.push_back(centre);
        _blob(layout.water, centre, radius);
        // Gives the pond one lobe so that it is not a plain disc. All eight offsets are tried from
        // a random start and the first that fits is taken; if none fits the pond stays round.
        const int first = I(stream, 0, 7);
        for (int n = 0; n < 8; ++n) {
            const Cell lobe = centre + LOBES[static_cast<size_t>((first + n) % 8)];
            CellSet cells;
            // The lobe is one step smaller than the pond. For radius 1 it is a single cell two
            // steps out, which still touches the 3 by 3 pond.
            _blob(cells, lobe, radius - 1);
            const bool fits = std::all_of(cells.begin(), cells.end(), [&](Cell c) {
                // Cells shared with existing water need no check. New ones need a one-cell margin
                // to roads and reserved cells, distance from clearing and spawn, and solid land
                // all round, so the lobe cannot break into the coast.
                if (layout.water.contains(c)) return true;
                if (_touches(layout.roads, c, 1) || _touches(reserved, c, 1)) return false;
                if (distance(c, layout.clearing) < 4.0F || distance(c, layout.spawn) < 2.5F) return false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (!full_land(layout.land, c + Cell{dx, dy})) return false;
                    }
                }
                return true;
            });
            if (!fits) continue;
            _blob(layout.water, lobe, radius - 1);
            break;
        }
    }
}

// The order matters: the arrival moves the spawn and adds the first pond, the oases keep away from
// both, and the clutter needs the final water. Earlier props and foliage are dropped, and the
// gate's reserved cells start the occupied set. On failure the layout is left half dressed and
// layout_for discards it.
void DesertMapGenerator::_dress_layout(IslandLayout& layout, engine::Rng& stream) {
    if (!_arrival(layout, stream)) {
        layout_failed_ = true;
        return;
    }
    _oases(layout, stream);
    layout.props.clear();
    layout.foliage = KindMap{};
    layout.occupied = layout.gate->reserved;
    layout.details = _desert_clutter(layout, stream);
}

std::vector<LayoutDetail> DesertMapGenerator::_desert_clutter(IslandLayout& layout, engine::Rng& stream) const {
    std::vector<Cell> free_cells;
    for (int y = -2; y <= 23; ++y) {
        for (int x = -2; x <= 33; ++x) {
            const Cell cell{x, y};
            if (!layout.occupied.contains(cell) &&
                open_patch(layout.roads, layout.water, cell, 1, layout.clearing, layout.land, layout.spawn) &&
                full_land(layout.land, cell - Cell{0, 1})) {
                free_cells.push_back(cell);
            }
        }
    }
    // The doubled entry makes cactus groups twice as likely as ruins or boneyards.
    static const std::array<const char*, 4> THEME_DRAW{"cactus", "cactus", "ruins", "boneyard"};
    KindMap clutter;
    std::vector<Cell> centres;
    // Up to eleven group centres, at least 4.5 cells apart. The attempt limit ends the loop when
    // no room is left for another.
    for (int attempt = 0; attempt < 250 && !free_cells.empty() && centres.size() < 11; ++attempt) {
        const Cell at = free_cells[static_cast<size_t>(I(stream, 0, static_cast<int>(free_cells.size()) - 1))];
        if (std::any_of(centres.begin(), centres.end(), [&](Cell c) { return distance(c, at) < 4.5F; })) continue;
        centres.push_back(at);
        std::string name = THEME_DRAW[static_cast<size_t>(I(stream, 0, 3))];
        // Replaces the drawn theme near water. The draw above happens either way, so the stream
        // advances equally in both cases.
        if (_touches(layout.water, at, 3)) name = "oasis";
        std::vector<Cell> cells;
        for (const Cell cell : free_cells) {
            // A diamond of up to 25 cells around the centre, without cells that an earlier group
            // has filled.
            if (!clutter.contains(cell) && std::abs(cell.x - at.x) + std::abs(cell.y - at.y) <= 3)
                cells.push_back(cell);
        }
        scenery_wfc::collapse(stream, theme(name), at, cells, clutter, clutter_compatible, _clutter_affinity, true);
    }

    std::vector<LayoutDetail> details;
    // Sorts indices instead of cells, because cells and values are parallel lists and must stay
    // matched. The order also decides which cell gets which random draws below.
    std::vector<size_t> order(clutter.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return by_x_then_y(clutter.cells()[a], clutter.cells()[b]); });
    for (const size_t i : order) {
        const Cell cell = clutter.cells()[i];
        const std::string& kind = clutter.values()[i];
        if (kind.empty()) continue;
        layout.occupied.insert(cell);
        LayoutDetail detail;
        detail.kind = kind;
        // Drawn in separate statements, since C++ leaves the order of evaluating arguments open;
        // two draws inside one call could swap x and y between compilers. The later offsets follow
        // the same pattern.
        const float dx = R(stream, -0.2, 0.2);
        const float dy = R(stream, -0.12, 0.12);
        detail.pos = to_point(cell) + Vector2(dx, dy);
        detail.flip = chance(stream, 0.5);
        detail.ground = false;
        detail.scale = R(stream, 0.9, 1.1);
        details.push_back(std::move(detail));
        if ((kind == "skull" || kind == "ribcage") && chance(stream, 0.7)) {
            const int count = I(stream, 1, 2);
            _cluster(layout, stream, to_point(cell) + Vector2(0.0F, 0.6F), 0.9F, count, {"bones"}, details);
        }
    }
    const int tumbleweeds = I(stream, 4, 7);
    for (int n = 0; n < tumbleweeds; ++n) {
        const Cell cell = _random_free_cell(layout, stream, 0);
        // The cell (-1, -1) means that no free cell was found; that cluster is skipped and not
        // tried again.
        if (cell == Cell{-1, -1}) continue;
        const int count = I(stream, 1, 2);
        _cluster(layout, stream, to_point(cell), 1.4F, count, {"tumbleweed"}, details);
    }
    const int heaps = I(stream, 2, 4);
    for (int n = 0; n < heaps; ++n) {
        const Cell cell = _random_free_cell(layout, stream, 0);
        if (cell == Cell{-1, -1}) continue;
        const int count = I(stream, 1, 3);
        _cluster(layout, stream, to_point(cell), 1.0F, count, {"bones", "pebble_0", "pebble_1", "pebble_2"}, details);
    }
    _coast_and_trails(layout, stream, details);
    return details;
}

void DesertMapGenerator::_coast_and_trails(IslandLayout& layout, engine::Rng& stream,
                                           std::vector<LayoutDetail>& details) const {
    static const std::array<const char*, 4> COAST{"fish_bones", "fish_bones", "pebble_0", "pebble_2"};
    for (int y = -2; y <= 23; ++y) {
        for (int x = -2; x <= 33; ++x) {
            const Cell cell{x, y};
            if (!_coastal(layout.land, cell) || !_detail_cell_free(layout, cell, 0)) continue;
            // About one coastal cell in ten goes on to get a piece; the spacing test can still
            // refuse it.
            if (stream.randf() > 0.1) continue;
            const float dx = R(stream, -0.4, 0.4);
            const float dy = R(stream, -0.4, 0.4);
            const Vector2 pos = to_point(cell) + Vector2(dx, dy);
            // An offset of at most 0.4 rounds back to the same cell: from x = 5 the range 4.6 to
            // 5.4 gives 5.
            const Cell at{static_cast<int>(std::round(pos.x)), static_cast<int>(std::round(pos.y))};
            if (!full_land(layout.land, at) || !_spaced(details, pos, 0.6F)) continue;
            LayoutDetail detail;
            detail.kind = COAST[static_cast<size_t>(I(stream, 0, 3))];
            detail.pos = pos;
            detail.flip = chance(stream, 0.5);
            details.push_back(std::move(detail));
        }
    }

    const CellSet& reserved = layout.gate->reserved;
    std::vector<Cell> roads = layout.roads.cells();
    // Roads are held in the order they were laid; sorting a copy ties the picks below to position
    // instead.
    std::sort(roads.begin(), roads.end(), by_x_then_y);
    std::vector<Cell> edges;
    for (const Cell road : roads) {
        if (distance(road, layout.clearing) > 4.5F && !reserved.contains(road)) edges.push_back(road);
    }
    // The number of tries, not of pebbles: a reserved cell or a spot too close to another detail
    // uses up a try.
    const int pebbles = I(stream, 8, 14);
    for (int n = 0; n < pebbles; ++n) {
        const Cell cell = roads[static_cast<size_t>(I(stream, 0, static_cast<int>(roads.size()) - 1))];
        const float dx = R(stream, -0.4, 0.4);
        const float dy = R(stream, -0.3, 0.3);
        const Vector2 pos = to_point(cell) + Vector2(dx, dy);
        if (reserved.contains(cell) || !_spaced(details, pos, 0.5F)) continue;
        LayoutDetail detail;
        detail.kind = "pebble_" + std::to_string(I(stream, 0, 2));
        detail.pos = pos;
        detail.flip = chance(stream, 0.5);
        detail.path = true;
        detail.scale = 1.6F;
        details.push_back(std::move(detail));
    }
    static constexpr std::array<Cell, 4> SIDES{Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}};
    static const std::array<const char*, 5> STOCK{"pot", "pot", "barrel_cactus", "rocks", "dead_shrub"};
    const int stock = I(stream, 3, 6);
    for (int n = 0; n < stock && !edges.empty(); ++n) {
        const Cell edge = edges[static_cast<size_t>(I(stream, 0, static_cast<int>(edges.size()) - 1))];
        const Cell beside = edge + SIDES[static_cast<size_t>(I(stream, 0, 3))];
        // The picked road cell may lie in the middle of a trail, so the neighbour is tested: only
        // a free cell off the road takes a piece, and it is then marked occupied so that later
        // tries see it.
        if (layout.roads.contains(beside) || !_detail_cell_free(layout, beside, 0)) continue;
        layout.occupied.insert(beside);
        LayoutDetail detail;
        detail.kind = STOCK[static_cast<size_t>(I(stream, 0, 4))];
        const float dx = R(stream, -0.2, 0.2);
        const float dy = R(stream, -0.1, 0.1);
        detail.pos = to_point(beside) + Vector2(dx, dy);
        detail.flip = chance(stream, 0.5);
        detail.ground = false;
        details.push_back(std::move(detail));
    }
}

// ---- rendering and the record -----------------------------------------------------------------------------------

ImagePtr DesertMapGenerator::ground_image(const IslandLayout& layout) { return paint_ground(layout, trail_tiles_); }

RenderedIsland DesertMapGenerator::_render_island(const IslandLayout& layout) {
    RenderStyle style;
    // Needs a finished load_assets, which guarantees that the trail tiles are not empty.
    style.fill = trail_tiles_[0];
    style.road_tiles = trail_tiles_;
    // A pointer into the layout, so the layout has to outlive the render call.
    style.roads = &layout.roads;
    style.pond_tiles = oasis_tiles_;
    style.beach = engine::Color::hex("#e6a44b");
    style.outline = engine::Color::hex("#2c463f");
    return island().render(*ground_image(layout), tiles(), layout.land, layout.water, style);
}

// Cuts the landing picture to this island's shoreline: each source pixel is mapped to its canvas
// position and cleared unless it belongs beside the gate. The source stays whole for the next map.
ImagePtr DesertMapGenerator::_landing_image(const DockGeometry& dock, const engine::Image& water_mask) const {
    ImagePtr cut = landing_source_->duplicate();
    cut->convert(engine::Image::Format::RGBA8);
    const auto rows = cut->pixel_rows();
    const auto mask = water_mask.pixel_rows();
    const Vector2 source = cut->size().to_vector2();
    const Vector2 step{dock.landing_size.x / source.x, dock.landing_size.y / source.y};
    const Vector2 top_left = dock.landing_center - dock.landing_size / 2.0F;
    const float h = dock.gate_size.x / 2.0F;
    for (int y = 0; y < rows.height(); ++y) {
        for (int x = 0; x < rows.width(); ++x) {
            const Vector2 at =
                top_left + Vector2((static_cast<float>(x) + 0.5F) * step.x, (static_cast<float>(y) + 0.5F) * step.y);
            const float d = std::abs(at.x - dock.shore.x);
            // Keeps a band on each side of the dock's axis. For a gate 40 wide h is 20, so pixels
            // 10 to 25 from the axis stay, unless they are more than 18 above the gate foot.
            bool keep = d >= h / 2.0F && d <= h + 5.0F && at.y >= dock.gate_foot.y - 18.0F;
            // The lowest BAKED_PILING source rows have a stricter rule: they stay only outside the
            // walk and where the mask's red value is at least 128, so pilings do not stand on
            // sand. Positions outside the mask count as dry.
            if (keep && static_cast<float>(y) >= source.y - BAKED_PILING) {
                const int mx = static_cast<int>(std::floor(at.x));
                const int my = static_cast<int>(std::floor(at.y));
                const bool water = mx >= 0 && my >= 0 && mx < mask.width() && my < mask.height() &&
                                   mask[my][static_cast<size_t>(mx)].r >= 128;
                keep = d > DOCK_WIDTH / 2.0F && water;
            }
            if (!keep) rows[y][static_cast<size_t>(x)] = {};
        }
    }
    return cut;
}

bool DesertMapGenerator::_finish_build(const IslandLayout& /*layout*/, StageMapRecord& record) {
    // Uses the pool chosen by _arrival, not the layout argument, so the last layout made by this
    // object must be the one being built.
    const Vector2 oasis = canvas_pixel(to_point(river_oasis_));
    MapPiece outfall;
    outfall.kind = "river_outfall";
    outfall.image = river_outfall_;
    outfall.pixel = oasis - Vector2(0.0F, 42.0F);
    // Sizes and collision boxes are multiplied by WORLD_SCALE, while pixel positions stay in
    // canvas pixels; the pieces below follow the same rule.
    outfall.size = Vector2(42.0F, 58.0F) * WORLD_SCALE;
    outfall.collision = Vector2(30.0F, 12.0F) * WORLD_SCALE;
    record.props.push_back(std::move(outfall));

    const DockGeometry dock = dock_geometry(dock_column_, dock_shore_);
    for (const Vector2 centre : dock.walk_centers) {
        MapPiece walk;
        walk.kind = "dock_walk";
        walk.texture = prop_path("dock_walk");
        walk.pixel = centre;
        walk.size = dock.walk_size * WORLD_SCALE;
        record.decals.push_back(std::move(walk));
    }
    MapPiece shore;
    shore.kind = "dock_shore";
    shore.texture = prop_path("dock_shore");
    shore.image = shore_image_;
    shore.pixel = dock.shore_center;
    shore.size = dock.shore_size * WORLD_SCALE;
    record.decals.push_back(std::move(shore));
    MapPiece landing;
    landing.kind = "dock_landing";
    // The water mask must already be in the record, as it is dereferenced here. The cut differs
    // per island, so this piece carries an image and no texture path.
    landing.image = _landing_image(dock, *record.water_mask);
    landing.pixel = dock.landing_center;
    landing.size = dock.landing_size * WORLD_SCALE;
    record.decals.push_back(std::move(landing));

    const auto gate_piece = [&](const char* kind, Vector2 size) {
        MapPiece piece;
        piece.kind = kind;
        piece.texture = prop_path(kind);
        piece.pixel = dock.gate_foot;
        piece.size = size * WORLD_SCALE;
        return piece;
    };
    // Both states of the gate stand on the same foot, so switching between them does not move it.
    record.dock_gate = {gate_piece("gate_locked", dock.gate_size), gate_piece("gate_open", dock.gate_open_size)};
    record.dock_gate_foot = dock.gate_foot;
    MapPiece ship;
    ship.kind = "galleon";
    ship.texture = prop_path("galleon_moored");
    ship.pixel = dock.ship_foot;
    ship.size = dock.ship_size * WORLD_SCALE;
    record.ship = std::move(ship);
    record.ship_board = dock.board;
    MapPiece plank;
    plank.kind = "ship_gangplank";
    plank.texture = prop_path("ship_gangplank");
    plank.pixel = {dock.shore.x, dock.end + 12.0F};
    // The plank runs from 12 pixels below the dock's end to 12 above the boarding point. With the
    // end at 300 and boarding at 200 it is 312 - 188 = 124 long before scaling.
    plank.size = Vector2(40.0F, (dock.end + 12.0F) - (dock.board.y - 12.0F)) * WORLD_SCALE;
    record.gangplank = std::move(plank);
    record.kind = StageMapKind::Desert;
    return true;
}

}  // namespace maps
