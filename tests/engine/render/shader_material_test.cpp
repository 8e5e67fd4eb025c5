/*
 * Checks how a ShaderMaterial stores parameter values against the uniforms its Shader declares.
 * The tests build materials from one inline program, set values by name and read them back,
 * comparing holders of the same material with duplicates of it. Refused values are checked twice,
 * by the unchanged parameter and by the logged error. The last test calls a parameter setter after
 * its material is gone.
 */
#include "engine/render/shader_material.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// Declares one uniform of each type the tests set. `strength` needs its default of 1.0, which the
// sharing test reads back from an untouched duplicate.
std::shared_ptr<Shader> portal_shader() {
    return Shader::create("Shaders/portal_shadow_magic",
                          "uniform vec2 area_size = vec2(10.0, 20.0);\n"
                          "uniform vec4 magic_color = vec4(0.76, 0.48, 1.0, 1.0);\n"
                          "uniform float strength = 1.0;\n"
                          "uniform bool pulse;\n"
                          "uniform sampler2D noise;\n"
                          "void main() { FRAG_COLOR = magic_color * strength; }\n");
}

TEST(ShaderMaterial, SharedMaterialsShowChangesAndDuplicatesAreOwnCopies) {
    const auto shared = ShaderMaterial::create(portal_shader());
    // Both users copy the pointer, not the material, so a value set through one is seen through
    // the other.
    const std::shared_ptr<ShaderMaterial> first_user = shared;
    const std::shared_ptr<ShaderMaterial> second_user = shared;
    const auto own = shared->duplicate();

    first_user->set_shader_parameter("strength", 0.25);
    EXPECT_EQ(second_user->get_shader_parameter("strength"), Variant(0.25));
    EXPECT_EQ(own->get_shader_parameter("strength"), Variant(1.0));  // made before: still the default

    own->set_shader_parameter("strength", 3);  // an int is stored as a real
    EXPECT_TRUE(strict_equals(own->get_shader_parameter("strength"), Variant(3.0)));
    EXPECT_EQ(shared->get_shader_parameter("strength"), Variant(0.25));

    // A duplicate starts from the values of that moment: this one gets 0.25, while `own`, made
    // before the change, began at 1.0.
    const auto later = shared->duplicate();
    EXPECT_EQ(later->get_shader_parameter("strength"), Variant(0.25));
    EXPECT_EQ(later->get_shader(), shared->get_shader());
}

TEST(ShaderMaterial, ParametersKeepTheirDeclaredTypes) {
    const auto material = ShaderMaterial::create(portal_shader());
    const auto texture = ImageTexture::create_from_image(*Image::create(1, 1, Image::Format::RGBA8));
    struct Case {
        const char* name;
        Variant value;
        bool accepted;
    };
    // The rows run in order on one material, so a refused row must leave what the row before it
    // stored: area_size stays (4, 5) after 4.0 is refused. Nothing is converted here: the text
    // "0.5" is no float and the int 1 is no bool. A nil value is accepted for a sampler and
    // replaces the texture.
    const Case cases[] = {
        {"area_size", Vector2{4, 5}, true},   {"area_size", 4.0, false},
        {"magic_color", Color(1, 0, 0), true}, {"magic_color", Vector2{1, 0}, false},
        {"strength", 0.5, true},              {"strength", "0.5", false},
        {"pulse", true, true},                {"pulse", 1, false},
        {"noise", texture, true},             {"noise", Image::create(1, 1, Image::Format::RGBA8), false},
        {"noise", Variant(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value.to_string());
        // A new capture for each row keeps an earlier row's error from counting for this one.
        LogCapture log;
        const Variant before = material->get_shader_parameter(c.name);
        material->set_shader_parameter(c.name, c.value);
        EXPECT_EQ(material->get_shader_parameter(c.name), c.accepted ? c.value : before);
        EXPECT_EQ(log.contains(LogLevel::Error, "cannot take"), !c.accepted);
    }

    LogCapture log;
    material->set_shader_parameter("missing", 1.0);
    EXPECT_TRUE(material->get_shader_parameter("missing").is_nil());
    EXPECT_TRUE(log.contains(LogLevel::Error, "declares no uniform 'missing'"));
    // Still the value of the table's first row: neither the refused 4.0 nor the unknown name has
    // touched it.
    EXPECT_EQ(material->get_shader_parameter("area_size"), Variant(Vector2{4, 5}));
}

TEST(ShaderMaterial, SetterForTweensOutlivesTheMaterialSafely) {
    auto material = ShaderMaterial::create(portal_shader());
    const auto set_strength = material->parameter_setter("strength");
    set_strength(0.75);
    EXPECT_EQ(material->get_shader_parameter("strength"), Variant(0.75));
    // Drops the test's only pointer to the material while the setter lives on, so the setter must
    // not rely on the material still existing.
    material.reset();
    set_strength(0.1);  // the material is gone: nothing happens
}

}  // namespace
}  // namespace engine
