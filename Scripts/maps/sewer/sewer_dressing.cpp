// The sewer's dressing plan, drawn from the attempt's generator right after its structure: hatches, rubble, drains,
// landmarks, plazas, clutter zones, lanterns and lone pieces, floor details, bank grates, floating pieces and the
// top wall's segments. Whatever stands is placed only where the whole floor stays reachable from the spawn.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Scripts/maps/outdoor/scenery_wfc.h"
#include "Scripts/maps/sewer/sewer_layout.h"

namespace maps {

using engine::Rect2i;
using engine::Vector2i;

// The first size is the footprint in cells, which turns solid when the landmark is placed. The
// last number is its weight in the draw: the weights add up to 16.3, so a column comes up in about
// 18 of 100 draws.
const std::array<SewerLandmarkKind, 10> SewerLayout::LANDMARKS{{
    {"column", {1, 1}, {28, 84}, 3.0},
    {"column_ring", {1, 1}, {30, 80}, 2.0},
    {"pipe_column", {1, 1}, {30, 80}, 2.0},
    {"lamp_post", {1, 1}, {24, 78}, 2.0},
    {"broken_wall", {3, 1}, {100, 52}, 2.0},
    {"railing", {2, 1}, {64, 58}, 1.5},
    {"minecart", {2, 1}, {52, 100}, 1.0},
    {"dirt_cart", {2, 1}, {62, 50}, 1.2},
    {"stairs", {4, 2}, {128, 96}, 0.8},
    {"ladder_wall", {2, 2}, {64, 80}, 0.8},
}};

namespace {

using Weights = std::vector<std::pair<std::string, double>>;

// Several of these lists are indexed with a literal upper bound in `plan_dressing`, here 0 to 3.
// Changing a list's length means changing that bound with it.
const std::array<const char*, 4> SMALL_TRAPDOORS{"grate_round", "hatch", "drain", "boarded"};
const std::array<const char*, 6> OUTFLOWS{"outflow_arch",  "outflow_open",   "outflow_grate",
                                          "outflow_pipe", "outflow_copper", "outflow_elbow"};
// The plain wall is listed twice, which gives it two chances in five.
const std::array<const char*, 5> DRAIN_WALLS{"wall_plain", "wall_plain", "wall_lamps", "wall_chain", "wall_valve"};
// LARGE and TALL overlap: a pillar, for one, is in both, so the rules for both apply to it.
const std::array<const char*, 6> LARGE{"crate_stack", "pillar", "pillar_broken", "stone_block", "ladder", "planks"};
const std::array<const char*, 5> TALL{"pillar", "pillar_broken", "lantern", "ladder", "crate_stack"};
// Pieces lying on the floor. They do not become solid, so they need no reachability test.
const std::array<const char*, 5> FLAT{"slime", "bones", "chain", "rat_nest", "planks"};
const std::array<const char*, 5> STORAGE{"barrel", "barrel_broken", "crate", "crate_stack", "sacks"};
const std::array<const char*, 4> RUBBLE{"pillar_broken", "stone_block", "planks", "bones"};
const std::array<const char*, 5> ROT{"slime", "mushrooms", "rat_nest", "bones", "barrel_broken"};
const std::array<const char*, 5> FLOATING{"float_planks", "float_crate", "float_barrel", "barrel", "planks"};
const std::array<const char*, 6> PUDDLES{"puddle_a", "puddle_b", "puddle_c", "puddle_d", "puddle_e", "puddle_f"};
const std::array<const char*, 9> LONE{"barrel", "crate",  "sacks",         "mushrooms", "bones",
                                      "slime",  "barrel_broken", "rat_nest", "chain"};
const std::array<const char*, 13> DETAILS{"chain",    "bones",    "planks",   "rat_nest", "grate_small",
                                          "grate_floor", "slime", "puddle_a", "puddle_b", "puddle_c",
                                          "puddle_d", "puddle_e", "puddle_f"};

// Tables for storage (0), rubble (1) and rot (2); other values would read past the array. The
// empty name is a cell left bare: in the storage table it weighs 2.0 of 13.9, about one cell in
// seven before neighbours have their say.
const Weights& zone_tiles(int type) {
    static const std::array<Weights, 3> tables{
        Weights{{"barrel", 3.0}, {"barrel_broken", 1.0}, {"crate", 3.0}, {"crate_stack", 1.5}, {"sacks", 2.0},
                {"chain", 0.8}, {"lantern", 0.6}, {"", 2.0}},
        Weights{{"pillar_broken", 1.5}, {"pillar", 1.0}, {"stone_block", 2.0}, {"bones", 1.0}, {"planks", 1.5},
                {"ladder", 0.6}, {"chain", 0.8}, {"", 3.0}},
        Weights{{"slime", 2.0}, {"mushrooms", 2.0}, {"rat_nest", 1.0}, {"bones", 1.2}, {"barrel_broken", 1.0},
                {"planks", 0.8}, {"", 2.5}},
    };
    return tables[static_cast<size_t>(type)];
}

const Weights WALL_SEGMENTS{{"wall_plain", 3.0}, {"wall_lamps", 2.0}, {"wall_drain", 1.2},
                            {"wall_lamp", 1.5},  {"wall_chain", 1.2}, {"wall_valve", 1.0}};

template <size_t N>
bool member(const std::array<const char*, N>& list, const std::string& kind) {
    return std::any_of(list.begin(), list.end(), [&kind](const char* k) { return kind == k; });
}

// Walks the table, taking each weight off a random share of the total. For WALL_SEGMENTS, a roll
// of 0.4 gives 3.96 of 9.9; less 3.0 leaves 0.96, less 2.0 falls below zero, so `wall_lamps` is
// chosen. The table must not be empty.
const std::string& weighted(engine::Rng& rng, const Weights& table) {
    double total = 0.0;
    for (const auto& entry : table) total += entry.second;
    double remainder = rng.randf() * total;
    for (const auto& entry : table) {
        remainder -= entry.second;
        if (remainder <= 0.0) return entry.first;
    }
    // Reached only if rounding leaves a tiny remainder after the last entry.
    return table.back().first;
}

bool cell_less(Cell a, Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

// Gives cells taken from a set a fixed order, so that an index drawn from the generator means the
// same cell whatever order the set yields.
std::vector<Cell> sorted(std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end(), cell_less);
    return cells;
}

// Uses one draw. The list must not be empty, since the range would then end at -1; callers check
// beforehand.
const Cell& pick(engine::Rng& rng, const std::vector<Cell>& list) {
    return list[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(list.size()) - 1))];
}

// A square around the centre: radius 1 marks 9 cells and radius 2 marks 25.
void add_block(CellSet& set, Cell centre, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) set.insert({centre.x + dx, centre.y + dy});
    }
}

double distance(Cell a, Cell b) { return std::hypot(a.x - b.x, a.y - b.y); }
int manhattan(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Hard rule for two neighbouring cells of a clutter zone; bare cells go with anything. Two large
// pieces may not touch in either direction, while tall pieces are kept apart only when one is
// above the other, and a lantern tolerates nothing but a bare cell there.
bool compatible(const std::string& a, const std::string& b, bool horizontal) {
    if (a.empty() || b.empty()) return true;
    if (member(LARGE, a) && member(LARGE, b)) return false;
    if (!horizontal && member(TALL, a) && member(TALL, b)) return false;
    if ((a == "lantern" || b == "lantern") && !horizontal) return false;
    return true;
}

// Soft preference that multiplies up, the same whichever of the two is asked about. Barrel by
// barrel gives 1.5 * 2.5 = 3.75. Bones belong to both rubble and rot, so bones by bones reaches
// 1.5 * 2 * 2 = 6.
double affinity(const std::string& kind, const std::string& neighbour) {
    if (kind.empty() || neighbour.empty()) return 1.0;
    double factor = 1.0;
    if (kind == neighbour) factor *= 1.5;
    if (member(STORAGE, kind) && member(STORAGE, neighbour)) factor *= 2.5;
    if (member(RUBBLE, kind) && member(RUBBLE, neighbour)) factor *= 2.0;
    if (member(ROT, kind) && member(ROT, neighbour)) factor *= 2.0;
    if ((kind == "lantern" && member(STORAGE, neighbour)) || (neighbour == "lantern" && member(STORAGE, kind))) {
        factor *= 2.0;
    }
    if (kind == neighbour && member(LARGE, kind)) factor *= 0.2;
    return factor;
}

}  // namespace

bool SewerLayout::is_flat(const std::string& kind) { return member(FLAT, kind); }

Vector2i SewerLayout::clutter_box(const std::string& kind) {
    // Tested before LARGE, so a pillar, which is in both lists, gets the high box and not the wide
    // one.
    if (member(TALL, kind)) return {46, 78};
    if (member(LARGE, kind)) return {56, 48};
    return {42, 42};
}

// `cell` is the footprint's top left corner. An unknown kind yields no cells.
std::vector<Cell> SewerLayout::landmark_cells(const SewerLandmark& landmark) {
    std::vector<Cell> cells;
    const SewerLandmarkKind* kind = landmark_kind(landmark.kind);
    if (kind == nullptr) return cells;
    for (int dy = 0; dy < kind->footprint.y; ++dy) {
        for (int dx = 0; dx < kind->footprint.x; ++dx) cells.push_back({landmark.cell.x + dx, landmark.cell.y + dy});
    }
    return cells;
}

const SewerLandmarkKind* SewerLayout::landmark_kind(const std::string& kind) {
    for (const SewerLandmarkKind& entry : LANDMARKS) {
        if (kind == entry.kind) return &entry;
    }
    return nullptr;
}

// Answers whether all walkable cells that are not solid can be reached from the spawn in steps
// along the four sides. `also_solid` lets a caller try a piece before committing it to `solid`.
// Walkable cells outside the 64 by 64 grid cannot be reached, so the floor has to fit in it.
bool SewerLayout::floor_joined(const CellSet& walkable, const CellSet& solid, Cell spawn,
                               const std::vector<Cell>& also_solid) {
    constexpr int SIDE = 64;
    std::vector<uint8_t> blocked(SIDE * SIDE, 0);
    const auto slot = [](Cell c) { return c.x >= 0 && c.y >= 0 && c.x < SIDE && c.y < SIDE ? c.y * SIDE + c.x : -1; };
    size_t solid_count = 0;
    const auto block = [&](Cell c) {
        const int k = slot(c);
        // A cell listed twice, or in both `solid` and `also_solid`, is counted once; counting it
        // again would make the final comparison wrong.
        if (k < 0 || blocked[static_cast<size_t>(k)] != 0) return;
        blocked[static_cast<size_t>(k)] = 1;
        solid_count += walkable.contains(c) ? 1 : 0;
    };
    for (const Cell c : solid) block(c);
    for (const Cell c : also_solid) block(c);
    const int start = slot(spawn);
    // A spawn that is off the floor or covered reaches nothing, so the floor passes only if no
    // open cell is left at all.
    if (!walkable.contains(spawn) || start < 0 || blocked[static_cast<size_t>(start)] != 0) {
        return walkable.size() == solid_count;
    }
    std::vector<Cell> stack{spawn};
    // In `blocked`, 0 is open, 1 solid and 2 already visited. Marking on push keeps a cell from
    // being counted twice.
    blocked[static_cast<size_t>(start)] = 2;
    size_t reached = 0;
    while (!stack.empty()) {
        const Cell c = stack.back();
        stack.pop_back();
        ++reached;
        for (const Cell d : {Cell{-1, 0}, Cell{1, 0}, Cell{0, -1}, Cell{0, 1}}) {
            const Cell n = c + d;
            const int k = slot(n);
            if (k < 0 || blocked[static_cast<size_t>(k)] != 0 || !walkable.contains(n)) continue;
            blocked[static_cast<size_t>(k)] = 2;
            stack.push_back(n);
        }
    }
    // With 100 walkable cells of which 8 are solid, the walk has to reach 92; a smaller count
    // means some part was cut off.
    return reached == walkable.size() - solid_count;
}

// Width the piece takes when scaled to the top wall's height with its proportions kept. Missing
// art counts as a square, so the planning still gets a usable width.
double SewerLayout::natural_width(const std::string& kind) const {
    const ImagePtr* piece = art(kind);
    if (piece == nullptr) return TOP_WALL_HEIGHT;
    return static_cast<double>((*piece)->width()) * TOP_WALL_HEIGHT / (*piece)->height();
}

// Draws kinds until their natural widths come within 24 pixels of the gap or pass it, then
// stretches or squeezes all by one factor to fill it exactly. For a gap of 200 and pieces 96 wide,
// two are drawn (192) and each becomes 100 wide. Positions count from the gap's left end.
std::vector<SewerWallSegment> SewerLayout::wall_segments(engine::Rng& rng, int gap) const {
    std::vector<std::pair<std::string, double>> kinds;
    double total = 0.0;
    do {
        std::string kind = weighted(rng, WALL_SEGMENTS);
        // A special segment drawn twice running becomes plain wall, while plain wall may repeat.
        // This has to come before the width is looked up, as the width depends on the kind.
        if (!kinds.empty() && kind == kinds.back().first && kind != "wall_plain") kind = "wall_plain";
        const double natural = natural_width(kind);
        kinds.emplace_back(kind, natural);
        total += natural;
    } while (total < gap - 24);
    std::vector<SewerWallSegment> segments;
    double x = 0.0;
    for (const auto& [kind, natural] : kinds) {
        const double span = natural * gap / total;
        const int left = static_cast<int>(std::round(x));
        // Both ends are rounded from the running position and the width is their difference, so
        // neighbours meet without a crack or an overlap; rounding each width alone would let the
        // errors add up.
        segments.push_back({kind, left, static_cast<int>(std::round(x + span)) - left});
        x += span;
    }
    return segments;
}

// The steps share one generator and build on each other through `reserved` and `solid`, so moving
// a step or adding a draw changes everything planned after it. The searches stop after a fixed
// number of attempts; a cramped map simply ends up with fewer pieces.
void SewerLayout::plan_dressing(engine::Rng& rng, SewerGridLayout& layout, CellSet& reserved,
                                const std::vector<Cell>& floor_cells) const {
    const CellSet& full = layout.full;
    const CellSet& bridges = layout.bridge_cells;
    CellSet& solid = layout.solid;
    const auto joined = [&](const std::vector<Cell>& cells) {
        // Reads `solid` as it stands at the time of the call, so each candidate is tested together
        // with everything accepted before it.
        return floor_joined(layout.walkable, solid, layout.spawn, cells);
    };

    // Hatches, then rubble heaps where water, a shore or a bridge is next to the floor.
    CellSet spacing = reserved;
    // `spacing` began as a copy of `reserved`, and from here the two grow differently: five by
    // five cells keep hatches and rubble apart, while three by three stay closed to later steps.
    const int hatches = static_cast<int>(rng.randi_range(3, 6));
    for (int attempt = 0; attempt < 200 && static_cast<int>(layout.decor.size()) < hatches && !floor_cells.empty();
         ++attempt) {
        const Cell c = pick(rng, floor_cells);
        if (spacing.contains(c) || !block_free(c, full, bridges, 1)) continue;
        layout.decor.push_back({SMALL_TRAPDOORS[static_cast<size_t>(rng.randi_range(0, 3))], c});
        add_block(spacing, c, 2);
        add_block(reserved, c, 1);
    }
    for (int attempt = 0; attempt < 200 && layout.rubble.size() < 4 && !floor_cells.empty(); ++attempt) {
        const Cell c = pick(rng, floor_cells);
        // The opposite of the hatches' test: a heap is accepted only where the block around it is
        // not all clear floor.
        if (spacing.contains(c) || block_free(c, full, bridges, 1)) continue;
        layout.rubble.push_back(c);
        add_block(spacing, c, 2);
        add_block(reserved, c, 1);
    }

    // Drains over the water below a bank.
    std::vector<Cell> spots;
    // A drain's wall takes two cells, `c` and the one to its left. Both need to be unreserved
    // floor off the bridges, with no floor in the two rows below, which leaves room for the
    // outflow.
    for (const Cell c : layout.walkable) {
        const Cell left{c.x - 1, c.y};
        bool spot = full.contains(c) && full.contains(left);
        for (const Cell p : {c, left}) {
            spot = spot && !bridges.contains(p) && !reserved.contains(p) && !full.contains({p.x, p.y + 1}) &&
                   !full.contains({p.x, p.y + 2});
        }
        spot = spot && !layout.land.contains({c.x, c.y + 2}) && !layout.land.contains({c.x, c.y + 3});
        if (spot) spots.push_back(c);
    }
    spots = sorted(std::move(spots));
    for (int attempt = 0; attempt < 40 && layout.pipes.size() < 4 && !spots.empty(); ++attempt) {
        const Cell c = pick(rng, spots);
        // Drains stay more than six cells apart, measured in a straight line.
        const bool near = std::any_of(layout.pipes.begin(), layout.pipes.end(),
                                      [c](const SewerPipe& pipe) { return distance(pipe.cell, c) <= 6.0; });
        if (near) continue;
        const std::vector<Cell> wall{c, {c.x - 1, c.y}};
        // Tested with both wall cells at once, since each alone might leave a way round that the
        // pair closes. The outflow and wall kinds are drawn only once the spot is accepted.
        if (!joined(wall)) continue;
        for (const Cell w : wall) solid.insert(w);
        const char* outflow = OUTFLOWS[static_cast<size_t>(rng.randi_range(0, 5))];
        layout.pipes.push_back({c, outflow, DRAIN_WALLS[static_cast<size_t>(rng.randi_range(0, 4))]});
    }

    // Landmarks.
    CellSet near_drain;
    // Covers two columns on either side of the two-cell wall, two rows above it and one below.
    for (const SewerPipe& pipe : layout.pipes) {
        for (int y = pipe.cell.y - 2; y <= pipe.cell.y + 1; ++y) {
            for (int x = pipe.cell.x - 3; x <= pipe.cell.x + 2; ++x) near_drain.insert({x, y});
        }
    }
    const std::vector<Cell> walk_list = sorted(layout.walkable.cells());
    Weights landmark_weights;
    for (const SewerLandmarkKind& kind : LANDMARKS) landmark_weights.emplace_back(kind.kind, kind.weight);
    // One landmark for 60 walkable cells, held between 4 and 9: 300 cells give 5, 200 would give 3
    // and are raised to 4.
    const int landmarks = std::clamp(static_cast<int>(layout.walkable.size()) / 60, 4, 9);
    CellSet taken;
    for (int attempt = 0; attempt < 400 && static_cast<int>(layout.landmarks.size()) < landmarks && !walk_list.empty();
         ++attempt) {
        const std::string kind = weighted(rng, landmark_weights);
        const Cell c = pick(rng, walk_list);
        const Vector2i size = landmark_kind(kind)->footprint;
        bool fits = true;
        // Looks at the footprint and a ring of one cell around it. Only the footprint itself,
        // further down, must be unreserved and walkable, so the ring may hang over water.
        for (int y = c.y - 1; y <= c.y + size.y && fits; ++y) {
            for (int x = c.x - 1; x <= c.x + size.x && fits; ++x) {
                const Cell g{x, y};
                if (bridges.contains(g) || taken.contains(g) || solid.contains(g) || near_drain.contains(g)) fits = false;
            }
        }
        const SewerLandmark landmark{kind, c, false};
        const std::vector<Cell> cells = landmark_cells(landmark);
        for (const Cell f : cells) fits = fits && !reserved.contains(f) && layout.walkable.contains(f);
        if (!fits) continue;
        // The roll stands first in the condition, so it is drawn for each landmark that fits, even
        // the kinds that are never mirrored.
        const bool flip = rng.randf() < 0.5 && kind != "stairs" && kind != "minecart";
        if (!joined(cells)) continue;
        for (const Cell f : cells) solid.insert(f);
        // Marks two cells around the footprint. Together with the ring of one tested above, this
        // leaves at least three cells between two landmarks side by side.
        for (int y = c.y - 2; y <= c.y + size.y + 1; ++y) {
            for (int x = c.x - 2; x <= c.x + size.x + 1; ++x) taken.insert({x, y});
        }
        layout.landmarks.push_back({kind, c, flip});
    }

    // Plazas of flagstones.
    const int plazas = static_cast<int>(rng.randi_range(2, 4));
    // Sizes in slabs of two by two cells, so {3, 2} covers 6 by 4 cells.
    static constexpr Vector2i BLOCKS[] = {{2, 2}, {3, 2}, {2, 3}, {2, 1}, {1, 2}};
    for (int attempt = 0; attempt < 200 && static_cast<int>(layout.plazas.size()) < plazas && !walk_list.empty();
         ++attempt) {
        const Vector2i blocks = BLOCKS[rng.randi_range(0, 4)];
        const Cell c = pick(rng, walk_list);
        const Rect2i rect{c, blocks * 2};
        bool fits = true;
        // The rectangle's end is exclusive, so `<=` takes in a border of one cell: a plaza needs
        // floor all round and no bridge beside it.
        for (int y = rect.position.y - 1; y <= rect.end().y && fits; ++y) {
            for (int x = rect.position.x - 1; x <= rect.end().x && fits; ++x) {
                fits = full.contains({x, y}) && !bridges.contains({x, y});
            }
        }
        for (const Rect2i& other : layout.plazas) {
            // Grown by two cells on each side before the test, so two plazas keep at least two
            // cells between them.
            const Rect2i grown{other.position - Vector2i{2, 2}, other.size + Vector2i{4, 4}};
            fits = fits && !grown.intersects(rect);
        }
        if (fits) layout.plazas.push_back(rect);
    }

    // Clutter zones, lanterns and lone pieces.
    CellSet blocked = reserved;
    for (const SewerPipe& pipe : layout.pipes) {
        for (int y = pipe.cell.y - 2; y <= pipe.cell.y + 1; ++y) {
            for (int x = pipe.cell.x - 2; x <= pipe.cell.x + 1; ++x) blocked.insert({x, y});
        }
    }
    for (const SewerLandmark& landmark : layout.landmarks) {
        const Vector2i size = landmark_kind(landmark.kind)->footprint;
        // Clutter keeps two rows clear above a landmark and one cell on the other sides.
        for (int y = landmark.cell.y - 2; y <= landmark.cell.y + size.y; ++y) {
            for (int x = landmark.cell.x - 1; x <= landmark.cell.x + size.x; ++x) blocked.insert({x, y});
        }
    }
    for (const Cell c : bridges) add_block(blocked, c, 1);
    CellSet free_set;
    for (const Cell c : layout.walkable) {
        // Clutter also needs floor in the cell directly above it, so the top row of each floor
        // area stays empty.
        if (!blocked.contains(c) && full.contains({c.x, c.y - 1})) free_set.insert(c);
    }
    KindMap& clutter = layout.clutter;
    if (!free_set.empty()) {
        const std::vector<Cell> free_list = sorted(free_set.cells());
        // Distance in steps to the nearest real piece. Cells a zone left bare are stored with an
        // empty kind and do not count. With no piece yet the result is the largest int, so the
        // first candidate passes.
        const auto nearest_piece = [&clutter](Cell c) {
            int best = std::numeric_limits<int>::max();
            for (size_t i = 0; i < clutter.size(); ++i) {
                if (!clutter.values()[i].empty()) best = std::min(best, manhattan(c, clutter.cells()[i]));
            }
            return best;
        };
        const auto pieces = [&clutter]() {
            return std::count_if(clutter.values().begin(), clutter.values().end(),
                                 [](const std::string& kind) { return !kind.empty(); });
        };
        // One zone for 20 free cells, between 9 and 16: 240 cells give 12.
        const int wanted = std::clamp(static_cast<int>(free_set.size()) / 20, 9, 16);
        std::vector<Cell> centres;
        const auto gap_of = [&centres](Cell c) {
            int gap = 1048576;
            for (const Cell centre : centres) gap = std::min(gap, manhattan(c, centre));
            return gap;
        };
        for (int attempt = 0; attempt < 300 && static_cast<int>(centres.size()) < wanted; ++attempt) {
            Cell best = pick(rng, free_list);
            int best_gap = gap_of(best);
            // Takes the farthest of seven random cells from the centres already chosen, which
            // spreads the zones out. Centres closer than four steps to another are dropped.
            for (int k = 0; k < 6; ++k) {
                const Cell other = pick(rng, free_list);
                const int gap = gap_of(other);
                if (gap > best_gap) {
                    best = other;
                    best_gap = gap;
                }
            }
            if (best_gap >= 4) centres.push_back(best);
        }
        for (const Cell centre : centres) {
            const bool by_water = !block_free(centre, full, CellSet{}, 2);
            const double roll = rng.randf();
            // Away from water the odds are 45 storage, 30 rubble and 25 rot in a hundred. By the
            // water, rolls below 0.3 turn into rot as well: 15, 30 and 55.
            const int type = by_water && roll < 0.3 ? 2 : roll < 0.45 ? 0 : roll < 0.75 ? 1 : 2;
            std::vector<Cell> cells;
            for (int dy = -4; dy <= 4; ++dy) {
                for (int dx = -4; dx <= 4; ++dx) {
                    const Cell c{centre.x + dx, centre.y + dy};
                    // A diamond of up to 41 cells around the centre. Cells settled by an earlier
                    // zone are left out, including those it left bare.
                    if (std::abs(dx) + std::abs(dy) <= 4 && free_set.contains(c) && !clutter.contains(c)) cells.push_back(c);
                }
            }
            scenery_wfc::collapse(rng, zone_tiles(type), centre, cells, clutter, compatible, affinity);
        }
        for (int attempt = 0; attempt < 60; ++attempt) {
            const Cell c = pick(rng, free_list);
            // Lanterns from the zones count towards the three as well. The count is taken after
            // the attempt, so one more may be added even when the zones already hold three.
            if (nearest_piece(c) >= 5) clutter.set(c, "lantern");
            const auto lanterns = std::count(clutter.values().begin(), clutter.values().end(), std::string("lantern"));
            if (lanterns >= 3) break;
        }
        // Tops the map up to 12 pieces, with each new one at least three steps from the nearest.
        for (int attempt = 0; attempt < 200 && pieces() < 12; ++attempt) {
            const Cell c = pick(rng, free_list);
            if (nearest_piece(c) >= 3) clutter.set(c, LONE[static_cast<size_t>(rng.randi_range(0, 8))]);
        }
        std::vector<Cell> withdrawn;
        for (const Cell c : sorted(clutter.cells())) {
            const std::string& kind = clutter.at(c);
            if (kind.empty() || is_flat(kind)) continue;
            // Each standing piece is tested with those already accepted, in sorted order; two
            // pieces that are harmless alone can close a passage together, and then the later one
            // is withdrawn.
            if (joined({c})) {
                solid.insert(c);
            } else {
                withdrawn.push_back(c);
            }
        }
        // Rebuilt without the bare cells and the withdrawn pieces. From here on a cell in
        // `clutter` really holds something, which the floor details below rely on.
        KindMap kept;
        for (size_t i = 0; i < clutter.size(); ++i) {
            const Cell c = clutter.cells()[i];
            if (!clutter.values()[i].empty() && std::find(withdrawn.begin(), withdrawn.end(), c) == withdrawn.end()) {
                kept.set(c, clutter.values()[i]);
            }
        }
        clutter = std::move(kept);
    }

    // Small floor details.
    for (const Cell c : floor_cells) {
        if (reserved.contains(c) || clutter.contains(c) || solid.contains(c)) continue;
        // Keeps roughly 32 of 100 remaining cells. The skips above draw nothing, so each new piece
        // of clutter also shifts the rolls of the cells after it.
        if (rng.randf() > 0.32) continue;
        SewerFloorDetail detail;
        detail.cell = c;
        detail.kind = DETAILS[static_cast<size_t>(rng.randi_range(0, 12))];
        detail.scale = rng.randf_range(0.35, 0.65);
        detail.flip = rng.randf() < 0.5;
        layout.floor_details.push_back(detail);
    }

    // Bank grates.
    std::vector<Cell> banks;
    for (const Cell c : layout.walkable) {
        // A bank is open floor with no floor in the two rows below it.
        if (bridges.contains(c) || solid.contains(c) || reserved.contains(c) || !full.contains(c)) continue;
        if (full.contains({c.x, c.y + 1}) || full.contains({c.x, c.y + 2})) continue;
        banks.push_back(c);
    }
    banks = sorted(std::move(banks));
    for (int attempt = 0; attempt < 30 && layout.bank_grates.size() < 3 && !banks.empty(); ++attempt) {
        const Cell c = pick(rng, banks);
        // More than six cells from other grates and more than four from the drains, so the two do
        // not crowd the same stretch of bank.
        const bool apart = std::all_of(layout.bank_grates.begin(), layout.bank_grates.end(),
                                       [c](Cell g) { return distance(g, c) > 6.0; }) &&
                           std::all_of(layout.pipes.begin(), layout.pipes.end(),
                                       [c](const SewerPipe& p) { return distance(p.cell, c) > 4.0; });
        if (apart) layout.bank_grates.push_back(c);
    }

    // Floating junk and puddles on open water.
    std::vector<Cell> open;
    for (int y = 1; y <= 28; ++y) {
        for (int x = 1; x <= 38; ++x) {
            bool is_open = true;
            // The window runs one cell up and left but two down and right, because the offset
            // drawn below can push a piece almost a full cell in those directions.
            for (int vy = y - 1; vy <= y + 2 && is_open; ++vy) {
                for (int vx = x - 1; vx <= x + 2 && is_open; ++vx) {
                    is_open = !layout.land.contains({vx, vy}) && !bridges.contains({vx, vy});
                }
            }
            if (is_open) open.push_back({x, y});
        }
    }
    if (!open.empty()) {
        // One floating piece for 14 open cells, between 6 and 18: 140 cells give 10.
        const int wanted = std::clamp(static_cast<int>(open.size()) / 14, 6, 18);
        CellSet used;
        for (int attempt = 0; attempt < 6 * wanted && static_cast<int>(layout.floating.size()) < wanted; ++attempt) {
            const Cell c = pick(rng, open);
            if (used.contains(c)) continue;
            // Closes five by five cells, so the next piece is at least three cells away along one
            // axis.
            add_block(used, c, 2);
            SewerFloating entry;
            entry.cell = c;
            entry.junk = rng.randf() < 0.45;
            entry.kind = entry.junk ? FLOATING[static_cast<size_t>(rng.randi_range(0, 4))]
                                    : PUDDLES[static_cast<size_t>(rng.randi_range(0, 5))];
            entry.flip = rng.randf() < 0.5;
            // Pixels within the cell: 0 to 31 of a 32-pixel tile.
            const int ox = static_cast<int>(rng.randi_range(0, 31));
            const int oy = static_cast<int>(rng.randi_range(0, 31));
            entry.offset = {ox, oy};
            layout.floating.push_back(entry);
        }
    }

    // The top wall: the tunnel's plain wall and the culverts fixed, fillers between.
    std::vector<SewerWallSegment> fixed;
    // A negative x means there is no exit. The segment begins 10 pixels left of the exit cell and
    // is 116 wide, so it ends 10 pixels past the third cell: 3 * 32 + 20.
    if (layout.exit.x >= 0) fixed.push_back({"wall_plain", layout.exit.x * DISPLAY_TILE - 10, 116});
    const int culvert = static_cast<int>(std::round(natural_width("wall_drain")));
    // Finds each run of cells without floor in row 4 and centres one culvert over it.
    for (int s = 0; s < FIELD.x;) {
        if (full.contains({s, 4})) {
            ++s;
            continue;
        }
        int e = s;
        while (e < FIELD.x && !full.contains({e, 4})) ++e;
        // The run's middle in pixels is (s + e) / 2 * 32, or (s + e) * 16. For cells 10 to 13, s =
        // 10 and e = 14 give 384, halfway between 320 and 448.
        const SewerWallSegment piece{"wall_drain", static_cast<int>(std::round((s + e) * 16.0)) - culvert / 2, culvert};
        const bool overlaps = std::any_of(fixed.begin(), fixed.end(), [&piece](const SewerWallSegment& other) {
            return piece.x < other.x + other.width && other.x < piece.x + piece.width;
        });
        // Pieces that merely touch are allowed. A culvert that would overlap an earlier piece is
        // dropped, so the exit's wall, added first, wins.
        if (!overlaps) fixed.push_back(piece);
        s = e;
    }
    // The exit's wall was added first wherever it lies, and the walk below needs the pieces from
    // left to right.
    std::stable_sort(fixed.begin(), fixed.end(),
                     [](const SewerWallSegment& a, const SewerWallSegment& b) { return a.x < b.x; });
    const int right_end = FIELD.x * DISPLAY_TILE + TOP_WALL_OVERHANG;
    // An end mark without a kind: it makes the walk fill the last gap up to the right overhang and
    // is not added to the wall itself.
    fixed.push_back({"", right_end, 0});
    int cursor = -TOP_WALL_OVERHANG;
    for (const SewerWallSegment& piece : fixed) {
        if (piece.x - cursor > 0) {
            for (SewerWallSegment segment : wall_segments(rng, piece.x - cursor)) {
                // `wall_segments` counts from the start of its gap, so the cursor moves the
                // segment to its place on the map.
                segment.x += cursor;
                layout.top_wall.push_back(std::move(segment));
            }
        }
        if (!piece.kind.empty()) layout.top_wall.push_back(piece);
        // The next gap starts where this piece ends, which keeps the wall continuous from the left
        // overhang to the right one.
        cursor = piece.x + piece.width;
    }
}

}  // namespace maps
