#pragma once
// A canvas program on the GPU: the shared vertex stage linked with the prelude and one fragment source, and the
// locations of the uniforms the backend sets. Needs the backend's GL context current.

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/shader.h"

namespace engine {

// A uniform the program declares, as the backend sets it.
struct ProgramUniform {
    std::string name;
    ShaderUniformType type = ShaderUniformType::Float;
    GLint location = -1;
    GLint texture_unit = 0;  // samplers only: 1, 2, ... in declaration order
};

class CanvasProgram {
public:
    // Compiles canvas_fragment_prelude() + `fragment_source`, links it with `vertex_shader` and looks up every
    // declared uniform. Null on failure, with the driver's log in `error`, each line led by "<path>:<line>: " where
    // the driver names a line (lines of the source, after the prelude).
    static std::unique_ptr<CanvasProgram> build(GLuint vertex_shader, std::string_view fragment_source,
                                                const std::string& path, const std::vector<ShaderUniform>& uniforms,
                                                std::string& error);
    ~CanvasProgram();
    CanvasProgram(const CanvasProgram&) = delete;
    CanvasProgram& operator=(const CanvasProgram&) = delete;

    GLuint id() const { return program_; }
    // The declared uniform of that name; null when the program has none or the compiler optimised it away.
    const ProgramUniform* find(std::string_view name) const;

    // Built-in uniforms (−1 when unused by the program).
    GLint target_size = -1;
    GLint flip_y = -1;
    GLint time = -1;
    GLint texture_pixel_size = -1;

    // The frame whose per-frame uniforms (target size, flip, TIME) are set on the program.
    uint64_t frame_serial = 0;

private:
    explicit CanvasProgram(GLuint program) : program_(program) {}

    GLuint program_;
    std::vector<ProgramUniform> uniforms_;
};

// Compiles one stage; 0 on failure, with the log in `error` (lines named as for CanvasProgram::build).
GLuint compile_shader_stage(GLenum stage, const std::vector<std::string_view>& sources, const std::string& path,
                            std::string& error);

// Driver logs name lines as "0:12(5): error: ..." (Mesa) or "ERROR: 0:12: ..." (others); each such line becomes
// "<path>:12: error: ...", any other non-empty line "<path>: ...".
std::string name_log_lines(std::string_view log, const std::string& path);

}  // namespace engine
