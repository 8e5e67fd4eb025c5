/*
 * Caches each loaded shader by path for the rest of the run.
 */
#include "Scripts/combat/combat_shaders.h"

#include <map>

#include "engine/render/shader.h"

namespace combat_shaders {

std::shared_ptr<engine::Shader> program(const std::string& path) {
    static std::map<std::string, std::shared_ptr<engine::Shader>, std::less<>> loaded;
    if (const auto found = loaded.find(path); found != loaded.end()) return found->second;
    std::shared_ptr<engine::Shader> shader = engine::Shader::load(path);
    // A failed load is not stored, so the next ask tries again.
    if (shader) loaded.emplace(path, shader);
    return shader;
}

}  // namespace combat_shaders
