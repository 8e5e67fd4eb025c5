#pragma once
// DrawList: one frame's drawing as the front end hands it to a backend — vertices already in target pixels,
// triangle indices, and batches of consecutive triangles that share all draw state.
//
// Conventions for every backend:
// - Positions are target pixels: (0, 0) is the top-left corner of the target, x right, y down. The window target is
//   the window's pixels; a render target's are its texture's.
// - Vertex colours are straight (not premultiplied) alpha, as floats that may exceed 1; the target clamps them.
// - Textures are straight alpha on the way in; backends filter and compose premultiplied, and targets hold
//   premultiplied pixels (a capture gives them back straight).
// - Blend modes: Mix is "over" (src·a + dst·(1 − a); alpha: a + dst_a·(1 − a)); Add adds src·a to the colour
//   and leaves the target's alpha as it is.
// - A batch draws triangles list-style: indices [first_index, first_index + index_count), three per triangle, into
//   DrawList::vertices. Batches are drawn in order; triangles within one batch in index order.
// - Texture 0 is the backend's own 1×1 opaque white texel, used for untextured shapes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/shader.h"
#include "engine/render/texture_sampling.h"
#include "engine/scene/object.h"

namespace engine {

// Unique per texture object and never reused; 0 is the plain white texel.
using TextureId = uint64_t;

// What a texture's texels are. Colours are kept premultiplied, so that filtering never blends in the colour of
// transparent texels; data (a mask a shader reads channel by channel) is kept as it is, since a channel under a
// zero alpha still means something there.
enum class Texels { Colour, Data };

enum class BlendMode { Mix, Add };

const char* blend_mode_name(BlendMode mode);

// The vertex layout; attribute locations 0..6 of canvas_vertex_source() in field order (20 floats, 80 bytes).
struct Vertex {
    Vector2 position;  // target pixels
    Vector2 uv;        // in the batch's texture, (0, 0) top-left, (1, 1) bottom-right; beyond 1 with repeat
    Color color;       // vertex colour × resolved modulate × self-modulate
    Vector2 local;     // in the item's own coordinates (after draw_set_transform)
    Vector2 world;     // in the item's canvas, before the camera / canvas-layer and window transforms
    Rect2 region{0, 0, 1, 1};  // the drawn texture's rect in the batch's texture, in UV (REGION_RECT)
    std::array<float, kItemParamFloats> item_params{};  // the item's values of its material's item uniforms
};
static_assert(sizeof(Vertex) == 20 * sizeof(float), "Vertex must stay tightly packed for the GPU");

// One uniform of a material as the program gets it.
struct UniformValue {
    std::string name;
    ShaderUniformType type = ShaderUniformType::Float;
    // Float: [0]; Bool: [0] is 0 or 1; Vec2: [0], [1]; Vec4: r, g, b, a. Unused for a sampler.
    std::array<float, 4> value{};
    // Sampler2D only: the texture to bind (0 = white), already created on the backend, sampled with this filter and
    // repeat, or the batch's where they are Inherit. Samplers take texture units 1, 2, ... in declaration order;
    // unit 0 is TEXTURE.
    TextureId texture = 0;
    TextureFilter filter = TextureFilter::Inherit;
    TextureRepeat repeat = TextureRepeat::Inherit;
};

// A ShaderMaterial as of this frame: which program and the value of every declared uniform but the item uniforms
// (defaults filled in); those travel in the vertices.
struct MaterialState {
    ShaderId shader = 0;
    std::string path;  // the program's name, for logs and dumps
    std::vector<UniformValue> uniforms;
};

struct Batch {
    uint32_t first_index = 0;
    uint32_t index_count = 0;
    TextureId texture = 0;
    Vector2i texture_size{1, 1};  // pixels, for TEXTURE_PIXEL_SIZE
    TextureFilter filter = TextureFilter::Nearest;    // Nearest or Linear
    TextureRepeat repeat = TextureRepeat::Disabled;   // Disabled (clamp to edge) or Enabled (wrap)
    BlendMode blend = BlendMode::Mix;
    int32_t material = -1;  // index into DrawList::materials; −1 is the default program
    bool clip = false;      // scissor to `scissor` (target pixels, inside the target) when true
    Rect2i scissor;
    // The canvas items drawn by this batch, in draw order: DrawList::items[first_item, first_item + item_count).
    uint32_t first_item = 0;
    uint32_t item_count = 0;

    // Everything but the ranges: two draws with the same state can share one batch.
    bool same_state(const Batch& o) const {
        return texture == o.texture && filter == o.filter && repeat == o.repeat && blend == o.blend &&
               material == o.material && clip == o.clip && (!clip || scissor == o.scissor);
    }
};

struct DrawList {
    Vector2i target_size;
    double time = 0.0;  // the TIME uniform
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
    std::vector<MaterialState> materials;
    std::vector<ObjectId> items;  // instance ids of canvas items, see Batch::first_item

    void clear();
};

}  // namespace engine
