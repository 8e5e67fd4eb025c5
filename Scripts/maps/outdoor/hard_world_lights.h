#pragma once
// Hard runs: a grid of glowing torches laid over the world, at most 48 drawn, redrawn only when the set of torches
// in view changes.

#include <memory>
#include <vector>

#include "engine/canvas/node_2d.h"
#include "engine/render/texture.h"

namespace maps {

class HardWorldLights : public engine::Node2D {
public:
    static constexpr float SPACING = 320.0F;
    static constexpr size_t MAX_TORCHES = 48;

    HardWorldLights();

    // The torch points of the grid cells a rectangle of the node's plane overlaps (rows outer), at most 48.
    static std::vector<engine::Vector2> torch_points(const engine::Rect2& area);
    const std::vector<engine::Vector2>& torches() const { return torches_; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw() override;

private:
    static const std::shared_ptr<engine::Texture>& glow();
    std::vector<engine::Vector2> torches_;
};

}  // namespace maps
