#pragma once
// TextureButton: a BaseButton drawn with a texture per state — normal, hover, pressed, disabled (each falling
// back to normal when unset; pressed falls back to hover first) and focused (drawn over while the focus shows). Its
// minimum size is the normal texture's unless `ignore_texture_size`; the textures draw by the stretch mode
// (texture_rect.h; Scale by default). It can take the focus.

#include <memory>
#include <string>

#include "engine/ui/base_button.h"
#include "engine/ui/texture_rect.h"

namespace engine {

class Texture;

class TextureButton : public BaseButton {
public:
    explicit TextureButton(std::string name = "TextureButton") : BaseButton(std::move(name)) {}

    void set_texture_normal(std::shared_ptr<Texture> texture);
    void set_texture_hover(std::shared_ptr<Texture> texture);
    void set_texture_pressed(std::shared_ptr<Texture> texture);
    void set_texture_disabled(std::shared_ptr<Texture> texture);
    void set_texture_focused(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& get_texture_normal() const { return normal_; }
    void set_ignore_texture_size(bool ignore);
    void set_stretch_mode(StretchMode mode);
    // The texture the current state draws.
    const std::shared_ptr<Texture>& get_state_texture() const;

protected:
    Vector2 compute_minimum_size() const override;
    void _draw() override;

private:
    std::shared_ptr<Texture> normal_;
    std::shared_ptr<Texture> hover_;
    std::shared_ptr<Texture> pressed_;
    std::shared_ptr<Texture> disabled_;
    std::shared_ptr<Texture> focused_;
    bool ignore_size_ = false;
    StretchMode stretch_ = StretchMode::Scale;
};

}  // namespace engine
