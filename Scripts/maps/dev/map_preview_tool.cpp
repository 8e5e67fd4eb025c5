// Development tool: `map_preview ZONE SEED OUT.png [--res DIR]` draws the stage map of a zone and seed (or the
// zone's fixed landscape when it has no seeded generator) to a PNG; `map_preview plan:NAME SEED OUT.png` draws the
// named scenery plan or interior layout instead, and `map_preview sewer SEED OUT.png` the sewer stage of the seed.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Scripts/maps/outdoor/map_preview.h"
#include "Scripts/maps/sewer/sewer_map_builder.h"
#include "Scripts/ui/dev/picture_tool.h"

namespace {
constexpr std::string_view PLAN = "plan:";
}

int main(int argc, char** argv) {
    const auto args = picture_tool::arguments(argc, argv, "map_preview", {"ZONE|plan:NAME|sewer", "SEED", "OUT.png"});
    if (!args) return 2;
    char* end = nullptr;
    const long long seed = std::strtoll((*args)[1].c_str(), &end, 10);
    if (*end != '\0') {
        std::fprintf(stderr, "map_preview: the seed is a whole number\n");
        return 2;
    }
    const std::string_view what = (*args)[0];
    std::shared_ptr<engine::Image> picture;
    if (what.starts_with(PLAN)) {
        const std::string_view name = what.substr(PLAN.size());
        const auto& names = map_preview::plan_names();
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            std::string known;
            for (const std::string_view plan : names) known += " " + std::string(plan);
            std::fprintf(stderr, "map_preview: the plans are%s\n", known.c_str());
            return 2;
        }
        picture = map_preview::render_plan(name, seed);
    } else if (what == "sewer") {
        if (const std::optional<maps::StageMapRecord> record = maps::SewerMapBuilder().build(seed)) {
            picture = map_preview::render_record(*record);
        }
    } else {
        const long zone = std::strtol((*args)[0].c_str(), &end, 10);
        if (*end != '\0' || zone < 0 || zone > 4) {
            std::fprintf(stderr, "map_preview: the zone is a number from 0 to 4, plan:NAME or sewer\n");
            return 2;
        }
        picture = map_preview::render_zone(static_cast<int>(zone), seed);
    }
    if (!picture || picture->save_png((*args)[2]) != engine::Error::Ok) {
        std::fprintf(stderr, "map_preview: no picture written\n");
        return 1;
    }
    return 0;
}
