// How the attempt's clock ends: survival and training have their own endings; a campaign run ends only once the
// extra time was bought.

#include "Scripts/run/run_clock.h"

#include "Scripts/run/node_2d.h"

std::string RunClock::_run_clock_ending() const {
    if (_time_remaining > 0.0) return {};
    if (hero_._endless) return "SURVIVAL COMPLETE";
    if (hero_._training) return "TRAINING TIME UP";
    return _extra_time_used ? "TIME UP" : "";
}
