#pragma once
// ShaderMaterial: a Shader with values for its uniforms, shared by pointer between any number of canvas items (a
// parameter set on it shows on all of them); duplicate() makes a private copy.
//
// A parameter takes a Variant of its declared type: float a number (int or real), bool a bool, vec2 a Vector2,
// vec4 a Color, sampler2D a Texture resource or nil. Parameters not set read as the declared defaults. For an item
// uniform the material's value applies to the items that have none of their own.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/resource.h"
#include "engine/core/variant.h"
#include "engine/render/draw_list.h"
#include "engine/render/shader.h"

namespace engine {

class ShaderMaterial final : public Resource, public std::enable_shared_from_this<ShaderMaterial> {
public:
    static std::shared_ptr<ShaderMaterial> create(std::shared_ptr<Shader> shader = {});

    // Values set for uniforms the new shader does not declare are kept but unused.
    void set_shader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }
    const std::shared_ptr<Shader>& get_shader() const { return shader_; }

    // An undeclared name (or no shader) or a value of the wrong type logs an error and changes nothing.
    void set_shader_parameter(const std::string& name, const Variant& value);
    // The value set, else the declared default; nil, with an error, for a name the shader does not declare.
    Variant get_shader_parameter(const std::string& name) const;
    // A setter for tweens and timers: it sets the parameter while the material lives and does nothing after.
    std::function<void(const Variant&)> parameter_setter(const std::string& name);

    // Add makes every item drawn with this material blend additively, whatever the item's own blend mode.
    void set_blend_mode(BlendMode mode) { blend_mode_ = mode; }
    BlendMode get_blend_mode() const { return blend_mode_; }

    // The same shader, parameter values (textures shared) and blend mode; later changes to one do not reach the
    // other. The copy has no resource path and no metadata.
    std::shared_ptr<ShaderMaterial> duplicate() const;

private:
    explicit ShaderMaterial(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}

    std::shared_ptr<Shader> shader_;
    std::map<std::string, Variant, std::less<>> parameters_;
    BlendMode blend_mode_ = BlendMode::Mix;
};

// True when `value` may be stored in a uniform of `type` (see ShaderMaterial).
bool fits_uniform(ShaderUniformType type, const Variant& value);
// A value that fits a uniform of `type` as the program gets it: Float [0]; Bool [0] 0 or 1; Vec2 [0], [1]; Vec4 r,
// g, b, a; zeros for a sampler.
std::array<float, 4> uniform_floats(ShaderUniformType type, const Variant& value);

}  // namespace engine
