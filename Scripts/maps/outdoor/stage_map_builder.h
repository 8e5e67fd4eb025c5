#pragma once
// What every stage map builder offers: a plain object, made fresh for one build, that turns a seed into a stage map
// record (a Dictionary; empty when the build failed). Builders make no scene nodes, textures or signals, so a build
// may run on the journey's worker thread.

#include <cstdint>

#include "engine/core/variant.h"

namespace maps {

// The map a record is of, named by its kind flag (the first in this order when it has more); the base island's
// records carry none.
enum class StageMapKind { Grounds, Castle, Sewer, Snow, Desert, Cavern };

inline StageMapKind stage_map_kind(const engine::Dictionary& record) {
    const auto flag = [&record](const char* key) { return record.get(key, false).as_bool(); };
    if (flag("snow")) return StageMapKind::Snow;
    if (flag("desert")) return StageMapKind::Desert;
    if (flag("cavern")) return StageMapKind::Cavern;
    if (flag("castle")) return StageMapKind::Castle;
    if (flag("sewer")) return StageMapKind::Sewer;
    return StageMapKind::Grounds;
}

// The kinds left through an outdoor gate (a dock, a portal or a tunnel).
inline bool has_outdoor_exit(StageMapKind kind) {
    return kind == StageMapKind::Snow || kind == StageMapKind::Desert || kind == StageMapKind::Cavern;
}

class StageMapBuilder {
public:
    virtual ~StageMapBuilder() = default;
    virtual engine::Dictionary build(int64_t seed) = 0;
};

}  // namespace maps
