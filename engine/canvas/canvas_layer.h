#pragma once
// CanvasLayer: a canvas of its own for the items below it (up to the next canvas layer), drawn in screen space:
// the world's camera does not move it unless follow_viewport is on. Layers draw by number, equal numbers in tree
// order; the world canvas is layer 0 and draws before layers numbered 0. See canvas_item.h for the order inside.

#include <string>

#include "engine/core/geometry.h"
#include "engine/render/transform_2d.h"
#include "engine/scene/node.h"
#include "engine/scene/signal.h"

namespace engine {

class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string name = "CanvasLayer");
    ~CanvasLayer() override;

    void set_layer(int layer) { layer_ = layer; }
    int get_layer() const { return layer_; }

    // The layer's own transform: scale, then rotate, then move by the offset.
    void set_offset(Vector2 offset) { offset_ = offset; }
    Vector2 get_offset() const { return offset_; }
    void set_rotation(float radians) { rotation_ = radians; }
    float get_rotation() const { return rotation_; }
    void set_scale(Vector2 scale) { scale_ = scale; }
    Vector2 get_scale() const { return scale_; }
    Transform2D get_transform() const { return {rotation_, scale_, offset_}; }

    // With follow_viewport the world's canvas transform (the camera) applies after the layer's own.
    void set_follow_viewport(bool follow) { follow_viewport_ = follow; }
    // The layer's canvas → viewport canvas pixels.
    Transform2D get_final_transform() const;

    // A hidden layer draws none of its items.
    void set_visible(bool visible);
    bool is_visible() const { return visible_; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    Signal<> visibility_changed;

private:
    int layer_ = 1;
    Vector2 offset_;
    float rotation_ = 0.0F;
    Vector2 scale_{1.0F, 1.0F};
    bool follow_viewport_ = false;
    bool visible_ = true;
};

// The node as a canvas layer, or null: a tag check, cheap enough for every node of a frame's walk.
inline CanvasLayer* as_canvas_layer(Node* node) {
    return node && node->get_kind() == Node::Kind::CanvasLayer ? static_cast<CanvasLayer*>(node) : nullptr;
}

}  // namespace engine
