/*
 * Thin forwarding calls that pack corner and size into a rectangle, in that order, and hand it to
 * the image or the lit-block painter.
 */
#include "tools/bake/kit/canvas.h"

#include "tools/bake/kit/scenery.h"

namespace bake {

Art canvas(int width, int height) { return engine::Image::create(width, height, engine::Image::Format::RGBA8); }

void rect(engine::Image& art, int x, int y, int width, int height, const engine::Color& colour) {
    art.fill_rect({x, y, width, height}, colour);
}

void block(engine::Image& art, int x, int y, int width, int height, const Ramp& ramp) {
    paint_lit_block(art, {x, y, width, height}, ramp);
}

}  // namespace bake
