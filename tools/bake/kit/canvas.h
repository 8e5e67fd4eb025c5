#pragma once
// What the bakers of scenery pieces draw on: a clear picture in art pixels, flat rectangles and lit blocks given by
// corner and size, as the pieces are laid out.

#include <memory>

#include "engine/render/image.h"
#include "tools/bake/kit/palette.h"

namespace bake {

using Art = std::shared_ptr<engine::Image>;

// A clear RGBA picture.
Art canvas(int width, int height);
// A rectangle of one colour.
void rect(engine::Image& art, int x, int y, int width, int height, const engine::Color& colour);
// A block lit from the upper left: the ramp's middle step, light top and left edges, dark right and bottom edges.
void block(engine::Image& art, int x, int y, int width, int height, const Ramp& ramp);

}  // namespace bake
