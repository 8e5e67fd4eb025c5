/*
 * Gives each cell a list of allowed weight table indices, cuts the lists by the kinds already
 * around them and then settles one cell per round. A round draws an index from the shortest list,
 * writes the kind to the shared result and passes the narrowing on through a queue. Later rounds,
 * closes_square and later calls read that same result, so the order of cells and calls shapes the
 * outcome. Settled cells are not reopened; where nothing fits, the cell stays empty.
 */
#include "Scripts/maps/outdoor/scenery_wfc.h"

#include <array>
#include <cstdlib>
#include <deque>
#include <unordered_map>

namespace scenery_wfc {
namespace {

using maps::Cell;

constexpr std::array<Cell, 4> DIRS{Cell{0, -1}, Cell{1, 0}, Cell{0, 1}, Cell{-1, 0}};

int manhattan(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// x fills the upper half and y the lower. The unsigned cast stops a negative y from spilling its
// sign into x's half: {0, −1} becomes 4294967295.
int64_t key_of(Cell cell) { return (static_cast<int64_t>(cell.x) << 32) ^ static_cast<uint32_t>(cell.y); }

bool holds_kind(const maps::KindMap& result, Cell cell) { return !result.at(cell).empty(); }

}  // namespace

bool closes_square(const maps::KindMap& result, Cell cell) {
    // The cell lies in four overlapping 2 × 2 blocks, each named here by its top left corner.
    for (const Cell corner : {cell, Cell{cell.x - 1, cell.y}, Cell{cell.x, cell.y - 1}, Cell{cell.x - 1, cell.y - 1}}) {
        int count = 0;
        for (const Cell member : {corner, Cell{corner.x + 1, corner.y}, Cell{corner.x, corner.y + 1},
                                  Cell{corner.x + 1, corner.y + 1}}) {
            if (!(member == cell) && holds_kind(result, member)) ++count;
        }
        if (count == 3) return true;
    }
    return false;
}

void collapse(engine::Rng& stream, const WeightTable& weights, Cell center, const std::vector<Cell>& cells,
              maps::KindMap& result, const CompatibleRule& compatible, const AffinityRule& affinity, bool aisle) {
    const size_t kind_count = weights.size();
    size_t empty_index = kind_count;
    for (size_t k = 0; k < kind_count; ++k) {
        if (weights[k].first.empty()) empty_index = k;
    }
    std::vector<std::vector<size_t>> domains(cells.size());
    std::unordered_map<int64_t, size_t> index_of;
    for (size_t i = 0; i < cells.size(); ++i) {
        index_of.emplace(key_of(cells[i]), i);
        for (size_t k = 0; k < kind_count; ++k) {
            // The centre may not choose emptiness. It still ends up empty when no kind fits its
            // neighbours or when a kind there would close a square.
            if (cells[i] == center && k == empty_index) continue;
            domains[i].push_back(k);
        }
    }
    // Both draws are made even without an aisle, so the flag does not shift the later draws from
    // the stream.
    const bool vertical = stream.randf() < 0.5;
    const int offset = stream.randf() < 0.5 ? 1 : -1;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell cell = cells[i];
        if (aisle && ((vertical && cell.x == center.x + offset) || (!vertical && cell.y == center.y + offset))) {
            domains[i].clear();
            if (empty_index < kind_count) domains[i].push_back(empty_index);
        }
        for (const Cell dir : DIRS) {
            const std::string& neighbour = result.at(cell + dir);
            if (neighbour.empty()) continue;
            std::erase_if(domains[i], [&](size_t k) { return !compatible(weights[k].first, neighbour, dir.y == 0); });
        }
    }

    std::vector<bool> decided(cells.size(), false);
    for (size_t round = 0; round < cells.size(); ++round) {
        size_t pick = cells.size();
        double best = 0.0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (decided[i]) continue;
            // The list length decides and the distance only breaks ties: 3 options at distance 2
            // score 3.02 and go before 3 options at distance 5 with 3.05. On an equal score the
            // earlier cell wins.
            const double value = static_cast<double>(domains[i].size()) + 0.01 * manhattan(cells[i], center);
            if (pick == cells.size() || value < best) {
                pick = i;
                best = value;
            }
        }
        const Cell cell = cells[pick];
        std::vector<size_t> options = domains[pick];
        if (closes_square(result, cell)) options.assign(1, empty_index);
        std::vector<double> option_weights;
        double total = 0.0;
        for (const size_t option : options) {
            double weight = option < kind_count ? weights[option].second : 0.0;
            if (option == empty_index) weight *= 1.0 + 0.45 * manhattan(cell, center);
            const std::string& kind = option < kind_count ? weights[option].first : EMPTY;
            for (const Cell dir : DIRS) {
                const std::string& neighbour = result.at(cell + dir);
                if (!neighbour.empty()) weight *= affinity(kind, neighbour);
            }
            option_weights.push_back(weight);
            total += weight;
        }
        double r = stream.randf() * total;
        // Stands when the list is empty or rounding leaves r just above zero after the last
        // option. Otherwise the weights are used up in turn: with 2, 1, 1 and a draw of 0.6, r
        // goes 2.4, 0.4, −0.6 and the second option is taken.
        size_t choice = empty_index;
        for (size_t o = 0; o < options.size(); ++o) {
            r -= option_weights[o];
            if (r <= 0.0) {
                choice = options[o];
                break;
            }
        }
        decided[pick] = true;
        domains[pick].assign(1, choice);
        if (choice < kind_count && choice != empty_index) result.set(cell, weights[choice].first);

        // A cell whose list shrinks joins the queue, so the narrowing spreads until nothing
        // changes. It must end, because lists only get shorter.
        std::deque<size_t> queue{pick};
        while (!queue.empty()) {
            const size_t from = queue.front();
            queue.pop_front();
            for (const Cell dir : DIRS) {
                const auto found = index_of.find(key_of(cells[from] + dir));
                if (found == index_of.end() || decided[found->second]) continue;
                std::vector<size_t>& list = domains[found->second];
                const size_t before = list.size();
                std::erase_if(list, [&](size_t k) {
                    for (const size_t o : domains[from]) {
                        const std::string& a = o < kind_count ? weights[o].first : EMPTY;
                        // A kind survives if at least one option of the other cell tolerates it.
                        // The spreading cell's kind comes first here but second in the opening
                        // pass, so the rule should not depend on the order of the pair.
                        if (compatible(a, weights[k].first, dir.y == 0)) return false;
                    }
                    return true;
                });
                if (list.size() != before) queue.push_back(found->second);
            }
        }
    }
}

}  // namespace scenery_wfc
