#pragma once
// What every stage map builder offers: a plain object, made fresh for one build, that turns a seed into a stage map
// record (a Dictionary; empty when the build failed). Builders make no scene nodes, textures or signals, so a build
// may run on the journey's worker thread.

#include <cstdint>

#include "engine/core/variant.h"

namespace maps {

class StageMapBuilder {
public:
    virtual ~StageMapBuilder() = default;
    virtual engine::Dictionary build(int64_t seed) = 0;
};

}  // namespace maps
