// Freeing nodes from inside the callbacks the engine runs, and what the engine lets go of with them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"
#include "engine/scene/timer.h"
#include "engine/scene/tween.h"
#include "probe_node.h"

namespace engine {
namespace {

using testing::Journal;
using testing::names_with;
using testing::Probe;

// Frees a node now, not at the end of the frame.
void free_now(Node& node) { const std::unique_ptr<Node> gone = node.get_parent()->remove_child(&node); }

// A branch P → C → G about to enter the tree; the case frees a node from C's entering callbacks.
struct EnteringBranch {
    // Members are destroyed in reverse order, so the journal outlives the tree and the branch,
    // whose nodes hold a reference to it.
    Journal journal;
    SceneTree tree;
    std::unique_ptr<Probe> branch = std::make_unique<Probe>("P", journal);
    // These raw pointers stay usable after the branch is moved into the tree, but only until the
    // armed callback frees their nodes.
    Probe* parent = branch.get();
    Probe* child = parent->add_child<Probe>("C", journal);
    Probe* grandchild = child->add_child<Probe>("G", journal);
};

TEST(Lifetime, EnteringCallbacksMayFreeTheNodeOrItsParentAtOnce) {
    struct Case {
        const char* name;
        std::function<void(EnteringBranch&)> arm;
        int children_left_under_root;
    };
    const Case cases[] = {
        {"_enter_tree frees itself", [](EnteringBranch& b) { b.child->on_enter = [](Probe& self) { free_now(self); }; },
         1},
        {"_enter_tree frees its parent",
         [](EnteringBranch& b) { b.child->on_enter = [](Probe& self) { free_now(*self.get_parent()); }; }, 0},
        {"tree_entered frees itself",
         [](EnteringBranch& b) { b.child->tree_entered.connect(b.child, [c = b.child] { free_now(*c); }); }, 1},
        {"node_added frees the parent",
         [](EnteringBranch& b) {
             b.tree.node_added.connect(nullptr, [&b](Node& added) {
                 // The signal fires for P as well, before C is reached, so the handler waits for
                 // C. By then P is in the middle of entering its children.
                 if (&added == b.child) {
                     free_now(*b.parent);
                 }
             });
         },
         0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EnteringBranch branch;
        test.arm(branch);
        // Taken before the branch goes in, because afterwards the raw pointers may dangle and only
        // a weak reference can tell that the node is gone.
        const Weak<Node> child(branch.child);
        const Weak<Node> grandchild(branch.grandchild);
        branch.tree.get_root()->add_child(std::move(branch.branch));
        EXPECT_FALSE(child);
        EXPECT_FALSE(grandchild);
        // G never enters: C is freed before the walk descends to it. P has always entered by then,
        // even in the cases that free it.
        EXPECT_EQ(names_with(branch.journal, "enter"), (std::vector<std::string>{"P", "C"}));
        // Freeing C leaves P under the root, so one child remains; freeing P takes C and G with
        // it, so none does.
        EXPECT_EQ(branch.tree.get_root()->get_child_count(), test.children_left_under_root);
        // A whole frame afterwards would run into any reference to the freed nodes that the tree
        // had kept.
        branch.tree.iterate(0.0);
    }
}

// A node kind whose engine hook frees it, as a button's does when a handler of its let-go frees the button.
class FreedByItsHook : public Node {
public:
    static constexpr int kFreeMe = 200;
    // The flag belongs to the test and is held by reference, so it can still be read once the node
    // is gone.
    explicit FreedByItsHook(bool& told_late) : Node("Hooked"), told_late_(told_late) {}

protected:
    void engine_notification(int what) override {
        Node::engine_notification(what);
        if (what == kFreeMe) {
            // This destroys the object whose method is running, so nothing after it may touch a
            // member.
            free_now(*this);
        }
    }
    void _notification(int what) override {
        if (what == kFreeMe) {
            told_late_ = true;
        }
    }

private:
    bool& told_late_;
};

TEST(Lifetime, ANotificationEndsWhenTheEngineHookFreesTheNode) {
    SceneTree tree;
    bool told_late = false;
    Node* hooked = tree.get_root()->add_child<FreedByItsHook>(told_late);
    const Weak<Node> weak(hooked);
    // The engine hook runs before _notification, so the call has to notice that the node died in
    // between and skip the second step.
    hooked->notification(FreedByItsHook::kFreeMe);
    EXPECT_FALSE(weak);
    EXPECT_FALSE(told_late);
}

TEST(Lifetime, ABoundTweenStopsTheMomentItsNodeGoes) {
    // Both ways to reach the next tweener are tried, since stopping between steps does not prove
    // stopping within a step.
    for (const bool same_step : {false, true}) {
        SCOPED_TRACE(same_step ? "the next tweener shares the step" : "the next tweener is the next step");
        SceneTree tree;
        Node* animated = tree.get_root()->add_child<Node>("Animated");
        const std::shared_ptr<Tween> tween = animated->create_tween();
        bool ran_after = false;
        // The node is freed while its own tween is running this callback, so the tween must
        // survive the call and then stop.
        tween->tween_callback([animated] { free_now(*animated); });
        if (same_step) {
            tween->parallel();
        }
        tween->tween_callback([&ran_after] { ran_after = true; });
        tree.iterate(0.1);
        EXPECT_FALSE(ran_after);
        EXPECT_FALSE(tween->is_valid());
    }
}

// The pointer is taken by value, so the coroutine's frame keeps the tween alive for as long as it
// waits.
Task<> until_finished(std::shared_ptr<Tween> tween) { co_await tween->finished; }

Task<> note_end(Node&, Journal& journal, Task<> wait) {
    // Awaiting the task gives a result that is false on cancellation, so this coroutine carries on
    // and can record either ending.
    const TaskResult<> result = co_await std::move(wait);
    journal.push_back(result ? "resumed" : "cancelled");
}

TEST(Lifetime, AwaitingATweenEndsWithItWhicheverWayItEnds) {
    struct Case {
        const char* name;
        std::function<void(Tween&, Node& animated)> before_wait;
        std::function<void(Tween&, Node& animated)> during_wait;
        const char* expected;
    };
    const auto nothing = [](Tween&, Node&) {};
    const auto kill = [](Tween& tween, Node&) { tween.kill(); };
    const auto free_animated = [](Tween&, Node& animated) { free_now(animated); };
    const Case cases[] = {
        {"it finishes", nothing, nothing, "resumed"},
        {"it is killed", nothing, kill, "cancelled"},
        {"its node is freed", nothing, free_animated, "cancelled"},
        {"it was killed already", kill, nothing, "cancelled"},
        {"its node was freed already", free_animated, nothing, "cancelled"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Journal journal;
        SceneTree tree;
        Node* owner = tree.get_root()->add_child<Node>("Owner");
        Node* animated = tree.get_root()->add_child<Node>("Animated");
        std::shared_ptr<Tween> tween = animated->create_tween();
        // The three frames below add up to 0.75 seconds, which is enough for this interval to
        // finish when nothing stops it.
        tween->tween_interval(0.5);
        test.before_wait(*tween, *animated);
        EXPECT_TRUE(start(note_end(*owner, journal, until_finished(tween))));
        // After a kill or a free in before_wait the tween is no longer valid. The check also keeps
        // the animated pointer from being dereferenced once its node is gone.
        if (tween->is_valid()) {
            test.during_wait(*tween, *animated);
        }
        tween.reset();  // only the waiting task holds it now
        for (int frame = 0; frame < 3; ++frame) {
            tree.iterate(0.25);
        }
        EXPECT_EQ(journal, (Journal{test.expected}));
    }
}

TEST(Lifetime, AwaitingATweenThatFinishedAlreadyIsCancelled) {
    Journal journal;
    SceneTree tree;
    Node* owner = tree.get_root()->add_child<Node>("Owner");
    const std::shared_ptr<Tween> tween = tree.create_tween();
    // The zero interval ends within the first frame, so finished has fired before anyone waits for
    // it. A wait that merely connected to the signal would hang, hence the cancelled result.
    tween->tween_interval(0.0);
    tree.iterate(0.1);
    ASSERT_FALSE(tween->is_valid());
    EXPECT_TRUE(start(note_end(*owner, journal, until_finished(tween))));
    tree.iterate(0.1);
    EXPECT_EQ(journal, (Journal{"cancelled"}));
}

Task<> poll_many_times(SceneTree& tree, int count, int& done) {
    for (int i = 0; i < count; ++i) {
        // The condition is true from the start, so the loop runs to its end inside start(),
        // without a single frame.
        co_await poll_until(tree, [] { return true; });
        ++done;
    }
}

// Each level awaits the one below and adds one, so depth_below(3) gives 0 + 1 + 1 + 1 = 3. With
// 50000 levels, both going down and coming back must not use a stack frame per level.
Task<int> depth_below(int levels) {
    if (levels == 0) {
        co_return 0;
    }
    const TaskResult<int> below = co_await depth_below(levels - 1);
    co_return *below + 1;
}

Task<> note_depth(int levels, int& depth) { depth = *co_await depth_below(levels); }

// Unoptimised builds too: every await of a task that is over at once used to take a stack frame.
TEST(Lifetime, TasksThatFinishAtOnceDoNotGrowTheStack) {
    SceneTree tree;
    int done = 0;
    EXPECT_TRUE(start(poll_many_times(tree, 50000, done)));
    EXPECT_EQ(done, 50000);
    int depth = 0;
    EXPECT_TRUE(start(note_depth(50000, depth)));
    EXPECT_EQ(depth, 50000);
}

// The wait is far longer than the test's single short frame, so the timer can only leave through
// cancellation, not by running out.
Task<> wait_long(Node&, SceneTree& tree) { co_await wait_seconds(tree, 100.0, false); }

TEST(Lifetime, ACancelledTimerWaitTakesItsTimerOutOfTheTree) {
    SceneTree tree;
    Node* owner = tree.get_root()->add_child<Node>("Owner");
    // The tree may have connections of its own, so the test compares against this count rather
    // than zero.
    const size_t idle = tree.process_frame.connection_count();
    EXPECT_TRUE(start(wait_long(*owner, tree)));
    EXPECT_EQ(tree.process_frame.connection_count(), idle + 1);
    free_now(*owner);
    // The count is read after one more frame, so the timer may leave either at once or during that
    // frame.
    tree.iterate(0.1);
    EXPECT_EQ(tree.process_frame.connection_count(), idle);
}

struct Emitter : Object {
    Signal<> ping;
};

Task<> wait_ping(Node&, Emitter& emitter) { co_await emitter.ping; }

TEST(Lifetime, AWaitLeavesItsSignalWhenAnyOwnerGoes) {
    SceneTree tree;
    Node* first = tree.get_root()->add_child<Node>("First");
    Node* second = tree.get_root()->add_child<Node>("Second");
    Emitter emitter;
    // The wait has two owners: second, passed to start(), and first, the coroutine's own node
    // argument. Only second is freed, so one owner's end must be enough.
    EXPECT_TRUE(start(second, wait_ping(*first, emitter)));
    EXPECT_EQ(emitter.ping.connection_count(), 1U);
    free_now(*second);
    // No frame has run, so the connection must go together with the node.
    EXPECT_EQ(emitter.ping.connection_count(), 0U);
}

TEST(Lifetime, AddChildDeferredWaitsForTheNodesOwnTree) {
    SceneTree older;
    Node* parent = older.get_root()->add_child<Node>("Parent");
    // Creating a second tree makes it the running one, which tells apart a call queued on the
    // running tree from one queued on the parent's tree.
    SceneTree newer;  // the running tree from here on
    Node* child = parent->add_child_deferred(std::make_unique<Node>("Child"));
    newer.iterate(0.0);
    EXPECT_EQ(parent->get_child_count(), 0);
    older.iterate(0.0);
    EXPECT_EQ(child->get_parent(), parent);
    EXPECT_TRUE(child->is_inside_tree());
}

TEST(Lifetime, ADeferredCallThatQueuesItselfRunsOncePerFrame) {
    SceneTree tree;
    int runs = 0;
    // Declared before it is assigned, so that the lambda can capture it by reference and queue
    // itself again.
    std::function<void()> again;
    again = [&] {
        if (++runs < 100) {  // a bound, so that a flush that never ends fails rather than hangs
            tree.call_deferred(nullptr, again);
        }
    };
    tree.call_deferred(nullptr, again);
    // A call queued during the flush must wait for the next frame. If the same flush took it, runs
    // would reach 100 here instead of 1.
    tree.iterate(0.0);
    EXPECT_EQ(runs, 1);
    tree.iterate(0.0);
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace engine
