#pragma once
// SpatialGrid: the world's broadphase. Slots are filed under the square cells their bounds cover, kept in one
// array over the window the bodies span; a query meets each slot whose bounds overlap its area exactly once, in no
// promised order. Bounds too large to file cell by cell, or far outside the window, are kept apart and tested by
// every query.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class SpatialGrid {
public:
    static constexpr float kCellSize = 64.0F;
    // Bounds over more cells than this are filed apart; a query over more tests every slot instead.
    static constexpr int64_t kMaxCells = 1024;
    // Bounds beyond a window of this many cells (some 32 000 px square) are filed apart.
    static constexpr int64_t kMaxWindowCells = int64_t{1} << 18;

    // Files `slot` under `bounds`, replacing where it was filed before. Non-finite bounds file it nowhere.
    void place(uint32_t slot, const Rect2& bounds);
    void remove(uint32_t slot);

    // A query's area worked out once, for the grids of every layer it asks.
    class Area;
    static Area area_of(const Rect2& rect);

    // Calls visit(slot) once for every slot whose bounds overlap `area` (Rect2::intersects).
    template <typename Visit>
    void query(const Area& area, Visit&& visit) const;
    // Starts loading the cells a query of `area` reads, so that the queries of several grids wait for their cells
    // once, together, instead of one after another.
    void prefetch(const Area& area) const;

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
    // Edges as Rect2::intersects compares them.
    struct Box {
        float x0, y0, x1, y1;
        // Without early outs: which way the test goes is random in a crowd, so branches on it are mispredicted.
        bool overlaps(const Box& o) const {
            return static_cast<bool>(static_cast<int>(x0 < o.x1) & static_cast<int>(o.x0 < x1) &
                                     static_cast<int>(y0 < o.y1) & static_cast<int>(o.y0 < y1));
        }
    };
    enum class Filing : uint8_t { Nowhere, ByCell, Apart };
    // A slot as a cell keeps it, with where its span starts, so that only one cell's copy reaches the box test.
    struct Filed {
        uint32_t slot;
        int32_t x0;
        int32_t y0;
    };
    // One cache line: most cells hold a few slots, read with the count and no further load.
    struct alignas(64) Cell {
        static constexpr uint32_t kInline = 3;
        uint32_t count = 0;
        Filed first[kInline];
        std::vector<Filed> more;  // the slots past kInline

        const Filed& at(uint32_t i) const { return i < kInline ? first[i] : more[i - kInline]; }
        void add(const Filed& filed);
        void remove(uint32_t slot);
    };
    struct Placement {
        CellSpan span;
        Filing filing = Filing::Nowhere;
    };

    static int32_t cell_coordinate(float value) {
        // Far beyond any map, but inside int32 so that spans stay countable. Truncation and a step down is floor
        // without a library call.
        constexpr float kLimit = 1 << 30;
        const float cells = std::clamp(value / kCellSize, -kLimit, kLimit);
        const auto truncated = static_cast<int32_t>(cells);
        return static_cast<float>(truncated) > cells ? truncated - 1 : truncated;
    }
    static bool span_of(const Rect2& bounds, CellSpan& span) {
        if (!bounds.position.is_finite() || !bounds.end().is_finite()) return false;
        span = {cell_coordinate(bounds.position.x), cell_coordinate(bounds.position.y),
                cell_coordinate(bounds.end().x), cell_coordinate(bounds.end().y)};
        return true;
    }
    static Box box_of(const Rect2& bounds) {
        return {bounds.position.x, bounds.position.y, bounds.position.x + bounds.size.x,
                bounds.position.y + bounds.size.y};
    }
    // The cells' list index; only for cells inside the window.
    size_t cell_index(int32_t x, int32_t y) const {
        return static_cast<size_t>(y - window_.y0) * static_cast<size_t>(window_.x1 - window_.x0 + 1) +
               static_cast<size_t>(x - window_.x0);
    }
    bool in_window(const CellSpan& span) const {
        return span.x0 >= window_.x0 && span.y0 >= window_.y0 && span.x1 <= window_.x1 && span.y1 <= window_.y1;
    }
    // Widens the window to take `span` in; false when it would grow too large.
    bool widen_window(const CellSpan& span);
    void file(uint32_t slot, const CellSpan& span);
    void unfile(uint32_t slot, const CellSpan& span);

    std::vector<Placement> placements_;  // by slot
    // By slot, apart from the rest: the one thing a query reads of each candidate, kept dense enough to stay in
    // cache while the crowd moves.
    std::vector<Box> boxes_;
    // The cells kept, row by row: they cover the bodies filed by cell, as they come, up to kMaxWindowCells.
    CellSpan window_;
    std::vector<Cell> cells_;
    std::vector<uint32_t> apart_;
};

class SpatialGrid::Area {
    friend class SpatialGrid;
    Box box{};
    CellSpan span;
    bool finite = false;
};

inline SpatialGrid::Area SpatialGrid::area_of(const Rect2& rect) {
    Area area;
    area.box = box_of(rect);
    area.finite = span_of(rect, area.span);
    return area;
}

template <typename Visit>
void SpatialGrid::query(const Area& area, Visit&& visit) const {
    const Box& box = area.box;
    for (const uint32_t slot : apart_) {
        if (boxes_[slot].overlaps(box)) visit(slot);
    }
    if (cells_.empty() || !area.finite) return;
    CellSpan span = area.span;
    if (span.count() > kMaxCells) {
        for (uint32_t slot = 0; slot < placements_.size(); ++slot) {
            const Placement& placement = placements_[slot];
            if (placement.filing == Filing::ByCell && boxes_[slot].overlaps(box)) visit(slot);
        }
        return;
    }
    span = {std::max(span.x0, window_.x0), std::max(span.y0, window_.y0), std::min(span.x1, window_.x1),
            std::min(span.y1, window_.y1)};
    for (int32_t y = span.y0; y <= span.y1; ++y) {
        for (int32_t x = span.x0; x <= span.x1; ++x) {
            const Cell& cell = cells_[cell_index(x, y)];
            for (uint32_t i = 0; i < cell.count; ++i) {
                const Filed& filed = cell.at(i);
                // Met in every cell both cover: taken only in the first cell of their overlap.
                const bool first_met = static_cast<int>(x == std::max(span.x0, filed.x0)) &
                                       static_cast<int>(y == std::max(span.y0, filed.y0));
                if (first_met & boxes_[filed.slot].overlaps(box)) visit(filed.slot);
            }
        }
    }
}

}  // namespace engine
