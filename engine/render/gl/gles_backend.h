#pragma once
// GlesBackend: the RenderingBackend on OpenGL ES 3.0 (through libepoxy).
//
// Every frame, the window's included, is drawn into a framebuffer object: the window's is sized to the frame, so
// the same pictures come out with or without a display, and capture reads any target the same way. Targets are
// drawn upside down (u_flip_y = 1), so that row 0 of every framebuffer is the top of the picture; a presenter
// copies window frames the right way up onto the screen.
//
// Vertices and indices stream through one buffer pair per frame. Filtering and repeat are sampler objects, bound
// per batch to TEXTURE and to every texture uniform of the batch's material (with the uniform's own sampling where
// it has one). Textures are uploaded premultiplied and every target holds premultiplied pixels; captures turn
// them back into straight alpha.
//
// Needs a current OpenGL ES 3.0 (or later) context for its whole life, on the thread that makes it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/rendering_backend.h"

namespace engine {

class CanvasProgram;

// The screen side of a window: where the backend copies finished window frames.
class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    // Pixels of the default framebuffer.
    virtual Vector2i drawable_size() const = 0;
    // Shows what the default framebuffer holds (a buffer swap).
    virtual void present() = 0;
};

class GlesBackend final : public RenderingBackend {
public:
    // Null, with an error logged, when there is no current context or it cannot run the canvas programs.
    static std::unique_ptr<GlesBackend> create();
    ~GlesBackend() override;
    GlesBackend(const GlesBackend&) = delete;
    GlesBackend& operator=(const GlesBackend&) = delete;

    // With a presenter, every finished window frame is copied to the default framebuffer (scaled to its size) and
    // presented. Without one (headless), window frames stay offscreen, for capture. The presenter must outlive its
    // use here.
    void set_presenter(FramePresenter* presenter) { presenter_ = presenter; }

    void texture_create(TextureId id, const Image& image, Texels texels) override;
    void texture_update(TextureId id, const Image& image, Texels texels) override;
    void texture_free(TextureId id) override;
    void render_target_create(TextureId id, Vector2i size) override;
    ShaderCompileResult shader_compile(ShaderId id, const Shader& shader) override;
    void shader_free(ShaderId id) override;
    void begin_frame(const FrameTarget& target, Color clear) override;
    void submit(const DrawList& list) override;
    void end_frame() override;
    std::shared_ptr<Image> capture(TextureId render_target = 0) override;

private:
    // A texture, or a render target (with its framebuffer).
    struct GpuTexture {
        unsigned texture = 0;
        unsigned framebuffer = 0;
        Vector2i size;
        bool has_frame = false;  // a frame was finished on it (render targets and the window)
    };

    GlesBackend() = default;
    bool init();
    // A render target's framebuffer of `size` into `target`, cleared to transparent black; false (logged) when the
    // driver refuses.
    bool make_target(GpuTexture& target, Vector2i size);
    static void release(GpuTexture& texture);
    const GpuTexture* texture_for_draw(TextureId id);
    CanvasProgram* program_for(const DrawList& list, const Batch& batch);
    void bind_program(CanvasProgram& program, const DrawList& list);
    void apply_blend(BlendMode mode);
    void set_uniforms(const CanvasProgram& program, const MaterialState& material, const Batch& batch);
    unsigned sampler_for(TextureFilter filter, TextureRepeat repeat) const;
    void draw_batch(const DrawList& list, const Batch& batch, size_t index);
    void present_window_frame();
    // Ends a window frame that nothing presents (a headless run) as a buffer swap would.
    void finish_unpresented_frame();
    // Logs `text` the first time it comes; GPU faults tend to repeat every frame.
    void error_once(const std::string& text);
    // Logs any GL error raised since the last check, naming the operation.
    void check_gl(const char* operation);

    FramePresenter* presenter_ = nullptr;
    GpuTexture white_;
    GpuTexture window_;
    std::map<TextureId, GpuTexture> textures_;
    std::map<ShaderId, std::unique_ptr<CanvasProgram>> programs_;
    std::unique_ptr<CanvasProgram> default_program_;
    unsigned vertex_shader_ = 0;
    unsigned vertex_array_ = 0;
    unsigned vertex_buffer_ = 0;
    unsigned index_buffer_ = 0;
    unsigned samplers_[2][2] = {};  // [linear][repeat]
    int max_texture_size_ = 0;
    std::vector<uint8_t> upload_scratch_;  // premultiplied pixels on their way to the GPU

    bool in_frame_ = false;
    TextureId frame_target_id_ = 0;
    GpuTexture* frame_target_ = nullptr;
    uint64_t frame_serial_ = 0;
    void* frame_fence_ = nullptr;  // GLsync of the last unpresented frame
    const CanvasProgram* bound_program_ = nullptr;
    int bound_blend_ = -1;
    std::set<std::string> logged_;
};

}  // namespace engine
