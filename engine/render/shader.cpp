/*
 * Turns a shader's text into a list of uniforms the engine can set and a source that GLSL ES
 * accepts, and supplies the vertex stage, prelude and default body that go with it. Shader::load
 * looks for the file among the shaders already made and otherwise reads it and calls
 * Shader::create. That splits the text into lines and passes them through one UniformReader, which
 * fills the shader's uniform and error lists and answers the line to compile. Open block comments
 * and the ITEM_PARAMS floats already taken carry over between lines, so lines must be read once
 * each, in order.
 */
#include "engine/render/shader.h"

#include <atomic>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/strings.h"

namespace engine {
namespace {

// Atomic because shaders may be made on several threads at once. create() increments before it
// reads, so the first id is 1 and 0 stays free for the default program.
std::atomic<ShaderId> last_shader_id{0};

// '\r' counts as a blank so that a source with CRLF line ends, split at "\n", still has ';' as the
// last character of a trimmed declaration.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The result points into the caller's text, which must outlive it.
std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// Takes the next identifier off the front (after blanks); empty when none.
std::string_view take_word(std::string_view& text) {
    // `text` is moved past the word: "uniform float a;" answers "uniform" and leaves " float a;".
    // Before punctuation only the blanks are consumed and the word is empty.
    text = trim(text);
    size_t end = 0;
    while (end < text.size() && is_identifier_char(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

std::optional<ShaderUniformType> type_named(std::string_view word) {
    if (word == "float") return ShaderUniformType::Float;
    if (word == "bool") return ShaderUniformType::Bool;
    if (word == "vec2") return ShaderUniformType::Vec2;
    if (word == "vec4") return ShaderUniformType::Vec4;
    if (word == "sampler2D") return ShaderUniformType::Sampler2D;
    return std::nullopt;
}

// The number must fill the whole text: "1.0f" and "1.0 2" are refused because from_chars stops
// before the end, and "+1" because it takes no plus sign.
std::optional<float> parse_float(std::string_view text) {
    text = trim(text);
    float value = 0.0F;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// "vecN(a, b, ...)" with N components, or one component repeated.
std::optional<std::vector<float>> parse_vector(std::string_view text, std::string_view constructor, size_t count) {
    text = trim(text);
    if (!starts_with(text, constructor)) return std::nullopt;
    text = trim(text.substr(constructor.size()));
    // The size test comes first so that front() and back() are never called on an empty view. A
    // longer word such as "vec20(1)" fails here too, as "0(1)" does not start with '('.
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return std::nullopt;
    std::vector<float> values;
    for (const std::string& part : split(text.substr(1, text.size() - 2), ",")) {
        const std::optional<float> value = parse_float(part);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    // "vec4(0.5)" gives one value and becomes four times 0.5; "vec4(1, 2)" gives two and is
    // refused by the count below.
    if (values.size() == 1) values.assign(count, values.front());
    if (values.size() != count) return std::nullopt;
    return values;
}

// The value a uniform has until a default is read, and keeps when its default is missing or
// refused. A sampler gets a nil Variant.
Variant zero_of(ShaderUniformType type) {
    switch (type) {
        case ShaderUniformType::Float: return 0.0;
        case ShaderUniformType::Bool: return false;
        case ShaderUniformType::Vec2: return Vector2{};
        case ShaderUniformType::Vec4: return Color(0.0F, 0.0F, 0.0F, 0.0F);
        case ShaderUniformType::Sampler2D: return {};
    }
    return {};
}

// Takes literals only: an expression such as "1.0 / 3.0" is no number to parse_float, so the
// result is empty and read_line reports it.
std::optional<Variant> parse_default(ShaderUniformType type, std::string_view text) {
    text = trim(text);
    switch (type) {
        case ShaderUniformType::Float: {
            const std::optional<float> value = parse_float(text);
            // Read in float precision and then widened, so a default of 0.1 is held as about
            // 0.1000000015, the value a float uniform can carry.
            return value ? std::optional<Variant>(static_cast<double>(*value)) : std::nullopt;
        }
        case ShaderUniformType::Bool:
            if (text == "true") return Variant(true);
            if (text == "false") return Variant(false);
            return std::nullopt;
        case ShaderUniformType::Vec2: {
            const auto v = parse_vector(text, "vec2", 2);
            return v ? std::optional<Variant>(Vector2{(*v)[0], (*v)[1]}) : std::nullopt;
        }
        case ShaderUniformType::Vec4: {
            const auto v = parse_vector(text, "vec4", 4);
            return v ? std::optional<Variant>(Color((*v)[0], (*v)[1], (*v)[2], (*v)[3])) : std::nullopt;
        }
        case ShaderUniformType::Sampler2D: return std::nullopt;
    }
    return std::nullopt;
}

// "sampling(linear, repeat)": a sampler's own filter and repeat, each optional.
bool parse_sampling(std::string_view text, ShaderUniform& uniform) {
    text = trim(text);
    if (!starts_with(text, "sampling")) return false;
    text = trim(text.substr(8));
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return false;
    for (const std::string& part : split(text.substr(1, text.size() - 2), ",")) {
        const std::string_view word = trim(part);
        // A word is taken only while its setting is still Inherit, so the two may come in either
        // order, but "linear, nearest" or a doubled "repeat" is refused.
        if (word == "nearest" && uniform.filter == TextureFilter::Inherit) {
            uniform.filter = TextureFilter::Nearest;
        } else if (word == "linear" && uniform.filter == TextureFilter::Inherit) {
            uniform.filter = TextureFilter::Linear;
        } else if (word == "clamp" && uniform.repeat == TextureRepeat::Inherit) {
            uniform.repeat = TextureRepeat::Disabled;
        } else if (word == "repeat" && uniform.repeat == TextureRepeat::Inherit) {
            uniform.repeat = TextureRepeat::Enabled;
        } else {
            return false;
        }
    }
    return true;
}

// What stands for an item uniform in the program: its floats of ITEM_PARAMS.
std::string item_param_expression(ShaderUniformType type, int offset) {
    static constexpr std::string_view kComponents = "xyzw";
    // A vec2 placed after one float has offset 1 and gets "yz". Offset plus size must stay within
    // four, which read_line checks before it hands out an offset; otherwise the swizzle would come
    // out too short.
    const std::string swizzle(kComponents.substr(static_cast<size_t>(offset),
                                                 static_cast<size_t>(item_param_floats(type))));
    // Bools travel as floats, hence the threshold. The outer parentheses keep the comparison whole
    // where the macro lands in a larger expression, such as after '!'.
    if (type == ShaderUniformType::Bool) return "(ITEM_PARAMS." + swizzle + " > 0.5)";
    return "(ITEM_PARAMS." + swizzle + ")";
}

// Cuts block and line comments out of one line; `in_block` carries an open /* */ to the next line.
std::string strip_comments(std::string_view line, bool& in_block) {
    std::string code;
    for (size_t i = 0; i < line.size(); ++i) {
        if (in_block) {
            if (line.compare(i, 2, "*/") == 0) {
                in_block = false;
                ++i;
            }
            continue;
        }
        if (line.compare(i, 2, "//") == 0) break;
        if (line.compare(i, 2, "/*") == 0) {
            in_block = true;
            ++i;
            continue;
        }
        code += line[i];
    }
    return code;
}

// Reads the declarations of one source. It holds references to the path and to the two lists it
// fills, so these must outlive it, and each source needs a reader of its own because the item
// floats are counted across its lines.
class UniformReader {
public:
    UniformReader(const std::string& path, std::vector<ShaderUniform>& uniforms, std::vector<std::string>& errors)
        : path_(path), uniforms_(uniforms), errors_(errors) {}

    // The line as the GPU gets it: a declaration loses its default, anything else stays as it is.
    std::string read_line(std::string_view line, int number, bool& in_block) {
        // Runs before any return, so `in_block` is kept up to date for lines that declare nothing
        // as well. The words taken below are views into `code`, which must stay unchanged until
        // the end.
        const std::string code = strip_comments(line, in_block);
        std::string_view rest = code;
        std::string_view keyword = take_word(rest);
        const bool per_item = keyword == "item";
        if (per_item) keyword = take_word(rest);
        if (keyword != "uniform") return std::string(line);

        std::string_view type_word = take_word(rest);
        std::string_view precision;
        if (type_word == "lowp" || type_word == "mediump" || type_word == "highp") {
            precision = type_word;
            type_word = take_word(rest);
        }
        const std::string_view name = take_word(rest);
        rest = trim(rest);
        const std::optional<ShaderUniformType> type = type_named(type_word);
        // No ShaderUniform is made for such a line, yet it goes on unchanged: "uniform int steps;"
        // still reaches the compiler, while find_uniform("steps") answers null.
        if (!type) {
            fail(number, format("uniform type '%s' is not supported (float, bool, vec2, vec4, sampler2D)",
                                std::string(type_word).c_str()));
            return std::string(line);
        }
        // The character after the name tells arrays and name lists apart: "a[2];" leaves "[2];"
        // and "a, b;" leaves ", b;", both refused. A declaration must also end on its own line.
        // Testing for empty first protects front() and back().
        if (name.empty() || rest.empty() || (rest.front() != '=' && rest.front() != ';') || rest.back() != ';') {
            fail(number, "expected one uniform as 'uniform <type> <name> [= <default>];'");
            return std::string(line);
        }
        ShaderUniform uniform{std::string(name), *type, zero_of(*type)};
        if (per_item) {
            const int floats = item_param_floats(*type);
            // Samplers take 0 floats and are refused by the first test. After a vec2 and a float,
            // 3 are taken: another vec2 would make 5 and is refused, a bool still fits.
            if (floats == 0 || item_floats_ + floats > kItemParamFloats) {
                fail(number, format("item uniform '%s' does not fit: item uniforms are floats, bools, vec2s or vec4s "
                                    "of at most %d floats in all",
                                    uniform.name.c_str(), kItemParamFloats));
                return std::string(line);
            }
            // Floats are handed out in declaration order without padding: float, vec2, bool get
            // offsets 0, 1 and 3, that is x, yz and w.
            uniform.item_offset = item_floats_;
            item_floats_ += floats;
        }
        if (rest.front() == '=') {
            // The check above leaves '=' in front and ';' at the back, so there are at least two
            // characters and the subtraction cannot wrap. "= 1.0;" gives " 1.0".
            const std::string_view text = rest.substr(1, rest.size() - 2);
            // A default that cannot be read is reported but does not end the declaration: the
            // uniform is still listed and can be set.
            if (*type == ShaderUniformType::Sampler2D) {
                if (!parse_sampling(text, uniform)) {
                    fail(number, format("the sampling '%s' of '%s' is not 'sampling(<nearest|linear>, "
                                        "<repeat|clamp>)'",
                                        std::string(trim(text)).c_str(), uniform.name.c_str()));
                }
            } else if (const std::optional<Variant> value = parse_default(*type, text)) {
                uniform.default_value = *value;
            } else {
                fail(number, format("the default '%s' of '%s' is not a %s", std::string(trim(text)).c_str(),
                                    uniform.name.c_str(), shader_uniform_type_name(*type)));
            }
        }
        // Names must be unique, since uniforms are looked up by name. The first declaration keeps
        // its entry and the second adds none.
        if (find(uniform.name)) {
            fail(number, format("'%s' is declared twice", uniform.name.c_str()));
            return std::string(line);
        }
        if (per_item) {
            // As the first item uniform, "item uniform float progress = 0.0;" becomes "#define
            // progress (ITEM_PARAMS.x)", so the code after it uses the name like a variable. Built
            // before the move below, which empties uniform.name.
            std::string definition = "#define " + uniform.name + " " + item_param_expression(*type, uniform.item_offset);
            uniforms_.push_back(std::move(uniform));
            return definition;
        }
        uniforms_.push_back(std::move(uniform));
        // Put together from the parsed words: "uniform lowp float strength = 1.0;" becomes
        // "uniform lowp float strength;". `name` is a view into `code`, so it is still valid after
        // the move.
        std::string declaration = "uniform ";
        if (!precision.empty()) declaration += std::string(precision) + " ";
        return declaration + std::string(type_word) + " " + std::string(name) + ";";
    }

private:
    const ShaderUniform* find(const std::string& name) const {
        for (const ShaderUniform& u : uniforms_) {
            if (u.name == name) return &u;
        }
        return nullptr;
    }

    // Keeps and logs the same text, "<path>:<line>: <what>.", with lines counted from 1. Reading
    // goes on afterwards, so one pass collects the errors of the whole source.
    void fail(int number, const std::string& what) {
        errors_.push_back(format("%s:%d: %s.", path_.c_str(), number, what.c_str()));
        log_error("Shader " + errors_.back());
    }

    const std::string& path_;
    std::vector<ShaderUniform>& uniforms_;
    std::vector<std::string>& errors_;
    int item_floats_ = 0;  // of ITEM_PARAMS, taken by the item uniforms so far
};

}  // namespace

const char* shader_uniform_type_name(ShaderUniformType type) {
    switch (type) {
        case ShaderUniformType::Float: return "float";
        case ShaderUniformType::Bool: return "bool";
        case ShaderUniformType::Vec2: return "vec2";
        case ShaderUniformType::Vec4: return "vec4";
        case ShaderUniformType::Sampler2D: return "sampler2D";
    }
    return "?";
}

// The 0 for a sampler is what makes read_line refuse it as an item uniform. A bool takes a whole
// float.
int item_param_floats(ShaderUniformType type) {
    switch (type) {
        case ShaderUniformType::Float:
        case ShaderUniformType::Bool: return 1;
        case ShaderUniformType::Vec2: return 2;
        case ShaderUniformType::Vec4: return 4;
        case ShaderUniformType::Sampler2D: return 0;
    }
    return 0;
}

// Answers a shader even when declarations were refused; callers learn of that through
// get_parse_errors().
std::shared_ptr<Shader> Shader::create(std::string path, std::string source) {
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<Shader> shader(new Shader());
    shader->id_ = ++last_shader_id;
    shader->set_resource_path(std::move(path));
    shader->source_ = std::move(source);

    UniformReader reader(shader->get_path(), shader->uniforms_, shader->parse_errors_);
    bool in_block = false;
    const std::vector<std::string> lines = split(shader->source_, "\n");
    for (size_t i = 0; i < lines.size(); ++i) {
        // Newlines go between lines, not after each, and read_line answers one line for one, so
        // the compile source has the line count of the source and compile errors name the right
        // line.
        if (i > 0) shader->compile_source_ += '\n';
        shader->compile_source_ += reader.read_line(lines[i], static_cast<int>(i + 1), in_block);
    }
    return shader;
}

std::shared_ptr<Shader> Shader::load(const std::string& path) {
    // The renderer compiles a program per shader id: a crowd whose every body loads its own copy would compile
    // the same program by the hundred.
    static std::mutex mutex;
    // Keyed by the resolved file, so paths that resolve alike share one shader, named by the path
    // that loaded it first. The map owns its shaders and nothing here removes them.
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> loaded;
    const std::string file = resolve_resource_path(path + ".glsl");
    {
        // The lock ends with this block, so reading and parsing a file does not hold up other
        // loads.
        const std::lock_guard lock(mutex);
        if (const auto found = loaded.find(file); found != loaded.end()) return found->second;
    }
    const ReadResult read = read_resource(path + ".glsl", kShaderFileCap);
    if (!read.ok()) {
        log_error(format("Shader '%s' could not be read from '%s.glsl': %s.", path.c_str(), path.c_str(),
                         error_text(read.error)));
        return nullptr;
    }
    std::shared_ptr<Shader> shader = create(path, read.data);
    const std::lock_guard lock(mutex);
    // Two threads may both miss above and both make a shader. try_emplace keeps the one already
    // stored and answers it to both, so callers still share one id; the spare is dropped.
    return loaded.try_emplace(file, std::move(shader)).first->second;
}

// Finds item uniforms too; null for a name that was not declared or whose declaration was refused.
const ShaderUniform* Shader::find_uniform(std::string_view name) const {
    for (const ShaderUniform& uniform : uniforms_) {
        if (uniform.name == name) return &uniform;
    }
    return nullptr;
}

// On a 200×100 target, position (0, 0) gives clip (-1, -1); y is negated to put it at the top, or
// kept when u_flip_y is 1. REGION_UV for region (0.25, 0, 0.25, 0.5) and UV (0.375, 0.25) is (0.5,
// 0.5); a region size of 0 is replaced by 1 to avoid dividing by zero.
std::string_view canvas_vertex_source() {
    // The text starts right behind the opening parenthesis because GLSL ES wants #version on the
    // very first line.
    return R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec2 a_world;
layout(location = 5) in vec4 a_region;
layout(location = 6) in vec4 a_item_params;
uniform vec2 u_target_size;
uniform float u_flip_y;
out vec2 UV;
out vec4 COLOR;
out vec2 LOCAL_VERTEX;
out vec2 WORLD_VERTEX;
out vec4 REGION_RECT;
out vec2 REGION_UV;
out vec4 ITEM_PARAMS;
void main() {
    UV = a_uv;
    COLOR = vec4(a_color.rgb * a_color.a, a_color.a);
    LOCAL_VERTEX = a_local;
    WORLD_VERTEX = a_world;
    REGION_RECT = a_region;
    vec2 region_size = vec2(a_region.z != 0.0 ? a_region.z : 1.0, a_region.w != 0.0 ? a_region.w : 1.0);
    REGION_UV = (a_uv - a_region.xy) / region_size;
    ITEM_PARAMS = a_item_params;
    vec2 clip = a_position / u_target_size * 2.0 - 1.0;
    gl_Position = vec4(clip.x, u_flip_y > 0.5 ? clip.y : -clip.y, 0.0, 1.0);
}
)";
}

std::string_view canvas_fragment_prelude() {
    return R"(#version 300 es
precision highp float;
precision highp int;
uniform sampler2D TEXTURE;
uniform vec2 TEXTURE_PIXEL_SIZE;
uniform float TIME;
in vec2 UV;
in vec4 COLOR;
in vec2 LOCAL_VERTEX;
in vec2 WORLD_VERTEX;
in vec4 REGION_RECT;
in vec2 REGION_UV;
in vec4 ITEM_PARAMS;
out vec4 FRAG_COLOR;
#line 1
)";
}

// Multiplying two premultiplied colours gives a premultiplied one: texel (0.5, 0.5, 0.5, 0.5)
// times COLOR (1, 0, 0, 1) is (0.5, 0, 0, 0.5), half-transparent red.
std::string_view default_canvas_fragment_source() {
    return R"(void main() {
    FRAG_COLOR = texture(TEXTURE, UV) * COLOR;
}
)";
}

}  // namespace engine
