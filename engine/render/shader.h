#pragma once
// Shader: a canvas program, named by its path "Shaders/<name>", with the uniforms its source declares.
// Compiling is the backend's job (RenderingBackend::shader_compile); this side only reads the declarations.
//
// The canvas program interface (GLSL ES 3.00). A shader source is the fragment stage without a #version line: the
// backend compiles canvas_fragment_prelude() followed by get_compile_source(), and pairs it with
// canvas_vertex_source(). The prelude ends with `#line 1`, so compile errors name the lines of the source itself.
//
// Colours are premultiplied by alpha throughout, so that filtering and composition (render targets drawn over
// other pictures) are exact: COLOR, every texture sampled and FRAG_COLOR all carry rgb already multiplied by a.
// A shader that makes a colour of its own writes `vec4(rgb * a, a)`.
//
//   Fragment inputs (from the vertex stage):
//     in vec2 UV;             texture coordinate in TEXTURE, (0, 0) = top-left pixel corner
//     in vec4 COLOR;          vertex colour × the item's resolved modulate and self-modulate, premultiplied;
//                             channels may exceed 1 (clamped only when written to the target)
//     in vec2 LOCAL_VERTEX;   the vertex in the item's local coordinates (after draw_set_transform)
//     in vec2 WORLD_VERTEX;   the vertex in its canvas, before the camera / canvas-layer and window transforms
//     in vec4 REGION_RECT;    where the drawn texture lies in TEXTURE, in UV: xy its top-left, zw its size; an
//                             atlas region's rect, (0, 0, 1, 1) for a texture of its own or an untextured shape
//     in vec2 REGION_UV;      UV across that region, 0..1 (the same for every frame of an atlas animation)
//   Uniforms the backend sets for every draw:
//     uniform sampler2D TEXTURE;            the drawn texture (texture unit 0); a 1×1 white texel for untextured
//                                           shapes
//     uniform vec2 TEXTURE_PIXEL_SIZE;      1 / the texture's size in pixels
//     uniform float TIME;                   seconds since the renderer started, advanced by frame deltas
//   Output:
//     out vec4 FRAG_COLOR;                  premultiplied, blended by the draw's blend mode
//
// The default program (no material) is `FRAG_COLOR = texture(TEXTURE, UV) * COLOR;`.
//
// Declared uniforms, one per line, each optionally with a default that the engine keeps (GLSL ES has no
// uniform initialisers, so get_compile_source() drops them, keeping the line count):
//     uniform float strength = 1.0;                 // Variant: real (ints are accepted when set)
//     uniform bool cold_sea = false;                // Variant: bool
//     uniform vec2 image_size = vec2(1105.0, 990.0);// Variant: Vector2; vec2(v) repeats v
//     uniform vec4 magic_color = vec4(0.76, 0.48, 1.0, 1.0); // Variant: Color (r, g, b, a); vec4(v) repeats v
//     uniform sampler2D water_mask;                 // Variant: a Texture; no default (unset = white)
//     uniform sampler2D noise = sampling(linear, repeat); // its own filter (nearest, linear) and repeat (repeat,
//                                                          // clamp); either may be left out to take the item's
// A precision qualifier (lowp, mediump, highp) may precede the type. Without a default a uniform starts at zero
// (false, (0, 0), (0, 0, 0, 0)). Other types, arrays and several names in one declaration are reported as parse
// errors and left to the compiler; such uniforms cannot be set from the engine.
//
// Item uniforms: `item uniform float progress = 0.0;` (float, bool, vec2 or vec4; at most four floats in all) is
// read like a uniform, but every canvas item drawn with the material may carry a value of its own
// (CanvasItem::set_item_shader_parameter), and items with different values still share one batch. The material's
// value, else the default, applies to items without one. The name ITEM_PARAMS is the engine's.
//
// Shaders are immutable once made and may be shared by any number of materials.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/resource.h"
#include "engine/core/variant.h"
#include "engine/render/texture_sampling.h"

namespace engine {

// Unique per shader object and never reused; 0 means "the default program".
using ShaderId = uint64_t;

enum class ShaderUniformType { Float, Bool, Vec2, Vec4, Sampler2D };
const char* shader_uniform_type_name(ShaderUniformType type);

struct ShaderUniform {
    std::string name;
    ShaderUniformType type = ShaderUniformType::Float;
    // A real, a bool, a Vector2 or a Color by type; nil for a sampler.
    Variant default_value;
    // Samplers: their own sampling, or Inherit to take the drawn item's.
    TextureFilter filter = TextureFilter::Inherit;
    TextureRepeat repeat = TextureRepeat::Inherit;
    // Item uniforms: the first of its floats in ITEM_PARAMS; −1 for a uniform of the material.
    int item_offset = -1;

    bool is_item_uniform() const { return item_offset >= 0; }
};

// The floats of ITEM_PARAMS (see above).
inline constexpr int kItemParamFloats = 4;
// How many floats of ITEM_PARAMS a uniform of `type` takes; 0 for a sampler.
int item_param_floats(ShaderUniformType type);

class Shader : public Resource, public std::enable_shared_from_this<Shader> {
public:
    // `path` is the program's name, "Shaders/<name>"; it becomes the resource path. Parse errors are logged once,
    // each naming the path and line, and kept in get_parse_errors().
    static std::shared_ptr<Shader> create(std::string path, std::string source);
    // Reads the packaged file "<path>.glsl" once for the process: every later load of that file answers the same
    // shader, so its program is compiled once. Null, with an error logged, when it cannot be read (a later load
    // tries again).
    static std::shared_ptr<Shader> load(const std::string& path);

    ShaderId get_id() const { return id_; }
    const std::string& get_path() const { return resource_path(); }
    const std::string& get_source() const { return source_; }
    const std::string& get_compile_source() const { return compile_source_; }
    const std::vector<ShaderUniform>& get_uniforms() const { return uniforms_; }
    const ShaderUniform* find_uniform(std::string_view name) const;
    const std::vector<std::string>& get_parse_errors() const { return parse_errors_; }

private:
    Shader() = default;

    ShaderId id_ = 0;
    std::string source_;
    std::string compile_source_;
    std::vector<ShaderUniform> uniforms_;
    std::vector<std::string> parse_errors_;
};

// The vertex stage every canvas program uses. Attributes (locations 0..6): vec2 a_position (target pixels, origin
// top-left, y down), vec2 a_uv, vec4 a_color (straight alpha), vec2 a_local, vec2 a_world, vec4 a_region, vec4
// a_item_params — the fields of engine::Vertex in order.
// Uniforms: vec2 u_target_size (pixels); float u_flip_y, 1.0 to draw upside down (render targets, so that row 0 of
// the texture is the top of what was drawn), else 0.0.
std::string_view canvas_vertex_source();
// What the backend puts before a shader's compile source (see the interface above).
std::string_view canvas_fragment_prelude();
// The body of the default program, compiled after the prelude like any shader.
std::string_view default_canvas_fragment_source();

}  // namespace engine
