// Packages the shader programs: copies "Shaders/<name>.glsl" of the source tree into res/ under the same path,
// where the engine loads programs by name.

#include <string>

#include "tools/bake/kit/output.h"

namespace {

void bake_shaders(bake::BakeOutput& out) {
    for (const char* name : {"border_upgrade", "forest_preview_water", "forest_water", "scenery_outline", "torch_glow",
                             "castle_smog", "enemy_pixel_dissolve", "enemy_burn", "sea_smog",
                             "portal_shadow_magic"}) {
        const std::string path = std::string("Shaders/") + name + ".glsl";
        out.copy_file(path, std::string(MK_SHADER_SOURCE_DIR) + "/" + name + ".glsl");
    }
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_shaders); }
