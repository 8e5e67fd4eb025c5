#include "engine/nav/grid_path.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

namespace {

bool usable_span(int32_t position, int32_t size) {
    return size >= 1 && size <= GridPathFinder::max_side && int64_t{position} + size <= INT32_MAX;
}

// Open cells pop by estimate (cost + straight-line distance to the goal), then by row and column. A non-negative
// float's bits order like its value, so one integer comparison does it all, and the same on every platform.
uint64_t open_key(uint32_t cost, float distance, uint32_t column, uint32_t row) {
    const auto estimate = std::bit_cast<uint32_t>(static_cast<float>(cost) + distance);
    return (uint64_t{estimate} << 32) | (row << 16) | column;
}

uint32_t column_of(uint64_t key) { return static_cast<uint32_t>(key & 0xffff); }
uint32_t row_of(uint64_t key) { return static_cast<uint32_t>((key >> 16) & 0xffff); }

}  // namespace

GridPathFinder::GridPathFinder(Rect2i region, Vector2 cell_size, Vector2 offset)
    : cell_size_(cell_size), offset_(offset) {
    if (!usable_span(region.position.x, region.size.x) || !usable_span(region.position.y, region.size.y)) {
        log_error(format("Grid path finder region at (%d, %d) of size (%d, %d) is unusable: each side must be 1 to %d "
                         "cells within the integer range; the grid has no cells.",
                         region.position.x, region.position.y, region.size.x, region.size.y, max_side));
        return;
    }
    region_ = region;
    stride_ = static_cast<uint32_t>(region.size.x) + 2;
    cells_.assign(size_t{stride_} * static_cast<size_t>(region.size.y + 2), CellState{solid_stamp, 0, 0});
    for (int32_t row = 1; row <= region.size.y; ++row) {
        const auto first = cells_.begin() + static_cast<ptrdiff_t>(row) * stride_ + 1;
        std::fill(first, first + region.size.x, CellState{});
    }
}

void GridPathFinder::set_solid(Vector2i cell, bool solid) {
    if (!is_in_bounds(cell)) {
        log_error(format("Cannot mark grid cell (%d, %d) outside the path finder's region.", cell.x, cell.y));
        return;
    }
    const uint32_t index = index_of(cell);
    if ((cells_[index].stamp == solid_stamp) == solid) return;
    cells_[index] = {solid ? solid_stamp : 0, 0, 0};
    update_labels(index, solid);
}

void GridPathFinder::update_labels(uint32_t index, bool solid) {
    // Labels are made at the first query, so a grid filled cell by cell before it pays for one labelling.
    if (labels_stale_) return;
    if (solid) {
        label_solid_cell(index);
    } else {
        label_freed_cell(index);
    }
    // Every cut and every lone freed cell takes a label; relabelling whole now and then keeps their count bounded.
    if (label_parent_.size() > cells_.size()) labels_stale_ = true;
}

void GridPathFinder::label_freed_cell(uint32_t index) {
    uint32_t region = 0;
    for (const uint32_t next : {index + 1, index - 1, index + stride_, index - stride_}) {
        if (!free_at(next)) continue;
        const uint32_t other = region_of(labels_[next]);
        if (region == 0) {
            region = other;
        } else if (other != region) {
            label_parent_[other] = region;
        }
    }
    labels_[index] = region != 0 ? region : new_label();
}

namespace {

// A walker along the outline of solid cells, keeping them on its left: the cell it stands on is free and the one
// on its left solid. Headings run clockwise from east on screen (rows grow downwards).
struct OutlineWalker {
    uint32_t at;
    uint32_t heading;
    bool operator==(const OutlineWalker&) const = default;
};

uint32_t turned_right(uint32_t heading) { return (heading + 1) & 3; }
uint32_t turned_left(uint32_t heading) { return (heading + 3) & 3; }

}  // namespace

// A new solid cell can cut its region only where its free side neighbours are not joined around it through the
// ring of its eight neighbours. Each run of free ring cells with a side neighbour is a gap; two gaps stay in one
// region exactly when one outline of the solid cells around the new one passes both (a free region borders an
// 8-connected solid group along one closed outline). Walking the outline from every gap at once, a walk that
// reaches another gap joins the two; one that comes back to where it set out has found a part cut off.
// The walks stop once at most one part is open, so they cost the shorter way along the walls between the gaps, and
// relabelling then costs at most twice the cells cut off (and a flood's turn). A new solid cell in open ground
// costs only its ring.
void GridPathFinder::label_solid_cell(uint32_t index) {
    labels_[index] = 0;
    const uint32_t steps[4] = {1, stride_, 0u - 1, 0u - stride_};
    // Clockwise from east, so ring[2 * h] is the side neighbour at heading h and the corners lie between.
    const uint32_t ring[8] = {index + 1, index + stride_ + 1, index + stride_, index + stride_ - 1,
                              index - 1, index - stride_ - 1, index - stride_, index - stride_ + 1};
    uint32_t solid_on_ring = 0;
    while (solid_on_ring < 8 && free_at(ring[solid_on_ring])) ++solid_on_ring;
    if (solid_on_ring == 8) return;

    OutlineWalker starts[4];
    uint32_t gaps = 0;
    bool counted = false;  // whether the current run of free ring cells has its gap already
    for (uint32_t k = 1; k < 8; ++k) {
        const uint32_t at = (solid_on_ring + k) % 8;
        if (!free_at(ring[at])) {
            counted = false;
            continue;
        }
        if (at % 2 == 0 && !counted) {
            // Standing on the side neighbour with the new cell on its left.
            const uint32_t side = at / 2;
            starts[gaps++] = {ring[at], turned_left(side)};
            counted = true;
        }
    }
    if (gaps < 2) return;

    // part[g]: the part gap g is known to belong to, named by one of its gaps; each open part has one walker.
    uint32_t part[4] = {0, 1, 2, 3};
    bool walking[4] = {};
    OutlineWalker walkers[4];
    for (uint32_t g = 0; g < gaps; ++g) {
        walking[g] = true;
        walkers[g] = starts[g];
    }
    uint32_t open_parts = gaps;
    while (open_parts > 1) {
        for (uint32_t g = 0; g < gaps && open_parts > 1; ++g) {
            if (!walking[g]) continue;
            OutlineWalker& walker = walkers[g];
            const uint32_t ahead = walker.at + steps[walker.heading];
            const uint32_t left = turned_left(walker.heading);
            if (!free_at(ahead)) {
                walker.heading = turned_right(walker.heading);
            } else if (!free_at(ahead + steps[left])) {
                walker.at = ahead;
            } else {
                walker = {ahead + steps[left], left};
            }
            if (walker == starts[g]) {
                walking[g] = false;  // its part is cut off from the others
                --open_parts;
                continue;
            }
            // A walker only ever stands on cells of its own region, so passing another gap's cell joins them.
            for (uint32_t other = 0; other < gaps; ++other) {
                if (part[other] == part[g] || walker.at != starts[other].at) continue;
                const uint32_t joined = part[other];
                for (uint32_t h = 0; h < gaps; ++h) {
                    if (part[h] == joined) {
                        part[h] = part[g];
                        walking[h] = false;  // walker g goes on along their common outline
                    }
                }
                --open_parts;
            }
        }
    }

    uint32_t seeds[4];
    uint32_t pieces = 0;
    for (uint32_t g = 0; g < gaps; ++g) {
        if (part[g] == g) seeds[pieces++] = starts[g].at;
    }
    if (pieces > 1) relabel_pieces(seeds, pieces, region_of(labels_[seeds[0]]));
}

void GridPathFinder::relabel_pieces(const uint32_t* seeds, uint32_t count, uint32_t kept) {
    // Flooded side by side, a turn of cells each, so the last one still flooding has done no more than the largest
    // of the others and a turn. Long turns keep the loop tight; one costs a few microseconds.
    constexpr uint32_t cells_per_turn = 1024;
    uint32_t piece_labels[4];
    bool flooding[4] = {};
    for (uint32_t p = 0; p < count; ++p) {
        piece_labels[p] = new_label();
        labels_[seeds[p]] = piece_labels[p];
        pieces_[p].assign(1, seeds[p]);
        flooding[p] = true;
    }
    uint32_t left_flooding = count;
    while (left_flooding > 1) {
        for (uint32_t p = 0; p < count && left_flooding > 1; ++p) {
            if (!flooding[p]) continue;
            std::vector<uint32_t>& pending = pieces_[p];
            const uint32_t label = piece_labels[p];
            for (uint32_t turn = 0; turn < cells_per_turn && !pending.empty(); ++turn) {
                const uint32_t at = pending.back();
                pending.pop_back();
                // Solid cells are labelled 0, so the labels alone tell where to go.
                for (const uint32_t next : {at + 1, at - 1, at + stride_, at - stride_}) {
                    if (labels_[next] == label || labels_[next] == 0) continue;
                    labels_[next] = label;
                    pending.push_back(next);
                }
            }
            if (pending.empty()) {
                flooding[p] = false;  // labelled whole
                --left_flooding;
            }
        }
    }
    // The one still flooding keeps its old label for the cells it has not reached.
    for (uint32_t p = 0; p < count; ++p) {
        if (flooding[p]) label_parent_[piece_labels[p]] = kept;
    }
}

void GridPathFinder::label_regions() {
    labels_.assign(cells_.size(), 0);
    label_parent_.assign(1, 0);
    for (uint32_t seed = 0; seed < cells_.size(); ++seed) {
        if (labels_[seed] != 0 || !free_at(seed)) continue;
        const uint32_t label = new_label();
        labels_[seed] = label;
        flood_.assign(1, seed);
        while (!flood_.empty()) {
            const uint32_t at = flood_.back();
            flood_.pop_back();
            for (const uint32_t next : {at + 1, at - 1, at + stride_, at - stride_}) {
                if (labels_[next] != 0 || !free_at(next)) continue;
                labels_[next] = label;
                flood_.push_back(next);
            }
        }
    }
    labels_stale_ = false;
}

uint32_t GridPathFinder::new_label() {
    const auto label = static_cast<uint32_t>(label_parent_.size());
    label_parent_.push_back(label);
    return label;
}

uint32_t GridPathFinder::region_of(uint32_t label) {
    // Halving the path on the way keeps later lookups short.
    while (label_parent_[label] != label) {
        label_parent_[label] = label_parent_[label_parent_[label]];
        label = label_parent_[label];
    }
    return label;
}

bool GridPathFinder::is_solid(Vector2i cell) const {
    return is_in_bounds(cell) && cells_[index_of(cell)].stamp == solid_stamp;
}

std::vector<Vector2i> GridPathFinder::id_path(Vector2i from, Vector2i to) {
    std::vector<Vector2i> path;
    if (!search(from, to)) return path;
    path.reserve(route_.size());
    for (auto it = route_.rbegin(); it != route_.rend(); ++it) path.push_back(cell_of(*it));
    return path;
}

std::vector<Vector2> GridPathFinder::point_path(Vector2i from, Vector2i to) {
    std::vector<Vector2> path;
    if (!search(from, to)) return path;
    path.reserve(route_.size());
    for (auto it = route_.rbegin(); it != route_.rend(); ++it) path.push_back(cell_position(cell_of(*it)));
    return path;
}

uint32_t GridPathFinder::index_of(Vector2i cell) const {
    const auto column = static_cast<uint32_t>(cell.x - region_.position.x + 1);
    const auto row = static_cast<uint32_t>(cell.y - region_.position.y + 1);
    return row * stride_ + column;
}

Vector2i GridPathFinder::cell_of(uint32_t index) const {
    return {static_cast<int32_t>(index % stride_) - 1 + region_.position.x,
            static_cast<int32_t>(index / stride_) - 1 + region_.position.y};
}

void GridPathFinder::begin_search() {
    if (opened_ > solid_stamp - 4) {
        // Stamps ran out: forget every old one, or it could pass for a current one.
        for (CellState& cell : cells_) {
            if (cell.stamp != solid_stamp) cell.stamp = 0;
        }
        opened_ = 0;
    }
    opened_ += 2;
    open_.clear();
}

bool GridPathFinder::search(Vector2i from, Vector2i to) {
    route_.clear();
    if (!is_in_bounds(from) || !is_in_bounds(to)) return false;
    const uint32_t start = index_of(from);
    const uint32_t goal = index_of(to);
    if (cells_[start].stamp == solid_stamp || cells_[goal].stamp == solid_stamp) return false;
    if (labels_stale_) label_regions();
    if (region_of(labels_[start]) != region_of(labels_[goal])) return false;
    // Both give the same path. The estimate keeps a near search small; far apart, its queue costs more than
    // flooding every cell in layers.
    const Vector2i apart = to - from;
    begin_search();
    return std::abs(apart.x) + std::abs(apart.y) <= near_cells ? search_by_estimate(start, goal)
                                                              : search_by_layers(start, goal);
}

bool GridPathFinder::search_by_estimate(uint32_t start, uint32_t goal) {
    const auto distance = [this, goal](uint32_t column, uint32_t row) { return distance_to(goal, column, row); };

    const uint32_t opened = opened_;
    const uint32_t expanded = opened_ + 1;
    cells_[start] = {opened, 0, start};
    push_open(open_key(0, distance(start % stride_, start / stride_), start % stride_, start / stride_));
    while (!open_.empty()) {
        const uint64_t key = pop_open();
        const uint32_t column = column_of(key);
        const uint32_t row = row_of(key);
        const uint32_t index = row * stride_ + column;
        CellState& here = cells_[index];
        // The estimate is consistent, so a cell's first pop has its least cost; later ones are leftovers.
        if (here.stamp == expanded) continue;
        here.stamp = expanded;
        if (index == goal) {
            for (uint32_t at = goal; at != start; at = cells_[at].parent) route_.push_back(at);
            route_.push_back(start);
            return true;
        }
        const uint32_t cost = here.cost + 1;
        const struct {
            uint32_t index, column, row;
        } neighbours[] = {
            {index + 1, column + 1, row},
            {index - 1, column - 1, row},
            {index + stride_, column, row + 1},
            {index - stride_, column, row - 1},
        };
        for (const auto& next : neighbours) {
            CellState& cell = cells_[next.index];
            if (cell.stamp >= opened && cell.cost <= cost) continue;
            cell = {opened, cost, index};
            push_open(open_key(cost, distance(next.column, next.row), next.column, next.row));
        }
    }
    return false;
}

bool GridPathFinder::search_by_layers(uint32_t start, uint32_t goal) {
    // Every cell's least cost, breadth first from the start until the goal has its own.
    const uint32_t reached = opened_;
    cells_[start] = {reached, 0, 0};
    queue_.assign(1, start);
    bool found = start == goal;
    for (size_t head = 0; head < queue_.size() && !found; ++head) {
        const uint32_t at = queue_[head];
        const uint32_t cost = cells_[at].cost + 1;
        for (const uint32_t next : {at + 1, at - 1, at + stride_, at - stride_}) {
            CellState& cell = cells_[next];
            if (cell.stamp == reached || cell.stamp == solid_stamp) continue;
            cell = {reached, cost, 0};
            queue_.push_back(next);
            found = found || next == goal;
        }
    }
    if (!found) return false;

    // search_by_estimate expands cells in the order of their open keys and gives each the first expanded
    // neighbour that reaches it at least cost. Walking back from the goal, that is the cheapest neighbour of least
    // key: the same path, without a priority queue.
    const auto key_of = [this, goal](uint32_t index) {
        const uint32_t column = index % stride_;
        const uint32_t row = index / stride_;
        return open_key(cells_[index].cost, distance_to(goal, column, row), column, row);
    };
    route_.push_back(goal);
    for (uint32_t at = goal; at != start;) {
        const uint32_t cost = cells_[at].cost - 1;
        uint32_t best = 0;
        uint64_t best_key = UINT64_MAX;
        for (const uint32_t next : {at + 1, at - 1, at + stride_, at - stride_}) {
            const CellState& cell = cells_[next];
            if (cell.stamp != reached || cell.cost != cost) continue;
            const uint64_t key = key_of(next);
            if (key < best_key) {
                best_key = key;
                best = next;
            }
        }
        route_.push_back(best);
        at = best;
    }
    return true;
}

float GridPathFinder::distance_to(uint32_t goal, uint32_t column, uint32_t row) const {
    // Exact below 2^24, which max_side guarantees, and sqrt rounds correctly: the same estimate everywhere.
    const int32_t dx = static_cast<int32_t>(column) - static_cast<int32_t>(goal % stride_);
    const int32_t dy = static_cast<int32_t>(row) - static_cast<int32_t>(goal / stride_);
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

void GridPathFinder::push_open(uint64_t key) {
    size_t hole = open_.size();
    open_.push_back(key);
    uint64_t* const heap = open_.data();
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (heap[parent] <= key) break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = key;
}

uint64_t GridPathFinder::pop_open() {
    const uint64_t top = open_.front();
    const uint64_t last = open_.back();
    open_.pop_back();
    const size_t size = open_.size();
    if (size == 0) return top;
    uint64_t* const heap = open_.data();
    // Move the hole down to a leaf along the smaller children without comparing against `last` (it nearly always
    // belongs near the bottom), then back up to where `last` fits.
    size_t hole = 0;
    for (size_t child = 1; child + 1 < size; child = 2 * hole + 1) {
        child += heap[child + 1] < heap[child] ? 1 : 0;
        heap[hole] = heap[child];
        hole = child;
    }
    if (2 * hole + 2 == size) {
        heap[hole] = heap[size - 1];
        hole = size - 1;
    }
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (heap[parent] <= last) break;
        heap[hole] = heap[parent];
        hole = parent;
    }
    heap[hole] = last;
    return top;
}

}  // namespace engine
