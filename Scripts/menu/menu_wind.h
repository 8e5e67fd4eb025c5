#pragma once
// The light motes drifting across the Play scenery, in the colours of its zone. They are laid out on the 390 × 844
// portrait canvas and repeat exactly with each loop of the zone's video.

#include <vector>

#include "engine/core/geometry.h"

namespace menu_wind {

struct Mote {
    engine::Rect2 rect;
    engine::Color color;  // alpha is the opacity
};

inline constexpr engine::Vector2 REFERENCE{390, 844};

// The motes of zone 0..4 (any other index counts from the end, -1 being the last zone) over an art area of `size`
// at `time` seconds: for each mote in turn the mote, then its streak and dust band (zone 3), then its trail.
std::vector<Mote> samples(int zone, engine::Vector2 size, double time);

}  // namespace menu_wind
