#include "engine/core/thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "engine/core/log.h"

namespace engine {
namespace {

void wait_until_ended(const Thread& thread) {
    while (thread.is_alive()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(Thread, AliveUntilTheCallableReturnsThenJoinGivesItsResult) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    Thread thread;
    ASSERT_EQ(thread.start([released] {
        released.wait();
        return Variant(Array{1, "two"});
    }),
              Error::Ok);
    EXPECT_TRUE(thread.is_alive());
    EXPECT_EQ(thread.start([] { return Variant(); }), Error::Busy);
    EXPECT_TRUE(thread.is_alive());

    release.set_value();
    wait_until_ended(thread);
    EXPECT_EQ(thread.join(), Variant(Array{1, "two"}));
    EXPECT_EQ(thread.join(), Variant(Array{1, "two"}));  // an ended thread answers again without blocking
}

TEST(Thread, NeverStartedJoinsToNil) {
    Thread thread;
    EXPECT_FALSE(thread.is_alive());
    EXPECT_TRUE(thread.join().is_nil());
    EXPECT_EQ(thread.start({}), Error::InvalidParameter);
    EXPECT_TRUE(thread.join().is_nil());
}

TEST(Thread, RestartsWithAFreshResult) {
    Thread thread;
    ASSERT_EQ(thread.start([] { return Variant(1); }), Error::Ok);
    EXPECT_EQ(thread.join(), Variant(1));
    ASSERT_EQ(thread.start([] { return Variant(2); }), Error::Ok);
    wait_until_ended(thread);
    ASSERT_EQ(thread.start([] { return Variant("three"); }), Error::Ok);  // the unjoined 2 is dropped
    EXPECT_EQ(thread.join(), Variant("three"));
}

TEST(Thread, AThrowingCallableLogsAndGivesNil) {
    LogCapture capture;
    Thread thread;
    ASSERT_EQ(thread.start([]() -> Variant { throw std::runtime_error("map builder broke"); }), Error::Ok);
    EXPECT_TRUE(thread.join().is_nil());
    EXPECT_FALSE(thread.is_alive());
    EXPECT_TRUE(capture.contains(LogLevel::Error, "map builder broke"));
}

TEST(Thread, DestructorWaitsForTheWorker) {
    std::atomic<bool> finished{false};
    {
        Thread thread;
        ASSERT_EQ(thread.start([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished.store(true);
            return Variant();
        }),
                  Error::Ok);
    }
    EXPECT_TRUE(finished.load());
}

}  // namespace
}  // namespace engine
