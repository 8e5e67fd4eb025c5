/*
 * Exercises coroutine tasks that wait on frames, timers, tweens, signals, predicates and other
 * tasks, checking when each resumes or that it ends without resuming. A test starts a coroutine,
 * drives it by stepping a World or emitting a signal, and compares a journal whose entries carry
 * the frame number. A task can be tied to an owner through a Node parameter, through the object of
 * a member coroutine, or through an argument to start. Several tests free that owner and expect
 * silence and no leftover connection; others cover pausing, cancellation as an awaiting task sees
 * it, and exceptions.
 */
#include "engine/scene/task.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"

namespace engine {
namespace {

using Journal = std::vector<std::string>;
constexpr double kFrame = 0.25;

struct World {
    Journal journal;  // declared first: it outlives the tree, whose teardown may still write to it
    SceneTree tree;
    // Initialised from tree, so it has to stay declared after it.
    Node* owner = tree.get_root()->add_child<Node>("Owner");
    int frame = 0;

    void note(const std::string& what) { journal.push_back(what + "@" + std::to_string(frame)); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Raised before the step, so a note written during the first iterate reads "@1" and
            // "@0" means that no frame has been stepped yet.
            ++frame;
            tree.iterate(kFrame);
        }
    }
};

// Frees a node now, not at the end of the frame.
void free_now(Node& node) { const std::unique_ptr<Node> gone = node.get_parent()->remove_child(&node); }

// A node whose coroutines are owned by it through `*this`.
class Worker : public Node {
public:
    explicit Worker(World& world) : Node("Worker"), world_(world) {}

    Task<int> answer_next_frame(int value) {
        co_await next_frame(world_.tree);
        world_.note("worker answers");
        co_return value;
    }
    Task<> wait_for(Signal<>& signal) {
        co_await signal;
        world_.note("worker resumed");
    }

    // Lets a worker wait on a signal that is destroyed together with the worker.
    Signal<> own;

private:
    // Held by reference, so the world has to outlive its workers, whether they sit in its tree or
    // are loose.
    World& world_;
};

// The owner of a free coroutine is its first parameter.
Task<> run_wait(Node&, World& world, std::function<Task<>(World&)> wait) {
    // The wait runs as a nested task, and its result tests false if that task was cancelled. The
    // callable is a by-value parameter, so this coroutine's frame keeps it alive while the nested
    // task is suspended.
    const TaskResult<> done = co_await wait(world);
    world.note(done ? "resumed" : "cancelled");
}

Task<> frame_wait(World& world) { co_await next_frame(world.tree); }
Task<> drawn_wait(World& world) { co_await frame_drawn(world.tree); }
// 0.5 seconds is two frames of kFrame; with always set, the timer keeps counting while the tree is
// paused.
Task<> timer_wait(World& world, bool always) { co_await wait_seconds(world.tree, 0.5, always); }
Task<> tween_wait(World& world) {
    // The local pointer keeps the tween alive across the suspension, and with it the finished
    // signal being awaited.
    const std::shared_ptr<Tween> tween = world.tree.create_tween();
    tween->tween_interval(0.5);
    co_await tween->finished;
}
Task<int> value_after_frame(World& world, int value) {
    co_await next_frame(world.tree);
    co_return value;
}
Task<> task_wait(World& world) {
    const TaskResult<int> result = co_await value_after_frame(world, 42);
    world.note("got " + std::to_string(*result));
}
Task<> poll_wait(World& world) {
    co_await poll_until(world.tree, [&world] { return world.frame >= 3; });
}
Task<> poll_named_wait(World& world) {
    // Named, so that poll_until gets an object living in this coroutine's frame for the whole
    // wait.
    const auto ready = [&world, frames = std::string("3 frames, written long enough to live on the heap")] {
        // std::stoi reads the leading 3 and stops at the space, so the predicate turns true in
        // frame 3.
        return world.frame >= std::stoi(frames);
    };
    co_await poll_until(world.tree, ready);
}

TEST(Task, EachAwaitableResumesWhenItsEventComes) {
    struct Case {
        const char* name;
        std::function<Task<>(World&)> wait;
        bool paused;
        Journal expected;
    };
    // The timer and the tween last 0.5 seconds, two steps of 0.25, and so resume at 2. An empty
    // journal means no resume in any of the four frames. The paused frame wait stands still
    // although frame_wait names no node: run_wait, which awaits it, is tied to Owner, and Owner
    // cannot process while paused.
    const Case cases[] = {
        {"next frame", frame_wait, false, {"resumed@1"}},
        {"drawn frame", drawn_wait, false, {"resumed@1"}},
        {"pausable timer", [](World& w) { return timer_wait(w, false); }, false, {"resumed@2"}},
        {"pausable timer, paused", [](World& w) { return timer_wait(w, false); }, true, {}},
        {"always timer, paused", [](World& w) { return timer_wait(w, true); }, true, {"resumed@2"}},
        {"tween finished", tween_wait, false, {"resumed@2"}},
        {"another task", task_wait, false, {"got 42@1", "resumed@1"}},
        {"poll until true", poll_wait, false, {"resumed@3"}},
        {"next frame, paused", frame_wait, true, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        World world;
        world.tree.set_paused(test.paused);
        EXPECT_TRUE(start(run_wait(*world.owner, world, test.wait)));
        world.frames(4);
        EXPECT_EQ(world.journal, test.expected);
    }
}

// A predicate that owns a string, as a lambda capturing one by copy does.
struct OwningReady {
    std::string frames;
    bool operator()() const { return !frames.empty(); }
};
// Tells whether poll_until accepts an argument of this kind: a plain type stands for a temporary,
// a reference type for a named object.
template <typename Done>
constexpr bool kPollable = requires(SceneTree& tree, Done&& done) { poll_until(tree, std::forward<Done>(done)); };

// A temporary that owns something, written inside a co_await, is freed twice by GCC 12's code: refused, on every
// compiler. Named predicates and temporaries that own nothing are taken.
TEST(Task, PollUntilRefusesATemporaryThatOwns) {
    static_assert(!kPollable<OwningReady>);
    static_assert(kPollable<OwningReady&>);
    static_assert(kPollable<const OwningReady&>);
    // A function pointer owns nothing, so even a temporary one is taken; an int cannot be called
    // as a predicate at all.
    static_assert(kPollable<bool (*)()>);
    static_assert(!kPollable<int>);
    World world;
    EXPECT_TRUE(start(run_wait(*world.owner, world, poll_named_wait)));
    world.frames(4);
    EXPECT_EQ(world.journal, (Journal{"resumed@3"}));
}

TEST(Task, FrameWaitsResumeAtTheNextStepAndDrawnWaitsAtTheFrameEnd) {
    World world;
    // State comes in as parameters, which are stored in the coroutine frame. Captures would stay
    // in the closure object, which would then have to outlive the task.
    const auto waits = [](Node&, World& w) -> Task<> {
        // start runs the body at once up to its first wait, hence "start@0".
        w.note("start");
        co_await frame_drawn(w.tree);
        w.note("drawn");
        // Asked for at the end of frame 1, after that frame's step, so it resumes in the step of
        // frame 2.
        co_await next_frame(w.tree);
        w.note("step");
        co_await next_frame(w.tree);  // inside a frame step: the next one
        w.note("step");
        co_await frame_drawn(w.tree);  // before this frame's drawing: this one
        w.note("drawn");
    };
    EXPECT_TRUE(start(waits(*world.owner, world)));
    world.frames(4);
    EXPECT_EQ(world.journal, (Journal{"start@0", "drawn@1", "step@2", "step@3", "drawn@3"}));
}

TEST(Task, FrameWaitsStandStillWhileTheirOwnerCannotProcess) {
    struct Case {
        const char* name;
        ProcessMode owner_mode;
        // When false, start is given a null owner, and the pause then has no node through which to
        // hold the task back.
        bool owned;
        Journal expected;  // paused during frames 1 and 2
    };
    const Case cases[] = {
        {"pausable owner", ProcessMode::Inherit, true, {"resumed@3"}},
        {"owner that always runs", ProcessMode::Always, true, {"resumed@1"}},
        {"no owner", ProcessMode::Inherit, false, {"resumed@1"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        World world;
        world.owner->set_process_mode(test.owner_mode);
        world.tree.set_paused(true);
        const auto wait = [](World& w) -> Task<> {
            co_await next_frame(w.tree);
            w.note("resumed");
        };
        EXPECT_TRUE(start(test.owned ? world.owner : nullptr, wait(world)));
        // Two paused frames and then a running one: a wait that stood still resumes in frame 3,
        // while one that was not held back has already resumed in frame 1.
        world.frames(2);
        world.tree.set_paused(false);
        world.frames(1);
        EXPECT_EQ(world.journal, test.expected);
    }
}

// Offers a signal for each shape of argument list that a wait can yield: none, one value, several
// values and a reference.
struct Emitter : Object {
    Signal<> ping;
    Signal<int> value;
    Signal<int, std::string> pair;
    Signal<Node&> node;
};

TEST(Task, SignalWaitsYieldTheEmittedArguments) {
    World world;
    Emitter emitter;
    const auto listen = [](Node&, World& w, Emitter& e) -> Task<> {
        co_await e.ping;
        const int value = co_await e.value;
        const auto [number, text] = co_await e.pair;
        Node& node = co_await e.node;
        w.note(std::to_string(value) + " " + std::to_string(number) + text + " " + node.get_name());
    };
    EXPECT_TRUE(start(listen(*world.owner, world, emitter)));
    // The task is still held at ping, so nothing is connected to value. The 1 is lost, and the
    // later wait receives 7.
    emitter.value.emit(1);  // not listened to yet
    // emit resumes the waiting task inside the call, and the task connects to its next signal
    // before emit returns. That is why these emissions can follow one another with no frame step
    // in between.
    emitter.ping.emit();
    emitter.value.emit(7);
    emitter.pair.emit(3, "x");
    emitter.node.emit(*world.owner);
    EXPECT_EQ(world.journal, (Journal{"7 3x Owner@0"}));
    // The emission that resumed the task also used up its connection.
    EXPECT_EQ(emitter.node.connection_count(), 0U);
}

TEST(Task, ResumeOrderFollowsTheEvents) {
    World world;
    Emitter first;
    Emitter second;
    const auto wait_on = [](Node&, World& w, Signal<>& signal, std::string name) -> Task<> {
        co_await signal;
        w.note(name);
    };
    const auto wait_timer = [](Node&, World& w, double seconds, std::string name) -> Task<> {
        co_await wait_seconds(w.tree, seconds, false);
        w.note(name);
    };
    EXPECT_TRUE(start(wait_on(*world.owner, world, first.ping, "a")));
    EXPECT_TRUE(start(wait_on(*world.owner, world, second.ping, "b")));
    EXPECT_TRUE(start(wait_on(*world.owner, world, first.ping, "c")));
    EXPECT_TRUE(start(wait_timer(*world.owner, world, 0.5, "slow timer")));
    EXPECT_TRUE(start(wait_timer(*world.owner, world, 0.25, "fast timer")));
    // Tasks resume in the order of their events, not of their starts: b goes before a because its
    // signal emits first. Tasks on the same signal keep their starting order, a before c. The 0.25
    // second timer beats the 0.5 second one that was started earlier.
    second.ping.emit();
    first.ping.emit();
    world.frames(2);
    EXPECT_EQ(world.journal, (Journal{"b@0", "a@0", "c@0", "fast timer@1", "slow timer@2"}));
}

// Each waits in its own way, then notes "continued".
struct CancelFixture {
    // Declared first and so destroyed last: both emitters go while the world that the waiting
    // tasks refer to still exists.
    World world;
    Emitter emitter;
    std::unique_ptr<Emitter> dying_emitter = std::make_unique<Emitter>();
};

Task<> continue_after_frame(Node&, CancelFixture& f) {
    co_await next_frame(f.world.tree);
    f.world.note("continued");
}
Task<> continue_after_timer(Node&, CancelFixture& f) {
    co_await wait_seconds(f.world.tree, 0.5, true);
    f.world.note("continued");
}
Task<> continue_after_signal(Node&, CancelFixture& f) {
    co_await f.emitter.ping;
    f.world.note("continued");
}
Task<> continue_after_dying_signal(Node&, CancelFixture& f) {
    co_await f.dying_emitter->ping;
    f.world.note("continued");
}
Task<> continue_after_task(Node&, CancelFixture& f) {
    // task_wait awaits value_after_frame in turn, making a chain of three coroutines. Freeing the
    // owner must also silence task_wait, which would otherwise note "got 42".
    co_await task_wait(f.world);
    f.world.note("continued");
}

TEST(Task, AFreedOwnerOrAVanishedSourceDestroysTheWaitingTask) {
    struct Case {
        const char* name;
        Task<> (*wait)(Node&, CancelFixture&);
        std::function<void(CancelFixture&)> end;
    };
    const auto free_owner = [](CancelFixture& f) { free_now(*f.world.owner); };
    const Case cases[] = {
        {"owner freed during a frame wait", continue_after_frame, free_owner},
        {"owner freed during a timer wait", continue_after_timer, free_owner},
        {"owner freed during a signal wait", continue_after_signal, free_owner},
        {"owner freed while awaiting a task", continue_after_task, free_owner},
        {"the signal's object goes", continue_after_dying_signal, [](CancelFixture& f) { f.dying_emitter.reset(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CancelFixture fixture;
        EXPECT_TRUE(start(test.wait(*fixture.world.owner, fixture)));
        test.end(fixture);
        // Enough to resume a task that had wrongly survived: the timer needs two frames, the frame
        // waits one, and the signal wait the emission that follows.
        fixture.world.frames(3);
        fixture.emitter.ping.emit();
        EXPECT_EQ(fixture.world.journal, Journal{});
        EXPECT_EQ(fixture.emitter.ping.connection_count(), 0U);
    }
}

TEST(Task, TasksWaitingOnTheTreeGoWithIt) {
    // Ownerless tasks waiting on the tree's frame and timer signals: the sanitizer build checks that their frames go.
    auto world = std::make_unique<World>();
    EXPECT_TRUE(start(frame_wait(*world)));
    EXPECT_TRUE(start(timer_wait(*world, false)));
    EXPECT_TRUE(start(run_wait(*world->owner, *world, task_wait)));
    // No frame was stepped, so the three tasks, the last with its nested ones, are still suspended
    // when the tree goes.
    world.reset();
}

TEST(Task, AnOwnerOnlyQueuedForDeletionResumes) {
    World world;
    Emitter emitter;
    const auto wait = [](Node& owner, World& w, Emitter& e) -> Task<> {
        co_await e.ping;
        w.note(owner.is_queued_for_deletion() ? "resumed, queued" : "resumed");
    };
    EXPECT_TRUE(start(wait(*world.owner, world, emitter)));
    // The node is freed at the end of a frame and none is stepped here, so the owner is still
    // alive when the signal emits. Being queued for deletion does not hold the task back.
    world.owner->queue_free();
    emitter.ping.emit();
    EXPECT_EQ(world.journal, (Journal{"resumed, queued@0"}));
}

TEST(Task, AnOwnerFreedWhileItsTaskRunsEndsTheTaskAtItsNextWait) {
    World world;
    const auto run = [](Node& self, World& w) -> Task<> {
        // self dangles from here on, so the body uses just w afterwards. The running coroutine is
        // not cut off in the middle; it carries on to its next wait and ends there.
        free_now(self);
        w.note("ran on");
        co_await next_frame(w.tree);
        w.note("resumed");
    };
    EXPECT_TRUE(start(run(*world.owner, world)));
    world.frames(2);
    EXPECT_EQ(world.journal, (Journal{"ran on@0"}));
}

TEST(Task, MemberCoroutinesAreOwnedByTheirObject) {
    World world;
    Worker* worker = world.tree.get_root()->add_child<Worker>(world);
    Emitter emitter;
    EXPECT_TRUE(start(worker->wait_for(emitter.ping)));
    // Takes effect in the frame stepped next, so the emission after it finds no listener.
    worker->queue_free();
    world.frames(1);
    emitter.ping.emit();
    EXPECT_EQ(world.journal, Journal{});
    EXPECT_EQ(emitter.ping.connection_count(), 0U);

    // Dropped outside the tree while it waits on a signal of its own: the signal goes before the object does.
    auto loose = std::make_unique<Worker>(world);
    EXPECT_TRUE(start(loose->wait_for(loose->own)));
    loose.reset();
    EXPECT_EQ(world.journal, Journal{});
}

TEST(Task, APointerParameterOwnsLikeAReference) {
    World world;
    Emitter emitter;
    // The owner need not come first: the pointer in second place ties the first task to its node,
    // while a null pointer leaves the second task without an owner.
    const auto listen = [](World& w, Node* owner, Emitter& e, std::string name) -> Task<> {
        co_await e.ping;
        w.note(name + (owner ? "" : " without owner"));
    };
    EXPECT_TRUE(start(listen(world, world.owner, emitter, "owned")));
    EXPECT_TRUE(start(listen(world, nullptr, emitter, "free")));
    // A Weak<Node> parameter does not make its target the owner, so this task outlives the node
    // and still notes "weak".
    const auto listen_weakly = [](World& w, Weak<Node>, Emitter& e) -> Task<> {
        co_await e.ping;
        w.note("weak");
    };
    EXPECT_TRUE(start(listen_weakly(world, world.owner, emitter)));
    free_now(*world.owner);
    emitter.ping.emit();
    EXPECT_EQ(world.journal, (Journal{"free without owner@0", "weak@0"}));
}

TEST(Task, StartWithAnOwnerTiesAnOwnerlessCoroutineToIt) {
    World world;
    Emitter emitter;
    const auto listen = [](World& w, Emitter& e, std::string name) -> Task<> {
        co_await e.ping;
        w.note(name);
    };
    // The same coroutine is started twice and names no node itself, so the owner given to start is
    // the one difference between the task that falls silent and the one that resumes.
    EXPECT_TRUE(start(world.owner, listen(world, emitter, "owned")));
    EXPECT_TRUE(start(listen(world, emitter, "free")));
    free_now(*world.owner);
    emitter.ping.emit();
    EXPECT_EQ(world.journal, (Journal{"free@0"}));
}

TEST(Task, AStartWhoseOwnerIsAlreadyGoneRunsNothing) {
    World world;
    auto worker = std::make_unique<Worker>(world);
    Emitter emitter;
    Task<> task = worker->wait_for(emitter.ping);
    worker.reset();
    // start takes the task over and reports false because its worker died after the task was made.
    // The count below shows that no wait on ping is left behind.
    EXPECT_FALSE(start(std::move(task)));
    EXPECT_EQ(emitter.ping.connection_count(), 0U);
}

TEST(Task, AwaitingACancelledTaskResumesWithCancelled) {
    struct Case {
        const char* name;
        std::function<void(Worker&, std::unique_ptr<Emitter>&)> cancel;
        Journal expected;
    };
    // Destroying the signal cancels the awaited task before any frame is stepped, yet the waiter
    // notes "@1" and not "@0": it is resumed from a deferred call, not on the spot.
    const Case cases[] = {
        // Cancelled in the frees of frame 1: the waiter resumes in the deferred stage of frame 2.
        {"its owner is freed", [](Worker& worker, std::unique_ptr<Emitter>&) { worker.queue_free(); }, {"cancelled@2"}},
        {"its signal goes", [](Worker&, std::unique_ptr<Emitter>& emitter) { emitter.reset(); }, {"cancelled@1"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        World world;
        Worker* worker = world.tree.get_root()->add_child<Worker>(world);
        auto emitter = std::make_unique<Emitter>();
        // The awaited task is moved into this coroutine's frame, but its owner remains the worker,
        // since wait_for is a member coroutine.
        const auto await_worker = [](Node&, World& w, Task<> task) -> Task<> {
            const TaskResult<> result = co_await std::move(task);
            w.note(result.cancelled() ? "cancelled" : "done");
        };
        // Runs up to the nested wait, so the cancellation that follows finds both tasks suspended.
        EXPECT_TRUE(start(await_worker(*world.owner, world, worker->wait_for(emitter->ping))));
        test.cancel(*worker, emitter);
        world.frames(2);
        EXPECT_EQ(world.journal, test.expected);
    }
}

TEST(Task, CancellingTheAwaitingTaskLeavesTheAwaitedOneRunning) {
    World world;
    Worker* worker = world.tree.get_root()->add_child<Worker>(world);
    const auto await_answer = [](Node&, World& w, Task<int> task) -> Task<> {
        const TaskResult<int> answer = co_await std::move(task);
        // A cancelled answer would read "got -1"; in this test neither that nor "got 5" may
        // appear.
        w.note("got " + std::to_string(answer.value_or(-1)));
    };
    EXPECT_TRUE(start(await_answer(*world.owner, world, worker->answer_next_frame(5))));
    // Ends just the awaiting task. The awaited one belongs to the worker, which is still in the
    // tree, so it goes on to frame 1 and its value is left unread.
    free_now(*world.owner);
    world.frames(2);
    EXPECT_EQ(world.journal, (Journal{"worker answers@1"}));
}

TEST(Task, AnExceptionEndsTheTaskAsCancelledWithAnError) {
    LogCapture log;
    World world;
    const auto throws = [](World& w) -> Task<int> {
        co_await next_frame(w.tree);
        // Thrown after a suspension, so it leaves the coroutine during the frame step; it must end
        // the task without escaping from iterate.
        throw std::runtime_error("broken table");
    };
    // The captured callable lives in the closure and not in the coroutine frame, so await_it has
    // to stay in scope while the body still uses it.
    const auto await_it = [throws](Node&, World& w) -> Task<> {
        const TaskResult<int> result = co_await throws(w);
        // The awaiting task sees a cancelled result in place of the exception, whose message is
        // looked for in the log.
        w.note(result.cancelled() ? "cancelled" : "value");
    };
    EXPECT_TRUE(start(await_it(*world.owner, world)));
    world.frames(1);
    EXPECT_EQ(world.journal, (Journal{"cancelled@1"}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "broken table"));
}

}  // namespace
}  // namespace engine
