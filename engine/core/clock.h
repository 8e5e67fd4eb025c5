#pragma once
// Wall and monotonic clocks, UTC day and week numbers, and scoped clock overrides for tests.
// Frame and fixed-step deltas belong to the scene tree.

#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

// Wall clock: UTC unix seconds as a real.
double unix_time();
// Monotonic clock from an arbitrary origin; never goes back.
int64_t monotonic_msec();
int64_t monotonic_usec();

// The convention of every time rule: a negative (or NaN) `now` means the wall clock.
double resolve_now(double now);

// "YYYY-MM-DD HH:MM:SS" in UTC; fractions of a second are dropped (floor). Times outside the years 0000..9999
// log an error and give "".
std::string utc_datetime_text(double unix_seconds);

// floor(t / 86400): 0 for 1970-01-01.
int64_t utc_day(double unix_seconds);
// Weeks begin on Monday 00:00 UTC, counted from Monday 1969-12-29: floor((t + 259200) / 604800), so
// 1970-01-01 is in week 0 and Monday 1970-01-05 starts week 1. Floor division also before that Monday.
int64_t utc_week(double unix_seconds);

// While alive, unix_time() answers this value process-wide (the innermost override wins). Create and destroy it
// on one thread; other threads may read the clock meanwhile.
class ScopedWallClock {
public:
    explicit ScopedWallClock(double unix_seconds);
    ~ScopedWallClock();
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;

    void set(double unix_seconds) { now_.store(unix_seconds); }
    void advance(double seconds) { now_.fetch_add(seconds); }
    double now() const { return now_.load(); }

private:
    std::atomic<double> now_;
    ScopedWallClock* outer_;
};

// While alive, monotonic_usec() and monotonic_msec() answer this value process-wide (the innermost override wins).
class ScopedMonotonicClock {
public:
    explicit ScopedMonotonicClock(int64_t usec = 0);
    ~ScopedMonotonicClock();
    ScopedMonotonicClock(const ScopedMonotonicClock&) = delete;
    ScopedMonotonicClock& operator=(const ScopedMonotonicClock&) = delete;

    void set_usec(int64_t usec) { usec_.store(usec); }
    void advance_usec(int64_t usec) { usec_.fetch_add(usec); }
    int64_t usec() const { return usec_.load(); }

private:
    std::atomic<int64_t> usec_;
    ScopedMonotonicClock* outer_;
};

}  // namespace engine
