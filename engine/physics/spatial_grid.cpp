/*
 * Keeps each slot's span, box and filing in step, so that a removal finds exactly the cells the
 * slot was written to. A slot leaves its old filing before it gets a new one, by cell or apart.
 * The window only grows, and growing it files the stored spans anew, since a cell's index depends
 * on the window.
 */
#include "engine/physics/spatial_grid.h"

namespace engine {

void SpatialGrid::place(uint32_t slot, const Rect2& bounds) {
    if (slot >= placements_.size()) {
        placements_.resize(slot + 1);
        boxes_.resize(slot + 1);
    }
    CellSpan span;
    const bool finite = span_of(bounds, span);
    Placement& current = placements_[slot];
    // Moving within the same cells changes only the box; the cells' copies hold the span's start,
    // which stays as it was.
    if (finite && current.filing == Filing::ByCell && current.span == span) {
        boxes_[slot] = box_of(bounds);
        return;
    }
    remove(slot);
    if (!finite) return;
    Placement& placement = placements_[slot];
    boxes_[slot] = box_of(bounds);
    placement.span = span;
    // The count is tested first, so one huge body never widens the window. While widen_window
    // refiles, this slot is still filed Nowhere, so it is entered only once, below.
    if (span.count() <= kMaxCells && (in_window(span) || widen_window(span))) {
        placement.filing = Filing::ByCell;
        file(slot, span);
        return;
    }
    placement.filing = Filing::Apart;
    apart_.push_back(slot);
}

void SpatialGrid::prefetch(const Area& area) const {
    if (cells_.empty() || !area.finite || area.span.count() > kMaxCells) return;
    // An area outside the window gives an end before its start, so the loops read nothing.
    const CellSpan span{std::max(area.span.x0, window_.x0), std::max(area.span.y0, window_.y0),
                        std::min(area.span.x1, window_.x1), std::min(area.span.y1, window_.y1)};
    for (int32_t y = span.y0; y <= span.y1; ++y) {
        for (int32_t x = span.x0; x <= span.x1; ++x) __builtin_prefetch(&cells_[cell_index(x, y)]);
    }
}

void SpatialGrid::remove(uint32_t slot) {
    if (slot >= placements_.size()) return;
    Placement& placement = placements_[slot];
    if (placement.filing == Filing::Apart) {
        std::erase(apart_, slot);
    } else if (placement.filing == Filing::ByCell) {
        unfile(slot, placement.span);
    }
    placement = {};
}

void SpatialGrid::file(uint32_t slot, const CellSpan& span) {
    for (int32_t y = span.y0; y <= span.y1; ++y) {
        for (int32_t x = span.x0; x <= span.x1; ++x) cells_[cell_index(x, y)].add({slot, span.x0, span.y0});
    }
}

void SpatialGrid::unfile(uint32_t slot, const CellSpan& span) {
    for (int32_t y = span.y0; y <= span.y1; ++y) {
        for (int32_t x = span.x0; x <= span.x1; ++x) {
            cells_[cell_index(x, y)].remove(slot);
        }
    }
}

void SpatialGrid::Cell::add(const Filed& filed) {
    if (count < kInline) {
        first[count] = filed;
    } else {
        more.push_back(filed);
    }
    ++count;
}

void SpatialGrid::Cell::remove(uint32_t slot) {
    uint32_t i = 0;
    while (at(i).slot != slot) ++i;  // the cell holds it
    // Copied before pop_back destroys it, then put in the gap: removing index 1 of 5 moves index 4
    // there, so order is not kept.
    const Filed last = at(count - 1);
    if (count > kInline) {
        more.pop_back();
    }
    --count;
    if (i == count) return;
    if (i < kInline) {
        first[i] = last;
    } else {
        more[i - kInline] = last;
    }
}

bool SpatialGrid::widen_window(const CellSpan& span) {
    // The initial window is empty but sits at the origin; joining it would stretch the first span
    // to there.
    const CellSpan joined = cells_.empty() ? span
                                           : CellSpan{std::min(span.x0, window_.x0), std::min(span.y0, window_.y0),
                                                      std::max(span.x1, window_.x1), std::max(span.y1, window_.y1)};
    if (joined.count() > kMaxWindowCells) return false;
    // Half as much again on each side it grows, so that a crowd spreading out refiles only now and then.
    const auto widened = [](int32_t edge, int32_t old_edge, int64_t margin) {
        return edge == old_edge ? edge : static_cast<int32_t>(std::clamp<int64_t>(edge + margin, INT32_MIN, INT32_MAX));
    };
    // If x now spans 0 to 9 and the old end was 7, the margin is 5: the end becomes 14, the start
    // stays 0.
    const int64_t margin_x = (int64_t{joined.x1} - joined.x0 + 1) / 2;
    const int64_t margin_y = (int64_t{joined.y1} - joined.y0 + 1) / 2;
    const CellSpan wide{widened(joined.x0, window_.x0, -margin_x), widened(joined.y0, window_.y0, -margin_y),
                        widened(joined.x1, window_.x1, margin_x), widened(joined.y1, window_.y1, margin_y)};
    window_ = wide.count() <= kMaxWindowCells ? wide : joined;
    // Must follow the change of window_, which cell_index reads during the refiling.
    cells_.assign(static_cast<size_t>(window_.count()), {});
    for (uint32_t slot = 0; slot < placements_.size(); ++slot) {
        if (placements_[slot].filing == Filing::ByCell) file(slot, placements_[slot].span);
    }
    return true;
}

}  // namespace engine
