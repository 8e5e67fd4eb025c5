#pragma once
// The drawing surface the hero-art drawers work on: a canvas item's draw step in the game, a recorder in tests.
// Every call draws under the transform last set.

#include <memory>
#include <span>

#include "engine/canvas/canvas_item.h"
#include "engine/core/geometry.h"
#include "engine/render/transform_2d.h"

namespace art_canvas {

class ArtCanvas {
public:
    virtual ~ArtCanvas() = default;
    virtual void set_transform(const engine::Transform2D& transform) = 0;
    virtual void polyline(std::span<const engine::Vector2> points, engine::Color color, float width) = 0;
    virtual void rect(const engine::Rect2& rect, engine::Color color) = 0;
    virtual void texture_rect(const std::shared_ptr<engine::Texture>& texture, const engine::Rect2& rect,
                              engine::Color modulate) = 0;
};

// Draws into a canvas item; only valid during that item's draw step.
class ItemCanvas final : public ArtCanvas {
public:
    explicit ItemCanvas(engine::CanvasItem& item) : item_(item) {}
    void set_transform(const engine::Transform2D& transform) override { item_.draw_set_transform_matrix(transform); }
    void polyline(std::span<const engine::Vector2> points, engine::Color color, float width) override {
        item_.draw_polyline(points, color, width);
    }
    void rect(const engine::Rect2& rect, engine::Color color) override { item_.draw_rect(rect, color); }
    void texture_rect(const std::shared_ptr<engine::Texture>& texture, const engine::Rect2& rect,
                      engine::Color modulate) override {
        item_.draw_texture_rect(texture, rect, false, modulate);
    }

private:
    engine::CanvasItem& item_;
};

}  // namespace art_canvas
