#pragma once
// The first half of the front end: a walk of the tree that lists, per canvas, the items to draw this frame in draw
// order with everything they inherit resolved (the rules are in canvas_item.h). No user code runs in the walk.
//
// Culling: an item is left out when the box around its recorded vertices, taken to target pixels and grown by what
// antialiasing feathers and snapping may add, misses the target; its children are walked all the same. Nothing
// else is guessed: an item's draws are all it can show (programs have no vertex stage of their own).

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/draw_list.h"
#include "engine/render/transform_2d.h"

namespace engine {

class CanvasItem;
class Node;
class ShaderMaterial;
class Viewport;

struct DrawEntry {
    const CanvasItem* item = nullptr;
    int z = 0;
    Transform2D world;  // local → its canvas, as drawn (interpolated)
    Transform2D drawn;  // local → target pixels
    Color modulate;     // inherited modulate × self-modulate
    TextureFilter filter = TextureFilter::Nearest;   // resolved
    TextureRepeat repeat = TextureRepeat::Disabled;  // resolved
    BlendMode blend = BlendMode::Mix;
    const ShaderMaterial* material = nullptr;  // resolved; null for the default program
    int32_t scissor = -1;                      // index into CanvasFrame::scissors, −1 for none
};

// One canvas: the world (layer 0) or a canvas layer.
struct CanvasPass {
    int layer = 0;
    Transform2D canvas_transform;  // canvas → viewport canvas pixels
    std::vector<DrawEntry> entries;
};

struct CanvasFrame {
    std::vector<CanvasPass> passes;  // in draw order
    std::vector<Rect2i> scissors;    // target pixels, inside the target

    void clear();
};

// Everything under `root` (the tree's root) that draws in `viewport`; `to_target` maps viewport canvas pixels to
// the target's pixels (the screen transform), whose size is `target_size`.
void collect_canvas_frame(Node& root, const Viewport& viewport, const Transform2D& to_target, Vector2i target_size,
                          CanvasFrame& out);
// `root` and the items below it as a canvas of their own (identity canvas transform), whether or not the root
// itself is visible or in a tree.
void collect_canvas_subtree(CanvasItem& root, Vector2i target_size, CanvasFrame& out);

}  // namespace engine
