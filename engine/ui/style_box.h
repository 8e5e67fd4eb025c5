#pragma once
// Style boxes: how a control's background is drawn, and how far its content stays from its edges (the content
// margins). Any box can be drawn into a rect from a custom draw step: `box.draw(item, rect)`.
//
// - StyleBoxEmpty draws nothing; it only has margins.
// - StyleBoxFlat: a fill (alpha allowed) with rounded corners, borders per side in one colour, a shadow (a soft
//   copy of the shape grown by its size and moved by its offset, fading out to its edge), and draw-centre off for
//   a border alone. Its content margins default to its border widths.
// - StyleBoxTexture: a texture stretched over the rect; texture margins (0 by default) keep that many texture
//   pixels of each edge unscaled (nine-slicing).

#include <array>
#include <memory>

#include "engine/core/geometry.h"
#include "engine/core/resource.h"

namespace engine {

class CanvasItem;
class Texture;

enum class Side { Left, Top, Right, Bottom };
enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft };

class StyleBox : public Resource {
public:
    // A negative margin means "the box's default" (StyleBoxFlat: its border width; others: 0).
    void set_content_margin(Side side, float margin) { content_margins_[index(side)] = margin; }
    void set_content_margin_all(float margin) { content_margins_.fill(margin); }
    // The margin in effect.
    float get_margin(Side side) const;
    // From the rect's top-left corner to the content's.
    Vector2 get_offset() const { return {get_margin(Side::Left), get_margin(Side::Top)}; }
    // The margins on each axis: the least room the box needs.
    Vector2 get_minimum_size() const;
    // The rect inside the margins.
    Rect2 content_rect(const Rect2& rect) const;

    // From the item's draw step, in its local coordinates.
    virtual void draw(CanvasItem& item, const Rect2& rect) const = 0;

protected:
    static size_t index(Side side) { return static_cast<size_t>(side); }
    virtual float default_margin(Side /*side*/) const { return 0.0F; }

private:
    std::array<float, 4> content_margins_{-1.0F, -1.0F, -1.0F, -1.0F};
};

class StyleBoxEmpty final : public StyleBox {
public:
    void draw(CanvasItem& /*item*/, const Rect2& /*rect*/) const override {}
};

class StyleBoxFlat final : public StyleBox {
public:
    void set_bg_color(Color color) { bg_color_ = color; }
    Color get_bg_color() const { return bg_color_; }
    void set_draw_center(bool draw) { draw_center_ = draw; }
    bool is_draw_center_enabled() const { return draw_center_; }

    void set_border_width(Side side, int width) { border_widths_[index(side)] = width < 0 ? 0 : width; }
    void set_border_width_all(int width);
    void set_border_color(Color color) { border_color_ = color; }
    Color get_border_color() const { return border_color_; }

    // Radii larger than the rect allows shrink to fit when drawn.
    void set_corner_radius(Corner corner, int radius) { corner_radii_[static_cast<size_t>(corner)] = radius < 0 ? 0 : radius; }
    void set_corner_radius_all(int radius);
    // Segments per rounded corner.
    void set_corner_detail(int detail) { corner_detail_ = detail < 1 ? 1 : detail; }

    void set_shadow_color(Color color) { shadow_color_ = color; }
    void set_shadow_size(int size) { shadow_size_ = size < 0 ? 0 : size; }
    void set_shadow_offset(Vector2 offset) { shadow_offset_ = offset; }

    void draw(CanvasItem& item, const Rect2& rect) const override;

protected:
    float default_margin(Side side) const override { return static_cast<float>(border_widths_[index(side)]); }

private:
    Color bg_color_{0.6F, 0.6F, 0.6F, 1.0F};
    bool draw_center_ = true;
    std::array<int, 4> border_widths_{};
    Color border_color_{0.8F, 0.8F, 0.8F, 1.0F};
    std::array<int, 4> corner_radii_{};
    int corner_detail_ = 8;
    Color shadow_color_{0, 0, 0, 0.6F};
    int shadow_size_ = 0;
    Vector2 shadow_offset_;
};

class StyleBoxTexture final : public StyleBox {
public:
    void set_texture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const std::shared_ptr<Texture>& get_texture() const { return texture_; }
    void set_texture_margin(Side side, float margin) { texture_margins_[index(side)] = margin < 0 ? 0 : margin; }
    void set_texture_margin_all(float margin);
    void set_modulate_color(Color color) { modulate_ = color; }
    void set_draw_center(bool draw) { draw_center_ = draw; }
    bool is_draw_center_enabled() const { return draw_center_; }

    void draw(CanvasItem& item, const Rect2& rect) const override;

private:
    std::shared_ptr<Texture> texture_;
    std::array<float, 4> texture_margins_{};
    Color modulate_{1, 1, 1, 1};
    bool draw_center_ = true;
};

}  // namespace engine
