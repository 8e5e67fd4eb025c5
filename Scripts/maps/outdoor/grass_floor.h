#pragma once
// The floor layer of a run: the stage's floor picture under everything, repeating so the view never meets an edge,
// with the generated maps' water moving in a shader. It draws only the part the view shows (plus a margin) and
// redraws only when that part changes.

#include <memory>
#include <string>

#include "engine/canvas/node_2d.h"
#include "engine/render/shader_material.h"
#include "engine/render/texture.h"

namespace maps {

class GrassFloor : public engine::Node2D {
public:
    static constexpr float FIXED_SCALE = 2.0F;
    static constexpr int DRAW_ORDER = -20;
    static constexpr engine::Color HARD_TINT = engine::Color::from_rgba8(0xaa, 0x99, 0xb5);

    GrassFloor() : engine::Node2D("Tile38GrassField") {}

    // Set before the node enters the scene.
    int zone = 0;
    bool hard_mode = false;
    std::shared_ptr<engine::Texture> generated_texture;  // none: the zone's fixed floor
    std::shared_ptr<engine::Texture> generated_mask;     // with it, zones 0, 2, 3 and 4 get the water shader
    float generated_scale = 0.0F;                        // 0: the fixed maps' scale

    static std::string fixed_floor_path(int zone);
    // A view rectangle snapped outward to multiples of 64 and grown by 64 on every side.
    static engine::Rect2 snapped_coverage(const engine::Rect2& view);
    // The part of the node's plane the view shows, snapped.
    engine::Rect2 coverage_rect() const;

    // Picks the picture and the water shader; false (with the reason logged) when there is no picture.
    bool set_up();
    const std::shared_ptr<engine::Texture>& picture() const { return picture_; }
    const std::shared_ptr<engine::ShaderMaterial>& water_material() const { return water_; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw() override;

private:
    std::shared_ptr<engine::Texture> picture_;
    std::shared_ptr<engine::ShaderMaterial> water_;
    double water_clock_ = 0.0;
    engine::Rect2 coverage_;
};

}  // namespace maps
