#include "engine/physics/spatial_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

int32_t cell_coordinate(float value) {
    // Far beyond any map, but inside int32 so that spans stay countable.
    constexpr double kLimit = 1 << 30;
    return static_cast<int32_t>(std::clamp(std::floor(double{value} / SpatialGrid::kCellSize), -kLimit, kLimit));
}

}  // namespace

bool SpatialGrid::span_of(const Rect2& bounds, CellSpan& span) {
    if (!bounds.position.is_finite() || !bounds.end().is_finite()) return false;
    span = {cell_coordinate(bounds.position.x), cell_coordinate(bounds.position.y), cell_coordinate(bounds.end().x),
            cell_coordinate(bounds.end().y)};
    return true;
}

void SpatialGrid::place(uint32_t slot, const Rect2& bounds) {
    if (slot >= placements_.size()) placements_.resize(slot + 1);
    CellSpan span;
    const bool finite = span_of(bounds, span);
    const Placement& current = placements_[slot];
    if (finite && current.filing == Filing::ByCell && current.span == span) return;
    remove(slot);
    if (!finite) return;
    Placement& placement = placements_[slot];
    placement.span = span;
    if (span.count() > kMaxCells) {
        placement.filing = Filing::Apart;
        apart_.push_back(slot);
        return;
    }
    placement.filing = Filing::ByCell;
    for (int32_t y = span.y0; y <= span.y1; ++y) {
        for (int32_t x = span.x0; x <= span.x1; ++x) cells_[key(x, y)].push_back(slot);
    }
}

void SpatialGrid::remove(uint32_t slot) {
    if (slot >= placements_.size()) return;
    Placement& placement = placements_[slot];
    if (placement.filing == Filing::Apart) {
        std::erase(apart_, slot);
    } else if (placement.filing == Filing::ByCell) {
        const CellSpan& span = placement.span;
        for (int32_t y = span.y0; y <= span.y1; ++y) {
            for (int32_t x = span.x0; x <= span.x1; ++x) {
                const auto found = cells_.find(key(x, y));
                std::vector<uint32_t>& slots = found->second;
                const auto at = std::find(slots.begin(), slots.end(), slot);
                *at = slots.back();
                slots.pop_back();
                if (slots.empty()) cells_.erase(found);
            }
        }
    }
    placement = {};
}

}  // namespace engine
