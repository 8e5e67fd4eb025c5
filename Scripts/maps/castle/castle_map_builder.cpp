/*
 * Turns a seed into a finished castle map record: painted terrain, sorted props, ground decals,
 * wall blockers and the points for spawn, chest, gate and trapdoor. The coast tile and carpet fill
 * must be ready before painting, so build calls start_from_kept when they are not. Plan cells
 * become padded cells by adding PADDING and castle cells by adding ROWS_ABOVE as well; pieces are
 * then placed in pixels at 32 per cell. The floor set made on the way feeds the painting and the
 * wall blockers, and walkable later tests positions against the copy in the record.
 */
#include "Scripts/maps/castle/castle_map_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/outdoor/kept_builder.h"
#include "Scripts/maps/outdoor/map_image_loader.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace maps {

using engine::Vector2;
using engine::Vector2i;

namespace {

// The trapdoor entries are read with at(), which throws if the key is gone; the others are looked
// up softly by _art_path.
const std::map<std::string, std::string>& extra_art() {
    static const std::map<std::string, std::string> table{
        {"box_broken", "stages/processed/2_box_broken.png"},
        {"throne", "new map tileset/throne_room/throne.png"},
        {"trapdoor_closed", "new map tileset/throne_room/trapdoor_closed.png"},
        {"trapdoor_open", "new map tileset/throne_room/trapdoor_open.png"},
        {"barrel_broken", "new map tileset/details/barrel_broken.png"},
        {"pebble_0", "new map tileset/details/pebble_0.png"},
        {"pebble_1", "new map tileset/details/pebble_1.png"},
        {"pebble_2", "new map tileset/details/pebble_2.png"},
    };
    return table;
}

// Heights are in pixels before WORLD_SCALE and replace PROP_SCALE for these kinds; the width
// follows the art's proportions.
const std::map<std::string, float>& prop_height() {
    static const std::map<std::string, float> table{
        {"box_broken", 30},     {"barrel_broken", 28}, {"throne", 56},         {"bookshelf_collapsed", 34},
        {"armour_fallen", 20},  {"urn_cracked", 26},   {"chair_broken", 28},   {"throne_broken", 34},
        {"weapon_rack", 32},    {"chandelier_fallen", 30}, {"rope_coil", 18},  {"shield_broken", 22},
    };
    return table;
}

Cell floor_cell(Vector2 v) {
    const Vector2 f = v.floor();
    return {static_cast<int>(f.x), static_cast<int>(f.y)};
}

// Whole numbers land on a cell's top left corner, so callers add 0.5 to reach a centre.
Vector2 to_canvas(Vector2 castle_cells) {
    return CastleMapBuilder::CASTLE_ORIGIN.to_vector2() + castle_cells * static_cast<float>(CastleMapBuilder::DISPLAY_TILE);
}

// A padded cell is land when all four of its corner vertices are.
bool full_land(const CellSet& land, Cell padded) {
    return land.contains(padded) && land.contains(padded + Cell{1, 0}) && land.contains(padded + Cell{1, 1}) &&
           land.contains(padded + Cell{0, 1});
}

std::shared_ptr<engine::Image> square_atlas(const char* path) {
    std::shared_ptr<engine::Image> atlas = map_image_loader::load_image(path);
    if (!atlas || atlas->is_empty() || atlas->width() != atlas->height()) {
        engine::log_error(std::string("Could not load square atlas: ") + path);
        return nullptr;
    }
    if (atlas->format() != engine::Image::Format::RGBA8) {
        // Converts a copy, so the image handed out by the loader keeps its format for other
        // holders.
        atlas = atlas->duplicate();
        atlas->convert(engine::Image::Format::RGBA8);
    }
    return atlas;
}

}  // namespace

// The first match wins: the clutter folder, then extra_art, then the stage catalog. A file added
// to the clutter folder therefore replaces an extra_art entry of the same kind.
std::string CastleMapBuilder::_art_path(const std::string& kind) const {
    const std::string clutter = std::string(RUINED_CLUTTER_DIR) + kind + ".png";
    if (engine::resource_exists(clutter)) return clutter;
    const auto extra = extra_art().find(kind);
    if (extra != extra_art().end()) return extra->second;
    return stage_map_catalog::prop_path(1, kind);
}

// A size that cannot be read is remembered as zero too, so it is not tried again, and callers skip
// such a piece.
Vector2i CastleMapBuilder::_image_size(const std::string& path) {
    const auto known = _image_sizes.find(path);
    if (known != _image_sizes.end()) return known->second;
    // The header tells the size: a build places dozens of props and decodes none of them.
    const Vector2i size = map_image_loader::image_size(path).value_or(Vector2i{});
    _image_sizes.emplace(path, size);
    return size;
}

void CastleMapBuilder::_add_prop(std::vector<MapPiece>& props, const CellSet& carpet, const std::string& kind, Vector2 foot,
                                 bool flip, float prop_scale, bool allow_carpet, Vector2 collision_ratio) {
    // The foot is in island pixels with the padding included, while carpet holds plan cells, hence
    // the subtraction.
    if (!allow_carpet && carpet.contains(floor_cell(foot / 32.0F) - PADDING)) return;
    const std::string path = _art_path(kind);
    const Vector2i art = _image_size(path);
    // Besides skipping missing art, this protects the division by art.y below.
    if (art == Vector2i{}) return;
    Vector2 size = art.to_vector2() * (PROP_SCALE * prop_scale);
    const auto fixed = prop_height().find(kind);
    // For a throne image of 100x200, the height 56 gives a factor of 0.28 and a size of 28x56
    // before the piece's own scale and WORLD_SCALE.
    if (fixed != prop_height().end()) size = art.to_vector2() * (fixed->second / static_cast<float>(art.y) * prop_scale);
    size = size * WORLD_SCALE;
    MapPiece piece;
    piece.kind = kind;
    piece.texture = path;
    piece.pixel = foot + ISLAND_ORIGIN_PX.to_vector2();
    piece.size = size;
    // The 18 pixel minimum applies to the depth after scaling, so flat pieces still have a body to
    // bump into.
    piece.collision = Vector2(size.x * collision_ratio.x, std::max(size.y * collision_ratio.y, 18.0F));
    piece.flip = flip;
    props.push_back(std::move(piece));
}

bool CastleMapBuilder::load_assets() {
    const std::shared_ptr<engine::Image> coast = square_atlas(COAST_ATLAS);
    const std::shared_ptr<engine::Image> carpet_atlas = square_atlas(CARPET_ATLAS);
    // Both atlases are checked before either field is set. build tests only _coast_tile, so the
    // two must be filled together.
    if (!coast || !carpet_atlas) return false;
    _coast_tile = _floor_tile(*coast);
    _carpet_fill = _carpet_fill_from_atlas(*carpet_atlas);
    return true;
}

std::optional<StageMapRecord> CastleMapBuilder::build(int64_t seed_value) {
    if (!_coast_tile && !start_from_kept(*this)) return std::nullopt;

    CastleSeasideLayout planner;
    const CastleHallLayout layout = planner.build(seed_value);
    const Cell to_castle{0, ROWS_ABOVE};

    CellSet floor;
    for (int y = 0; y < GRID.y + 2 * PADDING.y; ++y) {
        for (int x = 0; x < GRID.x + 2 * PADDING.x; ++x) {
            if (full_land(layout.land, {x, y})) floor.insert(Cell{x, y} + to_castle);
        }
    }

    // The gate: the highest row of the north wall that the silhouette reaches near the hallway.
    Cell gate = floor_cell(layout.gate.center) + PADDING;
    while (gate.y > 0 && full_land(layout.land, gate + Cell{0, -1})) --gate.y;
    int gate_row = gate.y;
    for (int column = gate.x - GATE_FRONT_HALF; column <= gate.x + GATE_FRONT_HALF; ++column) {
        // Searches each column near the gate from above for its first land row and keeps the
        // highest: tops at rows 4, 3 and 5 put the gate at row 3.
        for (int row = -2; row < gate.y; ++row) {
            if (full_land(layout.land, {column, row})) {
                gate_row = std::min(gate_row, row);
                break;
            }
        }
    }
    gate.y = gate_row;
    const Cell gate_cell = gate + to_castle;
    // The gate may have moved to a row where its own column has no land, so its cell is made floor
    // explicitly.
    floor.insert(gate_cell);
    std::vector<Cell> hall;
    // Rows here are padded rows, hence the subtraction of ROWS_ABOVE, and to_castle adds it back.
    // The first ALCOVE_ROWS rows use the alcove's width.
    for (int row = HALL_TOP_ROW - ROWS_ABOVE; row < gate.y; ++row) {
        const int half = row - (HALL_TOP_ROW - ROWS_ABOVE) < ALCOVE_ROWS ? ALCOVE_WIDTH / 2 : HALL_WIDTH / 2;
        for (int column = gate.x - half; column <= gate.x + half; ++column) hall.push_back(Cell{column, row} + to_castle);
    }
    for (const Cell cell : hall) floor.insert(cell);
    // Fills the ground before the gate down to where every column meets land, so no gap stays
    // under an uneven shore. With the gate at row 10 and first floor at rows 12 and 14, bottom is
    // 15 and rows 10 to 15 are filled.
    int bottom = gate_cell.y + 2;
    for (int column = gate_cell.x - GATE_FRONT_HALF; column <= gate_cell.x + GATE_FRONT_HALF; ++column) {
        for (int row = gate_cell.y; row <= 45; ++row) {
            if (floor.contains({column, row})) {
                bottom = std::max(bottom, row + 1);
                break;
            }
        }
    }
    for (int column = gate_cell.x - GATE_FRONT_HALF; column <= gate_cell.x + GATE_FRONT_HALF; ++column) {
        for (int row = gate_cell.y; row <= bottom; ++row) floor.insert({column, row});
    }

    // Carpet: the plan's, a link from the wall gate down to the hallway, and the throne hall's centre line.
    CellSet extended;
    for (const Cell cell : layout.roads) extended.insert(cell);
    // Stops at the first planned road cell; the bound on y ends the loop if this column has none.
    for (Cell cell = gate - PADDING; !layout.roads.contains(cell) && cell.y < GRID.y; cell.y += 1) {
        extended.insert(cell);
    }
    CellSet painted_carpet;
    for (const Cell cell : extended) painted_carpet.insert(cell + PADDING + to_castle);
    for (const Cell cell : hall) {
        if (cell.x == gate_cell.x) painted_carpet.insert(cell);
    }

    const std::shared_ptr<engine::Image> castle = paint_castle(floor, painted_carpet, *_coast_tile, *_carpet_fill);
    const std::shared_ptr<engine::Image> terrain = compose_canvas(*castle);

    StageMapRecord record;
    record.kind = StageMapKind::Castle;
    for (const CastleDebris& entry : layout.debris) {
        const Cell cell{static_cast<int>(entry.cell.x), static_cast<int>(entry.cell.y)};
        // Litter was planned before the carpet link existed, so pieces lying on the added cells
        // are dropped.
        if (extended.contains(cell) && !layout.roads.contains(cell)) continue;
        const std::string path = _art_path(entry.kind);
        const Vector2i art = _image_size(path);
        if (art == Vector2i{}) continue;
        const Vector2 size = Vector2(static_cast<float>(art.x) * entry.height / static_cast<float>(art.y), entry.height) *
                             WORLD_SCALE;
        MapPiece decal;
        decal.kind = entry.kind;
        decal.texture = path;
        decal.pixel = (entry.cell + PADDING.to_vector2()) * 32.0F + ISLAND_ORIGIN_PX.to_vector2();
        decal.size = size;
        decal.flip = entry.flip;
        record.decals.push_back(std::move(decal));
    }

    std::vector<MapPiece>& props = record.props;
    for (const CastlePropEntry& piece : layout.props) {
        // The chest is not a prop here; its position is handed over separately in record.chest.
        if (piece.kind == "chest") continue;
        _add_prop(props, extended, piece.kind, (piece.cell + PADDING.to_vector2()) * 32.0F, piece.flip, piece.scale,
                  piece.allow_carpet);
    }
    // The throne hall's pieces are given in castle cells; _add_prop takes island pixels.
    const auto island = [&](Vector2 castle_cells) { return (castle_cells - to_castle.to_vector2()) * 32.0F; };
    const float c = static_cast<float>(gate.x) + 0.5F;
    const auto t = static_cast<float>(HALL_TOP_ROW);
    _add_prop(props, extended, "throne", island({c, t + 1.85F}), false, 1.0F, true, {0.8F, 0.3F});
    _add_prop(props, extended, "torch_b", island({c - 1.35F, t + 1.7F}), false, 1.0F, true);
    _add_prop(props, extended, "torch_b", island({c + 1.35F, t + 1.7F}), true, 1.0F, true);
    // The hall borrows the kind and scale of the first planned pillar so that both areas match;
    // without one it gets no pillars.
    const auto pillar = std::find_if(layout.props.begin(), layout.props.end(),
                                     [](const CastlePropEntry& p) { return p.kind.starts_with("pillar"); });
    if (pillar != layout.props.end()) {
        // Pairs stand every three rows and end short of the gate: with the gate at row 22, r takes
        // 11, 14 and 17.
        for (int r = 11; r < gate_cell.y - 4; r += 3) {
            const auto row = static_cast<float>(r + 1);
            _add_prop(props, extended, pillar->kind, island({static_cast<float>(gate.x - 1) + 0.5F, row}), false,
                      pillar->scale, true);
            _add_prop(props, extended, pillar->kind, island({static_cast<float>(gate.x + 1) + 0.5F, row}), true,
                      pillar->scale, true);
        }
    }
    // Orders props from top to bottom by foot, and stability keeps pieces on the same line in the
    // order they were added.
    std::stable_sort(props.begin(), props.end(), [](const MapPiece& a, const MapPiece& b) { return a.pixel.y < b.pixel.y; });

    // Dividing by each image's own frame width brings both states to the same TRAPDOOR_WIDTH, so
    // the trapdoor does not change size when it opens.
    const auto trapdoor_state = [&](MapPiece& state, const char* art, float frame) {
        state.texture = extra_art().at(art);
        state.size = _image_size(state.texture).to_vector2() * (TRAPDOOR_WIDTH / frame) * WORLD_SCALE;
    };
    trapdoor_state(record.trapdoor.closed, "trapdoor_closed", TRAPDOOR_FRAME_CLOSED);
    trapdoor_state(record.trapdoor.open, "trapdoor_open", TRAPDOOR_FRAME_OPEN);

    const Cell above_gate = gate_cell + Cell{0, -1};
    record.gate_block = MapBlocker{"castle_gate", to_canvas(above_gate.to_vector2() + Vector2(0.5F, 0.5F)),
                                   Vector2(HALL_WIDTH * 32.0F, 32.0F) * WORLD_SCALE};

    // A wall is a cell without floor that touches floor on any side or corner; including corners
    // keeps diagonal gaps closed.
    const auto wall = [&](Cell cell) {
        if (floor.contains(cell)) return false;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (floor.contains(cell + Cell{dx, dy})) return true;
            }
        }
        return false;
    };
    for (int y = -1; y <= 46; ++y) {
        int start = 0;
        bool in_run = false;
        // Merges neighbouring wall cells of a row into one blocker. Column 41 never counts as
        // wall, which closes a run reaching column 40. A run from 3 to 6 gives n = 4, centre 5 and
        // a width of 128 before scaling.
        for (int x = -1; x <= 41; ++x) {
            const bool is_wall = x < 41 && wall({x, y});
            if (is_wall && !in_run) {
                start = x;
                in_run = true;
            } else if (!is_wall && in_run) {
                const int n = x - start;
                record.blockers.push_back(
                    {"wall", to_canvas({static_cast<float>(start) + static_cast<float>(n) / 2.0F, static_cast<float>(y) + 0.5F}),
                     Vector2(static_cast<float>(n) * 32.0F, 32.0F) * WORLD_SCALE});
                in_run = false;
            }
        }
    }

    record.seed = seed_value;
    record.terrain = terrain;
    record.world_scale = WORLD_SCALE;
    record.chest = (layout.clearing + PADDING).to_vector2() * 32.0F + Vector2(16.0F, 16.0F) + ISLAND_ORIGIN_PX.to_vector2();
    record.spawn = (layout.entrance + PADDING).to_vector2() * 32.0F + Vector2(16.0F, 16.0F) + ISLAND_ORIGIN_PX.to_vector2();
    // Stays in island pixels: unlike chest and spawn, ISLAND_ORIGIN_PX is not added.
    record.gate_base = Vector2((static_cast<float>(gate.x) + 0.5F) * 32.0F,
                               static_cast<float>(gate.y) * 32.0F + 4.0F + GATE_FORWARD);
    record.trapdoor_foot = to_canvas({c, t + 3.35F});
    record.floor = floor;
    record.castle_origin = CASTLE_ORIGIN;
    record.gate_cell = gate_cell;
    return record;
}

// Takes a scaled offset from canvas point (1024, 1024) and requires floor under it and under four
// points a margin away along the axes. The margin is in the same scaled units, and diagonals are
// not tested.
bool CastleMapBuilder::walkable(const StageMapRecord& record, Vector2 offset, float margin) {
    const Vector2 origin = record.castle_origin.to_vector2();
    for (const Vector2 point : {offset, offset + Vector2(margin, 0.0F), offset - Vector2(margin, 0.0F),
                                offset + Vector2(0.0F, margin), offset - Vector2(0.0F, margin)}) {
        const Vector2 canvas = point / WORLD_SCALE + Vector2(1024.0F, 1024.0F);
        if (!record.floor.contains(floor_cell((canvas - origin) / 32.0F))) return false;
    }
    return true;
}

}  // namespace maps
