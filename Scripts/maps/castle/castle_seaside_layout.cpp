/*
 * Lays out a castle hall on an island from a seed: a treasure clearing, a nave three cells wide, a
 * gate corridor, side halls and short spurs, then the props that dress them. build is the entry
 * point; it resets the shared members and runs the steps in a fixed order. Planning steps carve
 * carpet into _roads, which _reach reads to keep new corridors apart. Dressing steps go through
 * _add, which fills _props and marks cells in _blocked. The steps shown draw from one generator,
 * so a moved draw changes what follows.
 */
#include "Scripts/maps/castle/castle_seaside_layout.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Scripts/maps/outdoor/forest_island.h"

namespace maps {

using engine::Vector2;

namespace {

// dir points from the treasure along the nave. The names are compared as strings in _plan_nave and
// _plan_gate, so a rename has to reach both.
struct Style {
    const char* name;
    Cell dir;
};
constexpr std::array<Style, 4> STYLES{Style{"north_throne", {0, 1}}, Style{"south_sanctum", {0, -1}},
                                      Style{"west_wing", {1, 0}}, Style{"east_wing", {-1, 0}}};

// Slots just outside the clearing's carpet, which covers offsets with |dx| + |dy| up to 3 inside a
// 5 by 5 square. The middle of each side, such as (0, 3), has no slot, so a nave can leave there.
constexpr std::array<Cell, 12> RING_CELLS{Cell{-1, -3}, Cell{1, -3}, Cell{2, -2}, Cell{3, -1}, Cell{3, 1}, Cell{2, 2},
                                          Cell{1, 3},   Cell{-1, 3}, Cell{-2, 2}, Cell{-3, 1}, Cell{-3, -1}, Cell{-2, -2}};
constexpr const char* RING_PILLAR = "pillar_banner";
// _dress_nave draws an index from 0 to 3, so the size and that range must change together.
constexpr std::array<const char*, 4> NAVE_PILLARS{"pillar_banner_b", "pillar_block", "pillar", "pillar_banner_c"};
constexpr const char* TREASURE_TORCH = "torch_b";

// The offset is a fraction of a cell: {0.5, 0.8} puts the foot midway across and 0.8 down. Below 1
// it stays in the same cell when _add floors it.
Vector2 at(Cell cell, Vector2 offset) { return cell.to_vector2() + offset; }

}  // namespace

// A cell is ground only if its four corner vertices are land. Vertices are stored shifted by
// PADDING, so cell (3, 5) looks up (3, 5), (4, 5), (4, 6) and (3, 6), each plus PADDING.
bool CastleSeasideLayout::solid(Cell cell) const {
    const Cell v = cell + PADDING;
    return _land.contains(v) && _land.contains(v + Cell{1, 0}) && _land.contains(v + Cell{1, 1}) &&
           _land.contains(v + Cell{0, 1});
}

// Requires the whole square around the cell to be ground: margin 1 checks 9 cells, margin 4 checks
// 81.
bool CastleSeasideLayout::interior(Cell cell, int margin) const {
    for (int dy = -margin; dy <= margin; ++dy) {
        for (int dx = -margin; dx <= margin; ++dx) {
            if (!solid(cell + Cell{dx, dy})) return false;
        }
    }
    return true;
}

// Can be called again on the same object, since the members that are moved out at the end are
// refilled or cleared here first.
CastleHallLayout CastleSeasideLayout::build(int64_t seed_value) {
    _land = ForestIsland::land_vertices(GRID, seed_value);
    _roads = {};
    _blocked = {};
    _props.clear();
    // The land uses the raw seed while the generator gets a spread-out one: seed 0 gives 11, seed
    // 1 gives 2654435772. The layout reports the raw seed.
    _seed_value = seed_value * int64_t{2654435761} + 11;
    _rng.set_seed(_seed_value);

    const Nave nave = _plan_nave();
    // Carpets a 5 by 5 square without its four corners, 21 cells.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if (std::abs(dx) + std::abs(dy) <= 3) _roads.insert(nave.treasure + Cell{dx, dy});
        }
    }
    const Cell side = _side(nave.dir);
    for (int k = 0; k < nave.length; ++k) {
        for (int w = -1; w <= 1; ++w) _roads.insert(_nave_center(nave, k) + side * w);
    }
    // The gate, halls and spurs each carve into _roads before the next is planned, so _reach sees
    // the carpet so far. Spurs need finished halls to branch from.
    const CastleGatePlan gate = _plan_gate(nave);
    const std::vector<Hall> halls = _plan_halls(nave);
    const std::vector<Spur> spurs = _plan_spurs(halls);
    // Dressing waits until these corridors are carved, because _add rejects props on carpet.
    _block_area(nave.treasure, 4);
    _dress_treasure(nave.treasure);
    _dress_nave(nave, halls, gate);
    for (const Hall& hall : halls) _dress_hall_end(hall);
    for (const Spur& spur : spurs) _dress_spur_end(spur);

    std::vector<CastleZone> zones = _plan_zones();
    for (CastleZone& zone : zones) _collapse_zone(zone);
    const int scattered = _scatter_lone_props();
    const Cell entrance = _nave_center(nave, nave.length - 1);
    const int cleared = _open_pockets(entrance);
    // Reads the zones, so it has to run before they are moved into the layout.
    std::vector<CastleDebris> debris = _plan_debris(zones);

    CastleHallLayout layout;
    layout.land = std::move(_land);
    layout.roads = std::move(_roads);
    layout.clearing = nave.treasure;
    layout.entrance = entrance;
    layout.gate = gate;
    layout.style = nave.style;
    layout.nave_dir = nave.dir;
    layout.nave_length = nave.length;
    layout.halls = static_cast<int>(halls.size());
    layout.dead_ends = static_cast<int>(halls.size() + spurs.size());
    layout.zones = std::move(zones);
    layout.props = std::move(_props);
    layout.scattered = scattered;
    layout.cleared = cleared;
    layout.debris = std::move(debris);
    layout.seed = seed_value;
    return layout;
}

// Scores the possible treasure cells for one style and keeps the best. Styles are tried in turn
// from a random start, each first with MIN_NAVE and then with 5 as the shortest nave, so a short
// nave in an early style wins over a long one in a later style.
CastleSeasideLayout::Nave CastleSeasideLayout::_plan_nave() {
    const int first = static_cast<int>(_rng.randi_range(0, 3));
    const double target_x = _rng.randf_range(9.6, 22.4);
    const double target_y = _rng.randf_range(7.7, 14.3);
    const int spacing = static_cast<int>(_rng.randi_range(4, 5));
    for (int attempt = 0; attempt < 4; ++attempt) {
        const Style& style = STYLES[static_cast<size_t>((first + attempt) % 4)];
        const std::string name = style.name;
        for (const int minimum : {MIN_NAVE, 5}) {
            bool found = false;
            double best_score = 0.0;
            Nave best;
            for (int y = 0; y < GRID.y; ++y) {
                for (int x = 0; x < GRID.x; ++x) {
                    const Cell candidate{x, y};
                    if (!interior(candidate, 4)) continue;
                    int limit = style.dir.x == 0 ? MAX_NAVE : MAX_WING;
                    // Up to 3 points of chance vary the choice between similar cells. The draw
                    // comes before the style's own filters, so rejected cells use one too.
                    double score = 3.0 * _rng.randf();
                    if (name == "north_throne") {
                        if (y < GATE_CLEARANCE) continue;
                        score += -0.3 * std::abs(x - target_x) - 0.6 * (y - 6);
                    } else if (name == "south_sanctum") {
                        // Stops the nave below the gate rows: with y = 14 the limit is at most 8,
                        // so the last row is 14 - 3 - 7 = 4.
                        limit = std::min(limit, y - 6);
                        score += -0.3 * std::abs(x - target_x) + 0.4 * y;
                    } else if (name == "west_wing") {
                        if (y < 5) continue;
                        score += -0.4 * x - 0.3 * std::abs(y - target_y);
                    } else {
                        if (y < 5) continue;
                        score += -0.4 * (32 - x) - 0.3 * std::abs(y - target_y);
                    }
                    const int length = _nave_fit(candidate, style.dir, limit);
                    if (length < minimum) continue;
                    score += length;
                    // Scores can be negative, so the first fitting cell is accepted whatever its
                    // score. On a tie the earlier cell in the scan stays.
                    if (!found || score > best_score) {
                        found = true;
                        best_score = score;
                        best = {candidate, style.dir, length, name, spacing};
                    }
                }
            }
            if (found) return best;
        }
    }
    // Used when no style fits. At length 1 the loops for halls, pillars and nave torches do not
    // run.
    return {{16, 6}, {0, 1}, 1, "north_throne", spacing};
}

// Counts nave steps from 3 cells out, just past the clearing, up to the first that fails. Each
// step tests five cells across, here and one step on, so the three-wide carpet keeps a cell of
// ground on both sides and beyond its end.
int CastleSeasideLayout::_nave_fit(Cell treasure, Cell dir, int limit) const {
    const Cell side = _side(dir);
    int k = 0;
    while (k < limit) {
        const Cell centre = treasure + dir * (3 + k);
        bool fits = true;
        for (int w = -2; w <= 2 && fits; ++w) {
            fits = solid(centre + side * w) && solid(centre + dir + side * w);
        }
        if (!fits) break;
        ++k;
    }
    return k;
}

// Drops a corridor from GATE_ROW down the chosen column until it meets carpet. A nave along y uses
// the treasure's column; a sideways one picks a step whose column lies in 4 to 26, the last with
// 55% chance, otherwise the middle one. With no such step the treasure's column stays.
CastleGatePlan CastleSeasideLayout::_plan_gate(const Nave& nave) {
    int column = nave.treasure.x;
    bool joins_end = nave.style == "south_sanctum";
    if (nave.dir.x != 0) {
        std::vector<int> steps;
        for (int k = 2; k < nave.length; ++k) {
            const int c = _nave_center(nave, k).x;
            if (c >= 4 && c <= 26) steps.push_back(k);
        }
        if (!steps.empty()) {
            const int step = _rng.randf() < 0.55 ? steps.back() : steps[steps.size() / 2];
            column = _nave_center(nave, step).x;
            joins_end = step == nave.length - 1;
        }
    }
    CastleGatePlan gate;
    for (int y = GATE_ROW; y < GRID.y && !road({column, y}); ++y) gate.cells.push_back({column, y});
    for (const Cell cell : gate.cells) _roads.insert(cell);
    // Keeps the top three rows free around the gate: column 10 blocks x from 7 to 13.
    for (int y = 0; y <= 2; ++y) {
        for (int x = column - 3; x <= column + 3; ++x) _blocked.insert({x, y});
    }
    gate.center = {static_cast<float>(column) + 0.5F, 1.0F};
    gate.hallway = static_cast<int>(gate.cells.size());
    gate.joins_end = joins_end;
    return gate;
}

// Length of a corridor that can run from start without coming near carpet: each cell needs ground
// all round and two uncarpeted cells on either side. The result also leaves two uncarpeted cells
// past the tip, so the corridor stays a dead end.
int CastleSeasideLayout::_reach(Cell start, Cell dir, int limit) const {
    const Cell side = _side(dir);
    int length = 0;
    while (length < limit) {
        const Cell cell = start + dir * length;
        if (road(cell) || !interior(cell, 1)) break;
        if (road(cell + side) || road(cell - side) || road(cell + side * 2) || road(cell - side * 2)) break;
        if (length > 0 && (road(cell + dir) || road(cell + dir * 2))) break;
        ++length;
    }
    // The first cell skips the look-ahead above. With carpet at start + dir * 2 the loop stops at
    // length 1, and this brings it down to 0.
    if (length > 0 && (road(start + dir * length) || road(start + dir * (length + 1)))) --length;
    return length;
}

// Tries a pair of halls at steps 4, 4 + spacing and so on. Both sides are measured before either
// is carved. With reaches 6 and 4, a mirrored pair gets 4 cells each; otherwise each side of at
// least 3 keeps its own reach with 65% chance.
std::vector<CastleSeasideLayout::Hall> CastleSeasideLayout::_plan_halls(const Nave& nave) {
    std::vector<Hall> halls;
    const Cell side = _side(nave.dir);
    for (int step = 4; step <= nave.length - 3; step += nave.spacing) {
        const Cell c = _nave_center(nave, step);
        std::array<int, 2> reach{};
        for (const int sign : {-1, 1}) {
            const int limit = static_cast<int>(_rng.randi_range(4, 8));
            reach[sign < 0 ? 0 : 1] = _reach(c + side * (sign * 2), side * sign, limit);
        }
        const int mirrored = std::min(reach[0], reach[1]);
        const bool both = mirrored >= 3 && _rng.randf() < 0.75;
        for (const int sign : {-1, 1}) {
            const int len = both ? mirrored : reach[sign < 0 ? 0 : 1];
            if (len < 3 || (!both && _rng.randf() < 0.35)) continue;
            Hall hall{{}, side * sign, step, sign};
            for (int i = 0; i < len; ++i) {
                // Starts 2 from the centre because the nave's carpet covers 1 on each side.
                const Cell cell = c + side * (sign * (2 + i));
                hall.cells.push_back(cell);
                _roads.insert(cell);
            }
            halls.push_back(std::move(hall));
        }
    }
    return halls;
}

// Gives a hall of four or more cells at most one side branch. Spurs are carved at once, so those
// of later halls keep away from them.
std::vector<CastleSeasideLayout::Spur> CastleSeasideLayout::_plan_spurs(const std::vector<Hall>& halls) {
    std::vector<Spur> spurs;
    for (const Hall& hall : halls) {
        const int count = static_cast<int>(hall.cells.size());
        if (count < 4 || _rng.randf() < 0.3) continue;
        // Index 1 would put the nave's carpet within the two cells _reach checks beside the spur,
        // so the range starts at 2. The tip is left out for _dress_hall_end. A hall of 4 cells
        // allows only index 2.
        const Cell origin = hall.cells[static_cast<size_t>(_rng.randi_range(2, count - 2))];
        const Cell flank = _side(hall.dir);
        std::array<Cell, 2> candidates{flank, -flank};
        // Swapping half the time varies the flank tried first; the second is tried only if the
        // first is too short.
        if (_rng.randf() < 0.5) std::swap(candidates[0], candidates[1]);
        for (const Cell d : candidates) {
            const int len = _reach(origin + d, d, static_cast<int>(_rng.randi_range(2, 4)));
            if (len < 2) continue;
            Spur spur{{}, d};
            for (int i = 0; i < len; ++i) {
                spur.cells.push_back(origin + d * (i + 1));
                _roads.insert(spur.cells.back());
            }
            spurs.push_back(std::move(spur));
            break;
        }
    }
    return spurs;
}

// Silently drops a prop whose foot is on carpet, unless allowed, or whose cell or the one above it
// is not full ground. It does not consult _blocked, which is why the pillar ring can stand inside
// the area build has already blocked.
void CastleSeasideLayout::_add(const std::string& kind, Vector2 foot, bool flip, float scale, const std::string& role,
                               bool allow_carpet) {
    // Floored rather than truncated, so that negative coordinates also land in the right cell.
    const Vector2 f = foot.floor();
    const Cell cell{static_cast<int>(f.x), static_cast<int>(f.y)};
    if (!allow_carpet && road(cell)) return;
    if (!solid(cell) || !solid(cell + Cell{0, -1})) return;
    _props.push_back({kind, foot, flip, scale, role, allow_carpet});
    _block_area(cell, 1);
}

// Marks a square, not a circle: r = 1 covers 9 cells and r = 4 covers 81.
void CastleSeasideLayout::_block_area(Cell cell, int r) {
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) _blocked.insert(cell + Cell{dx, dy});
    }
}

void CastleSeasideLayout::_dress_treasure(Cell t) {
    const Vector2 m = t.to_vector2() + Vector2(0.5F, 0.5F);
    for (const Cell offset : RING_CELLS) {
        if (!road(t + offset)) _add(RING_PILLAR, at(t + offset, {0.5F, PILLAR_FOOT_Y}), false, 1.0F, "ring");
    }
    // Chest and torches stand on the clearing's carpet, so they pass allow_carpet; without it _add
    // would drop them.
    _add("chest", m + Vector2(0.0F, 0.19F), false, 1.0F, "chest", true);
    _add(TREASURE_TORCH, m + Vector2(-0.8F, 0.12F), false, 1.0F, "light", true);
    _add(TREASURE_TORCH, m + Vector2(0.8F, 0.12F), true, 1.0F, "light", true);
}

// Pillars stand at steps 2, 2 + spacing and so on, halls open at 4, 4 + spacing. With a spacing of
// 4 or 5 the two series never meet, so no pillar blocks a hall mouth. Every second pair carries
// torches.
void CastleSeasideLayout::_dress_nave(const Nave& nave, const std::vector<Hall>& halls, const CastleGatePlan& gate) {
    const Cell side = _side(nave.dir);
    const std::string colonnade = NAVE_PILLARS[static_cast<size_t>(_rng.randi_range(0, 3))];
    int pair = 0;
    for (int step = 2; step <= nave.length - 2; step += nave.spacing, ++pair) {
        const std::string kind = pair % 2 == 1 ? "pillar_torch" : colonnade;
        for (const int sign : {-1, 1}) {
            _add(kind, at(_nave_center(nave, step) + side * (sign * 2), {0.5F, PILLAR_FOOT_Y}), false, 1.0F,
                 "colonnade");
        }
    }
    for (int step = 4; step <= nave.length - 3; step += nave.spacing) {
        for (const int sign : {-1, 1}) {
            bool hall_here = false;
            // A torch takes the place of a hall that was not built on this side. The match relies
            // on the step and side stored by _plan_halls.
            for (const Hall& hall : halls) hall_here = hall_here || (hall.step == step && hall.side == sign);
            if (hall_here) continue;
            _add("torch", at(_nave_center(nave, step) + side * (sign * 2), {0.5F, 0.75F}), sign > 0, 1.0F, "light");
        }
    }
    const Cell e = _nave_center(nave, nave.length - 1);
    for (const int sign : {-1, 1}) {
        _add("gargoyle", at(e + side * (sign * 2), {0.5F, 0.85F}), sign > 0, 0.9F, "statue");
    }
    // Two lights just past the nave's end, left out where the gate corridor joins there or the
    // nave runs towards larger y.
    if (!gate.joins_end && !(nave.dir == Cell{0, 1})) {
        for (const int sign : {-1, 1}) {
            _add("candelabra", at(e + nave.dir + side * sign, {0.5F, 0.8F}), sign > 0, 1.0F, "light");
        }
    }
}

// One of seven endings with equal chance. Props stand beside the tip or one cell beyond it, off
// the hall's own carpet, and _add may still drop some for lack of ground. Halls along y, where
// dir.x is 0, leave the pieces at `beyond` unflipped.
void CastleSeasideLayout::_dress_hall_end(const Hall& hall) {
    const Cell tip = hall.cells.back();
    const Cell dir = hall.dir;
    const Cell flank = _side(dir);
    const Cell beyond = tip + dir;
    const bool west = dir.x < 0;
    switch (_rng.randi_range(0, 6)) {
    case 0:
        _add("candelabra", at(tip - flank, {0.5F, 0.8F}), false, 1.0F, "light");
        _add("candelabra", at(tip + flank, {0.5F, 0.8F}), true, 1.0F, "light");
        break;
    case 1:
        _add("torch_b", at(tip - flank, {0.5F, 0.8F}), false, 1.0F, "light");
        _add("torch_b", at(tip + flank, {0.5F, 0.8F}), true, 1.0F, "light");
        break;
    case 2: {
        const std::string kind = _rng.randf() < 0.5 ? "knight" : "gargoyle";
        _add(kind, at(beyond, {0.5F, 0.8F}), west, 0.9F, "statue");
        break;
    }
    case 3:
        _add("pillar_broken", at(beyond, {0.5F, 0.8F}), west, 1.0F, "ruin");
        _add("rubble", at(tip + flank, {0.5F, 0.7F}), false, 1.0F, "ruin");
        break;
    case 4:
        _add("throne_broken", at(beyond, {0.5F, 0.8F}), dir.x > 0, 1.0F, "furnish");
        _add("candelabra_small", at(tip - flank, {0.5F, 0.75F}), false, 1.0F, "light");
        _add("candelabra_small", at(tip + flank, {0.5F, 0.75F}), true, 1.0F, "light");
        break;
    case 5:
        _add("weapon_rack", at(tip - flank, {0.5F, 0.8F}), false, 1.0F, "furnish");
        _add("shield_broken", at(beyond, {0.5F, 0.75F}), west, 1.0F, "furnish");
        break;
    default:
        _add("bookshelf_collapsed", at(beyond, {0.5F, 0.8F}), west, 1.0F, "ruin");
        _add("torch_b", at(tip - flank, {0.5F, 0.8F}), false, 1.0F, "light");
        break;
    }
}

// Four spurs in ten stay bare. The light goes one cell past the tip, which _reach kept free of
// carpet.
void CastleSeasideLayout::_dress_spur_end(const Spur& spur) {
    if (_rng.randf() < 0.6) _add("candelabra_small", at(spur.cells.back() + spur.dir, {0.5F, 0.75F}), false, 1.0F, "light");
}

}  // namespace maps
