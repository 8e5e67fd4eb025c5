#pragma once
// A small zone-styled scenery node drawn from filled rectangles: a brazier, a dripping post, a crate, a pillar, a
// cactus, a stepped pyramid, a snowy pine or a rock pile, picked by zone and variant. The brazier's flame flickers
// and the post's drop falls; the other designs are drawn once. Set `zone` and `variant` before the node enters the
// tree and place it at the prop's foot (the art rises above it).

#include <utility>
#include <vector>

#include "engine/canvas/node_2d.h"

namespace maps {

class ZoneProp : public engine::Node2D {
public:
    // 1 "Throne halls", 2 "Water caverns", 3 "Sunken sands", 4 "Frostmarch"; others take the nearest palette.
    int zone = 1;
    int variant = 0;  // not negative; the design is picked by variant mod 3

    ZoneProp();

    using Shape = std::pair<engine::Rect2, engine::Color>;
    // The filled rectangles of a design, in order, relative to the foot, at `elapsed` seconds of its animation.
    static std::vector<Shape> shapes(int zone, int variant, double elapsed);
    static bool animated(int zone, int variant);
    double elapsed() const { return _elapsed; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _draw() override;

private:
    double _elapsed = 0.0;
};

}  // namespace maps
