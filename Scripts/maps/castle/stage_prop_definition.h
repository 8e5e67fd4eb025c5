#pragma once
// What the props layer raises a body from; the scenery planners answer lists of them, so they stay free of nodes.

#include "Scripts/maps/outdoor/stage_map_record.h"
#include "engine/core/geometry.h"

namespace maps {

// A body the layer adds: scenery drawn from the piece, or a hidden collider of its kind and collision.
struct StagePropDefinition {
    MapPiece piece;
    engine::Vector2 at;  // from the stage origin
    bool hidden = false;
    bool gate_part = false;  // goes when the exit opens
};

}  // namespace maps
