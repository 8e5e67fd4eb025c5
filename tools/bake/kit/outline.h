#pragma once
// The dark outline of characters and items, grown around their covered pixels.

#include "engine/core/geometry.h"
#include "engine/render/image.h"

namespace bake {

// Four: steps across edges only (a diamond of rounded corners); Eight: across corners too (a square).
enum class Neighbourhood { Four, Eight };

// Paints `colour` on every transparent pixel within `thickness` steps of a covered one (alpha above 0). Covered
// pixels stay as they are, so the picture needs a free margin of `thickness` for the outline to show on every side.
// An L8 image is all covered and has nothing to outline.
void add_outline(engine::Image& image, const engine::Color& colour, int thickness = 1,
                 Neighbourhood neighbourhood = Neighbourhood::Eight);

}  // namespace bake
