/*
 * Stores how a picture is placed and mirrored, and queues a redraw whenever one of these settings
 * is assigned.
 */
#include "engine/canvas/sprite_placement.h"

namespace engine {

void SpritePlacement::set_centered(bool centered) {
    centered_ = centered;
    queue_redraw();
}

void SpritePlacement::set_offset(Vector2 offset) {
    offset_ = offset;
    queue_redraw();
}

void SpritePlacement::set_flip_h(bool flip) {
    flip_h_ = flip;
    queue_redraw();
}

void SpritePlacement::set_flip_v(bool flip) {
    flip_v_ = flip;
    queue_redraw();
}

Rect2 SpritePlacement::drawn_rect(Vector2 size) const {
    // Only the size changes sign: with no offset, a centred 64 × 32 picture flipped horizontally
    // has position (-32, -16) and size (-64, 32).
    Rect2 rect = placed_rect(size);
    if (flip_h_) rect.size.x = -rect.size.x;
    if (flip_v_) rect.size.y = -rect.size.y;
    return rect;
}

}  // namespace engine
