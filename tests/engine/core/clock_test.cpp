/*
 * Checks the conversion of Unix seconds to UTC text, day and week numbers, and the scoped
 * overrides that replace the wall and monotonic clocks. An override holds until its scope ends and
 * then gives back the clock it covered, so tests can nest them. Times before 1970, fractions and
 * non-finite values get most of the cases, since rounding and integer conversion go wrong there.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace engine {
namespace {

// Days are floored, so -0.5 falls on day -1. Weeks begin on Monday and day 0 is a Thursday, so the
// week is (day + 3) / 7, floored: day 3 gives 0, day 4 gives 1 and day -4 gives -1.
struct CalendarCase {
    double unix_seconds;
    const char* text;
    int64_t day;
    int64_t week;
};

// 1970-01-05 and 2024-01-01 are Mondays.
const CalendarCase CALENDAR[] = {
    {0.0, "1970-01-01 00:00:00", 0, 0},
    {345599.0, "1970-01-04 23:59:59", 3, 0},
    {345600.0, "1970-01-05 00:00:00", 4, 1},
    {-1.0, "1969-12-31 23:59:59", -1, 0},
    {-259200.0, "1969-12-29 00:00:00", -3, 0},
    {-259201.0, "1969-12-28 23:59:59", -4, -1},
    {-0.5, "1969-12-31 23:59:59", -1, 0},
    {86399.999, "1970-01-01 23:59:59", 0, 0},
    {951782400.0, "2000-02-29 00:00:00", 11016, 1574},
    {1704067199.0, "2023-12-31 23:59:59", 19722, 2817},
    {1704067200.0, "2024-01-01 00:00:00", 19723, 2818},
    {1704067200.75, "2024-01-01 00:00:00", 19723, 2818},
    {253402300799.0, "9999-12-31 23:59:59", 2932896, 418985},
};

TEST(Clock, UtcTextDayAndWeek) {
    for (const CalendarCase& c : CALENDAR) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utc_datetime_text(c.unix_seconds), c.text);
        EXPECT_EQ(utc_day(c.unix_seconds), c.day);
        EXPECT_EQ(utc_week(c.unix_seconds), c.week);
    }
}

TEST(Clock, UtcTextOutsideFourDigitYearsIsEmptyWithAnError) {
    // The two finite values lie one second past each end of the range; the check after the loop
    // shows that the lower limit itself is valid.
    for (const double bad : {253402300800.0, -62167219201.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        // A fresh capture for each value, so an earlier error cannot satisfy the check.
        LogCapture capture;
        EXPECT_EQ(utc_datetime_text(bad), "");
        EXPECT_TRUE(capture.contains(LogLevel::Error, "outside the years 0000 to 9999")) << bad;
    }
    EXPECT_EQ(utc_datetime_text(-62167219200.0), "0000-01-01 00:00:00");
}

// Converting a non-finite double to an integer is undefined in C++, so these values need handling
// of their own. For infinities only the sign of the result is fixed.
TEST(Clock, DayAndWeekOfNonFiniteTimesStayDefined) {
    EXPECT_EQ(utc_day(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_GT(utc_day(std::numeric_limits<double>::infinity()), 0);
    EXPECT_LT(utc_week(-std::numeric_limits<double>::infinity()), 0);
}

TEST(Clock, WallClockOverrideNestsAndRestores) {
    const double real_before = unix_time();
    {
        ScopedWallClock outer(1000.5);
        EXPECT_EQ(unix_time(), 1000.5);
        {
            ScopedWallClock inner(50.0);
            inner.advance(2.25);
            // 50 + 2.25 is exact in binary, so plain equality is enough.
            EXPECT_EQ(unix_time(), 52.25);
        }
        EXPECT_EQ(unix_time(), 1000.5);
        outer.set(7.0);
        EXPECT_EQ(unix_time(), 7.0);
    }
    // Compared by order, since real time has moved on. A leftover override of 7.0 would fail here.
    EXPECT_GE(unix_time(), real_before);
}

TEST(Clock, ResolveNowUsesTheWallClockOnlyForNegativeTimes) {
    const ScopedWallClock clock(1704067200.0);
    EXPECT_EQ(resolve_now(-1.0), 1704067200.0);
    // NaN < 0 is false, so a plain test for negative times would let NaN through.
    EXPECT_EQ(resolve_now(std::numeric_limits<double>::quiet_NaN()), 1704067200.0);
    EXPECT_EQ(resolve_now(0.0), 0.0);
    EXPECT_EQ(resolve_now(345600.0), 345600.0);
}

// 1,500,999 microseconds are 1500 whole milliseconds, and one microsecond more reaches 1501.
TEST(Clock, MonotonicOverrideDrivesBothUnits) {
    {
        ScopedMonotonicClock clock(1'500'999);
        EXPECT_EQ(monotonic_usec(), 1'500'999);
        EXPECT_EQ(monotonic_msec(), 1500);
        clock.advance_usec(1);
        EXPECT_EQ(monotonic_msec(), 1501);
        clock.set_usec(-1);
        EXPECT_EQ(monotonic_msec(), -1);  // floor, not truncation
    }
    // Stored first to fix the order of the two readings, which may be equal.
    const int64_t first = monotonic_usec();
    EXPECT_LE(first, monotonic_usec());
}

// The wide bounds would catch a clock in milliseconds or one that counts from system start.
TEST(Clock, RealWallClockIsUnixSeconds) {
    EXPECT_GT(unix_time(), 1.6e9);  // later than 2020
    EXPECT_LT(unix_time(), 4.1e9);  // earlier than 2100
}

}  // namespace
}  // namespace engine
