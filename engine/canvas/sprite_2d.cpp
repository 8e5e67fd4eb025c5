/*
 * Turns a texture, an optional region and a grid frame into the source and target rectangles of
 * one textured draw. Setters store state and queue a redraw; the draw notification later picks the
 * source cell and has SpritePlacement position it. The frame index is kept inside the grid, so the
 * cell arithmetic needs no checks of its own.
 */
#include "engine/canvas/sprite_2d.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"

namespace engine {

Sprite2D::Sprite2D(std::string name) : SpritePlacement(std::move(name)) {}

void Sprite2D::set_texture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    queue_redraw();
}

void Sprite2D::set_region_enabled(bool enabled) {
    region_enabled_ = enabled;
    queue_redraw();
}

void Sprite2D::set_region_rect(const Rect2& rect) {
    region_rect_ = rect;
    queue_redraw();
}

void Sprite2D::set_hframes(int count) {
    hframes_ = std::max(count, 1);
    // A smaller grid pulls the frame back to its last cell: from 4 × 2 at frame 7, two columns
    // leave 4 cells and frame 3.
    frame_ = std::min(frame_, hframes_ * vframes_ - 1);
    queue_redraw();
}

void Sprite2D::set_vframes(int count) {
    vframes_ = std::max(count, 1);
    frame_ = std::min(frame_, hframes_ * vframes_ - 1);
    queue_redraw();
}

void Sprite2D::set_frame(int frame) {
    if (frame < 0 || frame >= hframes_ * vframes_) {
        log_error(format("Sprite2D '%s': frame %d is outside 0..%d; unchanged.", get_name().c_str(), frame,
                         hframes_ * vframes_ - 1));
        return;
    }
    frame_ = frame;
    queue_redraw();
}

// Needs a texture unless a region is enabled, so callers test texture_ first.
Rect2 Sprite2D::source_rect() const {
    const Rect2 whole = region_enabled_ ? region_rect_ : Rect2(Vector2{}, texture_->get_size().to_vector2());
    const Vector2 size = whole.size / Vector2{hframes_, vframes_};
    // Remainder gives the column, quotient the row: a 128 × 64 sheet cut 4 × 2 has 32 × 32 cells,
    // and frame 6 starts at (64, 32).
    return {whole.position + size * Vector2{frame_ % hframes_, frame_ / hframes_}, size};
}

Rect2 Sprite2D::get_rect() const {
    if (!texture_) {
        return {};
    }
    return placed_rect(source_rect().size);
}

void Sprite2D::engine_notification(int what) {
    Node2D::engine_notification(what);
    if (what != NotificationDraw || !texture_) {
        return;
    }
    draw_texture_rect_region(texture_, drawn_rect(source_rect().size), source_rect());
}

}  // namespace engine
