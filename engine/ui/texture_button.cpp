/*
 * Keeps one texture per button state and paints the one that fits the current draw mode, with the
 * focus texture on top. Each setter stores its value, then asks for a redraw, a new minimum size
 * or both, depending on which of these depends on that value.
 */
#include "engine/ui/texture_button.h"

#include "engine/render/texture.h"

namespace engine {

void TextureButton::set_texture_normal(std::shared_ptr<Texture> texture) {
    normal_ = std::move(texture);
    queue_redraw();
    update_minimum_size();
}

void TextureButton::set_texture_hover(std::shared_ptr<Texture> texture) {
    hover_ = std::move(texture);
    queue_redraw();
}

void TextureButton::set_texture_pressed(std::shared_ptr<Texture> texture) {
    pressed_ = std::move(texture);
    queue_redraw();
}

void TextureButton::set_texture_disabled(std::shared_ptr<Texture> texture) {
    disabled_ = std::move(texture);
    queue_redraw();
}

void TextureButton::set_texture_focused(std::shared_ptr<Texture> texture) {
    focused_ = std::move(texture);
    queue_redraw();
}

void TextureButton::set_ignore_texture_size(bool ignore) {
    ignore_size_ = ignore;
    update_minimum_size();
}

void TextureButton::set_stretch_mode(StretchMode mode) {
    stretch_ = mode;
    queue_redraw();
}

// Both arms of each conditional are members, so the reference points into this button and lasts as
// long as it does. The pointer it refers to is null when neither the state's texture nor its
// fallbacks are set.
const std::shared_ptr<Texture>& TextureButton::get_state_texture() const {
    switch (get_draw_mode()) {
        case DrawMode::Disabled: return disabled_ ? disabled_ : normal_;
        case DrawMode::Pressed:
        case DrawMode::HoverPressed:
            if (pressed_) return pressed_;
            return hover_ ? hover_ : normal_;
        case DrawMode::Hover: return hover_ ? hover_ : normal_;
        case DrawMode::Normal: break;
    }
    return normal_;
}

Vector2 TextureButton::compute_minimum_size() const {
    return normal_ && !ignore_size_ ? normal_->get_size().to_vector2() : Vector2{};
}

void TextureButton::_draw() {
    const Rect2 rect(Vector2{}, get_size());
    // A null state texture draws nothing, so the focus texture can still appear alone.
    draw_texture_stretched(*this, get_state_texture(), rect, stretch_);
    if (focused_ && has_visible_focus()) draw_texture_stretched(*this, focused_, rect, stretch_);
}

}  // namespace engine
