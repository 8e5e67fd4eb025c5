// Development tool: `map_preview ZONE SEED OUT.png [--res DIR]` draws the stage map of a zone and seed (or the
// zone's fixed landscape when it has no seeded generator) to a PNG.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scripts/maps/outdoor/map_preview.h"
#include "Scripts/ui/dev/picture_tool.h"

int main(int argc, char** argv) {
    const auto args = picture_tool::arguments(argc, argv, "map_preview", {"ZONE", "SEED", "OUT.png"});
    if (!args) return 2;
    char* end = nullptr;
    const long zone = std::strtol((*args)[0].c_str(), &end, 10);
    if (*end != '\0' || zone < 0 || zone > 4) {
        std::fprintf(stderr, "map_preview: the zone is a number from 0 to 4\n");
        return 2;
    }
    const long long seed = std::strtoll((*args)[1].c_str(), &end, 10);
    if (*end != '\0') {
        std::fprintf(stderr, "map_preview: the seed is a whole number\n");
        return 2;
    }
    const auto picture = map_preview::render_zone(static_cast<int>(zone), seed);
    if (!picture || picture->save_png((*args)[2]) != engine::Error::Ok) {
        std::fprintf(stderr, "map_preview: no picture written\n");
        return 1;
    }
    return 0;
}
