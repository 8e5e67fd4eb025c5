/*
 * Turns a zone index and a seed into a map record: build checks the index, takes the factory from
 * the table, runs a fresh builder once and logs either the failure or the time taken.
 */
#include "Scripts/maps/outdoor/seeded_stage_map.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "Scripts/maps/castle/castle_map_builder.h"
#include "Scripts/maps/outdoor/desert_map_generator.h"
#include "Scripts/maps/outdoor/forest_map_generator.h"
#include "Scripts/maps/outdoor/snow_map_generator.h"
#include "Scripts/maps/outdoor/water_cavern_map_generator.h"
#include "engine/core/log.h"

namespace seeded_stage_map {
namespace {

template <typename Builder>
std::unique_ptr<maps::StageMapBuilder> make() {
    return std::make_unique<Builder>();
}

// The pattern must take an int and a long long, then optionally a double; printf ignores the spare
// argument when the seconds are not used. Text beyond 127 characters is cut off.
std::string format(const char* pattern, int area, int64_t seed, double seconds = 0.0) {
    char line[128];
    std::snprintf(line, sizeof line, pattern, area, static_cast<long long>(seed), seconds);
    return line;
}

}  // namespace

const std::array<BuilderFactory, 5>& BUILDERS() {
    // The position in the table is the zone index, so reordering it changes which map a zone gets.
    // Log lines count areas from 1.
    static const std::array<BuilderFactory, 5> table{make<maps::ForestMapGenerator>, make<maps::CastleMapBuilder>,
                                                     make<maps::WaterCavernMapGenerator>, make<maps::DesertMapGenerator>,
                                                     make<maps::SnowMapGenerator>};
    return table;
}

std::optional<maps::StageMapRecord> build(int zone, int64_t seed_value) {
    if (zone < 0 || zone >= static_cast<int>(BUILDERS().size())) {
        engine::log_error("No stage map builder for zone " + std::to_string(zone) + ".");
        return std::nullopt;
    }
    const auto started = std::chrono::steady_clock::now();
    // The builder is a temporary that is destroyed at the end of this statement, so the record
    // must not point into it.
    std::optional<maps::StageMapRecord> record = BUILDERS()[static_cast<size_t>(zone)]()->build(seed_value);
    if (!record) {
        engine::log_error(format("Seeded area %d generation failed for seed %lld.", zone + 1, seed_value));
        return record;
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    engine::log_print(format("Generated area %d seed %lld in %.2fs.", zone + 1, seed_value,
                             static_cast<double>(elapsed) / 1000.0));
    return record;
}

}  // namespace seeded_stage_map
