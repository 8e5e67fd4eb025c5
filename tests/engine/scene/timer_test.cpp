/*
 * Steps a SceneTree by hand with chosen frame lengths and checks when its timers fire, so nothing
 * here waits on a real clock. The table tests build a fresh tree per case, let `fired_frames` hook
 * `timeout` and run the frames, then compare the frame numbers and the time left. The other tests
 * follow one timer through changes of ownership, tree membership and wait time.
 */
#include "engine/scene/timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

namespace engine {
namespace {

using Frames = std::vector<int>;

// Runs `count` frames of `delta`, noting the number (from 1) of each frame in which `timeout` fired.
template <typename Source>
Frames fired_frames(SceneTree& tree, Source& source, int count, double delta) {
    Frames fired;
    // Declared outside the loop because the callback reads it by reference while `iterate` runs.
    // The callback refers to locals of this call, so `source` must not fire again after the
    // return.
    int frame = 0;
    source.timeout.connect(nullptr, [&] { fired.push_back(frame); });
    for (frame = 1; frame <= count; ++frame) {
        tree.iterate(delta);
    }
    return fired;
}

TEST(SceneTreeTimer, FiresOnceAfterItsTimeUnlessPausedAndPausable) {
    struct Case {
        const char* name;
        double seconds;
        bool process_always;
        bool paused;
        double delta;
        Frames fired;
    };
    // In the 60 Hz case 21 × 1/60 = 0.35, so rounding in the repeated subtraction must not push
    // the firing to frame 22.
    const Case cases[] = {
        {"half a second in quarters", 0.5, false, false, 0.25, {2}},
        {"a 60 Hz sum of a whole wait", 0.35, false, false, 1.0 / 60, {21}},
        {"zero: the next frame step", 0.0, false, false, 0.25, {1}},
        {"negative: the next frame step", -3.0, false, false, 0.25, {1}},
        {"a long frame fires once", 0.5, false, false, 10.0, {1}},
        {"pausable, paused", 0.5, false, true, 0.25, {}},
        {"always, paused", 0.5, true, true, 0.25, {2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SceneTree tree;
        tree.set_paused(test.paused);
        const std::shared_ptr<SceneTreeTimer> timer = tree.create_timer(test.seconds, test.process_always);
        // Thirty frames run well past each wait, so a second firing would show up in the list.
        EXPECT_EQ(fired_frames(tree, *timer, 30, test.delta), test.fired);
        // A fired timer reads exactly 0, even after a long frame or a negative start; one held by
        // the pause still has its full time.
        EXPECT_EQ(timer->get_time_left(), test.fired.empty() ? test.seconds : 0.0);
    }
}

TEST(SceneTreeTimer, TheTreeKeepsItUntilItFires) {
    SceneTree tree;
    int fired = 0;
    std::weak_ptr<SceneTreeTimer> watch;
    {
        const std::shared_ptr<SceneTreeTimer> timer = tree.create_timer(0.25, false);
        timer->timeout.connect(nullptr, [&fired] { ++fired; });
        // Replaces the 0.25 s it was made with, so the first frame below must leave it waiting.
        timer->set_time_left(0.5);
        // Only a weak reference leaves the block, so from here the tree alone can keep the timer
        // alive.
        watch = timer;
    }
    tree.iterate(0.25);
    EXPECT_FALSE(watch.expired());
    tree.iterate(0.25);
    tree.iterate(0.25);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(watch.expired());
}

TEST(Timer, RepeatsOrFiresOnceWhereItCanProcess) {
    using M = ProcessMode;
    struct Case {
        const char* name;
        double wait;
        bool one_shot;
        M parent_mode;
        bool paused;
        double delta;
        Frames fired;
        double time_left;  // after the last frame
    };
    // Under the always parent, frame 4 reaches 0.4 s, 0.05 past the wait, which leaves 0.3; frames
    // 5 and 6 bring that down to 0.1.
    const Case cases[] = {
        {"repeating", 0.5, false, M::Inherit, false, 0.25, {2, 4, 6}, 0.5},
        {"one-shot", 0.5, true, M::Inherit, false, 0.25, {2}, 0.0},
        {"pausable, paused", 0.5, false, M::Inherit, true, 0.25, {}, 0.5},
        {"repeating under an always parent, paused", 0.35, false, M::Always, true, 0.1, {4}, 0.1},
        {"disabled parent", 0.5, false, M::Disabled, false, 0.25, {}, 0.5},
        // Once per frame, in phase: after 6 s the last tick fell at 17 × 0.35 = 5.95 s, the next is at 6.3 s.
        {"long frames keep the phase", 0.35, false, M::Inherit, false, 1.0, {1, 2, 3, 4, 5, 6}, 0.3},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        SceneTree tree;
        Node* parent = tree.get_root()->add_child<Node>("Parent");
        parent->set_process_mode(test.parent_mode);
        Timer* timer = parent->add_child<Timer>();
        timer->set_wait_time(test.wait);
        timer->set_one_shot(test.one_shot);
        timer->start();
        tree.set_paused(test.paused);
        EXPECT_EQ(fired_frames(tree, *timer, 6, test.delta), test.fired);
        EXPECT_NEAR(timer->get_time_left(), test.time_left, 1e-9);
        // Only a one-shot that fired ends up stopped; a repeating timer keeps running, even while
        // paused or disabled.
        EXPECT_EQ(timer->is_stopped(), test.one_shot && !test.fired.empty());
    }
}

TEST(Timer, AutostartStopAndRestart) {
    SceneTree tree;
    auto made = std::make_unique<Timer>("Watcher");
    made->set_wait_time(0.5);
    made->set_autostart(true);
    EXPECT_TRUE(made->is_stopped());
    // Autostart acts on entering the tree, which is why the timer was still stopped just before.
    Timer* timer = tree.get_root()->add_child(std::move(made));
    EXPECT_FALSE(timer->is_stopped());
    EXPECT_EQ(fired_frames(tree, *timer, 2, 0.25), (Frames{2}));

    timer->stop();
    EXPECT_EQ(timer->get_time_left(), 0.0);
    tree.iterate(5.0);
    EXPECT_TRUE(timer->is_stopped());

    // A new time becomes the wait time; leaving the tree holds the count until it comes back.
    timer->start(1.0);
    EXPECT_EQ(timer->get_wait_time(), 1.0);
    tree.iterate(0.25);
    // `out` now owns the node, which keeps the raw `timer` pointer usable while it is outside the
    // tree.
    std::unique_ptr<Node> out = tree.get_root()->remove_child(timer);
    tree.iterate(5.0);
    EXPECT_EQ(timer->get_time_left(), 0.75);
    tree.get_root()->add_child(std::move(out));
    tree.iterate(0.5);
    // 0.75 − 0.5 = 0.25. Had autostart begun the wait anew on re-entry, 0.5 would be left.
    EXPECT_EQ(timer->get_time_left(), 0.25);
}

TEST(Timer, RefusesANonPositiveWait) {
    LogCapture log;
    Timer timer;
    timer.set_wait_time(0.75);
    // Each refused value keeps the earlier wait time and logs one error, hence two errors for two
    // values.
    for (const double bad : {0.0, -1.0}) {
        timer.set_wait_time(bad);
    }
    EXPECT_EQ(timer.get_wait_time(), 0.75);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2U);
}

}  // namespace
}  // namespace engine
