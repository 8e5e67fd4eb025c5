#pragma once
// Sprite2D: a 2D node that draws a texture (an image or an atlas region), or a region of it, or one frame of a
// grid of frames in it.
//
// The part shown is region_rect when region_enabled, else the whole texture, cut into hframes × vframes equal
// frames of which `frame` (row by row) is drawn. It is drawn at `offset`, centred on the node's origin when
// `centered`, else with its top-left corner there; flips mirror it in place.

#include <memory>
#include <string>

#include "engine/canvas/sprite_placement.h"

namespace engine {

class Texture;

class Sprite2D : public SpritePlacement {
public:
    explicit Sprite2D(std::string name = "Sprite2D");

    void set_texture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& get_texture() const { return texture_; }
    void set_region_enabled(bool enabled);
    void set_region_rect(const Rect2& rect);
    Rect2 get_region_rect() const { return region_rect_; }

    // At least 1 each; the frame index runs over hframes · vframes (an index outside is refused with an error).
    void set_hframes(int count);
    void set_vframes(int count);
    void set_frame(int frame);
    int get_frame() const { return frame_; }

    // The local rect the sprite covers (before flips); empty without a texture.
    Rect2 get_rect() const;

protected:
    void engine_notification(int what) override;

private:
    Rect2 source_rect() const;

    std::shared_ptr<Texture> texture_;
    bool region_enabled_ = false;
    Rect2 region_rect_;
    int hframes_ = 1;
    int vframes_ = 1;
    int frame_ = 0;
};

}  // namespace engine
