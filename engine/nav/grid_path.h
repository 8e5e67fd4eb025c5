#pragma once
// A* over the free cells of a rectangular grid: moves go to the four side neighbours only, every move costs the same
// and the straight-line distance between cells is the estimate, so every path found is a shortest one. Among equal
// shortest paths the choice is fixed by the grid and the query alone, never by earlier queries or the platform.
// Ends in different connected regions are answered at once from region labels that follow every cell change. A
// change costs a few cells, or when it may cut a region, a walk along the walls near it and the part it cuts off
// (see label_solid_cell).
//
// Queries reuse the finder's scratch buffers, so once warmed up they allocate only their result. That makes one
// instance unsafe to use from two threads at once; separate instances share nothing.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class GridPathFinder {
public:
    // Up to this many cells a side the search's float estimates stay within a fraction of a move of the truth,
    // which is what keeps every path a shortest one.
    static constexpr int32_t max_side = 2048;

    // The cells are the integer points of `region` (its upper edges excluded); cell c stands at
    // offset + c · cell_size. A region with a side outside 1..max_side, or whose end overflows, logs an error and
    // gives a finder with no cells, whose every path is empty.
    GridPathFinder(Rect2i region, Vector2 cell_size, Vector2 offset);

    const Rect2i& region() const { return region_; }
    Vector2 cell_size() const { return cell_size_; }
    Vector2 offset() const { return offset_; }

    bool is_in_bounds(Vector2i cell) const { return region_.has_point(cell); }
    // A cell out of bounds is a caller's fault: logged, nothing changes.
    void set_solid(Vector2i cell, bool solid = true);
    // Only cells in bounds can be solid; the others are never entered all the same.
    bool is_solid(Vector2i cell) const;
    Vector2 cell_position(Vector2i cell) const { return offset_ + cell.to_vector2() * cell_size_; }

    // The cells of a shortest path from `from` to `to`, both included (one cell when they are equal). Empty when
    // either end is solid or out of bounds, or when `to` can't be reached.
    std::vector<Vector2i> id_path(Vector2i from, Vector2i to);
    // The same path as world positions (cell_position of each cell).
    std::vector<Vector2> point_path(Vector2i from, Vector2i to);

private:
    // What a search knows of one cell; `stamp` tells whether that is from the current search (see begin_search).
    struct CellState {
        uint32_t stamp = 0;
        uint32_t cost = 0;
        uint32_t parent = 0;
    };
    // Solid cells carry a stamp no search uses and cost 0, so the one test "reached as cheaply already" skips them.
    static constexpr uint32_t solid_stamp = UINT32_MAX;

    // Cells are kept row by row inside a one-cell solid border, so that neighbours need no bounds test.
    uint32_t index_of(Vector2i cell) const;
    Vector2i cell_of(uint32_t index) const;
    // Fills route_ with the indices from the goal back to the start; false when the goal can't be reached.
    bool search(Vector2i from, Vector2i to);
    // The two ways search finds that path, after begin_search: A* by the straight-line estimate, or breadth first.
    bool search_by_estimate(uint32_t start, uint32_t goal);
    bool search_by_layers(uint32_t start, uint32_t goal);
    // Up to this many moves apart (without obstacles) the estimate's search is the cheaper.
    static constexpr int32_t near_cells = 64;
    float distance_to(uint32_t goal, uint32_t column, uint32_t row) const;
    void begin_search();
    // A binary min-heap of packed keys (see open_key).
    void push_open(uint64_t key);
    uint64_t pop_open();
    // Region labels. A cell's label names its region through label_parent_, a union-find forest: joining regions
    // links their roots, and a region cut in two gives the cut-off part fresh labels.
    void update_labels(uint32_t index, bool solid);
    void label_freed_cell(uint32_t index);
    void label_solid_cell(uint32_t index);
    // Gives fresh labels to all but one of the parts a new solid cell cut apart (one seed cell each); the one left,
    // the last to be flooded whole, keeps the label `kept`.
    void relabel_pieces(const uint32_t* seeds, uint32_t count, uint32_t kept);
    void label_regions();
    uint32_t new_label();
    uint32_t region_of(uint32_t label);
    bool free_at(uint32_t index) const { return cells_[index].stamp != solid_stamp; }

    Rect2i region_;
    Vector2 cell_size_;
    Vector2 offset_;
    uint32_t stride_ = 0;
    std::vector<CellState> cells_;
    // The current search stamps cells it has reached with opened_ and those it has expanded with opened_ + 1.
    uint32_t opened_ = 0;
    std::vector<uint64_t> open_;
    std::vector<uint32_t> route_;
    // Each free cell's label (0 for solid ones), so that an end in another region is answered without a search.
    std::vector<uint32_t> labels_;
    std::vector<uint32_t> label_parent_;  // a label's root is its own parent
    std::vector<uint32_t> flood_;         // scratch of label_regions
    std::array<std::vector<uint32_t>, 4> pieces_;  // scratch of relabel_pieces, a queue per piece
    std::vector<uint32_t> queue_;         // scratch of search
    bool labels_stale_ = true;
};

}  // namespace engine
