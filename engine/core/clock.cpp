/*
 * Answers the time from the system clocks or from a scoped override, and turns unix seconds into
 * UTC text, day numbers and week numbers. Both clock functions look at a process-wide override
 * pointer first. The calendar functions share two steps: whole_seconds makes a bounded integer,
 * then floor_div splits it, so times before 1970 fall in the right day.
 */
#include "engine/core/clock.h"

#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

namespace {
// Null means the real clock. The acquire load in unix_time() pairs with the exchange in the
// constructor, so a thread that sees the pointer also sees the initial value behind it.
std::atomic<ScopedWallClock*> wall_override{nullptr};
std::atomic<ScopedMonotonicClock*> monotonic_override{nullptr};

constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr int64_t SECONDS_PER_WEEK = 7 * SECONDS_PER_DAY;
// Unix time 0 is a Thursday; the Monday before it is three days earlier.
constexpr int64_t WEEK_EPOCH_OFFSET = 3 * SECONDS_PER_DAY;
// 0000-01-01 00:00:00 and 9999-12-31 23:59:59 UTC.
constexpr int64_t FIRST_TEXT_SECOND = -62167219200;
constexpr int64_t LAST_TEXT_SECOND = 253402300799;

// Far beyond any real date but safe to convert and offset; NaN counts as 0.
int64_t whole_seconds(double unix_seconds) {
    constexpr double LIMIT = 1e15;
    if (std::isnan(unix_seconds)) return 0;
    return static_cast<int64_t>(std::floor(std::fmax(-LIMIT, std::fmin(LIMIT, unix_seconds))));
}

constexpr int64_t floor_div(int64_t value, int64_t divisor) {
    // C++ division truncates toward zero, so a negative value with a remainder needs one less: -1
    // / 86400 is 0 but floors to -1. The divisor must be positive.
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}
}  // namespace

double unix_time() {
    if (const ScopedWallClock* clock = wall_override.load(std::memory_order_acquire)) return clock->now();
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since_epoch).count();
}

int64_t monotonic_usec() {
    if (const ScopedMonotonicClock* clock = monotonic_override.load(std::memory_order_acquire)) return clock->usec();
    const auto since_origin = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(since_origin).count();
}

int64_t monotonic_msec() { return floor_div(monotonic_usec(), 1000); }

double resolve_now(double now) { return now >= 0.0 ? now : unix_time(); }

std::string utc_datetime_text(double unix_seconds) {
    const int64_t seconds = whole_seconds(unix_seconds);
    if (!std::isfinite(unix_seconds) || seconds < FIRST_TEXT_SECOND || seconds > LAST_TEXT_SECOND) {
        log_error(format("utc_datetime_text: time %s is outside the years 0000 to 9999.",
                         format_real(unix_seconds).c_str()));
        return "";
    }
    const int64_t day = floor_div(seconds, SECONDS_PER_DAY);
    // Never negative, because day was floored: for -1 the day is -1 and this gives 86399, which
    // prints as 1969-12-31 23:59:59.
    const int64_t second_of_day = seconds - day * SECONDS_PER_DAY;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    return format("%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(second_of_day / 3600), static_cast<int>(second_of_day / 60 % 60),
                  static_cast<int>(second_of_day % 60));
}

int64_t utc_day(double unix_seconds) { return floor_div(whole_seconds(unix_seconds), SECONDS_PER_DAY); }

int64_t utc_week(double unix_seconds) {
    return floor_div(whole_seconds(unix_seconds) + WEEK_EPOCH_OFFSET, SECONDS_PER_WEEK);
}

// now_ is declared before outer_, so the value is in place before the exchange publishes this
// object. Overrides form a stack through outer_ and must be destroyed in reverse order of
// creation.
ScopedWallClock::ScopedWallClock(double unix_seconds)
    : now_(unix_seconds), outer_(wall_override.exchange(this, std::memory_order_acq_rel)) {}

ScopedWallClock::~ScopedWallClock() { wall_override.store(outer_, std::memory_order_release); }

ScopedMonotonicClock::ScopedMonotonicClock(int64_t usec)
    : usec_(usec), outer_(monotonic_override.exchange(this, std::memory_order_acq_rel)) {}

ScopedMonotonicClock::~ScopedMonotonicClock() { monotonic_override.store(outer_, std::memory_order_release); }

}  // namespace engine
