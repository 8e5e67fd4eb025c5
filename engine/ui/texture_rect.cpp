/*
 * Fits a texture into a rect by turning the stretch mode into a destination rect and a source
 * region, then making a single draw call. TextureRect stores the mode and flips, and its _draw
 * passes them on with a rect at its own origin.
 */
#include "engine/ui/texture_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace engine {

void draw_texture_stretched(CanvasItem& item, const std::shared_ptr<Texture>& texture, const Rect2& rect,
                            StretchMode mode, bool flip_h, bool flip_v) {
    if (!texture) return;
    const Vector2 own = texture->get_size().to_vector2();
    // Past this check both sizes are positive, so the divisions below never divide by zero and the
    // scale is above zero.
    if (own.x <= 0.0F || own.y <= 0.0F || !rect.has_area()) return;
    Rect2 dest = rect;
    Rect2 src(Vector2{}, own);
    switch (mode) {
        case StretchMode::Scale: break;
        case StretchMode::Tile: item.draw_texture_rect(texture, rect, true); return;
        case StretchMode::Keep: dest = Rect2(rect.position, own); break;
        // The floor keeps the offset whole: 101 wide around 50 gives 25.5, so 25. A texture larger
        // than the rect gets a negative offset and extends past it.
        case StretchMode::KeepCentered: dest = Rect2(rect.position + ((rect.size - own) * 0.5F).floor(), own); break;
        case StretchMode::KeepAspect:
        case StretchMode::KeepAspectCentered: {
            // The smaller ratio makes both axes fit. A 100x50 texture in a 200x200 rect gives
            // min(2, 4) = 2, so it draws at 200x100, offset by (0, 50) when centred.
            const float scale = std::min(rect.size.x / own.x, rect.size.y / own.y);
            const Vector2 size = own * scale;
            const Vector2 offset = mode == StretchMode::KeepAspectCentered ? (rect.size - size) * 0.5F : Vector2{};
            dest = Rect2(rect.position + offset, size);
            break;
        }
        case StretchMode::KeepAspectCovered: {
            // The larger ratio covers both axes, and the excess is cropped from the source while
            // dest stays the full rect. For 100x50 in 200x200, max(2, 4) = 4 shows a 50x50 region
            // starting at (25, 0).
            const float scale = std::max(rect.size.x / own.x, rect.size.y / own.y);
            const Vector2 shown = rect.size / scale;
            src = Rect2((own - shown) * 0.5F, shown);
            break;
        }
    }
    // A negative size mirrors the picture in place (CanvasCommands::add_texture_rect).
    if (flip_h) dest.size.x = -dest.size.x;
    if (flip_v) dest.size.y = -dest.size.y;
    item.draw_texture_rect_region(texture, dest, src);
}

TextureRect::TextureRect(std::string name) : Control(std::move(name)) { set_mouse_filter(MouseFilter::Ignore); }

void TextureRect::set_texture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    queue_redraw();
    update_minimum_size();
}

void TextureRect::set_ignore_texture_size(bool ignore) {
    ignore_size_ = ignore;
    update_minimum_size();
}

void TextureRect::set_stretch_mode(StretchMode mode) {
    stretch_ = mode;
    queue_redraw();
}

void TextureRect::set_flip_h(bool flip) {
    flip_h_ = flip;
    queue_redraw();
}

void TextureRect::set_flip_v(bool flip) {
    flip_v_ = flip;
    queue_redraw();
}

Vector2 TextureRect::compute_minimum_size() const {
    return texture_ && !ignore_size_ ? texture_->get_size().to_vector2() : Vector2{};
}

void TextureRect::_draw() {
    draw_texture_stretched(*this, texture_, Rect2(Vector2{}, get_size()), stretch_, flip_h_, flip_v_);
}

}  // namespace engine
