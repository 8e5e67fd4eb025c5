// Development tool: `map_preview ZONE SEED OUT.png [--res DIR]` draws the stage map of a zone and seed (or the
// zone's fixed landscape when it has no seeded generator) to a PNG.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scripts/maps/outdoor/map_preview.h"
#include "engine/core/resources.h"

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 6 && std::string(argv[4]) == "--res")) {
        std::fprintf(stderr, "usage: map_preview ZONE SEED OUT.png [--res DIR]\n");
        return 2;
    }
    if (argc == 6) engine::set_resource_dir(argv[5]);
    char* end = nullptr;
    const long zone = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || zone < 0 || zone > 4) {
        std::fprintf(stderr, "map_preview: the zone is a number from 0 to 4\n");
        return 2;
    }
    const long long seed = std::strtoll(argv[2], &end, 10);
    if (*end != '\0') {
        std::fprintf(stderr, "map_preview: the seed is a whole number\n");
        return 2;
    }
    const auto picture = map_preview::render_zone(static_cast<int>(zone), seed);
    if (!picture || picture->save_png(argv[3]) != engine::Error::Ok) {
        std::fprintf(stderr, "map_preview: no picture written\n");
        return 1;
    }
    return 0;
}
