// What starts an upload by itself: the start-up, 20 s of unpaused frames, going to the background and a close
// request, which quitting waits for through the close guard.
#include <gtest/gtest.h>

#include "tests/Scripts/cloud/loopback_fixture.h"
#include "tests/Scripts/support/save_builder.h"

namespace {

using cloud_testing::CloudFixture;

constexpr int kIntervalFrames = static_cast<int>(Cloud::SYNC_INTERVAL / CloudFixture::FRAME);

// Each upload needs a save unlike the last one to send.
struct Uploads : cloud_testing::Loopback {
    void change_save() { save_testing::SaveBuilder().welcomed().frontier(++stage).put(); }
    int uploads() const { return server.requests("PUT /save"); }
    // The upload's request is in and its answer too.
    bool uploaded(int count) const { return uploads() == count && f.guard.pending() == 0; }

    int stage = 1;
};

TEST(CloudUploadTriggers, TheStartUpTheTimerTheBackgroundAndACloseRequestEachUploadOnce) {
    Uploads l;
    l.change_save();
    Cloud& cloud = l.add();
    ASSERT_TRUE(l.f.frames_until([&l] { return l.uploaded(1); }));
    EXPECT_EQ(l.server.cloud_save(cloud.uid())->revision, 1);

    // The timer counts frames from the service's first one.
    l.change_save();
    while (l.f.frame_count < kIntervalFrames - 1) l.f.frame();
    EXPECT_EQ(l.uploads(), 1);
    EXPECT_TRUE(l.f.frames_until([&l] { return l.uploaded(2); }));

    // Paused, the count stands still.
    l.change_save();
    l.f.tree->set_paused(true);
    l.f.frames(kIntervalFrames + 10);
    EXPECT_EQ(l.uploads(), 2);
    l.f.tree->set_paused(false);

    l.change_save();
    l.f.tree->notify_app_event(engine::SceneTree::AppEvent::Background);
    EXPECT_TRUE(l.f.frames_until([&l] { return l.uploaded(3); }));

    // Closing: the upload it starts holds the guard, and waiting pumps frames until it is done.
    l.change_save();
    l.f.tree->notify_app_event(engine::SceneTree::AppEvent::CloseRequest);
    EXPECT_EQ(l.f.guard.pending(), 1u);
    EXPECT_TRUE(l.f.guard.wait(Cloud::CLOSE_WAIT_SECONDS, [&l](double delta) { l.f.frame(delta); }));
    EXPECT_EQ(l.uploads(), 4);
    EXPECT_EQ(l.f.guard.pending(), 0u);
}

}  // namespace
