#include "engine/core/resource_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "temp_folder.h"

namespace engine {
namespace {

struct TextResource : Resource {
    std::string text;
};

class ResourceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_dir = resource_dir();
        set_resource_dir(folder.path());
        testing::put_file(folder.path() + "/a.txt", "alpha");
        testing::put_file(folder.path() + "/bad.txt", "");
        ResourceCache::register_loader<TextResource>([this](const std::string& path) -> std::shared_ptr<TextResource> {
            ++loads;
            const ReadResult read = read_resource(path, kShaderFileCap);
            if (!read.ok() || read.data.empty()) return nullptr;
            auto resource = std::make_shared<TextResource>();
            resource->text = read.data;
            return resource;
        });
    }
    void TearDown() override {
        ResourceCache::reset();
        set_resource_dir(previous_dir);
    }

    testing::TempFolder folder;
    std::string previous_dir;
    std::atomic<int> loads{0};
};

TEST_F(ResourceCacheTest, SamePathGivesTheSameObjectAndRemembersItsPath) {
    const auto first = ResourceCache::load<TextResource>("a.txt");
    const auto second = ResourceCache::load<TextResource>("res://a.txt");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "alpha");
    EXPECT_EQ(first->resource_path(), "a.txt");
    EXPECT_EQ(ResourceCache::load<TextResource>("a.txt"), first);
    EXPECT_EQ(second, first);
    EXPECT_EQ(loads.load(), 1);
}

TEST_F(ResourceCacheTest, FailuresAreLoggedAndNotCached) {
    const LogCapture log;
    EXPECT_FALSE(ResourceCache::load<TextResource>("missing.txt"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Resource is missing: \"missing.txt\""));
    EXPECT_FALSE(ResourceCache::load<TextResource>("bad.txt"));
    EXPECT_FALSE(ResourceCache::load<TextResource>("bad.txt"));
    EXPECT_EQ(loads.load(), 2);
    EXPECT_FALSE(ResourceCache::load<Resource>("a.txt"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "No resource loader is registered"));
}

TEST_F(ResourceCacheTest, ThreadedRequestLoadsOnceAndJoinsTheCache) {
    EXPECT_EQ(ResourceCache::threaded_status<TextResource>("a.txt"), LoadStatus::InvalidResource);
    EXPECT_EQ(ResourceCache::request_threaded<TextResource>("a.txt"), Error::Ok);
    EXPECT_EQ(ResourceCache::request_threaded<TextResource>("a.txt"), Error::Ok);
    EXPECT_EQ(ResourceCache::request_threaded<TextResource>("missing.txt"), Error::FileNotFound);
    EXPECT_EQ(ResourceCache::request_threaded<Resource>("a.txt"), Error::Unavailable);
    const auto fetched = ResourceCache::fetch_threaded<TextResource>("a.txt");
    ASSERT_TRUE(fetched);
    EXPECT_EQ(ResourceCache::threaded_status<TextResource>("a.txt"), LoadStatus::Loaded);
    EXPECT_EQ(ResourceCache::load<TextResource>("a.txt"), fetched);
    EXPECT_EQ(loads.load(), 1);
}

TEST_F(ResourceCacheTest, ALoadWhileAThreadedRequestRunsWaitsForItsObject) {
    // The worker's load holds on until a second load of the path begins (which must not happen) or a while passes.
    std::promise<void> second_load;
    const std::shared_future<void> second_began = second_load.get_future().share();
    std::atomic<bool> started{false};
    ResourceCache::register_loader<TextResource>([&](const std::string& path) -> std::shared_ptr<TextResource> {
        if (++loads == 1) {
            started = true;
            second_began.wait_for(std::chrono::milliseconds(100));
        } else {
            second_load.set_value();
        }
        auto resource = std::make_shared<TextResource>();
        resource->text = path;
        return resource;
    });
    ASSERT_EQ(ResourceCache::request_threaded<TextResource>("a.txt"), Error::Ok);
    while (!started) std::this_thread::yield();
    const auto loaded = ResourceCache::load<TextResource>("a.txt");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(ResourceCache::fetch_threaded<TextResource>("a.txt"), loaded);
    EXPECT_EQ(loads.load(), 1);
}

TEST_F(ResourceCacheTest, FailedThreadedRequestReportsFailed) {
    const LogCapture log;
    ASSERT_EQ(ResourceCache::request_threaded<TextResource>("bad.txt"), Error::Ok);
    while (ResourceCache::threaded_status<TextResource>("bad.txt") == LoadStatus::InProgress) {
        std::this_thread::yield();
    }
    EXPECT_EQ(ResourceCache::threaded_status<TextResource>("bad.txt"), LoadStatus::Failed);
    EXPECT_FALSE(ResourceCache::fetch_threaded<TextResource>("bad.txt"));
}

struct HeldText : Resource {};

TEST_F(ResourceCacheTest, WhileHeldObjectsLeaveTheCacheOnceOnlyItHoldsThem) {
    ResourceCache::register_loader<HeldText>(
        [this](const std::string& /*path*/) {
            ++loads;
            return std::make_shared<HeldText>();
        },
        CacheKeep::WhileHeld);
    const std::weak_ptr<TextResource> always = ResourceCache::load<TextResource>("a.txt");
    // However it was first loaded: a request that is not let go of would hold it for good.
    for (const bool requested : {false, true}) {
        SCOPED_TRACE(requested ? "requested" : "loaded");
        if (requested) {
            ASSERT_EQ(ResourceCache::request_threaded<HeldText>("a.txt"), Error::Ok);
            while (ResourceCache::threaded_status<HeldText>("a.txt") == LoadStatus::InProgress) {
                std::this_thread::yield();
            }
        }
        std::shared_ptr<HeldText> held = ResourceCache::load<HeldText>("a.txt");
        ASSERT_TRUE(held);
        ResourceCache::drop_unheld();
        EXPECT_EQ(ResourceCache::load<HeldText>("a.txt"), held);
        const std::weak_ptr<HeldText> dropped = held;
        held.reset();
        ResourceCache::drop_unheld();
        EXPECT_TRUE(dropped.expired());
    }
    EXPECT_FALSE(always.expired());
    EXPECT_TRUE(ResourceCache::load<HeldText>("a.txt"));
    EXPECT_EQ(loads.load(), 4);
}

TEST_F(ResourceCacheTest, UnkeptLoadsShareWhatIsCachedOrRequestedAndCacheNothingNew) {
    testing::put_file(folder.path() + "/b.txt", "beta");
    const auto fresh = ResourceCache::load_unkept<TextResource>("a.txt");
    ASSERT_TRUE(fresh);
    const auto cached = ResourceCache::load<TextResource>("a.txt");
    EXPECT_NE(cached, fresh);
    EXPECT_EQ(ResourceCache::load_unkept<TextResource>("a.txt"), cached);
    ASSERT_EQ(ResourceCache::request_threaded<TextResource>("b.txt"), Error::Ok);
    const auto requested = ResourceCache::load_unkept<TextResource>("b.txt");
    ASSERT_TRUE(requested);
    EXPECT_EQ(requested->text, "beta");
    EXPECT_EQ(ResourceCache::load<TextResource>("b.txt"), requested);
    EXPECT_EQ(loads.load(), 3);
}

}  // namespace
}  // namespace engine
