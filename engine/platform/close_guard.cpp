/*
 * Keeps a table of unfinished work and, at exit, runs frames for a bounded time until that table
 * is empty. hold() adds a row and gives out a Hold that erases it on release or destruction;
 * wait() checks the row count between pumps. A Hold reaches the table through a weak pointer, so
 * it does not keep it alive.
 */
#include "engine/platform/close_guard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

CloseGuard::Hold::Hold(Hold&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CloseGuard::Hold& CloseGuard::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // Without this the row held so far would lose its id and stay pending for good.
        release();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void CloseGuard::Hold::release() {
    // Ids start at 1, so the 0 of an empty or moved-from Hold matches no row.
    if (const std::shared_ptr<State> state = state_.lock()) state->holds.erase(id_);
    state_.reset();
    id_ = 0;
}

bool CloseGuard::Hold::is_held() const {
    const std::shared_ptr<State> state = state_.lock();
    return state && state->holds.count(id_) > 0;
}

CloseGuard::Hold CloseGuard::hold(std::string what) {
    const uint64_t id = ++state_->last_id;
    state_->holds.emplace(id, std::move(what));
    return Hold(state_, id);
}

bool CloseGuard::wait(double limit_seconds, const std::function<void(double)>& pump) {
    using Clock = std::chrono::steady_clock;
    if (!pump) {
        log_error("CloseGuard::wait was given no pump; nothing can finish while it waits.");
    } else if (std::isfinite(limit_seconds) && limit_seconds > 0.0) {
        const Clock::time_point deadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit_seconds));
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(kPumpIntervalSeconds));
        Clock::time_point previous = Clock::now();
        while (pending() > 0 && Clock::now() < deadline) {
            const Clock::time_point now = Clock::now();
            pump(std::chrono::duration<double>(now - previous).count());
            previous = now;
            // Counts from the start of the pump: after a 10 ms pump this sleeps about 6.7 ms,
            // after a 20 ms one not at all.
            if (pending() > 0) std::this_thread::sleep_until(std::min(now + interval, deadline));
        }
    }
    if (pending() == 0) return true;
    std::vector<std::string> left;
    for (const auto& [id, what] : state_->holds) left.push_back(what);
    log_warning("Closing without waiting longer for: " + join(left, ", ") + ".");
    return false;
}

}  // namespace engine
