// The sewer grid's structure: canals, pools and bays, regions and their bridges, the walkable set, spawn, exit and
// treasure cell, with the retry over attempts. Every draw comes from the attempt's one generator, in order.

#include "Scripts/maps/sewer/sewer_layout.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace maps {

using engine::Vector2i;

namespace {

// Turns a seed into a sewer field by working first on grid vertices and then on the cells between
// them. Water is carved as a set of vertices, and a cell becomes floor only when its four corners
// stayed dry. Floor cells are flood-filled into regions, the large ones are joined by bridges, and
// a breadth-first walk from the spawn then decides where the exit and the treasure may lie. The
// steps share one generator and build on earlier results, so adding, dropping or moving a draw
// changes whatever follows it for the same seed.
constexpr int GRID_X0 = 4;
constexpr int GRID_X1 = 35;  // last grid cell column
constexpr int GRID_Y0 = 4;
constexpr int GRID_Y1 = 25;
constexpr Cell LEFT{-1, 0};
constexpr Cell RIGHT{1, 0};
constexpr Cell UP{0, -1};
constexpr Cell DOWN{0, 1};

// Vertices run one further than cells on both axes: 33 by 23 vertices bound the 32 by 22 cells.
bool grid_vertex(Cell v) { return v.x >= 4 && v.x <= 36 && v.y >= 4 && v.y <= 26; }
bool grid_cell(Cell c) { return c.x >= GRID_X0 && c.x <= GRID_X1 && c.y >= GRID_Y0 && c.y <= GRID_Y1; }
int round_int(double v) { return static_cast<int>(std::round(v)); }

// Sweeps a strip of the given width along one axis, letting its near edge wander. A step has a 22%
// chance to redraw the drift, which may be zero, and the clamp keeps the strip's edge within two
// vertices of where it was aimed. Both first and last are carved.
void carve_canal(engine::Rng& rng, CellSet& water, bool horizontal, int edge, int first, int last, int width) {
    int offset = edge;
    for (int step = first; step <= last; ++step) {
        if (rng.randf() < 0.22) offset = std::clamp(offset + static_cast<int>(rng.randi_range(-1, 1)), edge - 2, edge + 2);
        for (int k = offset; k < offset + width; ++k) water.insert(horizontal ? Cell{step, k} : Cell{k, step});
    }
}

// Cuts small rectangular inlets into the banks by trial: a random rectangle and a direction
// towards open water, kept only if every vertex passes the tests. The 160 tries bound the loop, so
// a crowded field may end with fewer bays than wanted.
void carve_bays(engine::Rng& rng, CellSet& water) {
    // Outside the grid counts as water, so a bay may open onto the side or bottom border, while
    // the checks behind it keep its back away from a border.
    const auto wet = [&water](Cell v) { return water.contains(v) || !grid_vertex(v); };
    const int wanted = static_cast<int>(rng.randi_range(6, 10));
    int made = 0;
    for (int attempt = 0; attempt < 160 && made < wanted; ++attempt) {
        int w = static_cast<int>(rng.randi_range(2, 4));
        int h = static_cast<int>(rng.randi_range(2, 3));
        if (rng.randf() < 0.5) std::swap(w, h);
        const int x = static_cast<int>(rng.randi_range(4, 37 - w));
        const int y = static_cast<int>(rng.randi_range(4, 27 - h));
        static constexpr Cell DIRECTIONS[] = {UP, RIGHT, DOWN, LEFT};
        const Cell dir = DIRECTIONS[rng.randi_range(0, 3)];
        const Cell side{dir.y, dir.x};
        const auto in_bay = [&](Cell v) { return v.x >= x && v.x < x + w && v.y >= y && v.y < y + h; };
        bool fits = true;
        for (int vy = y; vy < y + h && fits; ++vy) {
            for (int vx = x; vx < x + w && fits; ++vx) {
                const Cell v{vx, vy};
                if (wet(v)) fits = false;
                const Cell ahead = v + dir;
                // The mouth must meet water along its whole width. Row 3 is refused although it
                // counts as wet, so no bay opens through the top edge, where the exit needs floor
                // in rows 4 and 5.
                if (!in_bay(ahead) && (!wet(ahead) || ahead.y < 4)) fits = false;
                // Three dry vertices behind the bay leave a strip at least two full cells deep, so
                // a bay doesn't cut through a thin bank.
                for (int k = 1; k <= 3; ++k) {
                    const Cell behind{v.x - k * dir.x, v.y - k * dir.y};
                    if (!in_bay(behind) && wet(behind)) fits = false;
                }
                for (const Cell s : {v + side, v - side}) {
                    // Water beside the bay is accepted only if it carries on in the mouth's
                    // direction; otherwise the bay would break sideways into another channel.
                    if (!in_bay(s) && wet(s) && !wet(s + dir)) fits = false;
                }
            }
        }
        if (!fits) continue;
        for (int vy = y; vy < y + h; ++vy) {
            for (int vx = x; vx < x + w; ++vx) water.insert({vx, vy});
        }
        ++made;
    }
}

// Union-find lookup that points visited entries at their grandparent on the way up, keeping later
// lookups short. A root is an entry that is its own parent, so the table must start with each
// index naming itself.
int find_root(std::vector<int>& parent, int x) {
    while (parent[static_cast<size_t>(x)] != x) {
        parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
        x = parent[static_cast<size_t>(x)];
    }
    return x;
}

void add_block(CellSet& set, Cell centre, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) set.insert({centre.x + dx, centre.y + dy});
    }
}

}  // namespace

int64_t SewerLayout::cell_hash(int x, int y) {
    const std::array<int64_t, 2> pair{x, y};
    return engine::value_hash(std::span<const int64_t>(pair));
}

// True when the whole square around the cell is full floor with no bridge on it; radius 1 tests
// nine cells. Cells on the grid's border fail for radius 1 or more, as their outer neighbours are
// never in the full set.
bool SewerLayout::block_free(Cell cell, const CellSet& full, const CellSet& bridges, int radius) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const Cell c{cell.x + dx, cell.y + dy};
            if (!full.contains(c) || bridges.contains(c)) return false;
        }
    }
    return true;
}

// Lists the deck and one row of bank cells at both ends, hence length + 2 rows of three lanes: a
// bridge of length 2 covers 12 cells. Lanes extend down from a rightward bridge and right from a
// downward one, so start is the top-left cell.
std::vector<Cell> SewerLayout::bridge_span(const SewerBridge& bridge) {
    const Cell side{bridge.dir.y, bridge.dir.x};
    std::vector<Cell> cells;
    for (int step = 0; step <= bridge.length + 1; ++step) {
        for (int lane = 0; lane < BRIDGE_LANES; ++lane) {
            cells.push_back({bridge.start.x + bridge.dir.x * step + side.x * lane,
                             bridge.start.y + bridge.dir.y * step + side.y * lane});
        }
    }
    return cells;
}

SewerGridLayout SewerLayout::generate(int64_t seed) const {
    SewerGridLayout layout;
    // If no attempt succeeds, the last one is returned as it is, so callers have to look at
    // connected and exit.
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        layout = generate_attempt(seed, attempt);
        if (layout.connected && layout.exit.x >= 0) break;
    }
    layout.seed = seed;
    return layout;
}

SewerGridLayout SewerLayout::generate_attempt(int64_t seed, int attempt) const {
    const std::array<int64_t, 2> pair{seed, attempt};
    // The first attempt uses the seed itself; later ones hash seed and attempt together, so a
    // retry is just as repeatable.
    engine::Rng rng(attempt == 0 ? seed : engine::value_hash(std::span<const int64_t>(pair)));
    SewerGridLayout layout;
    layout.seed = seed;
    CellSet water;

    // Canals: across first, then down each band between them.
    std::vector<int> edges;
    const int across = static_cast<int>(rng.randi_range(1, 2));
    for (int j = 0; j < across; ++j) {
        // Spreads the rows evenly, then shifts them by up to two. One canal aims at 4 + 11 = 15
        // and lands on 13 to 17; two aim at 11 and 19.
        const int row = 4 + round_int(22.0 * (j + 1) / (across + 1)) + static_cast<int>(rng.randi_range(-2, 2));
        edges.push_back(row);
        const int width = static_cast<int>(rng.randi_range(2, 3));
        carve_canal(rng, water, true, row, 3, 37, width);
    }
    // A closing edge just past the last vertex row, 26, so the band below the lowest canal gets
    // its own down canals.
    edges.push_back(27);
    int top = 3;
    bool carved = false;
    for (const int edge : edges) {
        const int n = static_cast<int>(rng.randi_range(0, 2));
        for (int j = 0; j < n; ++j) {
            const int column = 4 + round_int(32.0 * (j + 1) / (n + 1)) + static_cast<int>(rng.randi_range(-3, 3));
            const int width = static_cast<int>(rng.randi_range(2, 3));
            // Starts on the canal above and runs one row past the edge below, so that it meets the
            // water at both ends.
            carve_canal(rng, water, false, column, top, edge + 1, width);
            carved = true;
        }
        top = edge;
    }
    // Without this, a field whose bands all drew zero would have no down canal.
    if (!carved) carve_canal(rng, water, false, 20, 3, 27, 2);

    // Pools, each linked to the nearest water by a channel two vertices wide.
    const int pools = static_cast<int>(rng.randi_range(0, 2));
    for (int p = 0; p < pools; ++p) {
        const int cx = static_cast<int>(rng.randi_range(8, 32));
        const int cy = static_cast<int>(rng.randi_range(8, 22));
        const Cell centre{cx, cy};
        const double radius = rng.randf_range(1.4, 2.4);
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                if (std::sqrt(static_cast<double>(dx * dx + dy * dy)) <= radius) water.insert({cx + dx, cy + dy});
            }
        }
        Cell best_dir = LEFT;
        int best = std::numeric_limits<int>::max();
        for (const Cell dir : {LEFT, RIGHT, UP, DOWN}) {
            // Starts beyond the pool's own rim, or the search would stop at once on the water just
            // added: radius 1.4 starts at 3. Equal lengths keep the earlier direction, and 40 caps
            // a search that finds nothing.
            int length = static_cast<int>(std::ceil(radius)) + 1;
            while (length < 40 && !water.contains({cx + dir.x * length, cy + dir.y * length})) ++length;
            if (length < best) {
                best = length;
                best_dir = dir;
            }
        }
        const Cell side = best_dir == LEFT ? UP : best_dir == RIGHT ? DOWN : best_dir == UP ? LEFT : RIGHT;
        for (int step = 0; step <= best; ++step) {
            const Cell v{centre.x + best_dir.x * step, centre.y + best_dir.y * step};
            water.insert(v);
            water.insert(v + side);
        }
    }
    carve_bays(rng, water);

    for (int y = 4; y <= 26; ++y) {
        for (int x = 4; x <= 36; ++x) {
            if (!water.contains({x, y})) layout.land.insert({x, y});
        }
    }
    for (int y = GRID_Y0; y <= GRID_Y1; ++y) {
        for (int x = GRID_X0; x <= GRID_X1; ++x) {
            // 15 has all four corner bits set, so a single wet vertex spoils the four cells around
            // it. Water two vertices wide therefore makes a gap of three cells.
            if (mask(layout.land, {x, y}) == 15) layout.full.insert({x, y});
        }
    }

    // Regions of full cells, numbered in row order of their first cell.
    CellMap<int> region_of;
    std::vector<int> sizes;
    for (const Cell start : layout.full) {
        if (region_of.contains(start)) continue;
        const int id = static_cast<int>(sizes.size());
        int size = 0;
        std::vector<Cell> stack{start};
        // Marked when stacked, not when taken off, so no cell is stacked or counted twice.
        region_of.set(start, id);
        while (!stack.empty()) {
            const Cell c = stack.back();
            stack.pop_back();
            ++size;
            for (const Cell d : {LEFT, RIGHT, UP, DOWN}) {
                const Cell n = c + d;
                if (!layout.full.contains(n) || region_of.contains(n)) continue;
                region_of.set(n, id);
                stack.push_back(n);
            }
        }
        sizes.push_back(size);
    }
    const auto big = [&sizes](int id) { return sizes[static_cast<size_t>(id)] >= MIN_REGION; };
    for (const int size : sizes) layout.regions += size >= MIN_REGION ? 1 : 0;

    // Bridge candidates, then the spanning bridges.
    std::vector<SewerBridge> candidates;
    // Tries each full cell as the top-left corner of a bridge going right or down; the opposite
    // directions would only find the same crossings again. Both banks must offer three cells
    // abreast in a single region.
    for (const Cell cell : layout.full.cells()) {
        for (const Cell dir : {RIGHT, DOWN}) {
            const Cell side{dir.y, dir.x};
            const auto bank = [&](Cell c) {
                const int id = region_of.at(c);
                for (int lane = 0; lane < BRIDGE_LANES; ++lane) {
                    const Cell l{c.x + side.x * lane, c.y + side.y * lane};
                    if (!layout.full.contains(l) || region_of.at(l) != id) return false;
                }
                return true;
            };
            if (!bank(cell)) continue;
            Cell probe = cell + dir;
            int count = 0;
            const auto open = [&](Cell p) {
                for (int lane = 0; lane < BRIDGE_LANES; ++lane) {
                    const Cell l{p.x + side.x * lane, p.y + side.y * lane};
                    if (!grid_cell(l) || layout.full.contains(l)) return false;
                }
                return true;
            };
            // A wider gap stops at seven with the probe still on a cell that isn't full, and the
            // next test drops it. That test checks for a full cell before bank, because only full
            // cells have a region number.
            while (count < MAX_BRIDGE && open(probe)) {
                ++count;
                probe = probe + dir;
            }
            if (count < 2 || !layout.full.contains(probe) || !bank(probe)) continue;
            const int a = region_of.at(cell);
            const int b = region_of.at(probe);
            if (a == b || !big(a) || !big(b)) continue;
            SewerBridge bridge;
            bridge.start = cell;
            bridge.dir = dir;
            bridge.length = count;
            bridge.a = a;
            bridge.b = b;
            bridge.roll = rng.randf();
            candidates.push_back(bridge);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const SewerBridge& x, const SewerBridge& y) {
        // Shorter bridges tend to come first, but the roll can reorder close lengths: length 3
        // with roll 0.9 scores 4.8 and falls behind length 4 with roll 0.1 at 4.2.
        return x.length + 2.0 * x.roll < y.length + 2.0 * y.roll;
    });
    std::vector<int> parent(sizes.size());
    for (size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
    // The first pass keeps parallel bridges at least three cells apart; the second only forbids
    // overlap, to join regions that the spacing left separate.
    for (const int spacing : {3, 0}) {
        for (const SewerBridge& candidate : candidates) {
            const int ra = find_root(parent, candidate.a);
            const int rb = find_root(parent, candidate.b);
            if (ra == rb) {
                // A bridge between regions already joined makes a loop. Only the spaced pass
                // allows it, for short spans, at a 4% chance and while fewer than nine bridges
                // stand; the limit doesn't hold back bridges that join regions.
                const bool may_double = spacing == 3 && candidate.length <= 4 && layout.bridges.size() < 9;
                if (!may_double || rng.randf() >= 0.04) continue;
            }
            const Cell side{candidate.dir.y, candidate.dir.x};
            bool blocked = false;
            for (const Cell c : bridge_span(candidate)) {
                for (int d = -spacing; d <= spacing && !blocked; ++d) {
                    blocked = layout.bridge_cells.contains({c.x + side.x * d, c.y + side.y * d});
                }
                if (blocked) break;
            }
            if (blocked) continue;
            // For a loop bridge both roots are equal, so this changes nothing.
            parent[static_cast<size_t>(ra)] = rb;
            SewerBridge taken = candidate;
            taken.plank = taken.length <= 3 && rng.randf() < 0.5;
            layout.bridges.push_back(taken);
            for (const Cell c : bridge_span(taken)) layout.bridge_cells.insert(c);
        }
    }
    // Only regions of at least MIN_REGION cells have to share a root; smaller ones are left out
    // here and from the walkable set.
    int joined_root = -1;
    layout.connected = true;
    for (size_t id = 0; id < sizes.size(); ++id) {
        if (!big(static_cast<int>(id))) continue;
        const int root = find_root(parent, static_cast<int>(id));
        if (joined_root < 0) joined_root = root;
        if (root != joined_root) layout.connected = false;
    }

    for (const Cell c : layout.full) {
        if (big(region_of.at(c))) layout.walkable.insert(c);
    }
    for (const Cell c : layout.bridge_cells) layout.walkable.insert(c);

    // Spawn near the bottom middle.
    double best_score = -std::numeric_limits<double>::infinity();
    for (const Cell c : layout.walkable) {
        if (layout.bridge_cells.contains(c) || !block_free(c, layout.full, layout.bridge_cells, 1)) continue;
        // One row down is worth three columns of distance from column 20: (20, 24) and (23, 25)
        // both give 72. The rest of the score is whole, so the draw decides such ties.
        const double score = 3.0 * c.y - std::abs(c.x - 20) + rng.randf();
        if (score > best_score) {
            best_score = score;
            layout.spawn = c;
        }
    }

    // Walking distance from the spawn, which also serves as the record of what can be reached.
    // With no spawn it stays empty, and neither exit nor treasure is found.
    CellMap<int> distance;
    if (layout.spawn.x >= 0) {
        std::deque<Cell> queue{layout.spawn};
        distance.set(layout.spawn, 0);
        while (!queue.empty()) {
            const Cell c = queue.front();
            queue.pop_front();
            for (const Cell d : {LEFT, RIGHT, UP, DOWN}) {
                const Cell n = c + d;
                if (!layout.walkable.contains(n) || distance.contains(n)) continue;
                distance.set(n, distance.at(c) + 1);
                queue.push_back(n);
            }
        }
    }

    int farthest = -1;
    // The tunnel needs three cells abreast, two rows deep, reachable and off the bridges; 33 is
    // the last start whose third cell still fits in column 35. The longest walk to its middle cell
    // wins, the leftmost on a tie.
    for (int x = 4; x <= 33; ++x) {
        bool stands = true;
        for (int dx = 0; dx < TUNNEL_CELLS && stands; ++dx) {
            for (const int y : {4, 5}) {
                const Cell c{x + dx, y};
                if (!distance.contains(c) || layout.bridge_cells.contains(c)) stands = false;
            }
        }
        if (!stands) continue;
        const int score = distance.at({x + 1, 4});
        if (score > farthest) {
            farthest = score;
            layout.exit = {x, 4};
        }
    }

    CellSet reserved;
    for (const Cell c : layout.walkable) {
        int neighbours = 0;
        for (const Cell d : {LEFT, RIGHT, UP, DOWN}) neighbours += layout.walkable.contains(c + d) ? 1 : 0;
        // Two or fewer walkable neighbours marks narrow passages, and also plain corners. These
        // and the bridges are reserved with a ring of one cell around them.
        if (neighbours <= 2 || layout.bridge_cells.contains(c)) add_block(reserved, c, 1);
    }

    layout.chest = layout.spawn;
    double chest_score = std::numeric_limits<double>::infinity();
    const double front_x = layout.exit.x + 1.5;
    const double front_y = layout.exit.y;
    for (size_t i = 0; i < distance.size(); ++i) {
        const Cell c = distance.cells()[i];
        if (!block_free(c, layout.full, layout.bridge_cells, 1)) continue;
        const double to_spawn = std::hypot(c.x - layout.spawn.x, c.y - layout.spawn.y);
        const double to_front = std::hypot(c.x - front_x, c.y - front_y);
        if (to_spawn < 5.0 || to_front < 5.0) continue;
        // Aims for 60% of the walk to the exit: if the exit is 40 steps away, the cell nearest to
        // 24 steps wins, the first found on a tie.
        const double score = std::abs(distance.values()[i] - 0.6 * farthest);
        if (score < chest_score) {
            chest_score = score;
            layout.chest = c;
        }
    }
    // The chest still on the spawn means no cell qualified. Clearing connected makes generate try
    // again, and also rejects a field with no spawn at all.
    if (layout.chest == layout.spawn) layout.connected = false;

    add_block(reserved, layout.spawn, 2);
    for (int y = layout.exit.y; y <= layout.exit.y + 2; ++y) {
        // The tunnel's three columns plus one on either side, three rows deep.
        for (int x = layout.exit.x - 1; x <= layout.exit.x + 3; ++x) reserved.insert({x, y});
    }
    add_block(reserved, layout.chest, 1);

    std::vector<Cell> floor_cells;
    for (const Cell c : layout.walkable) {
        if (!layout.bridge_cells.contains(c)) floor_cells.push_back(c);
    }
    // Column by column, unlike the row order of full; comparing both coordinates leaves no ties,
    // so the order doesn't depend on how walkable was filled.
    std::sort(floor_cells.begin(), floor_cells.end(),
              [](Cell a, Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });

    // Comes last because it takes the finished reservations, and it continues with the same
    // generator, so a changed draw count above alters the dressing too.
    plan_dressing(rng, layout, reserved, floor_cells);
    return layout;
}

}  // namespace maps
