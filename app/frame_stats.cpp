/*
 * Sums up the recorded frame times in one line and asks the system for the process's peak memory.
 */
#include "app/frame_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace app {

namespace {

double msec(int64_t usec) { return static_cast<double>(usec) / 1000.0; }

}  // namespace

std::string FrameStats::report(int64_t peak_kib) const {
    char memory[64];
    std::snprintf(memory, sizeof memory, "peak memory %lld MiB", static_cast<long long>(peak_kib / 1024));
    // Returns before the ranks, which need at least one frame.
    if (frame_usec_.empty()) return std::string("frames 0; ") + memory;
    // Sorted as a copy, because the longest frame's number is its place in the recorded order.
    std::vector<int64_t> sorted = frame_usec_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest time that at least that share of frames does not exceed.
    const auto rank = [&sorted](double share) {
        // Adding 0.5 rounds to the nearest index: for 10 frames the median is index 5 (4.5 + 0.5)
        // and p99 is index 9 (8.91 + 0.5, cut down).
        const auto index = static_cast<size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[index];
    };
    const auto longest = std::max_element(frame_usec_.begin(), frame_usec_.end());
    char line[192];
    std::snprintf(line, sizeof line, "frames %zu: median %.2f ms, p99 %.2f ms, longest %.2f ms (frame %lld); %s",
                  sorted.size(), msec(rank(0.5)), msec(rank(0.99)), msec(*longest),
                  static_cast<long long>(std::distance(frame_usec_.begin(), longest) + 1), memory);
    return line;
}

int64_t peak_resident_kib() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // KiB on Linux
}

}  // namespace app
