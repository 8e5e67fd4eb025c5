#pragma once
// What Sprite2D and AnimatedSprite2D share: where a picture of some size sits around the node's origin (centred
// or from its top-left corner, shifted by an offset) and whether it is mirrored in place.

#include <string>

#include "engine/canvas/node_2d.h"

namespace engine {

class SpritePlacement : public Node2D {
public:
    void set_centered(bool centered);
    bool is_centered() const { return centered_; }
    void set_offset(Vector2 offset);
    Vector2 get_offset() const { return offset_; }
    void set_flip_h(bool flip);
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_v(bool flip);
    bool is_flipped_v() const { return flip_v_; }

protected:
    explicit SpritePlacement(std::string name) : Node2D(std::move(name)) {}

    // The local rect a picture of `size` covers, before flips.
    Rect2 placed_rect(Vector2 size) const { return {offset_ - (centered_ ? size * 0.5F : Vector2{}), size}; }
    // The same rect with the flips applied (a negative size mirrors in place when drawn).
    Rect2 drawn_rect(Vector2 size) const;

private:
    bool centered_ = true;
    Vector2 offset_;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

}  // namespace engine
