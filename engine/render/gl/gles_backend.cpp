/*
 * Draws the front end's draw lists with OpenGL ES 3, into an offscreen window texture or a render
 * target, and copies the window's picture to the screen when there is a presenter. A frame runs
 * begin_frame, any number of submit calls, then end_frame; capture works only between frames. Each
 * submit uploads its vertices and indices and then walks the batches, binding program, blend,
 * scissor and textures for each. The bound program and blend mode are remembered to skip repeated
 * GL calls, so code that changes them elsewhere must reset those fields. Framebuffer row 0 holds
 * the top of the picture throughout.
 */
#include "engine/render/gl/gles_backend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/gl/gl_program.h"

namespace engine {
namespace {

// Must match both the fields of Vertex and the locations in the vertex stage; the component counts
// below add up to its 20 floats.
constexpr GLuint kVertexAttributeCount = 7;

const char* gl_error_name(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM: return "invalid enum";
        case GL_INVALID_VALUE: return "invalid value";
        case GL_INVALID_OPERATION: return "invalid operation";
        case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
        case GL_OUT_OF_MEMORY: return "out of memory";
        default: return "unknown error";
    }
}

// The 64-bit type is unsigned long on some platforms, while the %llu in the messages needs exactly
// this type.
unsigned long long id_number(uint64_t id) { return static_cast<unsigned long long>(id); }

// Attribute pointers for engine::Vertex, in field order (locations 0..6 of the vertex stage).
void describe_vertex_layout() {
    struct Attribute {
        GLint components;
        size_t offset;
    };
    const Attribute attributes[kVertexAttributeCount] = {
        {2, offsetof(Vertex, position)}, {2, offsetof(Vertex, uv)},     {4, offsetof(Vertex, color)},
        {2, offsetof(Vertex, local)},    {2, offsetof(Vertex, world)},  {4, offsetof(Vertex, region)},
        {4, offsetof(Vertex, item_params)},
    };
    for (GLuint i = 0; i < kVertexAttributeCount; ++i) {
        glEnableVertexAttribArray(i);
        // The call records the buffer bound to GL_ARRAY_BUFFER in the current vertex array, so
        // init binds both first. Refilling that same buffer later keeps these pointers valid.
        glVertexAttribPointer(i, attributes[i].components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(attributes[i].offset));
    }
}

// A sampler object overrides the texture's own filter and wrap settings, so one texture can be
// drawn with different sampling in different batches.
GLuint make_sampler(bool linear, bool repeat) {
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
    return sampler;
}

// The storage has one level and a size that cannot change afterwards. The new texture is left
// bound on the active unit, which init relies on to upload the white texel, and its contents are
// undefined until written.
GLuint make_texture(Vector2i size) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
    return texture;
}

// A band of rows converted at a time: the scratch stays small and in cache whatever the picture's size.
constexpr size_t kUploadBandBytes = size_t{256} * 1024;

// Textures are kept premultiplied, so that filtering never blends in the colour of transparent texels. An image
// with any translucent pixel is converted, without branches (opaque pixels come out as they were), a band of rows
// at a time into `scratch`, which the backend keeps so that uploads reuse memory instead of faulting in fresh pages.
void upload_pixels(GLuint texture, const Image& image, Texels texels, std::vector<uint8_t>& scratch) {
    const std::vector<uint8_t>& straight = image.get_data();
    bool opaque = true;
    // Data goes up byte for byte, whatever its alpha.
    if (texels == Texels::Data) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        straight.data());
        return;
    }
    // Looks at every fourth byte, the alpha, and stops at the first one that is not 255.
    for (size_t i = 3; opaque && i < straight.size(); i += 4) opaque = straight[i] == 255;
    glBindTexture(GL_TEXTURE_2D, texture);
    if (opaque) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        straight.data());
        return;
    }
    const size_t row_bytes = static_cast<size_t>(image.width()) * 4;
    // A picture 1024 pixels wide has 4096-byte rows and goes up 64 rows at a time. The lower bound
    // of 1 keeps the loop moving when a single row is longer than the band.
    const int band_rows = static_cast<int>(std::max<size_t>(1, kUploadBandBytes / row_bytes));
    scratch.resize(std::min(straight.size(), static_cast<size_t>(band_rows) * row_bytes));
    for (int y = 0; y < image.height(); y += band_rows) {
        // The last band may be shorter: 100 rows in bands of 64 go up as 64 and then 36.
        const int rows = std::min(band_rows, image.height() - y);
        const size_t bytes = static_cast<size_t>(rows) * row_bytes;
        premultiply_rgba8(std::span(straight).subspan(static_cast<size_t>(y) * row_bytes, bytes), scratch.data());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, image.width(), rows, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
    }
}

// Targets hold premultiplied pixels; images are straight.
void unpremultiply(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        // Opaque pixels are the same in both forms, and an alpha of 0 has no colour to recover and
        // would divide by zero.
        if (alpha == 255 || alpha == 0) continue;
        for (size_t c = 0; c < 3; ++c) {
            // Adding half the alpha rounds to nearest: 64 at alpha 128 gives 16384 / 128 = 128.
            // The cap is needed because additive blending raises colour without alpha, so 200 at
            // alpha 100 would come to 510.
            pixels[i + c] = static_cast<uint8_t>(std::min(255U, (pixels[i + c] * 255U + alpha / 2) / alpha));
        }
    }
}

}  // namespace

// The context is checked first because the epoxy queries after it need a current one. Epoxy
// reports version 3.0 as 30. If init fails, the destructor runs on the partly built backend and
// releases what was made so far.
std::unique_ptr<GlesBackend> GlesBackend::create() {
    if (SDL_GL_GetCurrentContext() == nullptr) {
        log_error("GLES backend: there is no current GL context to draw with.");
        return nullptr;
    }
    if (epoxy_is_desktop_gl() || epoxy_gl_version() < 30) {
        log_error(format("GLES backend: the context is %s, but OpenGL ES 3.0 or later is needed.",
                         reinterpret_cast<const char*>(glGetString(GL_VERSION))));
        return nullptr;
    }
    std::unique_ptr<GlesBackend> backend(new GlesBackend());
    if (!backend->init()) return nullptr;
    return backend;
}

bool GlesBackend::init() {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
    std::string error;
    // Compiled once and kept for the backend's lifetime, since every canvas program, also those
    // built later by shader_compile, links against it.
    vertex_shader_ = compile_shader_stage(GL_VERTEX_SHADER, {canvas_vertex_source()}, "canvas vertex stage", error);
    if (vertex_shader_ == 0) {
        log_error("GLES backend: the canvas vertex stage does not compile: " + error);
        return false;
    }
    default_program_ =
        CanvasProgram::build(vertex_shader_, default_canvas_fragment_source(), "default canvas program", {}, error);
    if (!default_program_) {
        log_error("GLES backend: the default canvas program does not build: " + error);
        return false;
    }

    glGenVertexArrays(1, &vertex_array_);
    glGenBuffers(1, &vertex_buffer_);
    glGenBuffers(1, &index_buffer_);
    // The vertex array has to be bound before the index buffer, because it stores that binding.
    // That is why submit can bind the vertex array alone and still reach the index buffer.
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    describe_vertex_layout();

    for (int linear = 0; linear < 2; ++linear) {
        // The index order, linear then repeat, is the one sampler_for uses to look them up.
        for (int repeat = 0; repeat < 2; ++repeat) samplers_[linear][repeat] = make_sampler(linear != 0, repeat != 0);
    }

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The white texel lives outside the texture map, so id 0 can be neither created nor freed from
    // outside.
    white_.size = {1, 1};
    white_.texture = make_texture(white_.size);
    const uint8_t white_texel[4] = {255, 255, 255, 255};
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white_texel);

    // Set once for the backend's lifetime: the drawing code assumes this state and does not set it
    // again.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    if (glGetError() != GL_NO_ERROR) {
        log_error("GLES backend: the driver refused to set up the canvas objects.");
        return false;
    }
    return true;
}

// Every step is a GL call, so the context must still be current here.
GlesBackend::~GlesBackend() {
    if (frame_fence_ != nullptr) glDeleteSync(static_cast<GLsync>(frame_fence_));
    for (auto& [id, texture] : textures_) release(texture);
    release(window_);
    release(white_);
    programs_.clear();
    default_program_.reset();
    if (vertex_shader_ != 0) glDeleteShader(vertex_shader_);
    glDeleteBuffers(1, &vertex_buffer_);
    glDeleteBuffers(1, &index_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
    for (auto& by_repeat : samplers_) glDeleteSamplers(2, by_repeat);
}

// Resetting the struct makes a second release harmless and lets begin_frame see that the window
// has no framebuffer and must be made again.
void GlesBackend::release(GpuTexture& texture) {
    if (texture.framebuffer != 0) glDeleteFramebuffers(1, &texture.framebuffer);
    if (texture.texture != 0) glDeleteTextures(1, &texture.texture);
    texture = GpuTexture{};
}

void GlesBackend::texture_create(TextureId id, const Image& image, Texels texels) {
    if (id == 0 || textures_.contains(id)) {
        log_error(format("GLES backend: texture %llu is created twice (or is 0); the first one stays.", id_number(id)));
        return;
    }
    const Vector2i size = image.size();
    if (image.format() != Image::Format::RGBA8 || image.is_empty() || size.x > max_texture_size_ ||
        size.y > max_texture_size_) {
        log_error(format("GLES backend: texture %llu (%d x %d) is not a non-empty RGBA8 image of at most %d pixels a "
                         "side; it is not drawn.",
                         id_number(id), size.x, size.y, max_texture_size_));
        return;
    }
    GpuTexture texture;
    texture.size = size;
    texture.texture = make_texture(size);
    upload_pixels(texture.texture, image, texels, upload_scratch_);
    // Running out of memory shows up only as a GL error. The texture enters the map after this
    // check, so a failed id stays unknown and draws with it are skipped.
    if (glGetError() != GL_NO_ERROR) {
        error_once(format("texture %llu (%d x %d) could not be made (out of GPU memory?); it is not drawn.",
                          id_number(id), size.x, size.y));
        release(texture);
        return;
    }
    textures_[id] = texture;
}

void GlesBackend::texture_update(TextureId id, const Image& image, Texels texels) {
    const auto found = textures_.find(id);
    // A framebuffer marks a render target, whose pixels come from drawing and not from images. The
    // size must match because the storage cannot be resized.
    if (found == textures_.end() || found->second.framebuffer != 0 || found->second.size != image.size() ||
        image.format() != Image::Format::RGBA8) {
        log_error(format("GLES backend: texture %llu is updated without an image texture of that size and format; "
                         "it keeps its pixels.",
                         id_number(id)));
        return;
    }
    upload_pixels(found->second.texture, image, texels, upload_scratch_);
    check_gl("texture update");
}

void GlesBackend::texture_free(TextureId id) {
    const auto found = textures_.find(id);
    if (found == textures_.end()) {
        log_error(format("GLES backend: texture %llu is freed but does not exist.", id_number(id)));
        return;
    }
    release(found->second);
    textures_.erase(found);
}

// Expects an empty target, since existing GL names would be overwritten without being deleted. On
// failure it hands back a target with nothing in it, and on success the new framebuffer stays
// bound.
bool GlesBackend::make_target(GpuTexture& target, Vector2i size) {
    if (size.x <= 0 || size.y <= 0 || size.x > max_texture_size_ || size.y > max_texture_size_) {
        log_error(format("GLES backend: a render target cannot be %d x %d pixels (1 to %d a side).", size.x, size.y,
                         max_texture_size_));
        return false;
    }
    target.size = size;
    target.texture = make_texture(size);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
        error_once(format("a %d x %d render target could not be made (out of GPU memory?).", size.x, size.y));
        release(target);
        return false;
    }
    // A clear respects the scissor, so a rectangle left over from a batch would leave part of the
    // new storage undefined. Clearing to transparent gives a target that is sampled before its
    // first frame a known content.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

void GlesBackend::render_target_create(TextureId id, Vector2i size) {
    if (id == 0 || textures_.contains(id)) {
        log_error(format("GLES backend: render target %llu is created twice (or is 0); the first one stays.",
                         id_number(id)));
        return;
    }
    GpuTexture target;
    if (make_target(target, size)) textures_[id] = target;
}

ShaderCompileResult GlesBackend::shader_compile(ShaderId id, const Shader& shader) {
    std::string error;
    std::unique_ptr<CanvasProgram> program =
        CanvasProgram::build(vertex_shader_, shader.get_compile_source(), shader.get_path(), shader.get_uniforms(),
                             error);
    if (!program) return {false, error};
    // Reached only after a successful build, so a failed recompile leaves the program already
    // stored under this id in use. A successful one replaces and deletes it.
    programs_[id] = std::move(program);
    return {true, {}};
}

void GlesBackend::shader_free(ShaderId id) {
    if (programs_.erase(id) == 0) {
        log_error(format("GLES backend: shader %llu is freed but was not compiled.", id_number(id)));
    }
}

void GlesBackend::begin_frame(const FrameTarget& target, Color clear) {
    if (in_frame_) log_error("GLES backend: begin_frame inside a frame; the unfinished frame is dropped.");
    in_frame_ = true;
    frame_target_id_ = target.render_target;
    frame_target_ = nullptr;
    if (target.render_target == 0) {
        // The window's texture is kept from frame to frame and rebuilt only when the size changes
        // or an earlier attempt failed.
        if (window_.size != target.size || window_.framebuffer == 0) {
            release(window_);
            if (make_target(window_, target.size)) frame_target_ = &window_;
        } else {
            frame_target_ = &window_;
        }
    } else if (const auto found = textures_.find(target.render_target);
               found != textures_.end() && found->second.framebuffer != 0) {
        frame_target_ = &found->second;
    } else {
        log_error(format("GLES backend: a frame on render target %llu, which does not exist; it is not drawn.",
                         id_number(target.render_target)));
    }
    // The frame stays open without a target, so the submit and end_frame calls that follow pass
    // quietly instead of reporting a missing begin_frame.
    if (frame_target_ == nullptr) return;

    glBindFramebuffer(GL_FRAMEBUFFER, frame_target_->framebuffer);
    glViewport(0, 0, frame_target_->size.x, frame_target_->size.y);
    glDisable(GL_SCISSOR_TEST);
    // Targets hold premultiplied pixels, so the clear colour is converted too: (1, 0.5, 0) at
    // alpha 0.5 is stored as (0.5, 0.25, 0).
    glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    // Between frames the current program may have changed, as CanvasProgram::build makes its own
    // current. Forgetting both values forces the first batch to set them; -1 matches no blend
    // mode.
    bound_program_ = nullptr;
    bound_blend_ = -1;
}

void GlesBackend::submit(const DrawList& list) {
    if (!in_frame_) {
        log_error("GLES backend: submit outside a frame; nothing is drawn.");
        return;
    }
    if (frame_target_ == nullptr || list.batches.empty()) return;
    // One index past the vertices would make the GPU read beyond the buffer, so the largest is
    // checked before anything is uploaded, and the whole list is refused if it is out of range.
    const uint32_t highest = list.indices.empty() ? 0 : *std::max_element(list.indices.begin(), list.indices.end());
    if (!list.indices.empty() && highest >= list.vertices.size()) {
        error_once(format("a draw list indexes vertex %u of %zu; it is not drawn.", highest, list.vertices.size()));
        return;
    }
    // Counts submits, not frames, because each list brings its own target size and time. Programs
    // start at serial 0 and the first submit is at least 1, so a new program always gets its
    // per-frame uniforms.
    ++frame_serial_;
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    // Both calls replace the buffer's whole store, so draws still queued from an earlier submit
    // keep the data they were issued with.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    for (size_t i = 0; i < list.batches.size(); ++i) draw_batch(list, list.batches[i], i);
}

const GlesBackend::GpuTexture* GlesBackend::texture_for_draw(TextureId id) {
    // Has to come before the next test, because the target id is also 0 while the window is being
    // drawn.
    if (id == 0) return &white_;
    // Reading a texture while drawing into it gives undefined results in GL.
    if (id == frame_target_id_) {
        error_once(format("render target %llu is sampled while it is drawn into; white is drawn instead.",
                          id_number(id)));
        return &white_;
    }
    const auto found = textures_.find(id);
    if (found == textures_.end()) {
        error_once(format("texture %llu is drawn but does not exist.", id_number(id)));
        // Null tells draw_batch to skip the batch; set_uniforms binds white instead, so a missing
        // sampler texture does not stop the draw.
        return nullptr;
    }
    return &found->second;
}

CanvasProgram* GlesBackend::program_for(const DrawList& list, const Batch& batch) {
    if (batch.material < 0) return default_program_.get();
    // The index needs no upper check here because draw_batch has already compared it with the
    // material count.
    const MaterialState& material = list.materials[static_cast<size_t>(batch.material)];
    const auto found = programs_.find(material.shader);
    if (found == programs_.end()) {
        error_once(format("%s (shader %llu) is drawn but was not compiled; the default program draws instead.",
                          material.path.c_str(), id_number(material.shader)));
        // The default program was built without declared uniforms, so set_uniforms then finds no
        // slot for any of the material's values and sends nothing.
        return default_program_.get();
    }
    return found->second.get();
}

void GlesBackend::bind_program(CanvasProgram& program, const DrawList& list) {
    if (&program != bound_program_) {
        glUseProgram(program.id());
        bound_program_ = &program;
    }
    // Uniform values belong to the program and survive switching away from it, so a program used
    // by several batches of one submit gets these only once.
    if (program.frame_serial != frame_serial_) {
        program.frame_serial = frame_serial_;
        glUniform2f(program.target_size, static_cast<float>(list.target_size.x),
                    static_cast<float>(list.target_size.y));
        // The flip puts the top of the picture in framebuffer row 0, which the scissor,
        // present_window_frame and capture all count on.
        glUniform1f(program.flip_y, 1.0F);
        glUniform1f(program.time, static_cast<float>(list.time));
    }
}

void GlesBackend::apply_blend(BlendMode mode) {
    if (static_cast<int>(mode) == bound_blend_) return;
    bound_blend_ = static_cast<int>(mode);
    glBlendEquation(GL_FUNC_ADD);
    // Fragments are premultiplied (see shader.h).
    if (mode == BlendMode::Add) {
        // The source colour already carries its alpha, so it is added as it is; the second pair of
        // factors keeps the target's alpha.
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        // With premultiplied colours one pair of factors serves colour and alpha: 0.4 at alpha 0.5
        // over 0.6 gives 0.4 + 0.6 × 0.5 = 0.7.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// Runs for every batch with a material, since two materials can share one program and the values
// of the last one would otherwise remain in it.
void GlesBackend::set_uniforms(const CanvasProgram& program, const MaterialState& material, const Batch& batch) {
    for (const UniformValue& value : material.uniforms) {
        const ProgramUniform* slot = program.find(value.name);
        // A value whose name or type does not match the program's declaration is passed over, and
        // the program keeps what it had.
        if (slot == nullptr || slot->type != value.type) continue;
        const std::array<float, 4>& v = value.value;
        switch (value.type) {
            case ShaderUniformType::Float: glUniform1f(slot->location, v[0]); break;
            case ShaderUniformType::Bool: glUniform1i(slot->location, v[0] != 0.0F ? 1 : 0); break;
            case ShaderUniformType::Vec2: glUniform2f(slot->location, v[0], v[1]); break;
            case ShaderUniformType::Vec4: glUniform4f(slot->location, v[0], v[1], v[2], v[3]); break;
            case ShaderUniformType::Sampler2D: {
                const GpuTexture* texture = texture_for_draw(value.texture);
                const auto unit = static_cast<GLuint>(slot->texture_unit);
                // Binding a texture acts on the active unit, while a sampler is bound by unit
                // number. Unit 0 is made active again afterwards because other code here binds
                // textures without choosing a unit.
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->texture : white_.texture);
                glBindSampler(unit, sampler_for(value.filter != TextureFilter::Inherit ? value.filter : batch.filter,
                                                value.repeat != TextureRepeat::Inherit ? value.repeat : batch.repeat));
                glActiveTexture(GL_TEXTURE0);
                break;
            }
        }
    }
}

void GlesBackend::draw_batch(const DrawList& list, const Batch& batch, size_t index) {
    // The sum is taken in 64 bits: a first index of 4294967295 plus 3 would wrap to 2 in 32 bits
    // and pass. A material of -1 passes as the default program.
    if (batch.index_count % 3 != 0 || batch.first_index + uint64_t{batch.index_count} > list.indices.size() ||
        batch.material >= static_cast<int32_t>(list.materials.size())) {
        error_once(format("batch %zu refers to indices or a material the draw list does not have; it is skipped.",
                          index));
        return;
    }
    if (batch.index_count == 0) return;
    const GpuTexture* texture = texture_for_draw(batch.texture);
    if (texture == nullptr) return;

    CanvasProgram& program = *program_for(list, batch);
    bind_program(program, list);
    // Depends on the batch and not on the program alone, so it is set for every draw. A 64 × 32
    // texture gives 1/64 and 1/32, and the lower bound of 1 avoids dividing by zero.
    glUniform2f(program.texture_pixel_size, 1.0F / static_cast<float>(std::max(batch.texture_size.x, 1)),
                1.0F / static_cast<float>(std::max(batch.texture_size.y, 1)));
    apply_blend(batch.blend);
    if (batch.clip) {
        // Targets are drawn upside down, so framebuffer rows count from the top like target pixels.
        glEnable(GL_SCISSOR_TEST);
        // GL rejects a negative size and would keep the previous rectangle; a size of 0 clips
        // everything away instead.
        glScissor(batch.scissor.position.x, batch.scissor.position.y, std::max(batch.scissor.size.x, 0),
                  std::max(batch.scissor.size.y, 0));
    } else {
        // The scissor test stays on from batch to batch, so an unclipped batch has to turn it off.
        glDisable(GL_SCISSOR_TEST);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->texture);
    glBindSampler(0, sampler_for(batch.filter, batch.repeat));
    if (batch.material >= 0) set_uniforms(program, list.materials[static_cast<size_t>(batch.material)], batch);
    // With an index buffer bound, the pointer argument is a byte offset into it: first index 6
    // becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.index_count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(uintptr_t{batch.first_index} * sizeof(uint32_t)));
}

void GlesBackend::end_frame() {
    if (!in_frame_) {
        log_error("GLES backend: end_frame outside a frame.");
        return;
    }
    // Cleared before the target is looked at, so a frame that had nothing to draw into is closed
    // as well.
    in_frame_ = false;
    if (frame_target_ == nullptr) return;
    // From here on capture may read this target.
    frame_target_->has_frame = true;
    // Only window frames are shown or paced; a frame on a render target just leaves its pixels in
    // the texture.
    if (frame_target_ == &window_) {
        if (presenter_ != nullptr) {
            present_window_frame();
        } else {
            finish_unpresented_frame();
        }
    }
    frame_target_ = nullptr;
    frame_target_id_ = 0;
    check_gl("drawing a frame");
}

void GlesBackend::present_window_frame() {
    const Vector2i screen = presenter_->drawable_size();
    const Vector2i frame = window_.size;
    // The scissor would also cut the blit. Swapping the destination's top and bottom in that call
    // turns the picture over, and linear filtering is used only when the sizes differ and the
    // picture has to be scaled.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, window_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The frame's row 0 is its top; the screen's is its bottom.
    glBlitFramebuffer(0, 0, frame.x, frame.y, 0, screen.y, screen.x, 0, GL_COLOR_BUFFER_BIT,
                      screen == frame ? GL_NEAREST : GL_LINEAR);
    presenter_->present();
}

void GlesBackend::finish_unpresented_frame() {
    // A swap bounds how far the driver may queue ahead; without one a software rasteriser queues the work of many
    // frames (gigabytes) and later stalls for seconds draining it. One frame stays in flight, as with a swap.
    if (frame_fence_ != nullptr) {
        const auto fence = static_cast<GLsync>(frame_fence_);
        // Each wait lasts up to 100 ms and is repeated for as long as it times out, so a slow
        // frame holds the caller until it is done. A failed wait ends the loop and is only logged.
        constexpr GLuint64 kWaitStepNs = 100'000'000;
        GLenum waited = GL_TIMEOUT_EXPIRED;
        while (waited == GL_TIMEOUT_EXPIRED) waited = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitStepNs);
        if (waited == GL_WAIT_FAILED) error_once("GLES backend: waiting for the previous frame failed.");
        glDeleteSync(fence);
    }
    // This fence marks the end of the current frame and is waited on at the next one. The flush
    // sends it to the GPU, so that it can be reached without further GL calls.
    frame_fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}

std::shared_ptr<Image> GlesBackend::capture(TextureId render_target) {
    if (in_frame_) {
        log_error("GLES backend: capture inside a frame; nothing is read.");
        return nullptr;
    }
    const GpuTexture* target = nullptr;
    if (render_target == 0) {
        target = &window_;
    } else if (const auto found = textures_.find(render_target); found != textures_.end()) {
        target = &found->second;
    }
    // An unknown id, an image texture and a target that has not finished a frame all give null
    // without an error.
    if (target == nullptr || !target->has_frame) return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(target->size.x) * static_cast<size_t>(target->size.y) * 4);
    // Only the read binding changes; begin_frame binds its own target before anything is drawn.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->framebuffer);
    // Rows come from framebuffer row 0 up, which holds the top of the picture (see the header).
    glReadPixels(0, 0, target->size.x, target->size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    check_gl("capture");
    // Makes the pixels straight alpha again, as images hold them; the 8-bit rounding means
    // translucent colours may differ slightly from those drawn.
    unpremultiply(pixels);
    return Image::create_from_data(target->size.x, target->size.y, Image::Format::RGBA8, std::move(pixels));
}

unsigned GlesBackend::sampler_for(TextureFilter filter, TextureRepeat repeat) const {
    // Whatever is not Linear samples as nearest and whatever is not Enabled clamps, so Inherit
    // lands on nearest and clamp if it gets this far.
    return samplers_[filter == TextureFilter::Linear ? 1 : 0][repeat == TextureRepeat::Enabled ? 1 : 0];
}

// Keeps a fault that repeats every frame from flooding the log. The full text is the key, so the
// same fault with another id or size is logged again.
void GlesBackend::error_once(const std::string& text) {
    if (logged_.insert(text).second) log_error("GLES backend: " + text);
}

void GlesBackend::check_gl(const char* operation) {
    // GL can hold several error flags at once, so it is read until empty; a leftover one would be
    // blamed on a later operation.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        error_once(format("%s failed: %s.", operation, gl_error_name(error)));
    }
}

}  // namespace engine
