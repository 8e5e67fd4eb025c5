// Ships the online layer's build settings: copies tools/bake/config/build.cfg into res/ as config/build.cfg, where
// cloud_config reads them at start-up.

#include <string>

#include "tools/bake/kit/output.h"

namespace {

void bake_build_config(bake::BakeOutput& out) {
    out.copy_file("config/build.cfg", std::string(MK_BUILD_CONFIG_SOURCE));
}

}  // namespace

int main(int argc, char** argv) { return bake::run_baker(argc, argv, bake_build_config); }
