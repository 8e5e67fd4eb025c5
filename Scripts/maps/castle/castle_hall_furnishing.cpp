// The furnishing steps of the hall planner: zones filled by a weighted constraint collapse, lone pieces, pocket
// opening and ground debris.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string_view>

#include "Scripts/maps/castle/castle_seaside_layout.h"

namespace maps {

using engine::Vector2;

namespace {

// Any step with a non-zero x is a sideways neighbour; _collapse_zone passes that test on to
// compatible, whose rules are stricter sideways than up and down.
constexpr std::array<Cell, 4> DIRS{Cell{0, -1}, Cell{1, 0}, Cell{0, 1}, Cell{-1, 0}};
// An empty kind marks a cell left bare: it takes part in the collapse like any other choice, but
// is skipped when pieces are placed.
const std::string EMPTY;

struct Weighted {
    const char* kind;
    double weight;
};
struct Scrap {
    const char* kind;
    float height;
};

// Weights are relative and need not add up to anything, since _collapse_zone sums them after its
// adjustments. A type that matches none of the three names gets the armory table, so a new zone
// type needs its own branch here.
const std::vector<Weighted>& zone_tiles(const std::string& type) {
    static const std::vector<Weighted> storage{{"crate_big", 3.0},   {"crate_small", 2.0}, {"crate_tall", 1.5},
                                               {"castle_barrel", 2.5}, {"sack", 1.5},      {"sack_b", 1.0},
                                               {"rope_coil", 1.5},   {"urn_cracked", 1.0}, {"pot", 0.5},
                                               {"bucket", 0.5},      {"box_broken", 1.0},  {"", 3.0}};
    static const std::vector<Weighted> ruin{{"rubble", 2.0},          {"rubble_b", 1.5},
                                            {"rubble_c", 2.0},        {"pillar_broken", 1.0},
                                            {"column_broken", 1.0},   {"chandelier_fallen", 1.0},
                                            {"bookshelf_collapsed", 1.0}, {"armour_fallen", 1.0},
                                            {"barrel_broken", 1.0},   {"box_broken", 0.5},
                                            {"", 6.0}};
    static const std::vector<Weighted> furnish{{"table", 1.5},       {"bench", 1.0},
                                               {"chair_broken", 1.5}, {"bookshelf_collapsed", 1.0},
                                               {"urn_cracked", 1.0}, {"candelabra_small", 1.0},
                                               {"pot_b", 0.5},       {"", 4.0}};
    static const std::vector<Weighted> armory{{"weapon_rack", 2.0}, {"shield_broken", 1.5}, {"armour_fallen", 1.5},
                                              {"crate_big", 1.0},   {"castle_barrel", 1.0}, {"rope_coil", 0.5},
                                              {"", 4.0}};
    if (type == "storage") return storage;
    if (type == "ruin") return ruin;
    if (type == "furnish") return furnish;
    return armory;
}

const std::vector<Scrap>& zone_decals(const std::string& type) {
    static const std::vector<Scrap> storage{{"pottery_shards", 13}, {"chains", 11}};
    static const std::vector<Scrap> ruin{{"bones", 12}, {"pottery_shards", 13}, {"chains", 11}, {"rubble_c", 14}};
    static const std::vector<Scrap> furnish{{"pottery_shards", 13}, {"bones", 11}};
    static const std::vector<Scrap> armory{{"chains", 12}, {"bones", 12}};
    if (type == "storage") return storage;
    if (type == "ruin") return ruin;
    if (type == "furnish") return furnish;
    return armory;
}

// Comparison is by text, not by pointer, so kinds built at run time match the literals in the
// groups.
template <size_t N>
bool in(const std::array<std::string_view, N>& group, const std::string& kind) {
    return std::find(group.begin(), group.end(), kind) != group.end();
}

constexpr std::array<std::string_view, 8> LARGE{"table",         "bench",       "pillar_broken",       "column_broken",
                                                "chandelier_fallen", "bookshelf_collapsed", "weapon_rack", "throne_broken"};
// These pieces may stand above one another as far as this group is concerned; compatible uses it
// for sideways neighbours only.
constexpr std::array<std::string_view, 3> WALL_PIECES{"bench", "weapon_rack", "bookshelf_collapsed"};
constexpr std::array<std::string_view, 11> STORAGE{"crate_big", "crate_small", "crate_tall", "castle_barrel",
                                                   "sack",      "sack_b",      "pot",        "bucket",
                                                   "box_broken", "rope_coil",  "urn_cracked"};
constexpr std::array<std::string_view, 10> RUBBLE{"rubble",        "rubble_b",          "rubble_c",
                                                  "pillar_broken", "column_broken",     "box_broken",
                                                  "barrel_broken", "chandelier_fallen", "bookshelf_collapsed",
                                                  "armour_fallen"};
constexpr std::array<std::string_view, 3> ARMS{"weapon_rack", "shield_broken", "armour_fallen"};
constexpr std::array<const char*, 10> SCATTER_KINDS{"urn_cracked",   "rope_coil",   "shield_broken", "armour_fallen",
                                                    "box_broken",    "barrel_broken", "chair_broken", "rubble_c",
                                                    "candelabra_small", "pot"};
// A lone piece needs this Manhattan distance free of carpet and other feet, so the nearest prop
// already standing is at least 5 steps away.
constexpr int SCATTER_GAP = 4;
// Both debris pools are indexed by a draw from 0 to 3, so they must keep four entries. Listing
// pebble_1 twice gives it half of the draws here, in two sizes.
constexpr std::array<Scrap, 4> DEBRIS_KINDS{Scrap{"pebble_0", 10}, Scrap{"pebble_1", 12}, Scrap{"pebble_2", 14},
                                            Scrap{"pebble_1", 9}};
constexpr std::array<Scrap, 4> RUIN_DEBRIS{Scrap{"rubble_c", 14}, Scrap{"rubble", 16}, Scrap{"pebble_2", 14},
                                           Scrap{"pebble_0", 10}};
// Each pass removes at most one prop, so this also caps how many props _open_pockets can take
// away.
constexpr int MAX_POCKET_PASSES = 200;

int manhattan(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Flooring before the cast rounds negative positions down: -0.2 belongs to cell -1, while a bare
// cast would give 0.
Cell foot_cell(Vector2 foot) {
    const Vector2 f = foot.floor();
    return {static_cast<int>(f.x), static_cast<int>(f.y)};
}

}  // namespace

// A cell is free only if it and the cell above it are solid, and no carpet lies in the 3x3 block
// around it. That keeps furniture one cell off the carpet, diagonals included.
bool CastleSeasideLayout::_is_free(Cell cell) const {
    if (_blocked.contains(cell) || !solid(cell) || !solid(cell + Cell{0, -1})) return false;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (road(cell + Cell{dx, dy})) return false;
        }
    }
    return true;
}

// Picks well separated seed cells, gives each a type, and collects the free cells in a diamond
// around it. The pieces themselves are chosen later by _collapse_zone.
std::vector<CastleZone> CastleSeasideLayout::_plan_zones() {
    std::vector<Cell> free;
    for (int y = 0; y < GRID.y; ++y) {
        for (int x = 0; x < GRID.x; ++x) {
            if (_is_free({x, y}) && interior({x, y}, 1)) free.push_back({x, y});
        }
    }
    if (free.empty()) return {};
    // One zone per 28 free cells, held between 3 and 9: 140 cells ask for 5, 40 cells still ask
    // for 3, and 300 stop at 9. This is a target; the spacing rule below can leave fewer.
    const size_t wanted = static_cast<size_t>(std::clamp(static_cast<int>(free.size()) / 28, 3, 9));
    std::vector<Cell> order = free;
    // The sort below overrides this order except between equal keys. The shuffle also advances
    // _rng, so dropping it would change every later draw for the same seed.
    _rng.shuffle(order);
    const int64_t s = _seed_value;
    // Hashes a cell and the map seed into 0 to 1008. The remainder takes the sign of the dividend,
    // so negative results are lifted by 1009: cell (1, 0) with seed -93000 gives -179, which
    // becomes 830.
    const auto key = [s](Cell c) {
        const int64_t v = (int64_t{c.x} * 92821 + int64_t{c.y} * 68917 + s) % 1009;
        return v < 0 ? v + 1009 : v;
    };
    // Stability matters here: cells with the same key keep their shuffled order.
    std::stable_sort(order.begin(), order.end(), [&](Cell a, Cell b) { return key(a) < key(b); });
    std::vector<Cell> seeds;
    for (const Cell candidate : order) {
        if (seeds.size() >= wanted) break;
        bool apart = true;
        // Seeds at least 7 apart keep zones disjoint, because the largest diamond has radius 3 and
        // 3 + 3 is less than 7. A larger radius needs a larger gap, or two zones would furnish the
        // same cell.
        for (const Cell seed : seeds) apart = apart && manhattan(seed, candidate) >= 7;
        if (apart) seeds.push_back(candidate);
    }
    std::vector<CastleZone> zones;
    for (const Cell seed : seeds) {
        const bool coastal = !interior(seed, 3);
        const double roll = _rng.randf();
        std::string type;
        // One roll decides the type. A coastal seed ends up as ruin for rolls below 0.8 and as
        // furnish otherwise, since the storage and armory ranges lie under the 0.6 already taken.
        // Elsewhere the split is 40% storage, 20% armory, 20% ruin and 20% furnish.
        if (coastal && roll < 0.6) type = "ruin";
        else if (roll < 0.4) type = "storage";
        else if (roll < 0.6) type = "armory";
        else if (roll < 0.8) type = "ruin";
        else type = "furnish";
        // A diamond of radius 3 holds up to 25 cells and one of radius 2 up to 13; cells that are
        // not free are left out. The seed is itself free, so a zone always has at least one cell.
        const int radius = type == "ruin" ? 3 : 2;
        CastleZone zone{type, seed, {}, {}};
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const Cell cell = seed + Cell{dx, dy};
                if (std::abs(dx) + std::abs(dy) <= radius && _is_free(cell)) zone.cells.push_back(cell);
            }
        }
        zones.push_back(std::move(zone));
    }
    return zones;
}

// Hard rules for two pieces in touching cells; the order of a and b makes no difference. A bare
// cell fits beside anything, which is what lets _collapse_zone fall back to one when no piece is
// left.
bool CastleSeasideLayout::compatible(const std::string& a, const std::string& b, bool horizontal) {
    if (a.empty() || b.empty()) return true;
    if (horizontal && (a == "bench" || b == "bench")) return false;
    if (horizontal && in(WALL_PIECES, a) && in(WALL_PIECES, b)) return false;
    if (a == "throne_broken" || b == "throne_broken") return false;
    if (in(LARGE, a) && in(LARGE, b)) return false;
    return true;
}

// Soft preference that scales an option's weight once per decided neighbour. Factors multiply: two
// castle_barrel pieces get 1.5 * 2.5 = 3.75, and two box_broken pieces, being in both STORAGE and
// RUBBLE, get 7.5. A bare cell on either side stays neutral at 1.
double CastleSeasideLayout::_affinity(const std::string& kind, const std::string& neighbour) {
    if (kind.empty() || neighbour.empty()) return 1.0;
    double factor = 1.0;
    const auto pair = [&](const char* a, const char* b) {
        return (kind == a && neighbour == b) || (kind == b && neighbour == a);
    };
    if (kind == neighbour) factor *= 1.5;
    if (in(STORAGE, kind) && in(STORAGE, neighbour)) factor *= 2.5;
    if (in(RUBBLE, kind) && in(RUBBLE, neighbour)) factor *= 2.0;
    if (pair("candelabra_small", "table")) factor *= 3.0;
    if (pair("bench", "table")) factor *= 4.0;
    if (pair("chair_broken", "table")) factor *= 4.0;
    if (in(ARMS, kind) && in(ARMS, neighbour)) factor *= 2.5;
    if (kind == neighbour && in(LARGE, kind)) factor *= 0.2;
    return factor;
}

// Every cell starts with the whole table as its domain. Each round settles the cell with the
// fewest options by a weighted draw and strikes incompatible kinds from its undecided neighbours.
// Nothing is ever undone, and placing starts only when all cells are settled.
void CastleSeasideLayout::_collapse_zone(CastleZone& zone) {
    const std::vector<Weighted>& table = zone_tiles(zone.type);
    const size_t n = zone.cells.size();
    std::vector<std::vector<std::string>> domains(n);
    std::map<Cell, size_t> index;
    for (size_t i = 0; i < n; ++i) {
        index[zone.cells[i]] = i;
        for (const Weighted& option : table) {
            // The centre may not be left bare, so the zone is built around a piece.
            if (zone.cells[i] == zone.center && *option.kind == '\0') continue;
            domains[i].push_back(option.kind);
        }
    }
    // Keeps one straight row or column right beside the centre bare as a lane through the zone.
    // The offset is never 0, so the lane cannot wipe out the centre's piece.
    const bool vertical = _rng.randf() < 0.5;
    const int offset = _rng.randf() < 0.5 ? 1 : -1;
    for (size_t i = 0; i < n; ++i) {
        const Cell c = zone.cells[i];
        if (vertical ? c.x == zone.center.x + offset : c.y == zone.center.y + offset) domains[i] = {EMPTY};
    }
    // A value of -1 means the cell is still undecided.
    std::vector<int> decided(n, -1);  // index into `choices`
    std::vector<std::string> choices;
    std::vector<size_t> order;
    const auto weight_of = [&](const std::string& kind) {
        for (const Weighted& option : table) {
            if (kind == option.kind) return option.weight;
        }
        return 0.0;
    };
    // Null means outside the zone or undecided, while an empty string means decided and bare. The
    // pointer leads into choices, so it must not be held across the push_back that ends a round.
    const auto kind_at = [&](Cell cell) -> const std::string* {
        const auto found = index.find(cell);
        if (found == index.end() || decided[found->second] < 0) return nullptr;
        return &choices[static_cast<size_t>(decided[found->second])];
    };
    // Looks at the four 2x2 blocks that contain the cell and reports whether one already has
    // pieces in its other three cells. Undecided cells count as bare, so it is the last cell of a
    // block that gets stopped.
    const auto closes_square = [&](Cell cell) {
        for (const Cell corner : {Cell{0, 0}, Cell{-1, 0}, Cell{0, -1}, Cell{-1, -1}}) {
            int count = 0;
            for (const Cell d : {Cell{0, 0}, Cell{1, 0}, Cell{0, 1}, Cell{1, 1}}) {
                const Cell other = cell + corner + d;
                if (other == cell) continue;
                const std::string* kind = kind_at(other);
                if (kind != nullptr && !kind->empty()) ++count;
            }
            if (count == 3) return true;
        }
        return false;
    };
    for (size_t round = 0; round < n; ++round) {
        size_t pick = n;
        double best = 0.0;
        for (size_t i = 0; i < n; ++i) {
            if (decided[i] >= 0) continue;
            // The distance term only breaks ties: at most 3 steps add 0.03, far less than one
            // option. Lane cells with their single option go first, then the centre, and the rest
            // tend to follow outwards.
            const double value = static_cast<double>(domains[i].size()) + 0.01 * manhattan(zone.cells[i], zone.center);
            if (pick == n || value < best) {
                pick = i;
                best = value;
            }
        }
        const Cell cell = zone.cells[pick];
        const double d = manhattan(cell, zone.center);
        // This overrides the domain, so no 2x2 block in a zone is ever chosen full of pieces.
        const std::vector<std::string> options = closes_square(cell) ? std::vector<std::string>{EMPTY} : domains[pick];
        std::vector<double> weights;
        double total = 0.0;
        for (const std::string& option : options) {
            double w = weight_of(option);
            // Staying bare grows likelier away from the centre: its weight is multiplied by 2.6 at
            // distance 2 and by 3.4 at distance 3, which thins the zone towards its rim.
            if (option.empty()) w *= 1.0 + 0.8 * d;
            for (const Cell dir : DIRS) {
                if (const std::string* neighbour = kind_at(cell + dir)) w *= _affinity(option, *neighbour);
            }
            weights.push_back(w);
            total += w;
        }
        double roll = _rng.randf() * total;
        // If rounding leaves a little of the roll after all weights are subtracted, the last
        // option is taken instead of an invalid index. Normally the loop stops earlier: weights 3,
        // 2 and 1.5 with a roll of 4 leave 1, then -1, and pick the second.
        size_t chosen = options.size() - 1;
        for (size_t i = 0; i < options.size(); ++i) {
            roll -= weights[i];
            if (roll <= 0.0) {
                chosen = i;
                break;
            }
        }
        const std::string choice = options[chosen];
        decided[pick] = static_cast<int>(choices.size());
        choices.push_back(choice);
        order.push_back(pick);
        for (const Cell dir : DIRS) {
            const auto found = index.find(cell + dir);
            if (found == index.end() || decided[found->second] >= 0) continue;
            std::vector<std::string>& domain = domains[found->second];
            // Only direct neighbours are narrowed and the change does not spread further. That is
            // enough because every rule in compatible concerns just two touching cells.
            std::erase_if(domain, [&](const std::string& kind) { return !compatible(choice, kind, dir.x != 0); });
            if (domain.empty()) domain = {EMPTY};
        }
    }
    // Placing follows the order of decision, so the centre's piece is offered to _add before the
    // others in its zone.
    for (const size_t i : order) {
        const std::string& kind = choices[static_cast<size_t>(decided[i])];
        if (kind.empty()) continue;
        // Jitter is drawn even for large pieces and then dropped, so the count of random draws
        // does not depend on the kind. The foot stays at 0.3 to 0.7 across and 0.65 to 0.85 down,
        // hence inside its own cell for foot_cell.
        Vector2 jitter{static_cast<float>(_rng.randf_range(-0.2, 0.2)), 0.0F};
        jitter.y = static_cast<float>(_rng.randf_range(-0.1, 0.1));
        if (in(LARGE, kind)) jitter = {};
        // The draw stands before the bench test so that a bench uses up a random number as well.
        const bool flip = _rng.randf() < 0.5 && kind != "bench";
        // _add may leave _props unchanged, so the size is compared and zone.placed lists only
        // pieces that really went in.
        const size_t before = _props.size();
        _add(kind, zone.cells[i].to_vector2() + Vector2(0.5F, 0.75F) + jitter, flip, 1.0F, "clutter");
        if (_props.size() > before) zone.placed.emplace_back(zone.cells[i], kind);
    }
}

// Checks carpet over the whole diamond, then the foot cell of every prop placed so far, whatever
// its role.
bool CastleSeasideLayout::_clear_around(Cell cell, int radius) const {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (std::abs(dx) + std::abs(dy) <= radius && road(cell + Cell{dx, dy})) return false;
        }
    }
    for (const CastlePropEntry& prop : _props) {
        if (manhattan(foot_cell(prop.cell), cell) <= radius) return false;
    }
    return true;
}

// Visits all free inner cells in random order and drops a single piece wherever nothing is near.
// Since _clear_around reads _props, each piece placed here also keeps later ones away, and the
// result depends on what was placed before the call.
int CastleSeasideLayout::_scatter_lone_props() {
    std::vector<Cell> candidates;
    for (int y = 0; y < GRID.y; ++y) {
        for (int x = 0; x < GRID.x; ++x) {
            if (_is_free({x, y}) && interior({x, y}, 1)) candidates.push_back({x, y});
        }
    }
    _rng.shuffle(candidates);
    int placed = 0;
    for (const Cell cell : candidates) {
        if (!_clear_around(cell, SCATTER_GAP)) continue;
        // The upper bound must stay the last index of SCATTER_KINDS.
        const std::string kind = SCATTER_KINDS[static_cast<size_t>(_rng.randi_range(0, 9))];
        const Vector2 foot{static_cast<float>(cell.x) + 0.5F + static_cast<float>(_rng.randf_range(-0.2, 0.2)),
                           static_cast<float>(cell.y) + 0.75F};
        const bool flip = _rng.randf() < 0.5;
        const size_t before = _props.size();
        _add(kind, foot, flip, 1.0F, "scatter");
        if (_props.size() > before) ++placed;
    }
    return placed;
}

// Floods the floor from the entrance and, while bare floor stays cut off, removes one loose prop
// beside it and floods again. Returns the number removed.
int CastleSeasideLayout::_open_pockets(Cell entrance) {
    int removed = 0;
    for (int pass = 0; pass < MAX_POCKET_PASSES; ++pass) {
        CellMap<size_t> occupied;
        // Rebuilt in every pass, because the erase at the end shifts the indices of all later
        // props.
        for (size_t i = 0; i < _props.size(); ++i) occupied.set(foot_cell(_props[i].cell), i);
        CellSet reached;
        std::deque<Cell> queue;
        // Props standing on carpet do not block the flood, so the road counts as passable along
        // its length.
        const auto enterable = [&](Cell c) { return solid(c) && (!occupied.contains(c) || road(c)); };
        if (enterable(entrance)) {
            reached.insert(entrance);
            queue.push_back(entrance);
        }
        while (!queue.empty()) {
            const Cell c = queue.front();
            queue.pop_front();
            for (const Cell dir : DIRS) {
                const Cell next = c + dir;
                if (reached.contains(next) || !enterable(next)) continue;
                reached.insert(next);
                queue.push_back(next);
            }
        }
        // Only clutter and scatter may be sacrificed; props with other roles stay and act as walls
        // here.
        const auto loose = [&](Cell c) {
            if (!occupied.contains(c)) return false;
            const std::string& role = _props[occupied.at(c)].role;
            return role == "clutter" || role == "scatter";
        };
        std::optional<size_t> victim;
        for (int y = 0; y < GRID.y && !victim; ++y) {
            for (int x = 0; x < GRID.x && !victim; ++x) {
                const Cell cell{x, y};
                // A pocket is solid, unoccupied floor that the flood missed. Cells under props are
                // not pockets themselves.
                if (reached.contains(cell) || occupied.contains(cell) || !solid(cell)) continue;
                for (const Cell dir : DIRS) {
                    const Cell neighbour = cell + dir;
                    if (!loose(neighbour)) continue;
                    // Prefers a prop that touches reached floor, since removing it joins the
                    // pocket at once. Failing that, the last loose neighbour is kept as the
                    // victim, so a barrier several props thick is worn down over several passes.
                    victim = occupied.at(neighbour);
                    bool opens = false;
                    for (const Cell d : DIRS) opens = opens || reached.contains(neighbour + d);
                    if (opens) break;
                }
            }
        }
        // Either no pocket is left, or the remaining ones have no loose prop beside them and stay
        // closed.
        if (!victim) break;
        _props.erase(_props.begin() + static_cast<std::ptrdiff_t>(*victim));
        ++removed;
    }
    return removed;
}

// The draws are separate statements because the evaluation order of function arguments is
// unspecified, and a swap would change the layout for a given seed.
CastleDebris CastleSeasideLayout::_debris(const std::string& kind, Cell cell, float height) {
    const auto x = static_cast<float>(_rng.randf_range(0.15, 0.85));
    const auto y = static_cast<float>(_rng.randf_range(0.2, 0.85));
    const bool flip = _rng.randf() < 0.5;
    return {kind, cell.to_vector2() + Vector2(x, y), height, flip};
}

// Works in three sweeps that share one random stream: general litter, then puddles and torn
// tapestries near the edge, then decals for each zone. Reordering them changes the result for
// every seed.
std::vector<CastleDebris> CastleSeasideLayout::_plan_debris(const std::vector<CastleZone>& zones) {
    std::vector<CastleDebris> debris;
    std::vector<Cell> ruins;
    for (const CastleZone& zone : zones) {
        if (zone.type == "ruin") ruins.push_back(zone.center);
    }
    for (int y = 0; y < GRID.y; ++y) {
        for (int x = 0; x < GRID.x; ++x) {
            const Cell cell{x, y};
            if (!solid(cell)) continue;
            const bool carpet = road(cell);
            bool near = false;
            // Four steps reach one cell beyond the ruin zone's own radius of 3, so its litter
            // spills over the border.
            for (const Cell centre : ruins) near = near || manhattan(centre, cell) <= 4;
            // Off the carpet the chances add up: an edge cell near a ruin reaches 0.05 + 0.3 +
            // 0.35 = 0.7. Carpet stays at 0.02 wherever it lies.
            double chance = carpet ? 0.02 : 0.05;
            if (!carpet && !interior(cell, 1)) chance += 0.3;
            if (!carpet && near) chance += 0.35;
            if (_rng.randf() >= chance) continue;
            // Carpet near a ruin can still get two pieces, but takes them from the pebble pool.
            const bool ruin_pool = near && !carpet;
            const int pieces = near && _rng.randf() < 0.4 ? 2 : 1;
            for (int i = 0; i < pieces; ++i) {
                const Scrap pick = (ruin_pool ? RUIN_DEBRIS : DEBRIS_KINDS)[static_cast<size_t>(_rng.randi_range(0, 3))];
                const auto height = static_cast<float>(pick.height * _rng.randf_range(0.85, 1.15));
                debris.push_back(_debris(pick.kind, cell, height));
            }
        }
    }
    for (int y = 0; y < GRID.y; ++y) {
        for (int x = 0; x < GRID.x; ++x) {
            const Cell cell{x, y};
            if (!solid(cell) || _blocked.contains(cell) || road(cell)) continue;
            // One roll serves both tests. Edge cells get a puddle below 0.05; a cell that passes
            // interior at 1 but fails at 2 cannot, so its tapestry chance is the full 7.5%.
            const double roll = _rng.randf();
            if (!interior(cell, 1) && roll < 0.05) {
                debris.push_back(_debris("puddle", cell, static_cast<float>(24.0 * _rng.randf_range(0.9, 1.15))));
            } else if (!interior(cell, 2) && roll < 0.075) {
                debris.push_back(_debris("tapestry_torn", cell, static_cast<float>(27.0 * _rng.randf_range(0.9, 1.1))));
            }
        }
    }
    for (const CastleZone& zone : zones) {
        // An empty list would make the upper bound of the cell draw -1.
        if (zone.cells.empty()) continue;
        const std::vector<Scrap>& scraps = zone_decals(zone.type);
        const int count = static_cast<int>(_rng.randi_range(2, 4));
        for (int i = 0; i < count; ++i) {
            // Cells are drawn independently, so one cell can receive several decals.
            const Cell cell = zone.cells[static_cast<size_t>(_rng.randi_range(0, static_cast<int64_t>(zone.cells.size()) - 1))];
            const Scrap pick = scraps[static_cast<size_t>(_rng.randi_range(0, static_cast<int64_t>(scraps.size()) - 1))];
            const auto height = static_cast<float>(pick.height * _rng.randf_range(0.9, 1.1));
            debris.push_back(_debris(pick.kind, cell, height));
        }
        // Only ruins make this draw, so a zone's type also shifts the random numbers used for the
        // zones after it.
        if (zone.type == "ruin" && _rng.randf() < 0.5) {
            const int dx = static_cast<int>(_rng.randi_range(-1, 1));
            const int dy = static_cast<int>(_rng.randi_range(-1, 1));
            debris.push_back(_debris("floor_hole", zone.center + Cell{dx, dy}, 28.0F));
        }
    }
    return debris;
}

}  // namespace maps
