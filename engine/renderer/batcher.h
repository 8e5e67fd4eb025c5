#pragma once
// The second half of the front end: turns the ordered items of a CanvasFrame into a DrawList — vertices taken to
// target pixels, colours modulated — merging consecutive draws that share texture, sampling, blend mode, material
// and scissor into one batch.

#include <cstdint>

#include "engine/render/draw_list.h"
#include "engine/renderer/canvas_frame.h"

namespace engine {

class ShaderMaterial;
class Texture;

// What the batcher asks of whoever owns the backend objects (the Renderer).
class DrawResources {
public:
    // The backend id of a base texture, made or brought up to date on the backend now; 0 (white) when it has no
    // pixels to give.
    virtual TextureId prepare_texture(const Texture& base) = 0;
    // Appends the material's state for this frame to list.materials and answers its index, or −1 to draw with the
    // default program (no shader, or one that does not compile).
    virtual int32_t prepare_material(const ShaderMaterial& material, DrawList& list) = 0;

protected:
    ~DrawResources() = default;
};

// Appends to `out` (whose target_size and time the caller sets).
void build_draw_list(const CanvasFrame& frame, DrawResources& resources, DrawList& out);

}  // namespace engine
