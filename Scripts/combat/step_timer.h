#pragma once
// Countdowns run in fixed steps of 1/60 s, whose sums reach a whole interval only within rounding: a countdown
// that close to 0 has run out, so a 0.5 s interval is 30 steps and not sometimes 31.

namespace step_timer {

inline constexpr double TOLERANCE = 1e-9;

inline bool run_out(double seconds_left) { return seconds_left <= TOLERANCE; }

}  // namespace step_timer
