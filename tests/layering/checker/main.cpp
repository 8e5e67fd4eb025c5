// `include_layers ROOT LAYER...`: the faults of the game's includes against the layers, lowest first (see
// include_layers.h), one a line; exits 1 when there is any, 2 on a wrong call.

#include <cstdio>
#include <string>
#include <vector>

#include "tests/layering/checker/include_layers.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: include_layers ROOT LAYER...\n");
        return 2;
    }
    const std::vector<std::string> layers(argv + 2, argv + argc);
    const std::vector<std::string> faults = include_layers::check(argv[1], layers);
    for (const std::string& fault : faults) std::printf("%s\n", fault.c_str());
    if (faults.empty()) return 0;
    std::printf("%zu faults against the include layers\n", faults.size());
    return 1;
}
