#pragma once
// Scatters scenery kinds over a group of cells like wave-function collapse without backtracking: the most
// constrained cell is decided first by a weighted draw and narrows its neighbours. Emptiness grows with distance
// from the centre, one row or column beside the centre stays empty as an aisle, and no 2 × 2 block fills up.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Scripts/maps/outdoor/cell_set.h"
#include "engine/core/rng.h"

namespace scenery_wfc {

inline const std::string EMPTY;

// Kind → weight, in the order of choices; must hold the empty kind.
using WeightTable = std::vector<std::pair<std::string, double>>;
// Must answer true whenever either kind is empty.
using CompatibleRule = std::function<bool(const std::string& a, const std::string& b, bool horizontal)>;
using AffinityRule = std::function<double(const std::string& kind, const std::string& neighbour)>;

// Fills `result` (shared across calls; kinds already in it count as fixed neighbours) for the given cells.
void collapse(engine::Rng& stream, const WeightTable& weights, maps::Cell center, const std::vector<maps::Cell>& cells,
              maps::KindMap& result, const CompatibleRule& compatible, const AffinityRule& affinity,
              bool aisle = true);

// True when a kind at the cell would complete a 2 × 2 block of kinds.
bool closes_square(const maps::KindMap& result, maps::Cell cell);

}  // namespace scenery_wfc
