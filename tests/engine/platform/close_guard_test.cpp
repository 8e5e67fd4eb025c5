/*
 * Checks how CloseGuard keeps a closing program running while work is unfinished. Each Hold counts
 * as pending until it is released, destroyed or overwritten, and wait() calls the given pump until
 * no hold is left or the limit is reached. Its result tells which of the two happened.
 */
#include "engine/platform/close_guard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/log.h"

namespace engine {
namespace {

TEST(CloseGuard, WaitPumpsUntilTheWorkIsDone) {
    CloseGuard guard;
    std::optional<CloseGuard::Hold> upload = guard.hold("cloud upload");
    CloseGuard::Hold grant = guard.hold("grant ack");
    int pumps = 0;
    const LogCapture log;
    const bool finished = guard.wait(30.0, [&](double delta) {
        EXPECT_GE(delta, 0.0);
        ++pumps;
        // The holds end in the two possible ways, by destruction and by release(). One is still
        // left after the second pump, so the wait has to go on to a third.
        if (pumps == 2) upload.reset();
        if (pumps == 3) grant.release();
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(pumps, 3);
    EXPECT_TRUE(log.lines().empty());
}

TEST(CloseGuard, WaitGivesUpAtTheLimitNamingWhatIsLeft) {
    CloseGuard guard;
    const CloseGuard::Hold upload = guard.hold("cloud upload");
    // Released but still in scope: the warning must name work that is pending, not every hold that
    // was handed out.
    CloseGuard::Hold done = guard.hold("ranking name");
    done.release();
    int pumps = 0;
    const LogCapture log;
    EXPECT_FALSE(guard.wait(0.05, [&](double) { ++pumps; }));
    EXPECT_GE(pumps, 1);
    ASSERT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.texts(LogLevel::Warning)[0].find("cloud upload"), std::string::npos);
    EXPECT_EQ(log.texts(LogLevel::Warning)[0].find("ranking name"), std::string::npos);
}

TEST(CloseGuard, NothingHeldOrNoTimeLeftReturnsAtOnceWithoutPumping) {
    struct Case {
        const char* name;
        bool held;
        double limit;
        bool finished;
    };
    // With nothing held the answer is true whatever the limit. A NaN limit has to count as no time
    // left, since comparisons with it are false and could otherwise leave the wait without an end.
    const Case cases[] = {
        {"nothing held", false, 5.0, true},
        {"zero limit", true, 0.0, false},
        {"negative limit", true, -1.0, false},
        {"not a number", true, std::nan(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseGuard guard;
        std::optional<CloseGuard::Hold> hold;
        if (c.held) hold = guard.hold("save");
        const LogCapture log;
        int pumps = 0;
        EXPECT_EQ(guard.wait(c.limit, [&](double) { ++pumps; }), c.finished);
        EXPECT_EQ(pumps, 0);
    }
}

TEST(CloseGuard, HoldsMoveAndOutliveTheirGuard) {
    // Declared outside the block so that it is destroyed after the guard. Once the guard is gone
    // the hold reports itself as not held, and releasing it does nothing.
    CloseGuard::Hold survivor;
    {
        CloseGuard guard;
        CloseGuard::Hold first = guard.hold("a");
        CloseGuard::Hold moved = std::move(first);
        EXPECT_FALSE(first.is_held());
        EXPECT_TRUE(moved.is_held());
        EXPECT_EQ(guard.pending(), 1u);

        CloseGuard::Hold other = guard.hold("b");
        other = std::move(moved);  // releases "b", takes over "a"
        EXPECT_EQ(guard.pending(), 1u);
        survivor = std::move(other);
    }
    EXPECT_FALSE(survivor.is_held());
    survivor.release();
}

}  // namespace
}  // namespace engine
