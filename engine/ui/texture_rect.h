#pragma once
// TextureRect: a picture in a control. Its minimum size is the texture's size unless `ignore_texture_size`.
// Stretch modes: Scale (fill the rect), Tile, Keep (own size at the top-left), KeepCentered, KeepAspect (as large
// as fits, at the top-left), KeepAspectCentered (as large as fits, centred), KeepAspectCovered (covering the rect,
// centred, cropped). Flip mirrors within the drawn area; tint with modulate / self_modulate. Ignores the mouse by
// default.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/ui/control.h"

namespace engine {

class Texture;

enum class StretchMode { Scale, Tile, Keep, KeepCentered, KeepAspect, KeepAspectCentered, KeepAspectCovered };

// Draws `texture` into `rect` by the mode, from a draw step of `item`.
void draw_texture_stretched(CanvasItem& item, const std::shared_ptr<Texture>& texture, const Rect2& rect,
                            StretchMode mode, bool flip_h = false, bool flip_v = false);

class TextureRect : public Control {
public:
    explicit TextureRect(std::string name = "TextureRect");

    void set_texture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& get_texture() const { return texture_; }
    void set_ignore_texture_size(bool ignore);
    void set_stretch_mode(StretchMode mode);
    StretchMode get_stretch_mode() const { return stretch_; }
    void set_flip_h(bool flip);
    void set_flip_v(bool flip);

protected:
    Vector2 compute_minimum_size() const override;
    void _draw() override;

private:
    std::shared_ptr<Texture> texture_;
    bool ignore_size_ = false;
    StretchMode stretch_ = StretchMode::Scale;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

}  // namespace engine
