#pragma once
// What every stage map builder offers: a plain object, made fresh for one build, that turns a seed into a stage map
// record (none when the build failed). Builders make no scene nodes, textures or signals, so a build may run on the
// journey's worker thread.

#include <cstdint>
#include <optional>

#include "Scripts/maps/outdoor/stage_map_record.h"

namespace maps {

class StageMapBuilder {
public:
    virtual ~StageMapBuilder() = default;
    virtual std::optional<StageMapRecord> build(int64_t seed) = 0;
};

}  // namespace maps
