#pragma once
// What enemies and boss spawning ask of the stage props node (the hero's `_map_props`): a walking route on the
// castle map's grid and a free point for a newcomer. The props node implements it; a props node without it, or
// none, means no route and no interior point.

#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/rng.h"

class StageQueries {
public:
    // World points along free grid cells from `from` to `to`, turning points only; empty without a grid or path.
    virtual std::vector<engine::Vector2> navigation_path(engine::Vector2 from, engine::Vector2 to) = 0;
    // A walkable point clear of scenery between 0.7 and 1 times `distance` from `around`; non-finite when none.
    virtual engine::Vector2 interior_position(engine::Vector2 around, double distance, engine::Rng& rng) = 0;

protected:
    StageQueries() = default;
    StageQueries(const StageQueries&) = default;
    StageQueries& operator=(const StageQueries&) = default;
    ~StageQueries() = default;
};
