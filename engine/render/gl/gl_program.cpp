/*
 * Turns shader source into linked GL programs and driver logs into messages that name the source
 * path. CanvasProgram::build compiles a fragment stage, links it with a vertex stage the caller
 * keeps, then records uniform locations and fixes the texture units. Both compiling and linking
 * report failure through the error string, using the same log reader and line rewriting. A
 * finished CanvasProgram owns its GL program and deletes it when destroyed, so the context must
 * still be current then.
 */
#include "engine/render/gl/gl_program.h"

#include "engine/core/strings.h"

namespace engine {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads digits off the front; false when there are none.
bool take_number(std::string_view& text, std::string_view& number) {
    // Both views point into the caller's characters, and text is left untouched when there is no
    // leading digit.
    size_t end = 0;
    while (end < text.size() && is_digit(text[end])) ++end;
    if (end == 0) return false;
    number = text.substr(0, end);
    text.remove_prefix(end);
    return true;
}

// "0:12(5): rest" or "0:12: rest" → line "12" and "rest".
bool split_line_reference(std::string_view text, std::string_view& line, std::string_view& rest) {
    // The number before the first colon is the source string's index; it is read only to get past
    // it. Text is a by-value view, so after a failure the caller still has the whole line to
    // print. The line output may already be set by then and counts only when the result is true.
    std::string_view source;
    if (!take_number(text, source) || text.empty() || text.front() != ':') return false;
    text.remove_prefix(1);
    if (!take_number(text, line)) return false;
    if (!text.empty() && text.front() == '(') {
        const size_t close = text.find(')');
        if (close == std::string_view::npos) return false;
        text.remove_prefix(close + 1);
    }
    if (text.empty() || text.front() != ':') return false;
    text.remove_prefix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    rest = text;
    return true;
}

std::string info_log(GLuint object, bool is_program) {
    GLint length = 0;
    if (is_program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length includes the closing NUL, so 1 means an empty log.
    if (length <= 1) return {};
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    if (is_program) {
        glGetProgramInfoLog(object, length, &written, log.data());
    } else {
        glGetShaderInfoLog(object, length, &written, log.data());
    }
    // The written count leaves out the NUL, so this trims it off the string.
    log.resize(static_cast<size_t>(written));
    return log;
}

}  // namespace

std::string name_log_lines(std::string_view log, const std::string& path) {
    std::string named;
    for (const std::string& raw : split(log, "\n", false)) {
        // The views below all point into this string, so it has to live until the end of the
        // iteration.
        const std::string trimmed = strip_edges(raw);
        std::string_view text = trimmed;
        if (text.empty()) continue;
        std::string_view severity;
        if (starts_with(text, "ERROR: ") || starts_with(text, "WARNING: ")) {
            const size_t colon = text.find(':');
            severity = text.substr(0, colon);
            // Skips the word, its colon and the space: "ERROR: 0:12: bad" leaves "0:12: bad" and,
            // with path "a", ends up as "a:12: error: bad".
            text.remove_prefix(colon + 2);
        }
        if (!named.empty()) named += '\n';
        std::string_view line;
        std::string_view rest;
        if (split_line_reference(text, line, rest)) {
            named += path + ":" + std::string(line) + ": ";
            if (!severity.empty()) named += to_lower(severity) + ": ";
            named += std::string(rest);
        } else {
            named += path + ": " + std::string(text);
        }
    }
    return named;
}

GLuint compile_shader_stage(GLenum stage, const std::vector<std::string_view>& sources, const std::string& path,
                            std::string& error) {
    // Explicit lengths let the sources be views without a closing NUL. GL joins the pieces in
    // order and copies them, so these arrays are needed only until glShaderSource returns.
    std::vector<const GLchar*> texts;
    std::vector<GLint> lengths;
    for (const std::string_view source : sources) {
        texts.push_back(source.data());
        lengths.push_back(static_cast<GLint>(source.size()));
    }
    const GLuint shader = glCreateShader(stage);
    if (shader == 0) {
        error = path + ": the driver could not create a shader object.";
        return 0;
    }
    glShaderSource(shader, static_cast<GLsizei>(texts.size()), texts.data(), lengths.data());
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        const std::string log = info_log(shader, false);
        error = log.empty() ? path + ": the program does not compile (the driver gave no reason)."
                            : name_log_lines(log, path);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

std::unique_ptr<CanvasProgram> CanvasProgram::build(GLuint vertex_shader, std::string_view fragment_source,
                                                    const std::string& path,
                                                    const std::vector<ShaderUniform>& uniforms, std::string& error) {
    GLint max_units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &max_units);
    GLint samplers = 0;
    for (const ShaderUniform& uniform : uniforms) {
        if (uniform.type == ShaderUniformType::Sampler2D) ++samplers;
    }
    // Unit 0 is taken by TEXTURE, so with 16 units a program may declare 15 samplers; a sixteenth
    // would need unit 16, which does not exist.
    if (samplers >= max_units) {
        error = format("%s: %d texture uniforms, but this GPU samples at most %d textures besides TEXTURE.",
                       path.c_str(), samplers, max_units - 1);
        return nullptr;
    }

    const GLuint fragment = compile_shader_stage(GL_FRAGMENT_SHADER, {canvas_fragment_prelude(), fragment_source},
                                                 path, error);
    if (fragment == 0) return nullptr;
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex_shader);
    glAttachShader(id, fragment);
    glLinkProgram(id);
    // Once linked, the program no longer needs its stages. Detaching lets the fragment shader
    // really go away when deleted, while the vertex shader stays with the caller for further
    // programs.
    glDetachShader(id, vertex_shader);
    glDetachShader(id, fragment);
    glDeleteShader(fragment);
    // Wrapped before the link status is read, so that the early return below also deletes the GL
    // program.
    std::unique_ptr<CanvasProgram> program(new CanvasProgram(id));
    GLint linked = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        const std::string log = info_log(id, true);
        error = log.empty() ? path + ": the program does not link (the driver gave no reason)."
                            : name_log_lines(log, path);
        return nullptr;
    }

    program->target_size = glGetUniformLocation(id, "u_target_size");
    program->flip_y = glGetUniformLocation(id, "u_flip_y");
    program->time = glGetUniformLocation(id, "TIME");
    program->texture_pixel_size = glGetUniformLocation(id, "TEXTURE_PIXEL_SIZE");
    // glUniform calls act on the current program, so it must be in use here; it stays current
    // after build returns.
    glUseProgram(id);
    glUniform1i(glGetUniformLocation(id, "TEXTURE"), 0);
    GLint next_unit = 1;
    for (const ShaderUniform& uniform : uniforms) {
        ProgramUniform slot{uniform.name, uniform.type, glGetUniformLocation(id, uniform.name.c_str()), 0};
        if (uniform.type == ShaderUniformType::Sampler2D) {
            // A sampler uses up its unit even if the compiler dropped it, which keeps units in
            // declaration order: with the second of three unused, the others get 1 and 3. GL
            // ignores a set on location -1.
            slot.texture_unit = next_unit++;
            glUniform1i(slot.location, slot.texture_unit);
        }
        // Dropped uniforms are not stored, so find gives null for them and callers can skip the
        // value.
        if (slot.location >= 0) program->uniforms_.push_back(std::move(slot));
    }
    return program;
}

CanvasProgram::~CanvasProgram() { glDeleteProgram(program_); }

const ProgramUniform* CanvasProgram::find(std::string_view name) const {
    for (const ProgramUniform& uniform : uniforms_) {
        if (uniform.name == name) return &uniform;
    }
    return nullptr;
}

}  // namespace engine
