#pragma once
// RenderingBackend: what a GPU (or the null backend) does for the renderer front end. The front end (Renderer)
// walks the tree, orders and batches the drawing on the CPU and calls these in a fixed pattern; a backend keeps
// GPU objects by the ids it is given and draws batches exactly as they come. Main thread only.
//
// Call pattern, per Renderer::draw_frame:
//   - resource calls first, for whatever the frame needs and has not got yet: texture_create / texture_update for
//     image textures whose pixels changed (version), render_target_create, shader_compile for programs not yet
//     compiled;
//   - then begin_frame(window target, clear colour) · submit(draw list) · end_frame;
//   - then texture_free / shader_free for the objects that went since (and for all of them when the renderer goes).
// An offscreen draw (Renderer::render_to_target) is the same with a render target as the frame target; it never
// runs between another frame's begin_frame and end_frame. Resource calls never come inside a frame either.
//
// Ids: a TextureId or ShaderId names one front-end object for its whole life and is never reused for another. The
// front end creates an id before it uses it in a draw list and frees it when the object is gone. The one case of an
// id created again is a texture whose size changed: it is freed and then created at the new size.
// Texture 0 is the backend's own 1×1 opaque white texel; it is never created or freed through this interface.
//
// Errors: a backend that cannot do something (out of GPU memory, a lost context) logs an error once and carries on
// drawing what it can; it never throws. A failed compile is reported through the result instead (see below).

#include <memory>
#include <string>

#include "engine/core/geometry.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/shader.h"

namespace engine {

struct ShaderCompileResult {
    bool ok = false;
    std::string message;  // the compiler's log on failure (line numbers are those of Shader::get_source)
};

// Where a frame draws: the window (render_target 0) or a render target made with render_target_create.
struct FrameTarget {
    TextureId render_target = 0;
    Vector2i size;  // pixels; for a render target, its size
};

class RenderingBackend {
public:
    virtual ~RenderingBackend() = default;

    // Textures. `image` is RGBA8, straight alpha, rows from the top; its pixels are copied during the call. Sampling
    // state (filter, repeat) is not part of a texture: every batch carries its own. update has the same size as the
    // create before it (the front end frees and creates again when a texture's size changes).
    virtual void texture_create(TextureId id, const Image& image, Texels texels) = 0;
    virtual void texture_update(TextureId id, const Image& image, Texels texels) = 0;
    // Frees a texture or a render target.
    virtual void texture_free(TextureId id) = 0;

    // An offscreen RGBA8 target of `size` pixels, cleared to transparent black, that frames can draw into and that
    // draw lists can sample as texture `id` (UV (0, 0) is the top-left of what was drawn into it).
    virtual void render_target_create(TextureId id, Vector2i size) = 0;

    // Compiles and links the program: canvas_vertex_source() with canvas_fragment_prelude() followed by
    // shader.get_compile_source(). Draw lists refer to it through MaterialState::shader only when this said ok; the
    // uniforms of MaterialState are set by name before the batch draws (a name the program optimised away is
    // skipped silently).
    virtual ShaderCompileResult shader_compile(ShaderId id, const Shader& shader) = 0;
    virtual void shader_free(ShaderId id) = 0;

    // A frame: begin_frame clears the whole target to `clear`, submit draws one draw list (its target_size equals
    // target.size), end_frame finishes the frame; for the window it also presents it.
    virtual void begin_frame(const FrameTarget& target, Color clear) = 0;
    virtual void submit(const DrawList& list) = 0;
    virtual void end_frame() = 0;

    // The pixels of the last frame finished on `render_target` (0: the window) as an RGBA8 image of straight alpha,
    // rows from the top; null when no frame was drawn there yet.
    virtual std::shared_ptr<Image> capture(TextureId render_target = 0) = 0;
};

}  // namespace engine
