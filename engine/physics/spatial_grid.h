#pragma once
// SpatialGrid: the world's broadphase. Slots are filed under the square cells their bounds cover; a query visits
// the slots filed under the cells its area covers. Bounds too large to file cell by cell are kept apart and met by
// every query. Which slots a query visits, and how often, depends on the filing only: callers dedupe, and order
// results by their own keys.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class SpatialGrid {
public:
    static constexpr float kCellSize = 64.0F;
    // Bounds over more cells than this are filed apart; a query over more walks every slot instead.
    static constexpr int64_t kMaxCells = 1024;

    // Files `slot` under `bounds`, replacing where it was filed before. Non-finite bounds file it nowhere.
    void place(uint32_t slot, const Rect2& bounds);
    void remove(uint32_t slot);

    template <typename Visit>
    void query(const Rect2& area, Visit&& visit) const;

private:
    // Inclusive cell coordinates.
    struct CellSpan {
        int32_t x0 = 0;
        int32_t y0 = 0;
        int32_t x1 = -1;
        int32_t y1 = -1;
        bool operator==(const CellSpan&) const = default;
        int64_t count() const { return (int64_t{x1} - x0 + 1) * (int64_t{y1} - y0 + 1); }
    };
    enum class Filing : uint8_t { Nowhere, ByCell, Apart };
    struct Placement {
        Filing filing = Filing::Nowhere;
        CellSpan span;
    };

    static bool span_of(const Rect2& bounds, CellSpan& span);
    static uint64_t key(int32_t x, int32_t y) {
        return (uint64_t{static_cast<uint32_t>(x)} << 32U) | static_cast<uint32_t>(y);
    }

    std::vector<Placement> placements_;  // by slot
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<uint32_t> apart_;
};

template <typename Visit>
void SpatialGrid::query(const Rect2& area, Visit&& visit) const {
    for (const uint32_t slot : apart_) visit(slot);
    CellSpan span;
    if (!span_of(area, span)) return;
    if (span.count() > kMaxCells) {
        for (uint32_t slot = 0; slot < placements_.size(); ++slot) {
            if (placements_[slot].filing == Filing::ByCell) visit(slot);
        }
        return;
    }
    for (int32_t y = span.y0; y <= span.y1; ++y) {
        for (int32_t x = span.x0; x <= span.x1; ++x) {
            const auto found = cells_.find(key(x, y));
            if (found == cells_.end()) continue;
            for (const uint32_t slot : found->second) visit(slot);
        }
    }
}

}  // namespace engine
