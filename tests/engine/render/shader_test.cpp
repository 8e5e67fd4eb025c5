/*
 * Checks how Shader turns program text into a list of uniforms, a source fit for compiling and a
 * list of parse errors. Most tests feed declarations to Shader::create() and compare the parsed
 * type, default, sampling or item offset, then the rewritten lines. Line positions matter
 * throughout, since errors name a line and the compile source keeps the line count. The last tests
 * cover ids, the varyings shared by the vertex and fragment stages, and Shader::load() with its
 * reuse of loaded programs.
 */
#include "engine/render/shader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"
#include "tests/engine/core/temp_folder.h"

namespace engine {
namespace {

using Type = ShaderUniformType;

TEST(Shader, ReadsDeclaredUniformsWithDefaults) {
    struct Case {
        const char* line;
        const char* name;
        Type type;
        Variant value;
    };
    // Without a default the value is the zero of its type: 0.0, false, a color of four zeros, or
    // nil for a sampler. A single number in vec2(3.0) fills both components. The row with 1e-1
    // expects 0.1F widened to double, about 0.1000000015, because the parsed number has passed
    // through a float and would not strictly equal 0.1.
    const Case cases[] = {
        {"uniform float strength = 1.0;", "strength", Type::Float, 1.0},
        {"uniform float elapsed;", "elapsed", Type::Float, 0.0},
        {"uniform float phase = -2;", "phase", Type::Float, -2.0},
        {"  uniform highp float t = 1e-1; // comment", "t", Type::Float, static_cast<double>(0.1F)},
        {"uniform bool cold_sea = true;", "cold_sea", Type::Bool, true},
        {"uniform bool flag;", "flag", Type::Bool, false},
        {"uniform vec2 image_size = vec2(1105.0, 990.0);", "image_size", Type::Vec2, Vector2{1105, 990}},
        {"uniform vec2 area=vec2(3.0);", "area", Type::Vec2, Vector2{3, 3}},
        {"uniform vec4 magic_color = vec4(0.25, 0.5, 1.0, 1.0);", "magic_color", Type::Vec4, Color(0.25F, 0.5F, 1, 1)},
        {"uniform vec4 tint;", "tint", Type::Vec4, Color(0, 0, 0, 0)},
        {"uniform sampler2D water_mask;", "water_mask", Type::Sampler2D, Variant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto shader = Shader::create("Shaders/test", std::string(c.line) + "\nvoid main() {}\n");
        ASSERT_EQ(shader->get_uniforms().size(), 1U);
        const ShaderUniform* uniform = shader->find_uniform(c.name);
        // Stops the test here, as the lines below read through the pointer.
        ASSERT_NE(uniform, nullptr);
        EXPECT_EQ(uniform->type, c.type);
        // The strict comparison checks the stored type too, so that `-2` has to arrive as the real
        // -2.0.
        EXPECT_TRUE(strict_equals(uniform->default_value, c.value)) << uniform->default_value.to_string();
        EXPECT_TRUE(shader->get_parse_errors().empty());
    }
}

TEST(Shader, SamplersMayCarryTheirOwnSampling) {
    struct Case {
        const char* line;
        TextureFilter filter;
        TextureRepeat repeat;
    };
    // The words may come in either order, and a setting that is not named stays Inherit:
    // sampling(repeat) enables repeat but leaves the filter alone. `clamp` is what turns repeat
    // off.
    const Case cases[] = {
        {"uniform sampler2D noise;", TextureFilter::Inherit, TextureRepeat::Inherit},
        {"uniform sampler2D noise = sampling(linear, repeat);", TextureFilter::Linear, TextureRepeat::Enabled},
        {"uniform sampler2D noise = sampling( clamp , nearest );", TextureFilter::Nearest, TextureRepeat::Disabled},
        {"uniform sampler2D noise = sampling(repeat);", TextureFilter::Inherit, TextureRepeat::Enabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto shader = Shader::create("Shaders/water", std::string(c.line) + "\nvoid main() {}");
        ASSERT_TRUE(shader->get_parse_errors().empty()) << shader->get_parse_errors()[0];
        EXPECT_EQ(shader->get_uniforms()[0].filter, c.filter);
        EXPECT_EQ(shader->get_uniforms()[0].repeat, c.repeat);
        // sampling(...) is not GLSL, so it must be cut from the text that goes to the compiler.
        EXPECT_EQ(split(shader->get_compile_source(), "\n")[0], "uniform sampler2D noise;");
    }
    // Two filters at once, an unknown word and a missing closing bracket. Each gives exactly one
    // error.
    for (const char* bad : {"sampling(linear, nearest)", "sampling(mirror)", "sampling(linear"}) {
        LogCapture log;
        const auto shader = Shader::create("Shaders/water", "uniform sampler2D noise = " + std::string(bad) + ";");
        EXPECT_EQ(shader->get_parse_errors().size(), 1U) << bad;
    }
}

// Item uniforms are packed into the four floats of ITEM_PARAMS in the order of their declaration,
// and item_offset is the index of the first float taken. Here phase takes float 0, lit float 1 and
// drift floats 2 and 3. The plain uniform between them takes none and has offset -1.
TEST(Shader, ItemUniformsTakeTheirFloatsOfItemParams) {
    const auto shader = Shader::create("Shaders/enemy_burn",
                                       "item uniform float phase = 0.5;\n"
                                       "uniform float elapsed;\n"
                                       "item uniform bool lit = true; // on fire\n"
                                       "item uniform vec2 drift;\n"
                                       "void main() {}");
    ASSERT_TRUE(shader->get_parse_errors().empty()) << shader->get_parse_errors()[0];
    struct Expected {
        const char* name;
        int offset;
        const char* line;
    };
    // Rows follow the order of declaration, because the loop uses one index for the uniforms, the
    // source lines and this table. A bool travels as a float, hence the test against 0.5 in its
    // define.
    const Expected expected[] = {
        {"phase", 0, "#define phase (ITEM_PARAMS.x)"},
        {"elapsed", -1, "uniform float elapsed;"},
        {"lit", 1, "#define lit (ITEM_PARAMS.y > 0.5)"},
        {"drift", 2, "#define drift (ITEM_PARAMS.zw)"},
    };
    const std::vector<std::string> lines = split(shader->get_compile_source(), "\n");
    // One more than the table has rows: the fifth line is main().
    ASSERT_EQ(lines.size(), 5U);
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(shader->get_uniforms()[i].item_offset, expected[i].offset) << expected[i].name;
        EXPECT_EQ(lines[i], expected[i].line);
    }
    // The define has no room for the default, so it has to survive in the uniform list.
    EXPECT_TRUE(strict_equals(shader->find_uniform("lit")->default_value, Variant(true)));

    // Four floats in all, and no samplers.
    for (const char* source : {"item uniform vec4 a;\nitem uniform float b;", "item uniform sampler2D mask;"}) {
        LogCapture log;
        const auto bad = Shader::create("Shaders/bad", source);
        // In the first source `a` fills all four floats and only `b` is refused, which makes one
        // error rather than two.
        ASSERT_EQ(bad->get_parse_errors().size(), 1U) << source;
        EXPECT_NE(bad->get_parse_errors()[0].find("does not fit"), std::string::npos) << bad->get_parse_errors()[0];
    }
}

TEST(Shader, CompileSourceDropsDefaultsAndKeepsLines) {
    const std::string source =
        "uniform float strength = 0.5; // how much\n"
        "/* uniform float hidden = 1.0;\n"
        "   still a comment */\n"
        "uniform mediump vec4 glow_color = vec4(1.0, 0.7, 0.25, 0.24);\n"
        "void main() { FRAG_COLOR = COLOR * strength; }";
    const auto shader = Shader::create("Shaders/torch_glow", source);
    EXPECT_EQ(shader->get_path(), "Shaders/torch_glow");
    EXPECT_EQ(shader->resource_path(), "Shaders/torch_glow");
    // The declaration inside the block comment must not count, although it looks like a real one.
    ASSERT_EQ(shader->get_uniforms().size(), 2U);
    EXPECT_EQ(shader->get_uniforms()[0].name, "strength");
    EXPECT_EQ(shader->get_uniforms()[1].name, "glow_color");
    const std::vector<std::string> lines = split(shader->get_compile_source(), "\n");
    // The comment and the defaults go, but no line does, so a line number reported by the compiler
    // still fits the author's file.
    ASSERT_EQ(lines.size(), 5U);
    EXPECT_EQ(lines[0], "uniform float strength;");
    // Text within a block comment is passed on as it is, default included.
    EXPECT_EQ(lines[1], "/* uniform float hidden = 1.0;");
    EXPECT_EQ(lines[3], "uniform mediump vec4 glow_color;");
    EXPECT_EQ(lines[4], "void main() { FRAG_COLOR = COLOR * strength; }");
}

TEST(Shader, ReportsWhatItCannotRead) {
    struct Case {
        const char* line;
        const char* error;
        size_t uniforms;
    };
    const Case cases[] = {
        {"uniform int count = 3;", "Shaders/bad:2: uniform type 'int' is not supported", 0},
        {"uniform float a, b;", "Shaders/bad:2: expected one uniform", 0},
        {"uniform float speed = fast;", "Shaders/bad:2: the default 'fast' of 'speed' is not a float", 1},
        {"uniform vec2 size = vec2(1.0, 2.0, 3.0);", "the default 'vec2(1.0, 2.0, 3.0)' of 'size' is not a vec2", 1},
        {"uniform sampler2D mask = 1.0;", "the sampling '1.0' of 'mask' is not", 1},
        {"uniform float x;\nuniform float x;", "Shaders/bad:3: 'x' is declared twice", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        const auto shader = Shader::create("Shaders/bad", std::string("void main() {}\n") + c.line);
        ASSERT_EQ(shader->get_parse_errors().size(), 1U);
        // Searches for a part of the message, as some rows leave out the path and line. The same
        // text must also reach the log.
        EXPECT_NE(shader->get_parse_errors()[0].find(c.error), std::string::npos) << shader->get_parse_errors()[0];
        EXPECT_TRUE(log.contains(LogLevel::Error, c.error));
        EXPECT_EQ(shader->get_uniforms().size(), c.uniforms);
    }
}

TEST(Shader, IdsAreUniqueAndTheInterfaceMatchesBothStages) {
    const auto a = Shader::create("Shaders/a", "");
    const auto b = Shader::create("Shaders/a", "");
    EXPECT_NE(a->get_id(), 0U);
    // Path and source are equal here, so the id belongs to the object and not to its content.
    EXPECT_NE(a->get_id(), b->get_id());

    // Every varying the vertex stage writes is read by the fragment prelude.
    for (const char* varying : {"vec2 UV;", "vec4 COLOR;", "vec2 LOCAL_VERTEX;", "vec2 WORLD_VERTEX;"}) {
        // Each entry holds type and name together, so both must agree between `out` and `in`;
        // stages that differ in the type of a varying do not link.
        EXPECT_NE(canvas_vertex_source().find(std::string("out ") + varying), std::string::npos) << varying;
        EXPECT_NE(canvas_fragment_prelude().find(std::string("in ") + varying), std::string::npos) << varying;
    }
    EXPECT_TRUE(canvas_fragment_prelude().ends_with("#line 1\n"));
}

TEST(Shader, LoadReadsEachFileOnceAndRetriesAFailedOne) {
    const testing::TempFolder res;
    const std::string kept_dir = resource_dir();
    // Shader::load() looks below this directory and adds the extension: "Shaders/glow" is read
    // from Shaders/glow.glsl.
    set_resource_dir(res.path());
    testing::put_file(res / "Shaders/glow.glsl", "uniform float strength;\nvoid fragment() {}\n");
    const auto first = Shader::load("Shaders/glow");
    const auto again = Shader::load("Shaders/glow");
    ASSERT_NE(first, nullptr);
    // The same object, not merely an equal one: create() would have given the second a new id.
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->get_id(), first->get_id());

    {
        const LogCapture log;
        // Asked for before the file exists. The null result must not be remembered, or the load
        // after put_file() below would fail too.
        EXPECT_EQ(Shader::load("Shaders/late"), nullptr);
    }
    testing::put_file(res / "Shaders/late.glsl", "void fragment() {}\n");
    const auto late = Shader::load("Shaders/late");
    ASSERT_NE(late, nullptr);
    EXPECT_NE(late->get_id(), first->get_id());
    set_resource_dir(kept_dir);
}

TEST(Shader, LoadOfAMissingProgramIsNull) {
    LogCapture log;
    EXPECT_EQ(Shader::load("Shaders/does_not_exist"), nullptr);
    // The message names the file with its extension, though the caller passed the path without
    // one.
    EXPECT_TRUE(log.contains(LogLevel::Error, "Shaders/does_not_exist.glsl"));
}

}  // namespace
}  // namespace engine
