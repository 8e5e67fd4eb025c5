#pragma once
// The stage map record: the whole map a builder made of one seed, read by the run, its props layer and its exit.
// Points are canvas pixels (the 2048 × 2048 canvas, its centre on the stage origin) and sizes world pixels. A field
// a kind of map does not have keeps its default.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/maps/outdoor/cell_set.h"
#include "engine/core/geometry.h"
#include "engine/render/image.h"

namespace maps {

enum class StageMapKind { Grounds, Castle, Sewer, Snow, Desert, Cavern };

// The kinds left through an outdoor gate (a dock, a portal or a tunnel).
inline bool has_outdoor_exit(StageMapKind kind) {
    return kind == StageMapKind::Snow || kind == StageMapKind::Desert || kind == StageMapKind::Cavern;
}

inline constexpr engine::Vector2 NO_POINT{std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::infinity()};

// A picture on the map: scenery (with collision), a ground decal, a background rock or a piece of the exit.
struct MapPiece {
    std::string kind;
    std::string texture;                   // a packaged picture, drawn when `image` is null
    std::shared_ptr<engine::Image> image;  // a picture the builder holds itself
    std::string art_variant;               // the drawn variant of the kind's art
    engine::Vector2 pixel;                 // the foot
    engine::Vector2 size;
    engine::Vector2 collision;
    engine::Vector2 collision_offset;
    bool exact_collision = false;  // else the props layer pads it
    bool foot_aligned = false;     // else the picture sinks a little below its foot
    bool flip = false;
    bool outline = true;
    bool treasure_grove = false;                        // one of the ring around the treasure
    std::optional<std::vector<engine::Vector2>> glows;  // fractions of the picture; else the kind's own
};

// An exit picture that changes when the exit opens.
struct ExitArt {
    MapPiece closed;
    MapPiece open;
};

// A hidden collider.
struct MapBlocker {
    std::string kind;
    engine::Vector2 pixel;  // the centre
    engine::Vector2 size;
};

// A group of scattered woodland the Castle grounds pulled together.
struct MapCluster {
    engine::Vector2 center;
    int count = 0;
    int trees = 0;
};

// A bridge of the sewer: from `start` on the near bank along `dir` over `length` water cells, three lanes wide.
struct SewerBridge {
    Cell start;
    Cell dir;
    int length = 0;
    int a = 0;
    int b = 0;
    double roll = 0.0;
    bool plank = false;
};

// The sewer's ground on foot: 8-pixel cells of its map picture.
struct SewerTraversal {
    engine::Vector2i size;
    std::vector<uint8_t> cells;
    bool contains(Cell cell) const {
        return cell.x >= 0 && cell.y >= 0 && cell.x < size.x && cell.y < size.y &&
               cells[static_cast<size_t>(cell.y) * static_cast<size_t>(size.x) + static_cast<size_t>(cell.x)] != 0;
    }
    size_t count() const { return static_cast<size_t>(std::count(cells.begin(), cells.end(), uint8_t{1})); }
};

struct StageMapRecord {
    StageMapKind kind = StageMapKind::Grounds;
    int64_t seed = 0;
    float world_scale = 2.5F;
    std::shared_ptr<engine::Image> terrain;
    std::shared_ptr<engine::Image> water_mask;  // red: sea, green: ponds
    std::shared_ptr<engine::Image> ice_mask;    // the snow's sliding ice
    engine::Vector2 spawn;
    engine::Vector2 chest;
    engine::Vector2 gate_base = NO_POINT;  // in island pixels
    std::vector<MapPiece> props;
    std::vector<MapPiece> decals;
    std::vector<MapBlocker> blockers;

    // The islands: open land vertices and pond cells of the layout grid.
    CellSet land;
    CellSet water;
    int pond_count = 0;
    int lilypad_count = 0;
    int shadow_count = 0;
    std::vector<MapCluster> clusters;

    // The throne halls: floor cells of the castle picture at `castle_origin`, the gate's cell and blocker, the
    // trapdoor.
    CellSet floor;
    engine::Vector2i castle_origin{384, 0};
    Cell gate_cell;
    std::optional<MapBlocker> gate_block;
    ExitArt trapdoor;
    engine::Vector2 trapdoor_foot = NO_POINT;

    // A tunnel: the sewer's (foot, mouth and entry) and the cavern's (foot, entry and the shore of its bridge).
    ExitArt tunnel;
    engine::Vector2 tunnel_foot = NO_POINT;
    engine::Vector2 tunnel_mouth = NO_POINT;
    engine::Vector2 tunnel_entry = NO_POINT;
    engine::Vector2 bridge_shore;
    std::vector<MapPiece> rockfall;
    std::vector<MapPiece> cavern_wall;
    std::vector<MapPiece> water_rocks;

    // The sewer: its flow field, the ground on foot in `traversal` cells of `floor_cell` pixels of the map picture
    // at `map_origin`, its bridges and the tunnel's sill.
    std::shared_ptr<engine::Image> water_flow;
    SewerTraversal traversal;
    int floor_cell = 8;
    engine::Vector2i map_origin{384, 512};
    std::vector<SewerBridge> bridges;
    int floor_detail_count = 0;
    engine::Vector2 tunnel_sill = NO_POINT;

    // The snow's portal and the desert's dock.
    ExitArt portal;
    engine::Vector2 portal_foot;
    engine::Vector2 portal_entry;
    engine::Vector2 causeway_start;
    ExitArt dock_gate;
    engine::Vector2 dock_gate_foot;
    engine::Vector2 ship_board;
    std::optional<MapPiece> ship;
    std::optional<MapPiece> gangplank;

    // Every outdoor exit: lights that change with it and landmarks beside it.
    std::vector<ExitArt> exit_lights;
    std::vector<MapPiece> landmarks;
};

// The kind of a run's map; a run without a built one plays the fixed landscape, which has no exit of its own kind.
inline StageMapKind kind_of(const std::optional<StageMapRecord>& record) {
    return record ? record->kind : StageMapKind::Grounds;
}

}  // namespace maps
