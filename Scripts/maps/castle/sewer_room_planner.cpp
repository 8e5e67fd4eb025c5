/*
 * Furnishes the sewer room in two layers. The outline, drawn from a fixed seed, runs along the
 * four edges; sewer_props starts from it, adds a hidden blocker for each pool, then uses the
 * caller's seed for clusters and last for clutter along the walls. Order matters: clutter is
 * tested against what is already in the plan, and each random draw shifts the ones after it.
 * Sizes, collisions and clearances come from one table of kinds. Props and clearances are in world
 * pixels, pools in layout pixels at half that scale, so code that mixes them must convert.
 */
#include "Scripts/maps/castle/sewer_room_planner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/maps/castle/stage_interior_layout.h"
#include "engine/core/rng.h"

namespace sewer_room_planner {

using engine::Rect2;
using engine::Vector2;
using Kinds = std::vector<std::string_view>;

namespace {

constexpr float LEFT = stage_interior_layout::SEWER_ROOM.position.x;
constexpr float TOP = stage_interior_layout::SEWER_ROOM.position.y;
constexpr float RIGHT = LEFT + stage_interior_layout::SEWER_ROOM.size.x;
constexpr float BOTTOM = TOP + stage_interior_layout::SEWER_ROOM.size.y;
// Upper limits, not promises: a cluster or piece that finds no clear spot in its attempts is left
// out.
constexpr int CLUSTERS = 13;
constexpr int WALL_CLUTTER = 16;

struct TopPiece {
    std::string_view kind;
    float centre;
    bool outfall;
};

std::string_view pick(engine::Rng& rng, const Kinds& kinds) {
    return kinds[static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(kinds.size()) - 1))];
}

// Redraws until the kind differs, so the list needs at least two different kinds or the loop would
// not end. How many draws it uses depends on the results.
std::string_view pick_other(engine::Rng& rng, const Kinds& kinds, std::string_view previous) {
    std::string_view kind = pick(rng, kinds);
    while (kind == previous) kind = pick(rng, kinds);
    return kind;
}

float uniform(engine::Rng& rng, float a, float b) { return static_cast<float>(rng.randf_range(a, b)); }

bool listed(const Kinds& kinds, std::string_view kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// At least two walls stand between outfalls, and none near the corners; the last piece narrows to fit.
std::vector<TopPiece> top_row() {
    // A fresh generator with a fixed seed on each call gives sewer_pools and sewer_perimeter the
    // same row, which keeps each pool lined up with its outfall.
    engine::Rng rng(SEWER_PERIMETER_SEED);
    std::vector<TopPiece> row;
    float x = LEFT - 6.0F;
    std::string_view previous;
    int since_outfall = 1;
    while (x < RIGHT - 30.0F) {
        const int64_t k = rng.randi_range(0, 1);
        // After an outfall the count is 0. Two walls raise it to 2, where k = 0 allows the next
        // outfall and k = 1 adds a third wall; at 3 either k passes. Within the corner limits the
        // gaps are thus two or three walls.
        const bool outfall = since_outfall >= 2 + k && LEFT + 120.0F < x && x < RIGHT - 220.0F;
        std::string_view kind = pick_other(rng, outfall ? SEWER_OUTFALLS() : SEWER_TOP_WALLS(), previous);
        // The step is shorter than the picture, so neighbours overlap: wall_lantern_narrow is 93
        // wide and advances 83.
        float width = sewer_size(kind).x - (outfall ? 4.0F : 10.0F);
        if (x + width > RIGHT + 12.0F) {
            // The replacement is not measured again. It stands in for a wall, since an outfall
            // starts more than 220 before the right edge and steps at most 110, and it switches to
            // the door when the narrow lantern came just before, to avoid a repeat.
            kind = previous == "wall_lantern_narrow" ? "door" : "wall_lantern_narrow";
            width = sewer_size(kind).x - 10.0F;
        }
        row.push_back({kind, std::round(x + width / 2.0F), outfall});
        x += width;
        previous = kind;
        since_outfall = outfall ? 0 : since_outfall + 1;
    }
    return row;
}

maps::StagePropDefinition piece_at(std::string_view kind, Vector2 at) {
    maps::StagePropDefinition definition;
    definition.piece.kind = std::string(kind);
    definition.piece.size = sewer_size(kind);
    definition.piece.collision = sewer_collision(kind);
    definition.at = at;
    return definition;
}

Rect2 world_rect(const Rect2& layout) { return {layout.position * 2.0F, layout.size * 2.0F}; }

// Only centres are compared. Template pieces sit at most about 165 from their centre, so with 360
// between centres the placement points of two clusters stay at least 30 apart; a template with
// wider offsets needs larger distances here. The first test keeps the area around the world point
// (0, 0) open.
bool cluster_clear(Vector2 p, const std::vector<Vector2>& centres) {
    if (p.length() < 470.0F) return false;
    if (std::any_of(centres.begin(), centres.end(), [p](Vector2 c) { return (p - c).length() < 360.0F; })) return false;
    const auto& treasure = stage_interior_layout::SEWER_TREASURE();
    return std::none_of(treasure.begin(), treasure.end(), [p](Vector2 t) { return (p - t).length() < 250.0F; });
}

// Walls are long: against them only the band along the wall counts, not a round clearance.
bool spot_clear(Vector2 p, float r, const std::vector<SewerPool>& pools,
                const std::vector<maps::StagePropDefinition>& placed) {
    if (p.length() < 300.0F) return false;
    for (const Vector2 t : stage_interior_layout::SEWER_TREASURE()) {
        if ((p - t).length() < 130.0F + r) return false;
    }
    for (const SewerPool& pool : pools) {
        // Pools are stored in layout pixels, so they are doubled before the test, then grown by
        // the piece's radius plus a margin of 16 pixels.
        if (world_rect(pool.rect).grow(r + 16.0F).has_point(p)) return false;
    }
    for (const maps::StagePropDefinition& other : placed) {
        if (other.hidden) continue;
        const std::string_view kind = other.piece.kind;
        const Vector2 d = p - other.at;
        if (listed(SEWER_TOP_WALLS(), kind) || listed(SEWER_OUTFALLS(), kind) || listed(SEWER_BOTTOM_WALLS(), kind)) {
            // For a keg with radius 23.85 beside wall_slime, 135 wide, this rejects offsets under
            // 81.35 across and 47.85 up or down. The test goes by kind, so a block_wall inside a
            // cluster counts as a wall too.
            if (std::abs(d.x) < sewer_size(kind).x / 2.0F + r - 10.0F && std::abs(d.y) < r + 24.0F) return false;
        } else if (d.length() < (r + sewer_radius(kind)) * 0.85F) {
            // The factor lets clearance circles overlap a little: a keg and a pillar need (23.85 +
            // 28) × 0.85, about 44 pixels, not 52.
            return false;
        }
    }
    return true;
}

Vector2 rounded(Vector2 p) { return {std::round(p.x), std::round(p.y)}; }

}  // namespace

const std::vector<SewerKind>& SEWER_KINDS() {
    using G = SewerGroup;
    // A name used in the lists or clusters below must have a row here. Without one its size is
    // zero, and a wall would then move its row back by 10 pixels instead of forward.
    static const std::vector<SewerKind> table{
        {"wall_slime", {26, 296, 177, 159}, G::Wall},
        {"wall_lantern_grate", {221, 296, 178, 160}, G::Wall},
        {"wall_lantern", {419, 296, 176, 152}, G::Wall},
        {"wall_lantern_narrow", {611, 296, 122, 152}, G::Wall},
        {"wall_chain", {27, 473, 152, 180}, G::Wall},
        {"wall_stairs", {198, 473, 243, 179}, G::Wall},
        {"wall_valve", {394, 673, 134, 117}, G::Wall},
        {"wall_ladder", {849, 561, 140, 162}, G::Wall},
        {"door", {173, 663, 92, 124}, G::Wall},
        {"door_bars", {281, 663, 92, 124}, G::Wall},
        {"block_wall", {1012, 23, 150, 109}, G::Low},
        {"block_wall_small", {1195, 32, 102, 96}, G::Low},
        {"wall_low_broken", {610, 564, 216, 100}, G::Low},
        {"railing_block", {464, 540, 129, 111}, G::Low},
        {"outfall_grate", {33, 42, 134, 190}, G::Outfall},
        {"outfall_open", {335, 50, 129, 179}, G::Outfall},
        {"outfall_arch", {528, 55, 132, 166}, G::Outfall},
        {"outfall_pipe", {881, 48, 101, 166}, G::Outfall},
        {"outfall_pipe_copper", {1030, 47, 102, 182}, G::Outfall},
        {"outfall_big", {1185, 41, 150, 182}, G::Outfall},
        {"spout", {1443, 184, 75, 170}, G::Pipe},
        {"pillar_block", {1329, 26, 64, 120}, G::Pillar},
        {"pillar_tall", {1424, 26, 62, 143}, G::Pillar},
        {"pillar_plain", {27, 666, 43, 131}, G::Pillar},
        {"pillar_ring", {551, 658, 53, 132}, G::Pillar},
        {"pillar_lever", {92, 678, 52, 124}, G::Pillar},
        {"column_brick", {913, 407, 62, 139}, G::Pillar},
        {"column_double", {762, 166, 59, 114}, G::Pillar},
        {"column_pipe", {1443, 369, 58, 121}, G::Pillar},
        {"pillar_valve", {1438, 837, 75, 145}, G::Pillar},
        {"lamp_post", {936, 741, 43, 147}, G::Light},
        {"keg", {20, 812, 70, 81}, G::Clutter},
        {"keg_small", {1017, 844, 50, 72}, G::Clutter},
        {"box", {113, 815, 59, 68}, G::Clutter},
        {"box_b", {186, 810, 55, 73}, G::Clutter},
        {"box_c", {256, 807, 54, 69}, G::Clutter},
        {"box_d", {483, 814, 51, 63}, G::Clutter},
        {"pot", {398, 806, 68, 74}, G::Clutter},
        {"sack", {547, 814, 62, 95}, G::Clutter},
        {"box_broken", {449, 891, 131, 120}, G::Clutter},
        {"planks", {30, 906, 99, 93}, G::Rubble},
        {"dirt_pile", {654, 826, 128, 84}, G::Rubble},
        {"stones", {445, 464, 55, 67}, G::Rubble},
        {"stones_b", {515, 470, 57, 56}, G::Rubble},
        {"stones_c", {619, 770, 76, 54}, G::Rubble},
        {"rubble", {1137, 929, 60, 70}, G::Rubble},
        {"rubble_b", {1214, 931, 68, 73}, G::Rubble},
        {"minecart", {1302, 791, 120, 208}, G::Cart},
    };
    return table;
}

const SewerKind* sewer_kind(std::string_view kind) {
    for (const SewerKind& row : SEWER_KINDS()) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

// Picks go by index, so adding, removing or reordering names changes the fixed outline, the pools
// included.
const Kinds& SEWER_TOP_WALLS() {
    static const Kinds kinds{"wall_slime", "wall_lantern_grate", "wall_lantern", "wall_lantern_narrow",
                             "wall_chain", "wall_stairs",        "wall_valve",   "wall_ladder",
                             "door",       "door_bars"};
    return kinds;
}

const Kinds& SEWER_OUTFALLS() {
    static const Kinds kinds{"outfall_grate", "outfall_open",        "outfall_arch",
                             "outfall_pipe",  "outfall_pipe_copper", "outfall_big"};
    return kinds;
}

const Kinds& SEWER_BOTTOM_WALLS() {
    static const Kinds kinds{"block_wall",    "block_wall_small", "wall_low_broken", "wall_valve",
                             "railing_block", "wall_slime",       "wall_chain"};
    return kinds;
}

const Kinds& SEWER_SIDE_PILLARS() {
    static const Kinds kinds{"pillar_block", "pillar_tall",   "pillar_plain", "pillar_ring",
                             "column_brick", "column_double", "column_pipe"};
    return kinds;
}

const Kinds& SEWER_WALL_CLUTTER() {
    static const Kinds kinds{"keg", "keg_small", "box",    "box_b",    "box_c",  "box_d",
                             "pot", "sack",      "stones", "stones_b", "rubble", "rubble_b"};
    return kinds;
}

// The first piece of each template sits on the centre; the others are offset from it, and
// sewer_props may negate the x offsets to mirror the group.
const std::vector<std::vector<ClusterPiece>>& SEWER_CLUSTERS() {
    static const std::vector<std::vector<ClusterPiece>> templates{
        {{"pillar_ring", {0, 0}}, {"stones", {-46, 12}}, {"rubble", {44, 18}}},
        {{"block_wall_small", {0, 0}}, {"pillar_block", {-60, 4}}, {"lamp_post", {56, 16}}},
        {{"railing_block", {0, 0}}, {"pillar_tall", {-72, 2}}, {"keg", {74, 16}}, {"box", {116, 26}}},
        {{"minecart", {0, 0}}, {"dirt_pile", {-96, 18}}, {"planks", {84, 26}}},
        {{"wall_low_broken", {0, 0}}, {"stones_b", {-108, 16}}, {"pillar_lever", {104, 2}}},
        {{"column_brick", {0, 0}}, {"box_b", {48, 18}}, {"sack", {-46, 22}}},
        {{"pillar_valve", {0, 0}}, {"box_broken", {84, 24}}, {"rubble_b", {-64, 22}}},
        {{"column_pipe", {0, 0}}, {"pot", {48, 16}}, {"stones_c", {-56, 20}}},
        {{"lamp_post", {0, 0}}, {"box_c", {40, 20}}, {"box_d", {-36, 26}}, {"keg_small", {8, 46}}},
        {{"column_double", {0, 0}}, {"block_wall", {84, 6}}, {"stones", {164, 18}}},
    };
    return templates;
}

Vector2 sewer_size(std::string_view kind) {
    const SewerKind* row = sewer_kind(kind);
    if (row == nullptr) return {};
    // Rounded to whole pixels per axis: keg, 70 by 81 on the sheet, becomes 53 by 62.
    return {std::round(static_cast<float>(row->sheet.size.x) * SEWER_ART_SCALE),
            std::round(static_cast<float>(row->sheet.size.y) * SEWER_ART_SCALE)};
}

Vector2 sewer_collision(std::string_view kind) {
    const SewerKind* row = sewer_kind(kind);
    if (row == nullptr) return {};
    const float w = sewer_size(kind).x;
    // For most groups the width follows the art while the depth is a fixed thin strip: a keg 53
    // wide gets 41 by 18.
    switch (row->group) {
        case SewerGroup::Wall:
        case SewerGroup::Outfall: return {w - 12.0F, 24.0F};
        case SewerGroup::Low: return {w - 14.0F, 24.0F};
        case SewerGroup::Pillar:
        case SewerGroup::Pipe: return {std::round(w * 0.78F), 20.0F};
        case SewerGroup::Light: return {18.0F, 12.0F};
        case SewerGroup::Cart: return {std::round(w * 0.8F), 30.0F};
        case SewerGroup::Rubble: return {std::round(w * 0.72F), 18.0F};
        case SewerGroup::Clutter: return {std::round(w * 0.78F), 18.0F};
    }
    return {};
}

float sewer_radius(std::string_view kind) {
    const SewerKind* row = sewer_kind(kind);
    if (row == nullptr) return 0.0F;
    const float w = sewer_size(kind).x;
    // This is the clearance spot_clear uses, separate from the collision size. Pillars, pipes and
    // lights have a fixed value whatever their art width; the other groups scale with it.
    switch (row->group) {
        case SewerGroup::Wall:
        case SewerGroup::Outfall:
        case SewerGroup::Low: return w * 0.5F;
        case SewerGroup::Pillar:
        case SewerGroup::Pipe: return 28.0F;
        case SewerGroup::Light: return 20.0F;
        case SewerGroup::Clutter:
        case SewerGroup::Rubble:
        case SewerGroup::Cart: return w * 0.45F;
    }
    return 0.0F;
}

std::vector<SewerPool> sewer_pools() {
    constexpr float left = LEFT / 2.0F;
    constexpr float top = TOP / 2.0F;
    constexpr float right = RIGHT / 2.0F;
    std::vector<SewerPool> pools;
    int outfalls = 0;
    for (const TopPiece& piece : top_row()) {
        if (!piece.outfall) continue;
        // Works from the outfall's width, halved to layout pixels: outfall_big is 114 wide, so
        // (114 - 4) / 2 + 6 gives a pool 61 wide and 59 high.
        const float pw = std::round((sewer_size(piece.kind).x - 4.0F) * 0.5F + 6.0F);
        const Rect2 rect{std::round(piece.centre * 0.5F - pw * 0.5F), top - 6.0F, pw, std::round(pw * 0.96F)};
        const engine::Rect2i art =
            outfalls % 2 == 0 ? engine::Rect2i{23, 279, 111, 112} : engine::Rect2i{156, 279, 116, 112};
        pools.push_back({art, rect, PoolKind::Outfall});
        ++outfalls;
    }
    for (const float y : {-250.0F, 230.0F}) {
        pools.push_back({{836, 250, 78, 163}, {left + 2.0F, y, 34.0F, 72.0F}, PoolKind::Side});
        pools.push_back({{943, 250, 70, 162}, {right - 34.0F, y + 40.0F, 32.0F, 72.0F}, PoolKind::Side});
    }
    return pools;
}

std::vector<maps::StagePropDefinition> sewer_perimeter() {
    std::vector<maps::StagePropDefinition> outline;
    for (const TopPiece& piece : top_row()) {
        outline.push_back(piece_at(piece.kind, {piece.centre, piece.outfall ? TOP + 34.0F : TOP}));
    }
    // Has its own seed, so changes to the draws for the bottom or sides leave the top row and its
    // pools alone. The bottom row draws first, so changing it can alter the side pillars.
    engine::Rng rng(SEWER_PERIMETER_SEED + 1);
    std::string_view previous;
    for (float x = LEFT - 30.0F; x < RIGHT + 20.0F;) {
        const std::string_view kind = pick_other(rng, SEWER_BOTTOM_WALLS(), previous);
        const Vector2 size = sewer_size(kind);
        // Taller pieces are placed lower in proportion to their height: block_wall, 83 high, lands
        // about 67 below BOTTOM.
        outline.push_back(piece_at(kind, rounded({x + (size.x - 10.0F) / 2.0F, BOTTOM - 12.0F + size.y * 0.95F})));
        x += size.x - 10.0F;
        previous = kind;
    }
    for (const float x : {LEFT - 22.0F, RIGHT + 22.0F}) {
        for (float y = TOP + 8.0F; y < BOTTOM + 60.0F; y += 64.0F) {
            outline.push_back(piece_at(pick(rng, SEWER_SIDE_PILLARS()), {x, y}));
        }
    }
    for (const SewerPool& pool : sewer_pools()) {
        if (pool.kind != PoolKind::Side) continue;
        // Doubled to world pixels: the left pool at y -250 gets its spout at x LEFT + 38, y -482.
        outline.push_back(piece_at("spout", {pool.rect.get_center().x * 2.0F, pool.rect.position.y * 2.0F + 18.0F}));
    }
    return outline;
}

std::vector<maps::StagePropDefinition> sewer_props(int64_t seed) {
    std::vector<maps::StagePropDefinition> plan = sewer_perimeter();
    const std::vector<SewerPool> pools = sewer_pools();
    for (const SewerPool& pool : pools) {
        maps::StagePropDefinition blocker;
        blocker.piece.kind = "slime_pool";
        // Covers the whole pool in world pixels. This kind has no row in the table, so a radius
        // lookup would give 0; spot_clear skips hidden entries before it gets that far and tests
        // the pool rectangles instead.
        blocker.piece.collision = pool.rect.size * 2.0F;
        blocker.at = pool.rect.get_center() * 2.0F;
        blocker.hidden = true;
        plan.push_back(std::move(blocker));
    }
    engine::Rng rng(seed);
    constexpr Rect2 inner{LEFT + 200.0F, TOP + 200.0F, RIGHT - LEFT - 400.0F, BOTTOM - TOP - 400.0F};
    std::vector<size_t> order(SEWER_CLUSTERS().size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    rng.shuffle(order);
    std::vector<Vector2> centres;
    for (int n = 0; n < CLUSTERS; ++n) {
        // The shuffled order is walked round: with 10 templates and 13 rounds each comes up once
        // and the first three a second time.
        const std::vector<ClusterPiece>& cluster = SEWER_CLUSTERS()[order[static_cast<size_t>(n) % order.size()]];
        // Drawn once per cluster, before the attempts, so all its pieces flip together.
        const bool mirrored = rng.randf() < 0.5;
        for (int attempt = 0; attempt < 80; ++attempt) {
            const float x = uniform(rng, inner.position.x, inner.position.x + inner.size.x);
            const Vector2 p = rounded({x, uniform(rng, inner.position.y, inner.position.y + inner.size.y)});
            if (!cluster_clear(p, centres)) continue;
            centres.push_back(p);
            for (const ClusterPiece& piece : cluster) {
                plan.push_back(
                    piece_at(piece.kind, p + Vector2{mirrored ? -piece.offset.x : piece.offset.x, piece.offset.y}));
            }
            break;
        }
    }
    for (int n = 0; n < WALL_CLUTTER; ++n) {
        const std::string_view kind = pick(rng, SEWER_WALL_CLUTTER());
        const float r = sewer_radius(kind);
        for (int attempt = 0; attempt < 60; ++attempt) {
            // Each attempt draws a new position and side for the same kind. The fraction a runs
            // along the chosen wall: 0.5 gives the middle for the top and bottom, and 20 pixels
            // below the middle for the sides.
            const auto a = static_cast<float>(rng.randf());
            const int64_t side = rng.randi_range(0, 3);
            const float x = LEFT + 70.0F + a * (RIGHT - LEFT - 140.0F);
            const float y = TOP + 90.0F + a * (BOTTOM - TOP - 140.0F);
            Vector2 p;
            if (side == 0) p = {x, TOP + uniform(rng, 44.0F, 70.0F)};
            if (side == 1) p = {x, BOTTOM - uniform(rng, 10.0F, 30.0F)};
            if (side == 2) p = {LEFT + uniform(rng, 40.0F, 60.0F), y};
            if (side == 3) p = {RIGHT - uniform(rng, 40.0F, 60.0F), y};
            p = rounded(p);
            // Passing the growing plan makes each piece keep clear of the perimeter, the clusters
            // and the clutter placed before it.
            if (!spot_clear(p, r, pools, plan)) continue;
            plan.push_back(piece_at(kind, p));
            break;
        }
    }
    return plan;
}

}  // namespace sewer_room_planner
