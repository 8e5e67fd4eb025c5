/*
 * Turns a seed into a finished outdoor map in two stages. layout_for works in cells: it lays road
 * loops, joins them to the clearing, draws the land, plans the exit, picks the spawn and then
 * dresses the rest with ponds, props and small details. build paints that layout, sets the island
 * picture and mask into open water and converts cells into pixels for the record. Later steps read
 * what earlier ones wrote into the layout, so their order matters, and the order of random draws
 * decides what a seed produces. A failed step ends the build without a record.
 */
#include "Scripts/maps/outdoor/forest_map_base.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <numbers>

#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/outdoor/kept_builder.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "Scripts/maps/outdoor/scenery_wfc.h"
#include "engine/core/log.h"

namespace maps {
namespace {

using engine::Vector2;

// Xored with the seed to start separate random streams for the exit and the grove ring, so the
// count of numbers drawn there does not shift the main stream.
constexpr int64_t GATE_STREAM = 1702390132;
constexpr int64_t GROVE_STREAM = 27145;

int I(engine::Rng& stream, int a, int b) { return static_cast<int>(stream.randi_range(a, b)); }
float R(engine::Rng& stream, double a, double b) { return static_cast<float>(stream.randf_range(a, b)); }
bool chance(engine::Rng& stream, double p) { return stream.randf() < p; }

float distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
int squared_distance(Cell a, Cell b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
Cell nearest_cell(Vector2 p) { return {static_cast<int>(std::round(p.x)), static_cast<int>(std::round(p.y))}; }

const scenery_wfc::WeightTable& woodland(int theme) {
    static const std::array<scenery_wfc::WeightTable, 3> tables{
        scenery_wfc::WeightTable{{"pine", 4.0}, {"tree2", 1.0}, {"fern", 2.5}, {"rock", 1.0}, {"log", 0.8}, {"", 3.0}},
        scenery_wfc::WeightTable{
            {"tree", 3.0}, {"tree2", 2.0}, {"bush", 2.0}, {"bush_berry", 1.2}, {"stump", 0.8}, {"", 3.0}},
        scenery_wfc::WeightTable{{"bush", 2.0},
                                 {"bush_flower", 2.0},
                                 {"fern", 3.0},
                                 {"rock", 1.0},
                                 {"log", 0.6},
                                 {"bush_berry", 1.0},
                                 {"", 2.5}},
    };
    return tables[static_cast<size_t>(theme)];
}
// Index of the one woodland table without trees, used for groups near the coast.
constexpr int UNDERGROWTH = 2;

// Crate and barrel are listed twice, which doubles their chance: each comes up in 2 of 7 draws.
const std::array<const char*, 7> SUPPLY_POOL{"crate", "crates", "barrel", "barrel_moss", "barrel_broken", "crate",
                                             "barrel"};

std::string numbered(const char* family, int n) { return std::string(family) + "_" + std::to_string(n); }

std::vector<std::string> numbered_kinds(const char* family, int count) {
    std::vector<std::string> kinds;
    for (int i = 0; i < count; ++i) kinds.push_back(numbered(family, i));
    return kinds;
}

// A standing piece of the supply pool on its cell, marked occupied: kind, then the jitter within ±jitter, then flip.
void place_supply(IslandLayout& layout, engine::Rng& stream, Cell cell, Vector2 jitter,
                  std::vector<LayoutDetail>& details) {
    layout.occupied.insert(cell);
    LayoutDetail detail;
    detail.kind = SUPPLY_POOL[static_cast<size_t>(I(stream, 0, 6))];
    detail.pos.x = static_cast<float>(cell.x) + R(stream, -jitter.x, jitter.x);
    detail.pos.y = static_cast<float>(cell.y) + R(stream, -jitter.y, jitter.y);
    detail.flip = chance(stream, 0.5);
    detail.ground = false;
    details.push_back(std::move(detail));
}

}  // namespace

// ---- cell tests -------------------------------------------------------------------------------------------------

Vector2 ForestMapBase::canvas_pixel(Vector2 cell) {
    // The added 4 is the margin of the island picture (PADDING), so cell (0, 0) lies four tiles in
    // from ISLAND_ORIGIN_PX.
    return ISLAND_ORIGIN_PX + (cell + Vector2(4.0F, 4.0F)) * static_cast<float>(DISPLAY_TILE);
}

Cell ForestMapBase::_clamp_cell(Cell cell) { return {std::clamp(cell.x, 2, 29), std::clamp(cell.y, 2, 19)}; }

// Walks along x first and then along y, both ends included, so the cells always join edge to edge:
// (2, 2) to (4, 3) gives (2, 2), (3, 2), (4, 2), (4, 3).
void ForestMapBase::_line(CellSet& set, Cell from, Cell to) {
    Cell at = from;
    set.insert(at);
    while (at.x != to.x) {
        at.x += to.x > at.x ? 1 : -1;
        set.insert(at);
    }
    while (at.y != to.y) {
        at.y += to.y > at.y ? 1 : -1;
        set.insert(at);
    }
}

// Asks whether the square of `radius` around center is clear of roads and water and far enough
// from clearing and spawn: with radius 1, at least 5 and 3.5 cells. An empty land set means plain
// grid limits. With land given, a radius below 2 tests only the center for land, while larger
// patches need it under the whole square.
bool ForestMapBase::open_patch(const CellSet& roads, const CellSet& water, Cell center, int radius, Cell clearing,
                               const CellSet& land, Cell spawn) {
    const Vector2 c = to_point(center);
    if (distance(c, to_point(clearing)) < static_cast<float>(radius) + 4.0F) return false;
    if (distance(c, to_point(spawn)) < static_cast<float>(radius) + 2.5F) return false;
    if (!land.empty() && radius < 2 && !full_land(land, center)) return false;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const Cell cell{center.x + dx, center.y + dy};
            if (roads.contains(cell) || water.contains(cell)) return false;
            if (land.empty()) {
                if (cell.x < 2 || cell.x > 29 || cell.y < 2 || cell.y > 19) return false;
            } else if (radius >= 2 && !full_land(land, cell)) {
                return false;
            }
        }
    }
    return true;
}

// Near the coast means that some cell two steps away, straight or diagonal, is not full land. The
// cell itself is not tested, so callers check it separately.
bool ForestMapBase::_coastal(const CellSet& land, Cell cell) {
    static constexpr std::array<Cell, 8> OFFSETS{Cell{2, 0},  Cell{-2, 0},  Cell{0, 2},  Cell{0, -2},
                                                 Cell{2, 2},  Cell{-2, -2}, Cell{2, -2}, Cell{-2, 2}};
    return std::any_of(OFFSETS.begin(), OFFSETS.end(), [&](Cell o) { return !full_land(land, cell + o); });
}

// The exit takes `column` and the one to its right, so these two and a neighbour on either side
// must have their first land vertex in the same row and unbroken land from there to row 1. Returns
// that row, or -999 if the shore steps, has a gap or shows no land in rows -4 to 1.
int ForestMapBase::_flat_north_shore(const CellSet& land, int column) {
    constexpr int NONE = -999;
    int shared_top = NONE;
    for (int x = column - 1; x <= column + 2; ++x) {
        int top = NONE;
        for (int y = -4; y <= 1; ++y) {
            if (land.contains(Cell{x, y} + ForestIsland::PADDING)) {
                top = y;
                break;
            }
        }
        if (top == NONE || (shared_top != NONE && top != shared_top)) return NONE;
        shared_top = top;
        for (int y = top; y <= 1; ++y) {
            if (!land.contains(Cell{x, y} + ForestIsland::PADDING)) return NONE;
        }
    }
    return shared_top;
}

// Breadth-first search, so the road is one of the shortest; the shuffled step order decides which
// of the equally short ones. Unless it equals `from`, `to` must lie within 2 to 29 by 2 to 19 and
// outside `reserved`, or it is never reached; `from` is not tested. Roads are written only after
// success.
bool ForestMapBase::_connect(CellSet& roads, Cell from, Cell to, const CellRect& reserved, engine::Rng& stream) {
    std::array<Cell, 4> steps{Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}};
    stream.shuffle(steps);
    CellMap<Cell> came_from;
    came_from.set(from, from);
    std::deque<Cell> queue{from};
    bool reached = from == to;
    while (!queue.empty() && !reached) {
        const Cell at = queue.front();
        queue.pop_front();
        for (const Cell step : steps) {
            const Cell next = at + step;
            if (next.x < 2 || next.x > 29 || next.y < 2 || next.y > 19 || reserved.contains(next)) continue;
            if (came_from.contains(next)) continue;
            came_from.set(next, at);
            if (next == to) {
                reached = true;
                break;
            }
            queue.push_back(next);
        }
    }
    if (!reached) {
        engine::log_error("Forest road connector could not reach its destination");
        return false;
    }
    // Follows the predecessors back from the end; `from` was entered as its own predecessor and
    // marks the stop.
    for (Cell at = to;; at = came_from.at(at)) {
        roads.insert(at);
        if (at == from) break;
    }
    return true;
}

// ---- layout -----------------------------------------------------------------------------------------------------

namespace {

// Strings waypoints 2 to 5 steps apart along the longer axis and lets each drift at most one cell
// sideways. From (3, 3) to (12, 3) with travelled at 4, the base is (7, 3) and the waypoint has y
// 2, 3 or 4. Equal ends skip the loop, so a length of 0 never becomes a divisor.
bool wander(CellSet& roads, Cell from, Cell to, const CellRect& reserved, engine::Rng& stream) {
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const bool horizontal = dx >= dy;
    const int length = std::max(dx, dy);
    std::vector<Cell> waypoints{from};
    int travelled = I(stream, 2, 5);
    int drift = 0;
    const CellRect avoid = reserved.grown(1);
    while (travelled < length - 1) {
        drift = std::clamp(drift + I(stream, -1, 1), -1, 1);
        const double t = static_cast<double>(travelled) / length;
        const Cell base{static_cast<int>(std::round(from.x + (to.x - from.x) * t)),
                        static_cast<int>(std::round(from.y + (to.y - from.y) * t))};
        Cell waypoint = ForestMapBase::_clamp_cell(horizontal ? Cell{base.x, base.y + drift}
                                                              : Cell{base.x + drift, base.y});
        // Near the reserved area only the drift is given up; the base point is taken as it is.
        if (avoid.contains(waypoint)) waypoint = base;
        waypoints.push_back(waypoint);
        travelled += I(stream, 2, 5);
    }
    waypoints.push_back(to);
    for (size_t i = 0; i + 1 < waypoints.size(); ++i) ForestMapBase::_line(roads, waypoints[i], waypoints[i + 1]);
    return true;
}

}  // namespace

std::optional<IslandLayout> ForestMapBase::layout_for(int64_t seed) {
    engine::Rng stream(seed);
    IslandLayout layout;
    layout.seed = seed;
    layout.clearing.x = I(stream, 4, 27);
    layout.clearing.y = I(stream, 4, 17);
    const CellRect grove{layout.clearing - Cell{3, 3}, {7, 7}};

    std::vector<CellRect> candidates;
    // The two-cell margin outlasts the corner jitter of one cell: no corner ends up inside the
    // grove, where _connect could not reach it.
    const CellRect keep_clear = grove.grown(2);
    for (int y = 3; y <= 14; ++y) {
        for (int x = 3; x <= 22; ++x) {
            for (const int width : {8, 10, 12}) {
                for (const int height : {5, 6, 8}) {
                    const CellRect rect{{x, y}, {width, height}};
                    // These limits leave one free cell for the jitter: corner columns from 3 to 28
                    // become 2 to 29 at most, the range _connect accepts.
                    if (x + width <= 29 && y + height <= 19 && !rect.intersects(keep_clear)) candidates.push_back(rect);
                }
            }
        }
    }
    if (candidates.empty()) {
        engine::log_error("No space for forest roads around the grove");
        return std::nullopt;
    }

    layout.loop_count = I(stream, 2, 3);
    Cell previous_corner;
    for (int loop = 0; loop < layout.loop_count; ++loop) {
        const CellRect& rect = candidates[static_cast<size_t>(I(stream, 0, static_cast<int>(candidates.size()) - 1))];
        // The corners run around the rectangle, so joining each to the next closes the loop. The
        // following loop is tied to corners[2], the one opposite the start.
        std::array<Cell, 4> corners{rect.position, Cell{rect.position.x + rect.size.x - 1, rect.position.y},
                                    rect.position + rect.size - Cell{1, 1},
                                    Cell{rect.position.x, rect.position.y + rect.size.y - 1}};
        for (Cell& corner : corners) {
            const int mx = I(stream, -1, 1);
            const int my = I(stream, -1, 1);
            corner = _clamp_cell(corner + Cell{mx, my});
        }
        if (loop > 0 && !_connect(layout.roads, previous_corner, corners[0], grove, stream)) return std::nullopt;
        for (size_t i = 0; i < 4; ++i) wander(layout.roads, corners[i], corners[(i + 1) % 4], grove, stream);
        previous_corner = corners[2];
    }
    // Snapshot of the loops alone: the path to the clearing and the exit road are added later, and
    // _spawn_cell below chooses only from these cells.
    layout.main_roads = layout.roads;

    Cell entrance = layout.roads.cells().front();
    for (const Cell road : layout.roads) {
        if (squared_distance(road, layout.clearing) < squared_distance(entrance, layout.clearing)) entrance = road;
    }
    // An empty reserved area lets this one path enter the grove, which the connectors between
    // loops had to avoid.
    if (!_connect(layout.roads, entrance, layout.clearing, CellRect{}, stream)) return std::nullopt;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            // Fills a 5 by 5 square without its four corners, 21 cells.
            if (std::abs(dx) + std::abs(dy) <= 3) layout.roads.insert(layout.clearing + Cell{dx, dy});
        }
    }
    layout.land = ForestIsland::land_vertices(GRID, seed);
    // The gate needs the land, the spawn test needs the gate's reserved cells, and dressing keeps
    // away from the spawn, so these steps cannot trade places.
    if (!_plan_gate(layout, grove)) return std::nullopt;
    const std::optional<Cell> spawn = _spawn_cell(layout);
    if (!spawn) return std::nullopt;
    layout.spawn = *spawn;
    _dress_layout(layout, stream);
    return layout;
}

// Searches for an exit two cells wide: columns with a flat shore are tried from the one nearest to
// a random target, and for each the road cells, shortest way first. The corridor runs down from
// row 1 and then sideways to the road; the first one clear of the grove and its one-cell border
// wins. Returns the corridor's corner, not the road cell, and changes the roads only on success.
std::optional<Cell> ForestMapBase::_north_exit_start(IslandLayout& layout, const CellRect& grove) {
    engine::Rng gate_stream(layout.seed ^ GATE_STREAM);
    const int target = I(gate_stream, 0, 30);
    struct Column {
        int x;
        int shore;
    };
    std::vector<Column> columns;
    for (int x = 0; x <= 30; ++x) {
        const int shore = _flat_north_shore(layout.land, x);
        if (shore != -999) columns.push_back({x, shore});
    }
    std::stable_sort(columns.begin(), columns.end(), [&](const Column& a, const Column& b) {
        const int da = std::abs(a.x - target);
        const int db = std::abs(b.x - target);
        return da != db ? da < db : a.x < b.x;
    });
    const CellRect avoid = grove.grown(1);
    for (const Column& column : columns) {
        std::vector<Cell> starts = layout.roads.cells();
        std::stable_sort(starts.begin(), starts.end(), [&](Cell a, Cell b) {
            // Cells to walk: sideways steps plus rows down. For column 10, road cell (12, 5) costs
            // 2 + 5 = 7 and beats (10, 8) with 8.
            const int ka = std::abs(a.x - column.x) + a.y;
            const int kb = std::abs(b.x - column.x) + b.y;
            if (ka != kb) return ka < kb;
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        });
        for (const Cell start : starts) {
            CellSet corridor;
            _line(corridor, {column.x, 1}, {column.x, start.y});
            _line(corridor, {column.x, start.y}, start);
            const bool blocked = std::any_of(corridor.begin(), corridor.end(), [&](Cell c) {
                // The road is laid two cells wide, so the right-hand neighbour must be clear as
                // well.
                return avoid.contains(c) || avoid.contains(c + Cell{1, 0});
            });
            if (blocked) continue;
            for (const Cell c : corridor) {
                layout.roads.insert(c);
                layout.roads.insert(c + Cell{1, 0});
            }
            // Carries the road over the rows from the shore to row 1, where the corridor begins.
            for (int y = column.shore; y <= 1; ++y) {
                layout.roads.insert({column.x, y});
                layout.roads.insert({column.x + 1, y});
            }
            return Cell{column.x, start.y};
        }
    }
    engine::log_error("No road reaches the north shore");
    return std::nullopt;
}

bool ForestMapBase::_plan_gate(IslandLayout& layout, const CellRect& grove) {
    const std::optional<Cell> start = _north_exit_start(layout, grove);
    if (!start) return false;
    GatePlan gate;
    // The center lies halfway between the two road columns, hence the 0.5. The reserved block adds
    // three columns on either side: start x = 10 reserves 7 to 14 in rows -3 to 2.
    gate.center = {static_cast<float>(start->x) + 0.5F, 1.0F};
    for (int y = -3; y <= 2; ++y) {
        for (int x = start->x - 3; x <= start->x + 4; ++x) gate.reserved.insert({x, y});
    }
    layout.gate = std::move(gate);
    return true;
}

// Plans an exit that continues past the shore. The anchor row r is one below the shore row, and
// the reserved block moves with it. The strip of extra rows goes only into walk_land:
// _render_island still draws from land, while blockers and the record use walk_land. With the
// shore at -1 and rows = 3, rows -3 to 0 of both exit columns become walkable.
bool ForestMapBase::_plan_walkway_gate(IslandLayout& layout, const CellRect& grove, int rows) {
    const std::optional<Cell> start = _north_exit_start(layout, grove);
    if (!start) return false;
    const int c = start->x;
    // The shore can be asked again without a check: _north_exit_start accepted the column by this
    // same test and left the land alone.
    const int r = _flat_north_shore(layout.land, c) + 1;
    GatePlan gate;
    gate.center = {static_cast<float>(c) + 0.5F, static_cast<float>(r)};
    for (int y = r - 4; y <= r + 3; ++y) {
        for (int x = c - 4; x <= c + 5; ++x) gate.reserved.insert({x, y});
    }
    layout.gate = std::move(gate);
    CellSet walk = layout.land;
    for (int y = r - rows; y <= r; ++y) {
        walk.insert(Cell{c, y} + ForestIsland::PADDING);
        walk.insert(Cell{c + 1, y} + ForestIsland::PADDING);
    }
    layout.walk_land = std::move(walk);
    return true;
}

// The whole 3 by 3 block around the cell must be full land and outside the gate's reserved area.
bool ForestMapBase::clear_for_spawn(const IslandLayout& layout, Cell cell) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Cell near = cell + Cell{dx, dy};
            if (!full_land(layout.land, near) || (layout.gate && layout.gate->reserved.contains(near))) return false;
        }
    }
    return true;
}

std::optional<Cell> ForestMapBase::_spawn_cell(const IslandLayout& layout) {
    std::optional<Cell> best;
    int best_distance = -1;
    for (const Cell road : layout.main_roads) {
        if (!clear_for_spawn(layout, road)) continue;
        const int d = squared_distance(road, layout.clearing);
        if (d > best_distance) {
            best = road;
            best_distance = d;
        }
    }
    // Distances are squared: 81 is nine cells. With no candidate at all best stays empty, and the
    // same error is logged.
    if (!best || best_distance < 81) {
        engine::log_error("Forest spawn must be at least nine cells from treasure");
        return std::nullopt;
    }
    return best;
}

// ---- dressing ---------------------------------------------------------------------------------------------------

bool ForestMapBase::is_tree(const std::string& kind) { return kind == "tree" || kind == "tree2" || kind == "pine"; }

// Decides whether two kinds may be neighbours; `horizontal` tells side by side from one above the
// other. Trees never touch in either direction, rocks and logs may stand side by side but not
// stacked, and an empty kind fits everything.
bool ForestMapBase::foliage_compatible(const std::string& a, const std::string& b, bool horizontal) {
    if (a.empty() || b.empty()) return true;
    if (is_tree(a) && is_tree(b)) return false;
    if (horizontal) return true;
    const auto heavy = [](const std::string& k) { return k == "rock" || k == "log"; };
    return !(heavy(a) && heavy(b));
}

// Weight for a pair of neighbours: trees favour ferns, stumps and logs at 2.5, bushes favour
// bushes at 2.0, and all else stays neutral. Swapping the arguments gives the same value.
double ForestMapBase::_foliage_affinity(const std::string& kind, const std::string& neighbour) {
    if (kind.empty() || neighbour.empty()) return 1.0;
    const auto low = [](const std::string& k) { return k == "fern" || k == "stump" || k == "log"; };
    if ((is_tree(kind) && low(neighbour)) || (is_tree(neighbour) && low(kind))) return 2.5;
    if (kind.starts_with("bush") && neighbour.starts_with("bush")) return 2.0;
    return 1.0;
}

void ForestMapBase::_dress_layout(IslandLayout& layout, engine::Rng& stream) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int radius = I(stream, 2, 3);
        std::vector<Cell> candidates;
        for (int y = -2; y <= 23; ++y) {
            for (int x = -2; x <= 33; ++x) {
                if (open_patch(layout.roads, layout.water, {x, y}, radius, layout.clearing, layout.land,
                               layout.spawn)) {
                    candidates.push_back({x, y});
                }
            }
        }
        // With no room the chance is not drawn at all, so the number of draws depends on the
        // layout.
        if (candidates.empty() || !chance(stream, 0.65)) continue;
        const Cell center = candidates[static_cast<size_t>(I(stream, 0, static_cast<int>(candidates.size()) - 1))];
        for (int dx = -(radius - 1); dx <= radius - 1; ++dx) {
            for (int dy = -(radius - 1); dy <= radius - 1; ++dy) {
                // The water stays one cell inside the tested square, which leaves a ring of land
                // around it. Radius 2 gives 9 cells, radius 3 gives 21.
                if (std::abs(dx) + std::abs(dy) <= radius) layout.water.insert(center + Cell{dx, dy});
            }
        }
        layout.pond_centers.push_back(center);
    }

    std::vector<LayoutProp> props;
    CellSet occupied;
    // Gate cells and the grove ring are entered first, so the scattered plants below find them
    // taken.
    if (layout.gate) occupied = layout.gate->reserved;
    _grove_ring(layout, props, occupied);

    std::vector<Cell> free_cells;
    for (int y = -2; y <= 23; ++y) {
        for (int x = -2; x <= 33; ++x) {
            const Cell cell{x, y};
            // Radius 1 tests only the cell itself for land, so the cell to the north is checked
            // separately.
            if (!occupied.contains(cell) &&
                open_patch(layout.roads, layout.water, cell, 1, layout.clearing, layout.land, layout.spawn) &&
                full_land(layout.land, cell + Cell{0, -1})) {
                free_cells.push_back(cell);
            }
        }
    }

    KindMap foliage;
    std::vector<Cell> seeds;
    for (int attempt = 0; attempt < 250 && !free_cells.empty() && seeds.size() < 14; ++attempt) {
        const Cell at = free_cells[static_cast<size_t>(I(stream, 0, static_cast<int>(free_cells.size()) - 1))];
        const bool crowded = std::any_of(seeds.begin(), seeds.end(),
                                         [&](Cell s) { return distance(to_point(s), to_point(at)) < 4.0F; });
        if (crowded) continue;
        seeds.push_back(at);
        // The theme is drawn before the coast test, so both outcomes use up one number.
        int theme = I(stream, 0, 2);
        if (_coastal(layout.land, at)) theme = UNDERGROWTH;
        std::vector<Cell> cells;
        // Offers the group only cells within four steps of its seed that no earlier group has
        // filled.
        for (const Cell cell : free_cells) {
            if (!foliage.contains(cell) && std::abs(cell.x - at.x) + std::abs(cell.y - at.y) <= 4) cells.push_back(cell);
        }
        scenery_wfc::collapse(stream, woodland(theme), at, cells, foliage, foliage_compatible, _foliage_affinity, true);
    }
    for (size_t i = 0; i < foliage.size(); ++i) {
        const Cell cell = foliage.cells()[i];
        occupied.insert(cell);
        LayoutProp prop;
        prop.kind = foliage.values()[i];
        prop.cell = cell;
        prop.flip = chance(stream, 0.5);
        prop.shift.x = R(stream, -0.2, 0.2);
        prop.shift.y = R(stream, -0.12, 0.12);
        prop.scale = R(stream, 0.88, 1.12);
        prop.wfc = true;
        props.push_back(std::move(prop));
    }
    // _make_details reads props and occupied from the layout, so both must be moved in before the
    // call.
    layout.foliage = std::move(foliage);
    layout.props = std::move(props);
    layout.occupied = std::move(occupied);
    layout.details = _make_details(layout, stream);
}

// Sets up to twelve trees on a slightly flattened ring 3.2 to 3.6 cells around the clearing, 30
// degrees apart with a little scatter. Angle and reach are drawn even for a place that is then
// refused. The shift keeps the tree at its exact spot although it is booked under the nearest
// cell.
void ForestMapBase::_grove_ring(IslandLayout& layout, std::vector<LayoutProp>& props, CellSet& occupied) {
    engine::Rng stream(layout.seed ^ GROVE_STREAM);
    const Vector2 clearing = to_point(layout.clearing);
    for (int index = 0; index < 12; ++index) {
        const double angle = 2.0 * std::numbers::pi * index / 12.0 + stream.randf_range(-0.08, 0.08);
        const double reach = stream.randf_range(3.2, 3.6);
        const Vector2 spot{static_cast<float>(clearing.x + std::cos(angle) * reach),
                           static_cast<float>(clearing.y + 0.9 * std::sin(angle) * reach)};
        const Cell cell = nearest_cell(spot);
        bool blocked = !full_land(layout.land, cell);
        for (int dy = -1; dy <= 1 && !blocked; ++dy) {
            for (int dx = -1; dx <= 1 && !blocked; ++dx) {
                const Cell near = cell + Cell{dx, dy};
                // The clearing's own road cells reach out to about 2.24 cells, so only a road
                // beyond 2.5, such as the path coming in, blocks a tree and leaves an opening.
                blocked = layout.roads.contains(near) && distance(to_point(near), clearing) > 2.5F;
            }
        }
        if (blocked) continue;
        occupied.insert(cell);
        LayoutProp prop;
        prop.kind = index % 3 == 0 ? "tree2" : "tree";
        prop.cell = cell;
        prop.flip = chance(stream, 0.5);
        prop.shift = spot - to_point(cell);
        prop.scale = R(stream, 0.95, 1.1);
        prop.grove = true;
        props.push_back(std::move(prop));
    }
}

bool ForestMapBase::_detail_cell_free(const IslandLayout& layout, Cell cell, int radius) {
    if (!open_patch(layout.roads, layout.water, cell, radius, layout.clearing, layout.land, layout.spawn)) return false;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (layout.occupied.contains(cell + Cell{dx, dy})) return false;
        }
    }
    return true;
}

// Tries 60 random cells and gives up with (-1, -1), which callers take as no room and skip the
// item.
Cell ForestMapBase::_random_free_cell(const IslandLayout& layout, engine::Rng& stream, int radius) {
    for (int attempt = 0; attempt < 60; ++attempt) {
        const int x = I(stream, -1, 32);
        const int y = I(stream, -1, 22);
        if (_detail_cell_free(layout, {x, y}, radius)) return {x, y};
    }
    return {-1, -1};
}

bool ForestMapBase::_spaced(const std::vector<LayoutDetail>& details, Vector2 pos, float gap) {
    return std::none_of(details.begin(), details.end(),
                        [&](const LayoutDetail& d) { return distance(d.pos, pos) < gap; });
}

// Largest Fibonacci number not above count, and 0 for counts below 1. For 7 the pair runs (1, 2),
// (2, 3), (3, 5), (5, 8) and stops with 5; a count of 4 becomes 3.
int ForestMapBase::fibonacci_floor(int count) {
    if (count < 1) return 0;
    int a = 1;
    int b = 2;
    while (b <= count) {
        const int next = a + b;
        a = b;
        b = next;
    }
    return a;
}

// Spreads pieces like seeds in a sunflower: each turns by the golden angle, and the square root
// spaces them evenly over the area. With spread 1.6 and count 5 the radii run from 0.51 to 1.52.
// Places that are taken or closer than 0.38 to another detail are skipped without a retry, so
// fewer than count may appear. `kinds` must not be empty.
void ForestMapBase::_cluster(const IslandLayout& layout, engine::Rng& stream, Vector2 center, float spread, int count,
                             const std::vector<std::string>& kinds, std::vector<LayoutDetail>& details) {
    count = fibonacci_floor(count);
    const double start = stream.randf() * 2.0 * std::numbers::pi;
    for (int i = 0; i < count; ++i) {
        const double r = spread * std::sqrt((i + 0.5) / count);
        const double a = start + i * GOLDEN_ANGLE;
        const float jitter_x = R(stream, -0.1, 0.1);
        const float jitter_y = R(stream, -0.08, 0.08);
        const Vector2 at{static_cast<float>(center.x + r * std::cos(a)) + jitter_x,
                         static_cast<float>(center.y + 0.75 * r * std::sin(a)) + jitter_y};
        if (!_detail_cell_free(layout, nearest_cell(at), 0) || !_spaced(details, at, 0.38F)) continue;
        LayoutDetail detail;
        detail.kind = kinds[static_cast<size_t>(I(stream, 0, static_cast<int>(kinds.size()) - 1))];
        detail.pos = at;
        detail.flip = chance(stream, 0.5);
        details.push_back(std::move(detail));
    }
}

std::vector<LayoutDetail> ForestMapBase::_make_details(IslandLayout& layout, engine::Rng& stream) const {
    std::vector<LayoutDetail> details;
    const std::vector<std::string> grass = numbered_kinds("grass", 4);
    const std::vector<std::string> pebbles = numbered_kinds("pebble", 3);

    const int flower_patches = I(stream, 4, 7);
    for (int n = 0; n < flower_patches; ++n) {
        const Cell cell = _random_free_cell(layout, stream, 0);
        if (cell == Cell{-1, -1}) continue;
        std::vector<std::string> kinds;
        // Separate statements fix the order of the draws; as arguments of one function call their
        // order would be left open.
        kinds.push_back(numbered("flower", I(stream, 0, 5)));
        kinds.push_back(numbered("flower", I(stream, 0, 5)));
        kinds.push_back(numbered("grass", I(stream, 0, 3)));
        const int count = I(stream, 4, 8);
        _cluster(layout, stream, to_point(cell), 1.6F, count, kinds, details);
    }
    const int tufts = I(stream, 5, 9);
    for (int n = 0; n < tufts; ++n) {
        const Cell cell = _random_free_cell(layout, stream, 0);
        if (cell == Cell{-1, -1}) continue;
        const int count = I(stream, 2, 4);
        std::vector<std::string> kinds = grass;
        kinds.push_back(numbered("plant", I(stream, 0, 2)));
        _cluster(layout, stream, to_point(cell), 1.2F, count, kinds, details);
    }

    // These pointers stay valid because nothing below adds to layout.props; only occupied and
    // details grow.
    std::vector<const LayoutProp*> trees;
    std::vector<const LayoutProp*> rocks;
    for (const LayoutProp& prop : layout.props) {
        if (is_tree(prop.kind) || prop.kind == "stump" || prop.kind == "log") trees.push_back(&prop);
        if (prop.kind == "rock") rocks.push_back(&prop);
    }
    if (!trees.empty()) {
        const int last = static_cast<int>(trees.size()) - 1;
        const int mushrooms = I(stream, 2, 4);
        for (int n = 0; n < mushrooms; ++n) {
            const LayoutProp& tree = *trees[static_cast<size_t>(I(stream, 0, last))];
            const float dx = R(stream, -1.0, 1.0);
            const int count = I(stream, 2, 4);
            _cluster(layout, stream, to_point(tree.cell) + Vector2(dx, 0.8F), 0.9F, count,
                     numbered_kinds("mushroom", 4), details);
        }
        const int leaves = I(stream, 3, 5);
        for (int n = 0; n < leaves; ++n) {
            const LayoutProp& tree = *trees[static_cast<size_t>(I(stream, 0, last))];
            const int count = I(stream, 3, 5);
            _cluster(layout, stream, to_point(tree.cell) + Vector2(0.0F, 0.7F), 1.5F, count,
                     numbered_kinds("leaves", 4), details);
        }
    }
    for (const LayoutProp* rock : rocks) {
        if (!chance(stream, 0.6)) continue;
        const int count = I(stream, 1, 3);
        _cluster(layout, stream, to_point(rock->cell) + Vector2(0.0F, 0.3F), 0.9F, count, pebbles, details);
    }
    const int pebble_patches = I(stream, 1, 3);
    for (int n = 0; n < pebble_patches; ++n) {
        const Cell cell = _random_free_cell(layout, stream, 0);
        if (cell == Cell{-1, -1}) continue;
        const int count = I(stream, 2, 3);
        _cluster(layout, stream, to_point(cell), 1.0F, count, pebbles, details);
    }

    const int camps = I(stream, 1, 2);
    for (int n = 0; n < camps; ++n) {
        // Radius 2 clears a 5 by 5 square, which holds the six slots, the fence above them and the
        // sign at (2, 1).
        const Cell camp = _random_free_cell(layout, stream, 2);
        if (camp == Cell{-1, -1}) continue;
        std::array<Cell, 6> slots{Cell{-1, 0}, Cell{0, 0}, Cell{1, 0}, Cell{-1, 1}, Cell{0, 1}, Cell{1, 1}};
        stream.shuffle(slots);
        // Yields 3 or 5, never more than the six slots, and the shuffle gives each piece a slot of
        // its own.
        const int supplies = fibonacci_floor(I(stream, 3, 5));
        for (int s = 0; s < supplies; ++s) {
            place_supply(layout, stream, camp + slots[static_cast<size_t>(s)], {0.3F, 0.15F}, details);
        }
        static const std::array<const char*, 3> FENCES{"fence", "fence_broken", "fence_leaning"};
        LayoutDetail fence;
        fence.kind = FENCES[static_cast<size_t>(I(stream, 0, 2))];
        fence.pos = to_point(camp + Cell{0, -1});
        layout.occupied.insert(camp + Cell{0, -1});
        fence.flip = chance(stream, 0.5);
        fence.ground = false;
        details.push_back(std::move(fence));
        if (chance(stream, 0.7)) {
            LayoutDetail sign;
            sign.kind = "sign";
            sign.pos = to_point(camp + Cell{2, 1});
            layout.occupied.insert(camp + Cell{2, 1});
            sign.ground = false;
            details.push_back(std::move(sign));
        }
    }

    // These two come last, so their spacing tests take account of everything placed above.
    _coast_details(layout, stream, details);
    _path_details(layout, stream, details);
    return details;
}

void ForestMapBase::_coast_details(const IslandLayout& layout, engine::Rng& stream,
                                   std::vector<LayoutDetail>& details) const {
    static const std::vector<std::string> KINDS{"grass_0",  "grass_1",  "grass_2",  "grass_3", "plant_0",
                                                "plant_1",  "plant_2",  "pebble_0", "pebble_1", "pebble_2",
                                                "leaves_0", "leaves_1", "flower_0", "flower_3"};
    for (int y = -2; y <= 23; ++y) {
        for (int x = -2; x <= 33; ++x) {
            const Cell cell{x, y};
            if (!_coastal(layout.land, cell) || !_detail_cell_free(layout, cell, 0)) continue;
            if (!chance(stream, 0.28)) continue;
            const int pieces = I(stream, 1, 2);
            for (int p = 0; p < pieces; ++p) {
                const float dx = R(stream, -0.5, 0.5);
                const float dy = R(stream, -0.5, 0.5);
                const Vector2 at = to_point(cell) + Vector2(dx, dy);
                // The jitter of up to half a cell can move the piece into a neighbouring cell, so
                // land is tested again at the final position.
                if (!full_land(layout.land, nearest_cell(at)) || !_spaced(details, at, 0.38F)) continue;
                LayoutDetail detail;
                detail.kind = KINDS[static_cast<size_t>(I(stream, 0, 13))];
                detail.pos = at;
                detail.flip = chance(stream, 0.5);
                details.push_back(std::move(detail));
            }
        }
    }
}

void ForestMapBase::_path_details(IslandLayout& layout, engine::Rng& stream, std::vector<LayoutDetail>& details) const {
    const auto by_x_then_y = [](Cell a, Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::vector<Cell> roads = layout.roads.cells();
    // Sorted so that a drawn index means the same cell whatever order the roads were added in.
    std::sort(roads.begin(), roads.end(), by_x_then_y);
    std::vector<Cell> edges;
    for (const Cell road : roads) {
        // Only roads more than 4.5 cells from the clearing may get supplies at their side.
        if (distance(to_point(road), to_point(layout.clearing)) > 4.5F) edges.push_back(road);
    }
    const int last_road = static_cast<int>(roads.size()) - 1;
    const auto scatter = [&](const char* family, int kinds, float scale, int times) {
        for (int n = 0; n < times; ++n) {
            const Cell cell = roads[static_cast<size_t>(I(stream, 0, last_road))];
            const float dx = R(stream, -0.4, 0.4);
            const float dy = R(stream, -0.3, 0.3);
            const Vector2 pos = to_point(cell) + Vector2(dx, dy);
            if (!_spaced(details, pos, 0.5F)) continue;
            LayoutDetail detail;
            detail.kind = numbered(family, I(stream, 0, kinds - 1));
            detail.pos = pos;
            detail.flip = chance(stream, 0.5);
            detail.path = true;
            detail.scale = scale;
            details.push_back(std::move(detail));
        }
    };
    scatter("leaves", 4, 1.5F, I(stream, 14, 22));
    scatter("pebble", 3, 1.6F, I(stream, 10, 16));
    const int supplies = I(stream, 4, 7);
    static constexpr std::array<Cell, 4> SIDES{Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}};
    for (int n = 0; n < supplies && !edges.empty(); ++n) {
        const Cell edge = edges[static_cast<size_t>(I(stream, 0, static_cast<int>(edges.size()) - 1))];
        const Cell neighbour = edge + SIDES[static_cast<size_t>(I(stream, 0, 3))];
        // A refused side is not tried again, so the 4 to 7 drawn above is an upper limit.
        if (layout.roads.contains(neighbour) || !_detail_cell_free(layout, neighbour, 0)) continue;
        place_supply(layout, stream, neighbour, {0.2F, 0.1F}, details);
    }
}

// ---- assets, rendering and the record ---------------------------------------------------------------------------

std::vector<ImagePtr> ForestMapBase::slice_tiles(const std::string& path) {
    const ImagePtr atlas = map_image_loader::load_image(path);
    if (!atlas || atlas->width() != 512 || atlas->height() != 512) return {};
    std::vector<ImagePtr> tiles;
    for (int m = 0; m < 16; ++m) {
        ImagePtr tile = atlas->get_region({(m % 4) * TILE_SIZE, (m / 4) * TILE_SIZE, TILE_SIZE, TILE_SIZE});
        // Nearest keeps the pixels' own colours; blended ones would blur the red and green that
        // render compares to find a tile's shape.
        tile->resize(DISPLAY_TILE, DISPLAY_TILE, engine::Image::Interpolation::Nearest);
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

// Returns at once when it has succeeded before. The flag is set last, so a failed attempt is
// repeated on the next call. A detail picture that cannot be read is left out of the sizes, and
// build stops when the layout uses that kind.
bool ForestMapBase::load_assets() {
    if (assets_loaded_) return true;
    tiles_ = slice_tiles(ATLAS);
    if (tiles_.empty()) {
        engine::log_error("Run tools/bake_forest_tiles before generating the forest island.");
        return false;
    }
    if (!island_.load_materials()) return false;
    const std::vector<std::string> names = map_image_loader::png_files(DETAIL_DIR);
    if (names.empty()) {
        engine::log_error("Run tools/bake_forest_details before generating the forest island.");
        return false;
    }
    for (const std::string& name : names) {
        const ImagePtr image = map_image_loader::load_image(std::string(DETAIL_DIR) + "/" + name);
        if (image) detail_sizes_[name.substr(0, name.size() - 4)] = image->size();
    }
    assets_loaded_ = true;
    return true;
}

std::optional<engine::Vector2i> ForestMapBase::detail_size(const std::string& kind) const {
    const auto found = detail_sizes_.find(kind);
    if (found == detail_sizes_.end()) return std::nullopt;
    return found->second;
}

std::string ForestMapBase::detail_path(const std::string& kind) const {
    return std::string(DETAIL_DIR) + "/" + kind + ".png";
}

// Scales the picture to a fixed width for fences and a fixed height for the rest, keeping its
// proportions. The full kind is looked up before its family: barrel_moss finds its own 30, grass_3
// falls back to grass with 12, and a kind in neither table gets 12. Unknown or empty pictures
// return early, which avoids a division by zero.
Vector2 ForestMapBase::detail_display_size(const std::string& kind) const {
    static const std::map<std::string, float> HEIGHTS{
        {"grass", 12},  {"flower", 14},      {"mushroom", 12},      {"plant", 16}, {"pebble", 8},  {"leaves", 10},
        {"barrel", 30}, {"barrel_moss", 30}, {"barrel_broken", 26}, {"crate", 28}, {"crates", 38}, {"sign", 34}};
    static const std::map<std::string, float> WIDTHS{{"fence", 46}, {"fence_broken", 46}, {"fence_leaning", 46}};
    const std::optional<engine::Vector2i> size = detail_size(kind);
    if (!size || size->x <= 0 || size->y <= 0) return {};
    const Vector2 source = size->to_vector2();
    if (const auto width = WIDTHS.find(kind); width != WIDTHS.end()) return source * (width->second / source.x);
    float height = 12.0F;
    if (const auto own = HEIGHTS.find(kind); own != HEIGHTS.end()) {
        height = own->second;
    } else if (const auto family = HEIGHTS.find(kind.substr(0, kind.find('_'))); family != HEIGHTS.end()) {
        height = family->second;
    }
    return source * (height / source.y);
}

ImagePtr ForestMapBase::ground_image(const IslandLayout& layout) { return paint_ground(layout, tiles_); }

// Each tile is chosen by the road mask of its cell, so `tiles` needs all 16 entries at
// DISPLAY_TILE size.
ImagePtr ForestMapBase::paint_ground(const IslandLayout& layout, const std::vector<ImagePtr>& tiles) {
    ImagePtr ground = engine::Image::create(GRID.x * DISPLAY_TILE, GRID.y * DISPLAY_TILE, engine::Image::Format::RGBA8);
    const engine::Rect2i whole{0, 0, DISPLAY_TILE, DISPLAY_TILE};
    for (int y = 0; y < GRID.y; ++y) {
        for (int x = 0; x < GRID.x; ++x) {
            const engine::Image& tile = *tiles[static_cast<size_t>(_mask(layout.roads, {x, y}))];
            ground->blit_rect(tile, whole, {x * DISPLAY_TILE, y * DISPLAY_TILE});
        }
    }
    return ground;
}

// The road tiles double as the silhouettes of coast and ponds. style.roads points into the layout,
// which has to outlive the render call.
RenderedIsland ForestMapBase::_render_island(const IslandLayout& layout) {
    RenderStyle style;
    style.road_tiles = tiles_;
    style.roads = &layout.roads;
    return island_.render(*ground_image(layout), tiles_, layout.land, layout.water, style);
}

// Covers the water's edge with boxes: a vertex that is not open but has an open one among its
// eight neighbours is shore, and adjoining shore vertices of a row merge into one box. A run from
// 5 to 8 has its centre at 6.5 and is 4 * 32 wide before WORLD_SCALE. Water farther out gets no
// box.
std::vector<MapBlocker> shore_blockers(const CellSet& land, const CellSet& water) {
    const auto open = [&](Cell v) { return land.contains(v) && !water.contains(v - ForestIsland::PADDING); };
    std::vector<MapBlocker> blockers;
    for (int y = -1; y <= 30; ++y) {
        int run_start = 0;
        int run = 0;
        // Column 41 never counts as shore; it only closes a run that reaches column 40.
        for (int x = -1; x <= 41; ++x) {
            bool shore = false;
            if (x <= 40 && !open({x, y})) {
                for (int dy = -1; dy <= 1 && !shore; ++dy) {
                    for (int dx = -1; dx <= 1 && !shore; ++dx) shore = open({x + dx, y + dy});
                }
            }
            if (shore) {
                if (run == 0) run_start = x;
                ++run;
                continue;
            }
            if (run > 0) {
                const float centre = static_cast<float>(run_start) + static_cast<float>(run - 1) / 2.0F;
                blockers.push_back(
                    {"water", ForestMapBase::ISLAND_ORIGIN_PX + Vector2(centre, static_cast<float>(y)) * 32.0F,
                     Vector2(static_cast<float>(run) * 32.0F, 32.0F) * ForestMapBase::WORLD_SCALE});
                run = 0;
            }
        }
    }
    return blockers;
}

bool ForestMapBase::_start_loaded() { return assets_loaded_ || start_from_kept(*this); }

namespace {

// A canvas written row by row, never cleared first: each row the open water's (`water_row(y)`, a canvas row wide)
// with the picture's row over it from the origin on.
template <typename WaterRow>
ImagePtr over_water(const engine::Image& picture, engine::Vector2i origin, const WaterRow& water_row) {
    constexpr int CANVAS = ForestMapBase::CANVAS;
    const auto rows = picture.pixel_rows();
    // Both clamps keep the overlap inside the canvas, so left, right - left and CANVAS - right
    // always add up to one full row. left equals right when the picture lies wholly beside the
    // canvas.
    const int left = std::clamp(origin.x, 0, CANVAS);
    const int right = std::clamp(origin.x + picture.width(), left, CANVAS);
    std::vector<uint8_t> data;
    data.reserve(static_cast<size_t>(CANVAS) * CANVAS * sizeof(engine::Rgba8));
    const auto append = [&data](const engine::Rgba8* first, int count) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(first);
        data.insert(data.end(), bytes, bytes + static_cast<size_t>(count) * sizeof(engine::Rgba8));
    };
    for (int y = 0; y < CANVAS; ++y) {
        const engine::Rgba8* water = water_row(y);
        if (y < origin.y || y >= origin.y + picture.height() || left == right) {
            append(water, CANVAS);
            continue;
        }
        append(water, left);
        append(&rows[y - origin.y][static_cast<size_t>(left - origin.x)], right - left);
        append(water + right, CANVAS - right);
    }
    return engine::Image::create_from_data(CANVAS, CANVAS, engine::Image::Format::RGBA8, std::move(data));
}

}  // namespace

const engine::Image& ForestMapBase::_open_sea() const { return *island_.material(ForestIsland::OPEN_SEA); }

// The same value render writes for open sea, so the mask shows no edge where the island picture
// ends in sea.
engine::Rgba8 ForestMapBase::_open_water_mask() const { return {255, 0, 0, 255}; }

std::optional<StageMapRecord> ForestMapBase::build(int64_t seed) {
    if (!_start_loaded()) return std::nullopt;
    std::optional<IslandLayout> planned = layout_for(seed);
    if (!planned) return std::nullopt;
    const IslandLayout& layout = *planned;
    const RenderedIsland rendered = _render_island(layout);

    const engine::Vector2i origin{static_cast<int>(ISLAND_ORIGIN_PX.x), static_cast<int>(ISLAND_ORIGIN_PX.y)};
    const engine::Image& sea = _open_sea();
    const auto sea_rows = sea.pixel_rows();
    // One tiled period of the open water, a whole canvas row wide.
    std::vector<engine::Rgba8> tiled(static_cast<size_t>(sea.height()) * CANVAS);
    for (int y = 0; y < sea.height(); ++y) {
        for (int x = 0; x < CANVAS; ++x) tiled[static_cast<size_t>(y) * CANVAS + x] = sea_rows[y][static_cast<size_t>(x % sea.width())];
    }
    // The canvas counts the sea material from its own corner and render counts it from the island
    // picture's corner. The two patterns meet without a seam only if the island's origin is a
    // multiple of the material's size.
    const ImagePtr terrain = over_water(*rendered.image, origin, [&](int y) {
        return &tiled[static_cast<size_t>(y % sea.height()) * CANVAS];
    });
    const std::vector<engine::Rgba8> water(CANVAS, _open_water_mask());
    const ImagePtr mask = over_water(*rendered.water_mask, origin, [&](int /*y*/) { return water.data(); });

    StageMapRecord record;
    const float display = SCENERY_SCALE * WORLD_SCALE;
    for (const LayoutProp& prop : layout.props) {
        const stage_map_catalog::ForestKind* entry = stage_map_catalog::forest_kind(prop.kind);
        if (!entry) {
            engine::log_error("Forest layout placed a prop kind without catalogue art: " + prop.kind);
            return std::nullopt;
        }
        MapPiece piece;
        piece.kind = prop.kind;
        piece.pixel = canvas_pixel(to_point(prop.cell) + prop.shift);
        piece.size = entry->size * (prop.scale * display);
        piece.collision = entry->collision * (prop.scale * display);
        piece.flip = prop.flip;
        record.props.push_back(std::move(piece));
    }
    for (const LayoutDetail& detail : layout.details) {
        if (!detail_size(detail.kind)) {
            engine::log_error("Missing forest detail art: " + detail.kind +
                              ". Run tools/bake_forest_details before generating the forest island.");
            return std::nullopt;
        }
        MapPiece piece;
        piece.kind = detail.kind;
        piece.texture = detail_path(detail.kind);
        piece.pixel = canvas_pixel(detail.pos);
        piece.size = detail_display_size(detail.kind) * (detail.scale * WORLD_SCALE);
        piece.flip = detail.flip;
        // Ground details become decals without collision. The others get a box 0.8 as wide as the
        // piece and 0.35 of its height, but at least 18 high: a piece of 100 by 40 gets 80 by 18.
        if (detail.ground) {
            record.decals.push_back(std::move(piece));
        } else {
            piece.collision = {0.8F * piece.size.x, std::max(0.35F * piece.size.y, 18.0F)};
            record.props.push_back(std::move(piece));
        }
    }
    // Props and standing details were added one after the other; sorting by y merges them from
    // north to south and keeps those at equal y in the order they were added.
    std::stable_sort(record.props.begin(), record.props.end(),
                     [](const MapPiece& a, const MapPiece& b) { return a.pixel.y < b.pixel.y; });

    // Blockers and the record's land must come from the same set, otherwise a walkway would be
    // open in one and closed in the other.
    const CellSet& walk = layout.walk_land ? *layout.walk_land : layout.land;
    record.seed = seed;
    // Counted in pixels of the island picture, without ISLAND_ORIGIN_PX, unlike chest and spawn,
    // which are canvas pixels.
    if (layout.gate) record.gate_base = (layout.gate->center + Vector2(4.0F, 4.0F)) * 32.0F;
    record.terrain = terrain;
    record.water_mask = mask;
    record.world_scale = WORLD_SCALE;
    record.chest = canvas_pixel(to_point(layout.clearing));
    record.spawn = canvas_pixel(to_point(layout.spawn));
    record.blockers = shore_blockers(walk, layout.water);
    record.land = walk;
    record.water = layout.water;
    record.pond_count = static_cast<int>(layout.pond_centers.size());
    // Runs last, so an override gets a filled record to adjust and can still reject it.
    if (!_finish_build(layout, record)) return std::nullopt;
    return record;
}

// Takes an offset from the canvas centre at 2.5 times canvas scale: (250, 0) is canvas pixel
// (1124, 1024). The point and four more at `margin` around it must each have a land vertex outside
// water as their nearest, so a margin of 0 tests just one spot. Subtracting PADDING turns the
// land's numbering into the water's.
bool ForestMapBase::walkable(const StageMapRecord& record, Vector2 offset, float margin) {
    for (const Vector2 point : {offset, offset + Vector2(margin, 0.0F), offset - Vector2(margin, 0.0F),
                                offset + Vector2(0.0F, margin), offset - Vector2(0.0F, margin)}) {
        const Vector2 canvas = point / 2.5F + Vector2(1024.0F, 1024.0F);
        const Vector2 v = (canvas - ISLAND_ORIGIN_PX) / 32.0F;
        const Cell vertex = nearest_cell(v);
        if (!record.land.contains(vertex)) return false;
        if (record.water.contains(vertex - ForestIsland::PADDING)) return false;
    }
    return true;
}

}  // namespace maps
