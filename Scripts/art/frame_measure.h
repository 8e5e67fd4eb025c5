#pragma once
// Measures taken over a cycle of frames, so that one odd frame (a stretched leap, a tucked pose) does not set the
// size the whole cycle is drawn at.

#include <algorithm>
#include <vector>

namespace frame_measure {

// The middle of the values, the upper of the two middle ones when their count is even; 0 when there are none.
inline int upper_median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace frame_measure
