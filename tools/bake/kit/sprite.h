#pragma once
// Random symmetric sprites for creatures and items: a silhouette mirrored left to right, shaded from the upper left
// along a three-step ramp and outlined.

#include <memory>

#include "engine/core/geometry.h"
#include "engine/core/rng.h"
#include "engine/render/image.h"
#include "tools/bake/kit/palette.h"

namespace bake {

struct SpriteStyle {
    engine::Color body;
    engine::Color shade;      // edges turned from the light, and markings
    engine::Color highlight;  // edges facing the upper left
    engine::Color outline = OUTLINE;
};

struct SpriteShape {
    int width = 12;   // art pixels, outline excluded; an odd width has a centre column of its own
    int height = 12;
    float fill = 0.5F;       // the chance that a cell between the solid core and the rim is body
    float markings = 0.12F;  // the chance that a body cell of the inside carries the shade colour
    SpriteStyle style;
};

// Draws the cells of the left half (and centre column) in rows from the top, then the markings the same way, so the
// sprite depends only on its SpriteShape and the generator's state. The picture is the art with one pixel of outline
// around it, (width + 2) × (height + 2); the body is one piece, joined to its core.
std::shared_ptr<engine::Image> make_symmetric_sprite(const SpriteShape& shape, engine::Rng& rng);

}  // namespace bake
