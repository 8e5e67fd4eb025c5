/*
 * Stores values for a shader's uniforms after checking them, and turns a value into the four
 * floats of its uniform. A write finds the uniform in the current shader, passes fits_uniform and
 * only then reaches parameters_; a read takes the stored value or falls back to the uniform's
 * default. uniform_floats does no checking of its own, so its input must already fit the type.
 * Materials come from create(), so a shared_ptr owns each one, which parameter_setter relies on.
 */
#include "engine/render/shader_material.h"

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/texture.h"

namespace engine {

bool fits_uniform(ShaderUniformType type, const Variant& value) {
    switch (type) {
        case ShaderUniformType::Float: return value.is_number();
        case ShaderUniformType::Bool: return value.is_bool();
        case ShaderUniformType::Vec2: return value.is<Vector2>();
        case ShaderUniformType::Vec4: return value.is<Color>();
        case ShaderUniformType::Sampler2D:
            // Nil is accepted as "no texture". The cast gives null for a resource of another kind,
            // so that is refused.
            return value.is_nil() || std::dynamic_pointer_cast<Texture>(value.as_resource()) != nullptr;
    }
    return false;
}

// Unused places are filled with zeros: a Vec2 of (3, 4) becomes {3, 4, 0, 0}, and a true Bool {1,
// 0, 0, 0}.
std::array<float, 4> uniform_floats(ShaderUniformType type, const Variant& value) {
    switch (type) {
        case ShaderUniformType::Float: return {static_cast<float>(value.as_real()), 0.0F, 0.0F, 0.0F};
        case ShaderUniformType::Bool: return {value.as_bool() ? 1.0F : 0.0F, 0.0F, 0.0F, 0.0F};
        case ShaderUniformType::Vec2: {
            const Vector2 v = value.as_vector2();
            return {v.x, v.y, 0.0F, 0.0F};
        }
        case ShaderUniformType::Vec4: {
            const Color c = value.as_color();
            return {c.r, c.g, c.b, c.a};
        }
        case ShaderUniformType::Sampler2D: break;
    }
    return {};
}

std::shared_ptr<ShaderMaterial> ShaderMaterial::create(std::shared_ptr<Shader> shader) {
    return std::shared_ptr<ShaderMaterial>(new ShaderMaterial(std::move(shader)));
}

void ShaderMaterial::set_shader_parameter(const std::string& name, const Variant& value) {
    const ShaderUniform* uniform = shader_ ? shader_->find_uniform(name) : nullptr;
    if (!uniform) {
        log_error(format("ShaderMaterial: '%s' declares no uniform '%s'; the parameter is not set.",
                         shader_ ? shader_->get_path().c_str() : "(no shader)", name.c_str()));
        return;
    }
    if (!fits_uniform(uniform->type, value)) {
        log_error(format("ShaderMaterial: uniform '%s' of '%s' is a %s and cannot take %s (a %s); unchanged.",
                         name.c_str(), shader_->get_path().c_str(), shader_uniform_type_name(uniform->type),
                         value.to_string().c_str(), variant_type_name(value.type())));
        return;
    }
    // Only a Float uniform lets an int through the check above, so storing it as a real keeps one
    // number type per uniform: 3 set here reads back as 3.0.
    parameters_[name] = value.is_int() ? Variant(value.as_real()) : value;
}

Variant ShaderMaterial::get_shader_parameter(const std::string& name) const {
    // The shader is asked before the map, so a value kept from an earlier shader is not returned
    // for a name the current one does not declare.
    const ShaderUniform* uniform = shader_ ? shader_->find_uniform(name) : nullptr;
    if (!uniform) {
        log_error(format("ShaderMaterial: '%s' declares no uniform '%s'.",
                         shader_ ? shader_->get_path().c_str() : "(no shader)", name.c_str()));
        return {};
    }
    const auto found = parameters_.find(name);
    return found != parameters_.end() ? found->second : uniform->default_value;
}

std::function<void(const Variant&)> ShaderMaterial::parameter_setter(const std::string& name) {
    // The weak pointer keeps a stored setter from prolonging the material's life; lock() holds the
    // material just for the call.
    return [weak = weak_from_this(), name](const Variant& value) {
        if (const std::shared_ptr<ShaderMaterial> material = weak.lock()) {
            material->set_shader_parameter(name, value);
        }
    };
}

std::shared_ptr<ShaderMaterial> ShaderMaterial::duplicate() const {
    std::shared_ptr<ShaderMaterial> copy = create(shader_);
    copy->parameters_ = parameters_;
    copy->blend_mode_ = blend_mode_;
    return copy;
}

}  // namespace engine
