/*
 * Turns a seed into a list of placed scenery pieces, with castle_props running the steps: rooms,
 * statues, halls, then scatter. They share one Plan, which holds the random generator, the output
 * and a circle for each piece already placed, so later steps can avoid earlier ones and an added
 * or removed draw shifts what follows. Structural pieces go in through add, untested, and optional
 * ones through add_if_clear. Sizes, collision boxes and radii derive from the CASTLE_KINDS table.
 * Rooms and halls use layout units, half the stage-local ones of the pieces, so points are doubled
 * or halved between the two.
 */
#include "Scripts/maps/castle/castle_room_planner.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/outdoor/outdoor_scenery.h"
#include "engine/core/rng.h"

namespace castle_room_planner {

using engine::Rect2;
using engine::Vector2;
using Kinds = std::vector<std::string_view>;

namespace {

// Stage-local radius around the origin that line_halls and scatter leave empty. Rooms and statues
// are not tested against it; their fixed coordinates keep them outside, e.g. a statue at (172,
// 330) is about 372 away.
constexpr float SPAWN_CLEAR = 260.0F;
// Share of the summed radii that must separate two pieces, so circles may overlap a little: two
// pillars of radius 26 need 41.6 between centres, not 52.
constexpr float CLEAR_FACTOR = 0.8F;
constexpr float WALL_OVERLAP = 10.0F;

// The circle a piece takes up in the clearance test. It comes from castle_radius and is separate
// from the collision box.
struct Placed {
    Vector2 at;
    float radius;
};

// One plan in the making: its generator, its pieces and what the clearance test measures against.
class Plan {
public:
    explicit Plan(int64_t seed) : rng_(seed) {}

    engine::Rng& rng() { return rng_; }

    // kinds must not be empty, or the range becomes 0 to -1. A kind listed twice is twice as
    // likely.
    std::string_view pick(const Kinds& kinds) {
        return kinds[static_cast<size_t>(rng_.randi_range(0, static_cast<int64_t>(kinds.size()) - 1))];
    }

    float uniform(float a, float b) { return static_cast<float>(rng_.randf_range(a, b)); }

    // Measures through wrapped_offset rather than by plain subtraction because the map wraps
    // round. True while nothing is placed.
    bool clear(Vector2 p, float r) const {
        return std::all_of(placed_.begin(), placed_.end(), [&](const Placed& other) {
            return stage_map_catalog::wrapped_offset(p, other.at).length() >= (r + other.radius) * CLEAR_FACTOR;
        });
    }

    // Places without asking clear(), for pieces that overlap by design or have fixed spots. The
    // circle is recorded too; without it later add_if_clear calls could land on top of this piece.
    void add(std::string_view kind, Vector2 at) {
        maps::StagePropDefinition definition;
        definition.piece.kind = std::string(kind);
        definition.piece.size = castle_size(kind);
        definition.piece.collision = castle_collision(kind);
        definition.at = at;
        pieces_.push_back(std::move(definition));
        placed_.push_back({at, castle_radius(kind)});
    }

    // A blocked spot changes nothing and returns false, so the caller can retry elsewhere or drop
    // the piece.
    bool add_if_clear(std::string_view kind, Vector2 at) {
        if (!clear(at, castle_radius(kind))) return false;
        add(kind, at);
        return true;
    }

    // Moves the pieces out, so this has to be the last use of the plan.
    std::vector<maps::StagePropDefinition> take() { return std::move(pieces_); }

private:
    engine::Rng rng_;
    std::vector<maps::StagePropDefinition> pieces_;
    std::vector<Placed> placed_;
};

// Pieces overlap their neighbours by WALL_OVERLAP and never repeat a kind side by side.
void wall_row(Plan& plan, float from, float to, float y, const Kinds& kinds, int gaps, float skip_chance) {
    struct Slot {
        std::string_view kind;
        float centre;
    };
    // Collected before anything is placed, because centring needs the length of the finished row.
    std::vector<Slot> row;
    float x = from;
    std::string_view previous;
    // Kinds must be in CASTLE_KINDS and wider than WALL_OVERLAP, so that x grows with each piece
    // and the loop ends.
    for (;;) {
        Kinds options;
        for (const std::string_view kind : kinds) {
            // The row may overshoot its end by at most 8. With to = 960 and x = 850, a wall_plain
            // (width 123, advance 113) ends at 963 and is still allowed.
            if (kind != previous && x + castle_size(kind).x - WALL_OVERLAP <= to + 8.0F) options.push_back(kind);
        }
        if (options.empty()) break;
        const std::string_view kind = plan.pick(options);
        const float advance = castle_size(kind).x - WALL_OVERLAP;
        row.push_back({kind, x + advance / 2.0F});
        x += advance;
        previous = kind;
    }
    // Splits the leftover between both ends: a row that stops at 940 of 960 moves by 10, one that
    // overshoots to 963 moves back by 1.5.
    for (Slot& slot : row) slot.centre += (to - x) / 2.0F;
    std::set<size_t> marked;
    const auto count = static_cast<int64_t>(row.size());
    // Marks up to `gaps` holes among the inner pieces, never an end piece. The test keeps the
    // range valid on short rows and stops once the inner pieces are used up. A repeated index
    // collapses in the set, so two gaps can come out as one.
    for (int gap = 0; gap < gaps; ++gap) {
        if (count > 2 + static_cast<int64_t>(marked.size())) {
            marked.insert(static_cast<size_t>(plan.rng().randi_range(1, count - 2)));
        }
    }
    for (size_t i = 0; i < row.size(); ++i) {
        if (marked.contains(i)) continue;
        // End pieces are ruled out before the draw and use no random number. Inner ones draw even
        // when skip_chance is 0, so skipping the draw for top walls would change the rest of the
        // plan.
        if (i != 0 && i + 1 != row.size() && plan.rng().randf() < skip_chance) continue;
        plan.add(row[i].kind, {row[i].centre, y});
    }
}

// Leaves an opening two slots wide; with four or more slots it spares the first and last. A room
// from 220 to 880 has six slots, 316 to 816, so g lies in 1 to 3, and g = 2 leaves out 516 and
// 616.
void pillar_column(Plan& plan, float x, float top, float bottom) {
    std::vector<float> slots;
    for (float y = top + 96.0F; y < bottom - 60.0F; y += 100.0F) slots.push_back(y);
    const int64_t g = plan.rng().randi_range(1, std::max<int64_t>(1, static_cast<int64_t>(slots.size()) - 3));
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto slot = static_cast<int64_t>(i);
        if (slot == g || slot == g + 1) continue;
        plan.add(plan.pick(CASTLE_SIDE_PILLARS()), {x, slots[i]});
    }
}

// Walls and pillars go in first so that the furniture tested after them keeps off them. Doubling
// turns the room {120, 110, 360, 330} into 240 to 960 across and 220 to 880 down.
void furnish_room(Plan& plan, const Rect2& room) {
    const float left = room.position.x * 2.0F;
    const float top = room.position.y * 2.0F;
    const float right = (room.position.x + room.size.x) * 2.0F;
    const float bottom = (room.position.y + room.size.y) * 2.0F;
    wall_row(plan, left, right, top, CASTLE_TOP_WALLS(), 1, 0.0F);
    wall_row(plan, left, right, bottom, CASTLE_BOTTOM_WALLS(), 2, 0.3F);
    pillar_column(plan, left + 26.0F, top, bottom);
    pillar_column(plan, right - 26.0F, top, bottom);
    // Area for the light and the clutter, 96 in from each wall line: a room 720 wide leaves 528.
    const Rect2 inner{{left + 96.0F, top + 96.0F}, {right - left - 192.0F, bottom - top - 192.0F}};
    const Vector2 inner_end = inner.position + inner.size;
    const auto inside = [&] {
        const float x = plan.uniform(inner.position.x, inner_end.x);
        return Vector2{x, plan.uniform(inner.position.y, inner_end.y)};
    };
    const std::string_view against_wall = plan.rng().randf() < 0.6 ? "bookshelf" : "bench";
    // One try only; a blocked piece is dropped. Directly in front of a wall_plain a bookshelf
    // would need (37.4 + 61.5) * 0.8, about 79, but stands 70 away, so it needs a sideways offset
    // or a gap in the wall.
    plan.add_if_clear(against_wall, {plan.uniform(inner.position.x, inner_end.x), top + 70.0F});
    const std::string_view light = plan.pick(CASTLE_LIGHTS());
    plan.add_if_clear(light, inside());
    const int64_t clutter = plan.rng().randi_range(3, 5);
    for (int64_t n = 0; n < clutter; ++n) {
        // The kind stays the same for all 24 attempts and is then given up, so a crowded room can
        // end with fewer pieces than drawn.
        const std::string_view kind = plan.pick(CASTLE_ROOM_CLUTTER());
        for (int attempt = 0; attempt < 24; ++attempt) {
            if (plan.add_if_clear(kind, inside())) break;
        }
    }
}

// Alternating sides by one counter across all halls; nothing where a crossing hall or a room would take it.
void line_halls(Plan& plan) {
    using outdoor_scenery::_wrap;
    // Stepped before any test, so skipped spots count too and the side depends on position alone.
    // As a hall has 17 spots, an odd number, the next hall starts on the opposite side.
    int counter = 0;
    for (const outdoor_scenery::CastleHall& hall : outdoor_scenery::CASTLE_HALLS()) {
        for (int k = 0; k < 17; ++k) {
            // Spots along the hall, from -964 to 956 in layout units.
            const auto s = static_cast<float>(-964 + 120 * k);
            ++counter;
            const float side = counter % 2 == 0 ? 1.0F : -1.0F;
            const float across = hall.centre + side * (hall.half_width + 20.0F);
            const Vector2 point = hall.axis == 0 ? Vector2{s, across} : Vector2{across, s};
            // Only halls on the other axis can cross. One with axis 0 runs along x, so its centre
            // is compared with the point's y. The extra 70 keeps pieces back from the junction.
            const bool crossing =
                std::any_of(outdoor_scenery::CASTLE_HALLS().begin(), outdoor_scenery::CASTLE_HALLS().end(),
                            [&](const outdoor_scenery::CastleHall& other) {
                                if (other.axis == hall.axis) return false;
                                const float c = other.axis == 0 ? point.y : point.x;
                                return std::abs(_wrap(c - other.centre)) < other.half_width + 70.0F;
                            });
            if (crossing || castle_room_contains(point, 30.0F)) continue;
            const Vector2 p = stage_map_catalog::wrapped_offset(point * 2.0F, {});
            // Every third spot gets a light. The kind is drawn even if the spawn test then rejects
            // the spot, so swapping the two lines would shift later draws.
            const std::string_view kind = plan.pick(counter % 3 == 0 ? CASTLE_LIGHTS() : CASTLE_HALL_PILLARS());
            if (p.length() > SPAWN_CLEAR) plan.add_if_clear(kind, p);
        }
    }
}

// Follows table order, so reordering CASTLE_KINDS changes what a draw yields. bench and bookshelf
// are left out because furnish_room sets them near a wall.
Kinds scatter_kinds(CastleGroup group) {
    Kinds kinds;
    for (const CastleKind& row : CASTLE_KINDS()) {
        if (row.group == group && row.kind != "bench" && row.kind != "bookshelf") kinds.push_back(row.kind);
    }
    return kinds;
}

// `pieces` is an upper limit: each piece gets one kind and 300 tries at a spot, then is dropped.
void scatter(Plan& plan, CastleGroup group, int pieces) {
    const Kinds kinds = scatter_kinds(group);
    std::vector<Vector2> clutter;
    for (int n = 0; n < pieces; ++n) {
        const std::string_view kind = plan.pick(kinds);
        for (int attempt = 0; attempt < 300; ++attempt) {
            const float x = plan.uniform(-2048.0F, 2048.0F);
            Vector2 p{x, plan.uniform(-2048.0F, 2048.0F)};
            // Once a piece of clutter lies, 55% of the tries aim 44 to 70 from an earlier one,
            // which forms heaps. Two castle_barrels, the widest kind here, need about 35, so the
            // chosen neighbour itself does not block the spot, though others may.
            if (group == CastleGroup::Clutter && !clutter.empty() && plan.rng().randf() < 0.55) {
                const Vector2 near =
                    clutter[static_cast<size_t>(plan.rng().randi_range(0, static_cast<int64_t>(clutter.size()) - 1))];
                const float angle = plan.uniform(0.0F, 2.0F * std::numbers::pi_v<float>);
                p = stage_map_catalog::wrapped_offset(near + Vector2::from_angle(angle) * plan.uniform(44.0F, 70.0F),
                                                      {});
            }
            // castle_hall_distance takes layout units, hence the halving; 56 there equals 112
            // stage-local.
            if (p.length() < SPAWN_CLEAR || outdoor_scenery::castle_hall_distance(p / 2.0F) < 56.0F) continue;
            if (plan.add_if_clear(kind, p)) {
                if (group == CastleGroup::Clutter) clutter.push_back(p);
                break;
            }
        }
    }
}

}  // namespace

// Built on first use and constant afterwards, so the pointers castle_kind hands out stay valid.
// Inserting or moving a row changes the scatter of existing seeds.
const std::vector<CastleKind>& CASTLE_KINDS() {
    using G = CastleGroup;
    static const std::vector<CastleKind> table{
        {"wall_plain", {24, 286, 162, 141}, G::Wall},
        {"wall_2torch", {206, 286, 160, 148}, G::Wall},
        {"wall_torch", {385, 286, 126, 148}, G::Wall},
        {"wall_torch_b", {677, 286, 133, 148}, G::Wall},
        {"wall_banner", {24, 451, 145, 178}, G::Wall},
        {"wall_banner_torch", {203, 455, 159, 174}, G::Wall},
        {"wall_recess", {876, 23, 129, 157}, G::Wall},
        {"wall_banner_torches", {1030, 23, 153, 157}, G::Wall},
        {"wall_banner_torch_b", {900, 209, 119, 160}, G::Wall},
        {"wall_chains", {889, 543, 159, 151}, G::Wall},
        {"wall_doorway", {385, 457, 131, 168}, G::Wall},
        {"wall_broken", {619, 546, 151, 113}, G::Wall},
        {"wall_ramp", {413, 654, 115, 112}, G::Wall},
        {"door", {165, 644, 107, 131}, G::Wall},
        {"grate", {286, 644, 99, 128}, G::Wall},
        {"pillar_block", {1226, 22, 80, 157}, G::Pillar},
        {"pillar_banner", {1048, 203, 67, 176}, G::Pillar},
        {"pillar_banner_b", {1435, 202, 69, 183}, G::Pillar},
        {"pillar_banner_c", {1335, 26, 62, 151}, G::Pillar},
        {"pillar_torch", {1142, 202, 67, 177}, G::Pillar},
        {"pillar_torch_b", {1244, 202, 68, 177}, G::Pillar},
        {"pillar", {824, 284, 62, 149}, G::Pillar},
        {"pillar_short", {908, 390, 55, 140}, G::Pillar},
        {"pillar_short_torch", {985, 393, 67, 137}, G::Pillar},
        {"pillar_broken", {793, 544, 78, 154}, G::Pillar},
        {"pillar_thin", {25, 646, 41, 137}, G::Pillar},
        {"pillar_lever", {81, 660, 63, 139}, G::Pillar},
        {"column_broken", {527, 622, 61, 113}, G::Pillar},
        {"gargoyle", {694, 726, 126, 148}, G::Statue},
        {"knight", {827, 712, 84, 165}, G::Statue},
        {"torch", {940, 719, 35, 104}, G::Light},
        {"torch_b", {1446, 825, 37, 119}, G::Light},
        {"candelabra", {1092, 708, 63, 134}, G::Light},
        {"candelabra_small", {770, 901, 50, 102}, G::Light},
        {"castle_barrel", {17, 800, 69, 84}, G::Clutter},
        {"crate_big", {18, 904, 65, 83}, G::Clutter},
        {"crate_small", {266, 795, 52, 64}, G::Clutter},
        {"crate_tall", {94, 900, 57, 75}, G::Clutter},
        {"sack", {149, 801, 47, 58}, G::Clutter},
        {"sack_b", {324, 788, 49, 63}, G::Clutter},
        {"pot", {203, 787, 49, 62}, G::Clutter},
        {"pot_b", {629, 746, 50, 68}, G::Clutter},
        {"bucket", {576, 815, 52, 55}, G::Clutter},
        {"table", {164, 870, 61, 59}, G::Clutter},
        {"bench", {166, 942, 137, 61}, G::Clutter},
        {"bookshelf", {311, 867, 117, 126}, G::Clutter},
        {"rubble", {886, 928, 89, 70}, G::Rubble},
        {"rubble_b", {990, 927, 102, 69}, G::Rubble},
        {"rubble_c", {522, 746, 75, 56}, G::Rubble},
    };
    return table;
}

// Null for an unknown kind, which the size, collision and radius functions turn into zeros.
const CastleKind* castle_kind(std::string_view kind) {
    for (const CastleKind& row : CASTLE_KINDS()) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

// Names must match rows of CASTLE_KINDS, since wall_row relies on real widths.
const Kinds& CASTLE_TOP_WALLS() {
    static const Kinds kinds{"wall_plain",          "wall_2torch",       "wall_torch",  "wall_torch_b",
                             "wall_banner",         "wall_banner_torch", "wall_recess", "wall_banner_torches",
                             "wall_banner_torch_b", "wall_chains",       "door",        "grate"};
    return kinds;
}

// wall_broken is listed twice to double its chance. After one is placed, wall_row rules out both
// entries for the next piece.
const Kinds& CASTLE_BOTTOM_WALLS() {
    static const Kinds kinds{"wall_plain", "wall_broken", "wall_ramp", "wall_doorway", "wall_broken", "wall_chains"};
    return kinds;
}

const Kinds& CASTLE_SIDE_PILLARS() {
    static const Kinds kinds{"pillar",       "pillar_block",    "pillar_short",  "pillar_broken",     "pillar_thin",
                             "pillar_lever", "pillar_banner_c", "column_broken", "pillar_short_torch"};
    return kinds;
}

const Kinds& CASTLE_HALL_PILLARS() {
    static const Kinds kinds{"pillar_banner",  "pillar_banner_b", "pillar_torch",
                             "pillar_torch_b", "pillar_banner_c", "pillar"};
    return kinds;
}

// Used for rooms and halls; scatter takes its lights from CASTLE_KINDS instead.
const Kinds& CASTLE_LIGHTS() {
    static const Kinds kinds{"torch", "torch_b", "candelabra", "candelabra_small"};
    return kinds;
}

const Kinds& CASTLE_ROOM_CLUTTER() {
    static const Kinds kinds{"castle_barrel", "crate_big", "crate_small", "crate_tall", "sack",
                             "sack_b",        "pot",       "pot_b",       "bucket",     "table"};
    return kinds;
}

// Furnished in this order from one generator, so reordering or resizing a room changes the ones
// after it.
const std::vector<Rect2>& CASTLE_ROOMS() {
    static const std::vector<Rect2> rooms{{120, 110, 360, 330},  {-540, -500, 400, 380}, {690, -500, 290, 390},
                                          {-560, 650, 420, 300}, {690, 650, 300, 300},   {110, -520, 380, 330}};
    return rooms;
}

// Rounded to whole units: the 162 by 141 of wall_plain becomes 123 by 107.
Vector2 castle_size(std::string_view kind) {
    const CastleKind* row = castle_kind(kind);
    if (row == nullptr) return {};
    return {std::round(static_cast<float>(row->sheet.size.x) * CASTLE_ART_SCALE),
            std::round(static_cast<float>(row->sheet.size.y) * CASTLE_ART_SCALE)};
}

// A shallow box, far lower than the art: wall_plain gets 111 by 24, and pillar, 47 wide, gets 37
// by 20.
Vector2 castle_collision(std::string_view kind) {
    const CastleKind* row = castle_kind(kind);
    if (row == nullptr) return {};
    const float w = castle_size(kind).x;
    switch (row->group) {
        case CastleGroup::Wall: return {w - 12.0F, 24.0F};
        case CastleGroup::Pillar: return {std::round(w * 0.78F), 20.0F};
        case CastleGroup::Statue: return {std::round(w * 0.62F), 24.0F};
        case CastleGroup::Light: return {18.0F, 12.0F};
        case CastleGroup::Rubble: return {std::round(w * 0.72F), 20.0F};
        case CastleGroup::Clutter: return {std::round(w * 0.78F), 18.0F};
    }
    return {};
}

// Used for spacing only. Walls count half their width (61.5 for wall_plain), while pillars,
// statues and lights have a fixed radius whatever their art.
float castle_radius(std::string_view kind) {
    const CastleKind* row = castle_kind(kind);
    if (row == nullptr) return 0.0F;
    const float w = castle_size(kind).x;
    switch (row->group) {
        case CastleGroup::Wall: return w * 0.5F;
        case CastleGroup::Pillar: return 26.0F;
        case CastleGroup::Statue: return 42.0F;
        case CastleGroup::Light: return 18.0F;
        case CastleGroup::Clutter:
        case CastleGroup::Rubble: return w * 0.42F;
    }
    return 0.0F;
}

// The point is wrapped first, so callers may pass coordinates beyond the map edge. A margin of 30
// widens a room spanning 120 to 480 to 90 to 510.
bool castle_room_contains(Vector2 layout_point, float margin) {
    const Vector2 p{outdoor_scenery::_wrap(layout_point.x), outdoor_scenery::_wrap(layout_point.y)};
    return std::any_of(CASTLE_ROOMS().begin(), CASTLE_ROOMS().end(),
                       [&](const Rect2& room) { return room.grow(margin).has_point(p); });
}

// The order is part of the result: fixed structure first, then pieces that must find room around
// it. The same seed gives the same plan.
std::vector<maps::StagePropDefinition> castle_props(int64_t seed) {
    Plan plan(seed);
    for (const Rect2& room : CASTLE_ROOMS()) furnish_room(plan, room);
    // Statues are placed untested, before the halls and the scatter, so that those keep clear of
    // them.
    plan.add("gargoyle", {-172.0F, -330.0F});
    plan.add("knight", {172.0F, -330.0F});
    plan.add("knight", {-172.0F, 330.0F});
    plan.add("gargoyle", {172.0F, 330.0F});
    line_halls(plan);
    scatter(plan, CastleGroup::Rubble, 18);
    scatter(plan, CastleGroup::Clutter, 44);
    scatter(plan, CastleGroup::Light, 8);
    return plan.take();
}

}  // namespace castle_room_planner
