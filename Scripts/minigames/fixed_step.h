#pragma once
// The games' simulations advance in whole steps of 1/60 s from the frame step, so the same input gives the same
// round at any frame rate; a long frame runs a few steps at most and drops the rest of the backlog.

#include <algorithm>

namespace minigame_step {

inline constexpr double STEP = 1.0 / 60.0;
inline constexpr int MAX_STEPS_PER_FRAME = 8;

class FixedStep {
public:
    // Calls `step(STEP)` once per whole step that `delta` completes.
    template <typename Step>
    void run(double delta, Step&& step) {
        backlog_ = std::min(backlog_ + std::max(0.0, delta), STEP * MAX_STEPS_PER_FRAME);
        while (backlog_ >= STEP) {
            backlog_ -= STEP;
            step(STEP);
        }
    }
    void reset() { backlog_ = 0; }

private:
    double backlog_ = 0;
};

}  // namespace minigame_step
