#pragma once
// Pieces of the stage map art shared by the map bakers: the meadow and the dirt road, the shore and water
// materials, and rounded shaded bodies for bushes, rocks and pads. Every ground pattern repeats every 32 art pixels
// so that tiles and floors join without seams.

#include <initializer_list>
#include <memory>

#include "engine/render/image.h"
#include "tools/bake/kit/palette.h"

namespace bake {

// One art pixel of the meadow / of the dirt road at (x, y); the dirt's red always exceeds its green and the
// meadow's never does, which is how the maps tell the two apart.
engine::Color meadow_texel(int x, int y);
engine::Color dirt_texel(int x, int y);
// The water materials: sand, shallow sea, open sea and pond water, each repeating every 128 pixels.
engine::Color sand_texel(int x, int y);
engine::Color shallow_texel(int x, int y);
engine::Color open_sea_texel(int x, int y);
engine::Color pond_texel(int x, int y);

struct Disc {
    int x;
    int y;
    int radius;
};
// The union of the discs, shaded along the ramp as one body lit from the upper left, laid onto the picture.
void paint_blob(engine::Image& image, std::initializer_list<Disc> discs, const Ramp& ramp);

}  // namespace bake
