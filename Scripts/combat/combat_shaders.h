#pragma once
// The enemies' shader programs, read and parsed once: every body, overlay and death burst runs one of the same
// few, and a crowd makes them by the hundred.

#include <memory>
#include <string>

namespace engine {
class Shader;
}

namespace combat_shaders {

// The program "<path>.glsl" as engine::Shader::load gives it; null, logged on each ask, while it cannot be read.
std::shared_ptr<engine::Shader> program(const std::string& path);

}  // namespace combat_shaders
