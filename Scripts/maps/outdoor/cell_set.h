#pragma once
// Point sets and point maps of the layout grid that keep insertion order: every loop visits points in the order they
// were first added, and every first-found tie-break follows it. Lookups go through a dense grid, since cells and
// vertices stay within a few dozen steps of the grid.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/geometry.h"

namespace maps {

using Cell = engine::Vector2i;

template <typename Value>
class CellMap {
public:
    // Coordinates from −SPAN / 2 to SPAN / 2 − 1 on both axes; points outside are never held.
    static constexpr int SPAN = 128;

    bool contains(Cell cell) const {
        const int slot = slot_of(cell);
        return slot >= 0 && !slots_.empty() && slots_[static_cast<size_t>(slot)] != 0;
    }
    // The value at the cell; the default value when it is not held.
    const Value& at(Cell cell) const {
        static const Value none{};
        const int slot = slot_of(cell);
        if (slot < 0 || slots_.empty() || slots_[static_cast<size_t>(slot)] == 0) return none;
        return values_[slots_[static_cast<size_t>(slot)] - 1];
    }
    // Adds the cell at the end, or replaces its value in place. False for a cell outside the span.
    bool set(Cell cell, Value value = Value{}) {
        const int slot = slot_of(cell);
        if (slot < 0) return false;
        if (slots_.empty()) slots_.assign(static_cast<size_t>(SPAN) * SPAN, 0);
        uint32_t& index = slots_[static_cast<size_t>(slot)];
        if (index != 0) {
            values_[index - 1] = std::move(value);
            return true;
        }
        order_.push_back(cell);
        values_.push_back(std::move(value));
        index = static_cast<uint32_t>(order_.size());
        return true;
    }
    size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    const std::vector<Cell>& cells() const { return order_; }
    const std::vector<Value>& values() const { return values_; }

private:
    static int slot_of(Cell cell) {
        const int x = cell.x + SPAN / 2;
        const int y = cell.y + SPAN / 2;
        if (x < 0 || y < 0 || x >= SPAN || y >= SPAN) return -1;
        return y * SPAN + x;
    }

    std::vector<Cell> order_;
    std::vector<Value> values_;
    std::vector<uint32_t> slots_;  // 1 + index into order_, 0 for none
};

class CellSet {
public:
    bool contains(Cell cell) const { return map_.contains(cell); }
    bool insert(Cell cell) { return map_.set(cell, true); }
    size_t size() const { return map_.size(); }
    bool empty() const { return map_.empty(); }
    const std::vector<Cell>& cells() const { return map_.cells(); }
    auto begin() const { return map_.cells().begin(); }
    auto end() const { return map_.cells().end(); }

private:
    CellMap<bool> map_;
};

using KindMap = CellMap<std::string>;

// The 4-bit corner mask: bit 0 for p, bit 1 for p + (1, 0), bit 2 for p + (1, 1), bit 3 for p + (0, 1).
inline int corner_mask(const CellSet& set, Cell p) {
    return (set.contains(p) ? 1 : 0) | (set.contains({p.x + 1, p.y}) ? 2 : 0) |
           (set.contains({p.x + 1, p.y + 1}) ? 4 : 0) | (set.contains({p.x, p.y + 1}) ? 8 : 0);
}

inline engine::Vector2 to_point(Cell cell) { return cell.to_vector2(); }

}  // namespace maps
