#pragma once
// What a development build can print about its own run: how long its frames took and how much memory it peaked at.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class FrameStats {
public:
    // The work of one frame, sleep excluded.
    void add(int64_t usec) { frame_usec_.push_back(usec); }
    // "frames 900: median 2.41 ms, p99 7.90 ms, longest 31.20 ms (frame 12); peak memory 418 MiB".
    std::string report(int64_t peak_kib) const;

private:
    std::vector<int64_t> frame_usec_;
};

// The process's peak resident memory so far; 0 where the system does not say.
int64_t peak_resident_kib();

}  // namespace app
