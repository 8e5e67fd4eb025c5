/*
 * Exercises SceneTree from the outside: probe nodes write "name:event" entries into a Journal, the
 * test runs a frame with iterate or routes an event, and the entries are compared with the
 * expected names in order. names_with picks the nodes that wrote a given event, so one journal can
 * serve several callbacks. The tests of step order don't trust a fixed list alone: they recompute
 * the order with a plain walk and a stable sort, then hold the tree to it. Journals are declared
 * before the trees, because nodes still write while their tree is destroyed. Most tests clear the
 * journal after building the tree, so that entries from setup don't mix with those under test.
 */
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "tests/engine/scene/probe_node.h"

namespace engine {
namespace {

using testing::Journal;
using testing::names_with;
using testing::Probe;
using Names = std::vector<std::string>;

// From an empty accumulator, a frame of this length runs exactly one fixed step, so one
// iterate(kStep) gives a running node one frame step and one physics step.
constexpr double kStep = SceneTree::kPhysicsStep;

// Feeds the trace labels. The switch has no default, so a compiler that warns about unhandled
// enumerators can point here when a mode is added; the return after it serves values outside the
// enumeration.
const char* mode_name(ProcessMode mode) {
    switch (mode) {
        case ProcessMode::Inherit: return "inherit";
        case ProcessMode::Pausable: return "pausable";
        case ProcessMode::WhenPaused: return "when paused";
        case ProcessMode::Always: return "always";
        case ProcessMode::Disabled: return "disabled";
    }
    return "?";
}

// A node's own mode decides unless it is Inherit, in which case the parent's counts: Always under
// Disabled runs, Pausable under Always stops on pause. With Inherit all the way up, the result is
// that of Pausable.
TEST(SceneTree, ProcessModesUnderPause) {
    using M = ProcessMode;
    struct Case {
        M parent;
        M child;
        bool paused;
        // Expected answer of can_process, and equally whether all four callbacks reach the child.
        bool runs;
    };
    const Case cases[] = {
        {M::Inherit, M::Inherit, false, true},     {M::Inherit, M::Inherit, true, false},
        {M::Pausable, M::Inherit, false, true},    {M::Pausable, M::Always, true, true},
        {M::Always, M::Inherit, true, true},       {M::Always, M::Pausable, true, false},
        {M::WhenPaused, M::Inherit, false, false}, {M::WhenPaused, M::Inherit, true, true},
        {M::Inherit, M::WhenPaused, true, true},   {M::Inherit, M::WhenPaused, false, false},
        {M::Disabled, M::Inherit, false, false},   {M::Disabled, M::Inherit, true, false},
        {M::Disabled, M::Always, false, true},     {M::Always, M::Disabled, false, false},
        {M::Always, M::Disabled, true, false},     {M::Disabled, M::Pausable, false, true},
    };
    for (const Case& test : cases) {
        // Names the row in a failure message, for example "always / pausable paused", since all
        // rows share the same assertions.
        SCOPED_TRACE(std::string(mode_name(test.parent)) + " / " + mode_name(test.child) +
                     (test.paused ? " paused" : " running"));
        Journal journal;  // outlives the tree: its nodes write into it as they leave
        SceneTree tree;
        Node* parent = tree.get_root()->add_child<Node>("Parent");
        parent->set_process_mode(test.parent);
        Probe* child = parent->add_child<Probe>("Child", journal);
        child->set_process_mode(test.child);
        tree.set_paused(test.paused);

        // A full step rather than 0.0, because without accumulated time there would be no physics
        // callback to check.
        tree.iterate(kStep);
        InputEvent event;
        // Routes the event at once, after the frame, so the input entries come from this call and
        // not from the frame's own stages.
        tree.dispatch_input(event);
        EXPECT_EQ(child->can_process(), test.runs);
        const Names expected = test.runs ? Names{"Child"} : Names{};
        EXPECT_EQ(names_with(journal, "process"), expected);
        EXPECT_EQ(names_with(journal, "physics"), expected);
        EXPECT_EQ(names_with(journal, "input"), expected);
        EXPECT_EQ(names_with(journal, "unhandled"), expected);
    }
}

// Pausing tells a node something only when its ability to run changes. AC has no mode of its own
// and follows A, so both run on through the pause, and D runs in neither state; none of the three
// is told.
TEST(SceneTree, PauseNotifiesTheNodesItStopsOrStarts) {
    Journal journal;
    SceneTree tree;
    Node* root = tree.get_root();
    root->add_child<Probe>("P", journal)->set_process_mode(ProcessMode::Pausable);
    Probe* always = root->add_child<Probe>("A", journal);
    always->set_process_mode(ProcessMode::Always);
    always->add_child<Probe>("AC", journal);
    root->add_child<Probe>("W", journal)->set_process_mode(ProcessMode::WhenPaused);
    root->add_child<Probe>("D", journal)->set_process_mode(ProcessMode::Disabled);
    journal.clear();

    tree.set_paused(true);
    // The repeated call changes nothing, so it must not notify again: the expected journal holds
    // one entry for P and one for W.
    tree.set_paused(true);
    EXPECT_EQ(journal, (Journal{"P:paused", "W:unpaused"}));

    journal.clear();
    always->set_process_mode(ProcessMode::Inherit);  // now pausable, and the tree is paused
    // AC is told as well, because it inherits the mode that has just changed on its parent.
    EXPECT_EQ(journal, (Journal{"A:paused", "AC:paused"}));

    journal.clear();
    tree.set_paused(false);
    // The entries come in tree order whichever way a node goes: A and AC start again between P,
    // which starts, and W, which stops.
    EXPECT_EQ(journal, (Journal{"P:unpaused", "A:unpaused", "AC:unpaused", "W:paused"}));
}

// iterate adds its delta to what was left over, runs as many whole fixed steps as fit, and keeps
// the rest. With 60 steps a second, 0.02 s is 1.2 steps, so five such frames bring the total to
// 1.2, 1.4, 1.6, 1.8 and 2.0 and run 1, 1, 1, 1 and 2 steps.
TEST(SceneTree, FixedStepsFromAnAccumulator) {
    struct Case {
        const char* name;
        // Frame times, passed to iterate one after the other on the same tree, so the leftover
        // carries from one to the next.
        std::vector<double> deltas;
        // Fixed steps expected from the delta at the same index.
        std::vector<int> steps;
        // Part of a step left after the last delta, in steps and not in seconds.
        double fraction;
    };
    // Beyond the cap whole steps are dropped, but the part of a step stays. 0.51 s is 30.6 steps:
    // the capped number runs and 0.6 is kept; 0.01 s adds another 0.6, which makes 1.2, so one
    // step runs and 0.2 remains.
    const Case cases[] = {
        {"two steps in a 30 Hz frame", {1.0 / 30}, {2}, 0.0},
        {"half steps carry over", {1.0 / 120, 1.0 / 120, 1.0 / 120}, {0, 1, 0}, 0.5},
        {"leftovers add up", {0.02, 0.02, 0.02, 0.02, 0.02}, {1, 1, 1, 1, 2}, 0.0},
        {"a long frame is capped", {0.5, kStep}, {SceneTree::kMaxPhysicsStepsPerFrame, 1}, 0.0},
        {"the cap keeps the part of a step", {0.51, 0.01}, {SceneTree::kMaxPhysicsStepsPerFrame, 1}, 0.2},
        {"a negative delta is no time", {-1.0, kStep}, {0, 1}, 0.0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LogCapture log;
        Journal journal;
        SceneTree tree;
        tree.get_root()->add_child<Probe>("Body", journal);
        int emitted = 0;
        tree.physics_frame.connect(nullptr, [&](double step) {
            // The signal hands over the fixed step, never the frame's delta, so the comparison can
            // be exact.
            EXPECT_EQ(step, kStep);
            ++emitted;
        });
        std::vector<int> steps;
        for (const double delta : test.deltas) {
            journal.clear();
            emitted = 0;
            tree.iterate(delta);
            // The signal fires once for each fixed step, which makes its count stand for the steps
            // the body took in this frame.
            EXPECT_EQ(static_cast<int>(names_with(journal, "physics").size()), emitted);
            steps.push_back(emitted);
        }
        EXPECT_EQ(steps, test.steps);
        // The sums of binary fractions such as 0.02 are not exact, so the leftover is compared
        // with a tolerance.
        EXPECT_NEAR(tree.physics_interpolation_fraction(), test.fraction, 1e-6);
    }
}

// One frame passes through input, the frame step, the fixed step, deferred calls, freeing and
// drawing, in that order. Each stage leaves an entry in the same journal, so a swapped pair shows
// up as a changed sequence.
TEST(SceneTree, FrameStagesRunInOrder) {
    Journal journal;
    SceneTree tree;
    Node* root = tree.get_root();
    Probe* node = root->add_child<Probe>("N", journal);
    Node* victim = root->add_child<Node>("V");
    victim->set_process(false);
    // Leaving the tree marks the moment at which the queued node is really taken away.
    victim->tree_exiting.connect(nullptr, [&] { journal.push_back("V:freed"); });
    // Asks for the free before the deferred call, yet expects "deferred" before "V:freed": the
    // order of the stages decides, not the order of the requests. Both also wait until the fixed
    // step is over.
    node->on_process = [&](Probe&) {
        victim->queue_free();
        tree.call_deferred(nullptr, [&] { journal.push_back("deferred"); });
    };
    tree.process_frame.connect(nullptr, [&](double) { journal.push_back("process_frame"); });
    tree.physics_frame.connect(nullptr, [&](double) { journal.push_back("physics_frame"); });
    tree.set_draw_stage([&] { journal.push_back("draw"); });
    tree.frame_drawn.connect(nullptr, [&] { journal.push_back("drawn"); });
    journal.clear();
    // Pushing only queues the event. The nodes hear of it when the next frame starts, hence the
    // empty journal right after.
    tree.push_input(std::make_unique<InputEvent>());
    EXPECT_TRUE(journal.empty());

    EXPECT_TRUE(tree.iterate(kStep));
    EXPECT_EQ(journal, (Journal{"N:input", "N:unhandled", "process_frame", "N:process", "physics_frame",
                                "N:physics", "deferred", "V:freed", "draw", "drawn"}));
}

TEST(SceneTree, DeferredCallsRunFirstInFirstOutAndRequeuedOnesNextFrame) {
    SceneTree tree;
    Names calls;
    // An Object outside any tree: a deferred call may be tied to any object, and it is the
    // object's lifetime that counts.
    auto freed = std::make_unique<Object>();
    Node* leaving = tree.get_root()->add_child<Node>("Leaving");
    tree.call_deferred(nullptr, [&] {
        calls.push_back("1");
        // Queued while the queue is being emptied, so it waits for the next frame. If it ran in
        // the same flush, a call that queues itself again would keep the frame from ending.
        tree.call_deferred(nullptr, [&] { calls.push_back("queued during the flush"); });
    });
    tree.call_deferred(freed.get(), [&] { calls.push_back("target freed"); });
    // The free function is given no tree, only the target, and its call still takes its place
    // between those made on the tree directly.
    call_deferred(leaving, [&] { calls.push_back("target queued for freeing"); });
    tree.call_deferred(nullptr, [&] { calls.push_back("3"); });
    // Gone before the flush, so the call tied to it must be skipped; its lambda would otherwise
    // run for an object that no longer exists.
    freed.reset();
    // Only marks the node. Deferred calls are flushed before queued nodes are freed, so the target
    // is still alive when its call comes up and the call runs.
    leaving->queue_free();

    // A frame of no time runs no fixed step but still flushes the deferred calls.
    tree.iterate(0.0);
    EXPECT_EQ(calls, (Names{"1", "target queued for freeing", "3"}));
    calls.clear();
    tree.iterate(0.0);
    EXPECT_EQ(calls, (Names{"queued during the flush"}));
    calls.clear();
    tree.iterate(0.0);
    EXPECT_TRUE(calls.empty());
}

// With no tree to hold it, the call is reported as an error and forgotten; it is not kept for a
// tree made later, which the frame run at the end confirms.
TEST(SceneTree, DeferredCallWithoutATreeIsDropped) {
    LogCapture log;
    bool ran = false;
    call_deferred(nullptr, [&] { ran = true; });
    EXPECT_TRUE(log.contains(LogLevel::Error, "no scene tree"));
    SceneTree tree;
    tree.iterate(0.0);
    EXPECT_FALSE(ran);
}

// A weak pointer reads as null once its node is gone, so a freed member keeps its position in the
// list under the name "(freed)".
Names names_of(const std::vector<Weak<Node>>& nodes) {
    Names names;
    for (const Weak<Node>& node : nodes) {
        names.push_back(node ? node->get_name() : "(freed)");
    }
    return names;
}

TEST(SceneTree, GroupMembersInTreeOrder) {
    SceneTree tree;
    Node* root = tree.get_root();
    Node* a = root->add_child<Node>("A");
    Node* b = root->add_child<Node>("B");
    Node* c = root->add_child<Node>("C");
    Node* a1 = a->add_child<Node>("A1");
    // Joined in an order unlike the tree's, so the expected A, A1, B, C can't come from the order
    // of joining.
    for (Node* node : {c, a1, b, a}) {
        node->add_to_group("loot");
    }
    // Belongs to the group but never enters the tree, so the tree must neither list nor count it.
    Node outside("Outside");
    outside.add_to_group("loot");
    EXPECT_EQ(names_of(tree.get_nodes_in_group("loot")), (Names{"A", "A1", "B", "C"}));

    // Changes the tree order without touching the membership, so the group's list has to follow
    // moves too.
    root->move_child(c, 0);
    EXPECT_EQ(names_of(tree.get_nodes_in_group("loot")), (Names{"C", "A", "A1", "B"}));
    EXPECT_EQ(tree.get_first_node_in_group("loot"), c);
    EXPECT_EQ(tree.get_node_count_in_group("loot"), 4u);

    a1->remove_from_group("loot");
    // remove_child hands the ownership over. The node remembers its group while it is out, and the
    // tree lists it again on its return without another add_to_group.
    std::unique_ptr<Node> detached = root->remove_child(b);
    EXPECT_TRUE(detached->is_in_group("loot"));
    EXPECT_EQ(names_of(tree.get_nodes_in_group("loot")), (Names{"C", "A"}));
    root->add_child(std::move(detached));
    EXPECT_EQ(names_of(tree.get_nodes_in_group("loot")), (Names{"C", "A", "B"}));

    Names called;
    // The callback changes the group while the tree walks it. A is merely queued for freeing and
    // is still called; B has left the group before its turn and is skipped.
    tree.call_group("loot", [&](Node& node) {
        called.push_back(node.get_name());
        if (&node == c) {
            a->queue_free();  // still in the tree until the frame ends
            b->remove_from_group("loot");
        }
    });
    EXPECT_EQ(called, (Names{"C", "A"}));

    // A member freed while the list is walked answers null.
    const std::vector<Weak<Node>> members = tree.get_nodes_in_group("loot");
    // Resetting the returned pointer frees C at once, unlike queue_free. A is still there, because
    // no frame has run since it was queued.
    root->remove_child(c).reset();
    EXPECT_EQ(names_of(members), (Names{"(freed)", "A"}));

    EXPECT_TRUE(tree.get_nodes_in_group("none").empty());
    EXPECT_EQ(tree.get_first_node_in_group("none"), nullptr);
    EXPECT_EQ(tree.get_node_count_in_group("none"), 0u);
}

// Lower priorities step first and ties go by tree order. In the frame step E and B both have -10,
// and E goes first because its parent A stands before B: E, B, A, D, C.
TEST(SceneTree, StepsRunByPriorityThenTreeOrder) {
    Journal journal;
    SceneTree tree;
    struct Placed {
        const char* name;
        const char* parent;
        int process_priority;
        int physics_priority;
    };
    const Placed nodes[] = {
        {"A", nullptr, 0, 1}, {"E", "A", -10, 0}, {"B", nullptr, -10, 1}, {"C", nullptr, 5, -1}, {"D", nullptr, 0, 0},
    };
    for (const Placed& placed : nodes) {
        // The parent is looked up by name in the tree, so a row must come after the row of its
        // parent.
        Node* parent = placed.parent ? tree.get_root()->get_node(placed.parent) : tree.get_root();
        Probe* probe = parent->add_child<Probe>(placed.name, journal);
        probe->set_process_priority(placed.process_priority);
        probe->set_physics_process_priority(placed.physics_priority);
    }
    tree.iterate(kStep);
    EXPECT_EQ(names_with(journal, "process"), (Names{"E", "B", "A", "D", "C"}));
    EXPECT_EQ(names_with(journal, "physics"), (Names{"C", "E", "D", "A", "B"}));

    journal.clear();
    // The two steps keep separate priorities and switches. C moves to the front of the frame step
    // alone, D leaves the frame step but keeps its fixed one, and B does the reverse.
    tree.get_root()->get_node("C")->set_process_priority(-20);
    tree.get_root()->get_node("D")->set_process(false);
    tree.get_root()->get_node("B")->set_physics_process(false);
    tree.iterate(kStep);
    EXPECT_EQ(names_with(journal, "process"), (Names{"C", "E", "B", "A"}));
    EXPECT_EQ(names_with(journal, "physics"), (Names{"C", "E", "D", "A"}));
}

TEST(SceneTree, NodesThatLeaveAreNoLongerSteppedAndThoseAddedBackStepInTheirNewPlace) {
    Journal journal;
    SceneTree tree;
    Node* root = tree.get_root();
    for (const char* name : {"A", "B", "C", "D"}) root->add_child<Probe>(name, journal);
    tree.iterate(kStep);

    root->get_node("B")->queue_free();  // freed at the end of this frame
    // Held here, C lives on outside the tree and must not be stepped until it is added back.
    std::unique_ptr<Node> c = root->remove_child(root->get_node("C"));
    // B still steps in this frame and is freed at its end, so the check is made on the frame after
    // it.
    tree.iterate(kStep);
    journal.clear();
    tree.iterate(kStep);
    EXPECT_EQ(names_with(journal, "physics"), (Names{"A", "D"}));
    EXPECT_EQ(names_with(journal, "process"), (Names{"A", "D"}));

    journal.clear();
    // Coming back under A puts C right after A in tree order, ahead of D, and not at the end as a
    // newcomer.
    root->get_node("A")->add_child(std::move(c));
    tree.iterate(kStep);
    EXPECT_EQ(names_with(journal, "physics"), (Names{"A", "C", "D"}));
}

// The ignored parameter gives it the signature that `acts` asks for: a probe journals both steps,
// so the answer is the same for either.
bool is_probe(const Node& node, bool /*physics*/) { return dynamic_cast<const Probe*>(&node) != nullptr; }

// The order a tree built from scratch would step its probes (or the nodes that `acts` in that step) in: by
// priority, then in tree order.
Names expected_step_order(Node& root, bool physics, bool (*acts)(const Node&, bool physics) = is_probe) {
    std::vector<Node*> nodes;
    // Visits a node before its children, which is tree order. It is a std::function because a
    // lambda can't name itself to recurse.
    const std::function<void(Node&)> collect = [&](Node& node) {
        // Looks at the switches alone. The callers neither pause the tree nor set process modes,
        // so a switched-on node is one that will run.
        if (acts(node, physics) && (physics ? node.is_physics_processing() : node.is_processing())) {
            nodes.push_back(&node);
        }
        for (Node* child : node.get_children()) collect(*child);
    };
    collect(root);
    // The sort must be stable: nodes of equal priority have to keep the tree order in which they
    // were collected. With A at 0, its child E at -1 and B at 0, the walk gives A, E, B and the
    // sort E, A, B.
    std::stable_sort(nodes.begin(), nodes.end(), [physics](const Node* a, const Node* b) {
        return physics ? a->get_physics_process_priority() < b->get_physics_process_priority()
                       : a->get_process_priority() < b->get_process_priority();
    });
    Names names;
    for (const Node* node : nodes) names.push_back(node->get_name());
    return names;
}

// Runs a frame and checks that its probes stepped in the order a tree built from scratch would step them.
void step_in_the_order_of_a_fresh_tree(SceneTree& tree, Journal& journal,
                                       bool (*acts)(const Node&, bool physics) = is_probe) {
    // Both orders are worked out before the frame, since nodes queued for freeing still step in it
    // and are gone afterwards.
    const Names process = expected_step_order(*tree.get_root(), false, acts);
    const Names physics = expected_step_order(*tree.get_root(), true, acts);
    journal.clear();
    tree.iterate(kStep);
    // A failed ASSERT returns from this function only, which is why the callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(names_with(journal, "process"), process);
    ASSERT_EQ(names_with(journal, "physics"), physics);
}

// Applies six pseudo-random changes between frames, then compares the tree with a freshly computed
// order. Whatever the tree keeps from frame to frame must give the same result as sorting
// everything anew.
TEST(SceneTree, ChurnOfAddsRemovalsAndSwitchesKeepsTheOrderOfATreeBuiltFromScratch) {
    Journal journal;
    SceneTree tree;
    Node* root = tree.get_root();
    std::vector<std::unique_ptr<Node>> held;  // removed, to be added back somewhere else
    // A fixed seed, so a failure at a given frame comes back on the next run.
    uint32_t state = 12345;
    // A linear congruential generator; the unsigned product wraps at 32 bits by design. The low
    // eight bits are dropped because they repeat after short periods. `count` must not be zero, as
    // it is the divisor.
    const auto pick = [&state](size_t count) {
        state = state * 1664525u + 1013904223u;
        return static_cast<size_t>((state >> 8) % count);
    };
    // Collected anew for every change, so a node taken out a moment ago can't be picked again.
    const auto probes = [&] {
        std::vector<Node*> all;
        const std::function<void(Node&)> collect = [&](Node& node) {
            if (dynamic_cast<Probe*>(&node)) all.push_back(&node);
            for (Node* child : node.get_children()) collect(*child);
        };
        collect(*root);
        return all;
    };
    int made = 0;
    for (int frame = 0; frame < 120; ++frame) {
        for (int change = 0; change < 6; ++change) {
            const std::vector<Node*> all = probes();
            // The root stands in only when there are no probes, and then the switch below allows
            // nothing but additions. The cases that use get_parent therefore never meet the root.
            Node* some = all.empty() ? root : all[pick(all.size())];
            // Below eight probes the pick is 0 or 1, both of which add a node, so the crowd can't
            // die out. From eight on, all nine cases are open.
            switch (pick(all.size() < 8 ? 2 : 9)) {
                case 0:
                case 1: {
                    Node* parent = pick(3) == 0 ? root : some;
                    auto probe = std::make_unique<Probe>("N" + std::to_string(made++), journal);
                    // Three values, -1, 0 and 1, for a whole crowd make many ties, and it is in
                    // ties that the tree order matters.
                    probe->set_process_priority(static_cast<int>(pick(3)) - 1);
                    probe->set_physics_process_priority(static_cast<int>(pick(3)) - 1);
                    probe->add_to_group("crowd");
                    // One in four arrives with a child already attached, so that a whole subtree
                    // enters in one go.
                    if (pick(4) == 0) {
                        probe->add_child<Probe>("N" + std::to_string(made++), journal)->add_to_group("crowd");
                    }
                    parent->add_child(std::move(probe));
                    break;
                }
                case 2: some->queue_free(); break;
                // Takes the node out with everything below it; the subtree may return in a later
                // frame under another parent.
                case 3: held.push_back(some->get_parent()->remove_child(some)); break;
                case 4:
                    // Calling back() on an empty vector is undefined, so with nothing held this
                    // change does nothing.
                    if (!held.empty()) {
                        (pick(2) == 0 ? root : some)->add_child(std::move(held.back()));
                        held.pop_back();
                    }
                    break;
                case 5: some->set_process(!some->is_processing()); break;
                case 6: some->set_physics_process(!some->is_physics_processing()); break;
                case 7: some->set_process_priority(static_cast<int>(pick(3)) - 1); break;
                // Reorders siblings with no node entering or leaving, so the lists can't rely on
                // adds and removals to learn of it.
                case 8: some->get_parent()->move_child(some, 0); break;
            }
        }
        ASSERT_NO_FATAL_FAILURE(step_in_the_order_of_a_fresh_tree(tree, journal)) << "frame " << frame;
        Names in_tree_order;
        // Walks the tree again after the frame, when the queued nodes are gone. All probes joined
        // the group, so its members must be exactly the probes in tree order.
        for (const Node* node : probes()) in_tree_order.push_back(node->get_name());
        ASSERT_EQ(names_of(tree.get_nodes_in_group("crowd")), in_tree_order) << "frame " << frame;
    }
}

// Nodes enter among a crowd many of whose members left a step before (few, or enough for the tree to sweep its
// lists of them): each lands at its own place by priority and tree order, and every node steps once.
TEST(SceneTree, NodesEnteringAmongManyThatLeftStepInTheirOwnPlace) {
    struct Case {
        const char* name;
        // Applied to the index, and members at multiples of 7 stay regardless. Of 300, 40 makes 6
        // leave, 2 makes 128 leave, and 1 makes 257 leave and 43 stay.
        int leaving;  // every how-many-th of the crowd leaves
        int priority;  // of the nodes that enter
        bool under_crowd;  // they enter under members of the crowd, not at the end of the root
    };
    const Case cases[] = {
        {"a few left, enter at the end", 40, 0, false},
        {"a few left, enter under the crowd", 40, 0, true},
        {"most left, enter at the end", 2, 0, false},
        {"most left, enter under the crowd with a priority", 2, -1, true},
        {"all but a few left, enter under the crowd", 1, 1, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Journal journal;
        SceneTree tree;
        Node* root = tree.get_root();
        std::vector<Node*> crowd;
        for (int i = 0; i < 300; ++i) {
            crowd.push_back(root->add_child<Probe>("C" + std::to_string(i), journal));
            // Spreads the frame priorities over -1, 0 and 1, while the fixed step keeps one
            // priority for the whole crowd, so the two steps have different orders to maintain.
            crowd.back()->set_process_priority(i % 3 - 1);
        }
        // Steps the full crowd once before any of it leaves, so the leavers are nodes the tree has
        // already been stepping.
        tree.iterate(kStep);
        std::vector<Node*> stay;
        for (size_t i = 0; i < crowd.size(); ++i) {
            // Keeping the multiples of 7 also guarantees that `stay` is not empty, which the
            // remainder taken further down needs.
            if (i % 7 != 0 && static_cast<int>(i) % test.leaving == 0) {
                crowd[i]->queue_free();
            } else {
                stay.push_back(crowd[i]);
            }
        }
        // The leavers are freed at the end of this frame. From here on `crowd` holds dangling
        // pointers, and only `stay` may be used.
        tree.iterate(kStep);
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 20; ++i) {
                // Steps of 11 scatter the newcomers: with 43 left, round 0 picks 0, 11, 22, 33, 1
                // and so on, twenty different parents, and the next round starts one further
                // along.
                Node* parent = test.under_crowd ? stay[static_cast<size_t>(i * 11 + round) % stay.size()] : root;
                Node* added = parent->add_child<Probe>("N" + std::to_string(round) + "_" + std::to_string(i), journal);
                added->set_process_priority(test.priority);
                added->set_physics_process_priority(test.priority);
            }
            ASSERT_NO_FATAL_FAILURE(step_in_the_order_of_a_fresh_tree(tree, journal)) << "round " << round;
        }
    }
}

// Steps probes A, B, C, D under the root, runs `change` from B's fixed step, and journals that pass and the next.
struct PassesAroundAChange {
    // Fixed step of the frame in which the change is made.
    Names this_pass;
    // Fixed step of the frame after it.
    Names next_pass;
    // Input entries from the frame of the change; empty unless the change itself dispatches an
    // event.
    Names inputs;
};
// B is the place to make the change from because A has already stepped by then, while C and D have
// not.
PassesAroundAChange passes_around_a_change(const std::function<void(Node& root, Journal& journal)>& change) {
    Journal journal;
    SceneTree tree;
    Node* root = tree.get_root();
    for (const char* name : {"A", "B", "C", "D"}) root->add_child<Probe>(name, journal);
    tree.iterate(kStep);
    // B steps again in the following frame; the flag keeps the change from being made twice.
    bool changed = false;
    // Set after the first frame, so that one runs undisturbed. The cast holds because B was made
    // as a Probe above.
    static_cast<Probe*>(root->get_node("B"))->on_physics = [&](Probe&) {
        if (!changed) {
            changed = true;
            change(*root, journal);
        }
    };
    journal.clear();
    tree.iterate(kStep);
    // The names are copied out before the journal is cleared for the next frame.
    PassesAroundAChange passes{names_with(journal, "physics"), {}, names_with(journal, "input")};
    journal.clear();
    tree.iterate(kStep);
    passes.next_pass = names_with(journal, "physics");
    return passes;
}

// A node that changes its priority, or leaves and comes back, while a pass runs keeps the step it had in that
// pass (when the pass had not reached it yet) and steps at its new place from the next pass on.
TEST(SceneTree, NodesChangedDuringAPassStepInTheirNewPlaceFromTheNextPass) {
    struct Case {
        const char* name;
        std::function<void(Node& root, Node& changed)> change;
        Names this_pass;
        Names next_pass;
    };
    // The change is made to C, which comes right after B. Priority -1 would put it before A, but
    // the running pass still goes A, B, C, D and the next goes C, A, B, D. Switching off is
    // different: it takes effect at once, so C is missing from the running pass too.
    const Case cases[] = {
        {"priority raised", [](Node&, Node& c) { c.set_physics_process_priority(-1); }, {"A", "B", "C", "D"},
         {"C", "A", "B", "D"}},
        {"switched off", [](Node&, Node& c) { c.set_physics_process(false); }, {"A", "B", "D"}, {"A", "B", "D"}},
        {"moved under the first",
         [](Node& root, Node& c) { c.reparent(root.get_node("A")); },
         {"A", "B", "C", "D"},
         {"A", "C", "B", "D"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const PassesAroundAChange passes =
            passes_around_a_change([&](Node& root, Journal&) { test.change(root, *root.get_node("C")); });
        EXPECT_EQ(passes.this_pass, test.this_pass);
        EXPECT_EQ(passes.next_pass, test.next_pass);
    }
}

// Input routed from inside a pass brings the step lists up to date for the event; the pass goes on over the
// nodes it began with, and the changes show from the next pass.
TEST(SceneTree, InputRoutedDuringAPassLeavesThatPassAsItBegan) {
    struct Case {
        const char* name;
        std::function<void(Node& root, Journal& journal)> change;
        Names this_pass;
        Names next_pass;
        // Input goes through the tree in reverse order and ignores step priorities: E, added last,
        // hears it first.
        Names inputs;
    };
    // E has physics priority -1 and leads the next pass, yet it must not slip into the running
    // one. In the last case the pointer returned by remove_child is dropped, which frees C on the
    // spot, so the pass has to go past a node that no longer exists.
    const Case cases[] = {
        {"a node entered first",
         [](Node& root, Journal& journal) { root.add_child<Probe>("E", journal)->set_physics_process_priority(-1); },
         {"A", "B", "C", "D"},
         {"E", "A", "B", "C", "D"},
         {"E", "D", "C", "B", "A"}},
        {"the order changed",
         [](Node& root, Journal&) { root.move_child(root.get_node("D"), 0); },
         {"A", "B", "C", "D"},
         {"D", "A", "B", "C"},
         {"C", "B", "A", "D"}},
        {"one yet to step freed", [](Node& root, Journal&) { root.remove_child(root.get_node("C")); },
         {"A", "B", "D"}, {"A", "B", "D"}, {"D", "B", "A"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const PassesAroundAChange passes = passes_around_a_change([&](Node& root, Journal& journal) {
            test.change(root, journal);
            // Dispatched after the change and still inside B's fixed step, so the routing has to
            // take in the change while the pass is under way.
            InputEvent event;
            root.get_tree()->dispatch_input(event);
        });
        EXPECT_EQ(passes.this_pass, test.this_pass);
        EXPECT_EQ(passes.next_pass, test.next_pass);
        EXPECT_EQ(passes.inputs, test.inputs);
    }
}

// Kinds that act in one step only; the other callback keeps Node's default.
class Journalling : public Node {
public:
    // Keeps a reference to the journal, so the journal must outlive the node.
    Journalling(std::string name, Journal& journal) : Node(std::move(name)), journal_(journal) {}

protected:
    // Writes the same "name:event" form as the probes, so names_with finds both alike.
    void note(const char* event) { journal_.push_back(get_name() + ":" + event); }

private:
    Journal& journal_;
};

class FrameOnly : public Journalling {
public:
    using Journalling::Journalling;

protected:
    void _process(double) override { note("process"); }
};

class FixedOnly : public Journalling {
public:
    using Journalling::Journalling;

protected:
    void _physics_process(double) override { note("physics"); }
};

// Acts through the class it derives from.
class FrameOnlyHeir : public FrameOnly {
public:
    using FrameOnly::FrameOnly;
};

// Says which nodes leave an entry in the given step. Probes do so in both; dynamic_cast also
// matches derived classes, so FrameOnlyHeir counts as FrameOnly. Plain nodes write nothing and
// must be left out of the expected order.
bool acts_in(const Node& node, bool physics) {
    return is_probe(node, physics) || (physics ? dynamic_cast<const FixedOnly*>(&node) != nullptr
                                               : dynamic_cast<const FrameOnly*>(&node) != nullptr);
}

// A crowd mostly of nodes that do nothing in one step or both: those that act step in the order of a fresh tree,
// each once, frame after frame, whatever changes between the frames.
TEST(SceneTree, NodesThatDoNothingInAStepLeaveItWithoutChangingTheOrderOfThoseThatAct) {
    struct Case {
        const char* name;
        // Runs after each checked frame. `held` keeps subtrees alive between calls while they are
        // out of the tree.
        std::function<void(Node& root, std::vector<Node*>& crowd, std::vector<std::unique_ptr<Node>>& held)> change;
    };
    const Case cases[] = {
        {"nothing", [](Node&, std::vector<Node*>&, std::vector<std::unique_ptr<Node>>&) {}},
        {"switches flipped off and on again",
         [](Node&, std::vector<Node*>& crowd, std::vector<std::unique_ptr<Node>>&) {
             for (size_t i = 0; i < crowd.size(); i += 3) {
                 // Off and on again within one gap between frames leaves the frame step as it was,
                 // and must neither lose the node nor step it twice. The fixed step is really
                 // flipped, and flipped back on the next call.
                 crowd[i]->set_process(false);
                 crowd[i]->set_process(true);
                 crowd[i]->set_physics_process(!crowd[i]->is_physics_processing());
             }
         }},
        {"priorities changed",
         [](Node&, std::vector<Node*>& crowd, std::vector<std::unique_ptr<Node>>&) {
             for (size_t i = 0; i < crowd.size(); i += 4) {
                 // Maps -1, 0 and 1 to 2, 1 and 0, and a second call maps them back, so the order
                 // changes on every call. The fixed priority merely swaps sign, which leaves the
                 // zeros in place.
                 crowd[i]->set_process_priority(1 - crowd[i]->get_process_priority());
                 crowd[i]->set_physics_process_priority(-crowd[i]->get_physics_process_priority());
             }
         }},
        {"moved among siblings",
         [](Node& root, std::vector<Node*>&, std::vector<std::unique_ptr<Node>>&) {
             root.move_child(root.get_child(-1), 0);
         }},
        {"subtrees taken out and put back elsewhere",
         [](Node& root, std::vector<Node*>& crowd, std::vector<std::unique_ptr<Node>>& held) {
             // Puts back what the last call took out before taking out more. Returned nodes now
             // sit under the root's first child, so the parent check below passes over them.
             for (auto& node : held) root.get_child(0)->add_child(std::move(node));
             held.clear();
             for (size_t i = 5; i < crowd.size(); i += 37) {
                 if (crowd[i]->get_parent() == &root) held.push_back(root.remove_child(crowd[i]));
             }
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Journal journal;
        SceneTree tree;
        Node* root = tree.get_root();
        std::vector<Node*> crowd;
        // Declared after the journal and the tree, so subtrees still held at the end are destroyed
        // before either.
        std::vector<std::unique_ptr<Node>> held;
        uint32_t state = 99;
        for (int i = 0; i < 400; ++i) {
            state = state * 1664525u + 1013904223u;
            // The first node has to go under the root, and testing for an empty crowd first also
            // avoids a remainder by zero. Later ones go there one time in three and otherwise
            // under an earlier node, which builds depth.
            Node* parent = crowd.empty() || (state >> 20) % 3 == 0 ? root : crowd[(state >> 8) % crowd.size()];
            const std::string name = "N" + std::to_string(i);
            Node* node = nullptr;
            // Of every seven nodes three act in the frame step, two in the fixed step, and three
            // are plain nodes that act in neither.
            switch (i % 7) {
                case 0: node = parent->add_child<Probe>(name, journal); break;
                case 1: node = parent->add_child<FrameOnly>(name, journal); break;
                case 2: node = parent->add_child<FixedOnly>(name, journal); break;
                case 3: node = parent->add_child<FrameOnlyHeir>(name, journal); break;
                default: node = parent->add_child<Node>(name); break;
            }
            node->set_process_priority(static_cast<int>((state >> 4) % 3) - 1);
            node->set_physics_process_priority(static_cast<int>((state >> 6) % 3) - 1);
            crowd.push_back(node);
        }
        // The check comes before the change, so the first frame steps the crowd as it was built
        // and later ones see the changes pile up.
        for (int frame = 0; frame < 4; ++frame) {
            ASSERT_NO_FATAL_FAILURE(step_in_the_order_of_a_fresh_tree(tree, journal, acts_in)) << "frame " << frame;
            test.change(*root, crowd, held);
        }
    }
}

// Switches flipped while a pass runs: a node not yet reached stops at once; one switched on steps from the next
// pass; the kinds that act in only one step are stepped there alone.
TEST(SceneTree, SwitchesFlippedDuringAPassTakeEffectAtTheNextPassUnlessTheNodeIsYetToStep) {
    struct Case {
        const char* name;
        // May be null when the starting tree needs no preparation; it is tested before the call.
        std::function<void(Node& root)> before;  // before the first frame
        std::function<void(Node& root, Journal& journal)> during;  // when A steps, in the second frame
        Names second_frame;  // its fixed step
        Names third_frame;
    };
    const auto node = [](Node& root, const char* name) { return root.get_node(name); };
    // Tree order is A, Frame, Passive, B, C, D. D, moved to the front, has stepped before A
    // switches it off, so it drops out a frame later. Frame never shows in the fixed step,
    // whatever its switch says. Late enters under Passive, hence between A and B, and waits for
    // the next pass.
    const Case cases[] = {
        {"a later node switched off", nullptr,
         [&](Node& r, Journal&) { node(r, "C")->set_physics_process(false); }, {"A", "B", "D"}, {"A", "B", "D"}},
        {"a later node switched on", [&](Node& r) { node(r, "C")->set_physics_process(false); },
         [&](Node& r, Journal&) { node(r, "C")->set_physics_process(true); }, {"A", "B", "D"},
         {"A", "B", "C", "D"}},
        {"an earlier node switched off after it stepped", [&](Node& r) { r.move_child(node(r, "D"), 0); },
         [&](Node& r, Journal&) { node(r, "D")->set_physics_process(false); }, {"D", "A", "B", "C"},
         {"A", "B", "C"}},
        {"a node that acts only in the frame step switched on",
         [&](Node& r) { node(r, "Frame")->set_physics_process(false); },
         [&](Node& r, Journal&) { node(r, "Frame")->set_physics_process(true); }, {"A", "B", "C", "D"},
         {"A", "B", "C", "D"}},
        {"a node entering under one that does nothing", nullptr,
         [&](Node& r, Journal& journal) { node(r, "Passive")->add_child<FixedOnly>("Late", journal); },
         {"A", "B", "C", "D"}, {"A", "Late", "B", "C", "D"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Journal journal;
        SceneTree tree;
        Node* root = tree.get_root();
        root->add_child<Probe>("A", journal);
        root->add_child<FrameOnly>("Frame", journal);
        root->add_child<Node>("Passive");
        for (const char* name : {"B", "C", "D"}) root->add_child<FixedOnly>(name, journal);
        if (test.before) test.before(*root);
        tree.iterate(kStep);
        bool changed = false;
        static_cast<Probe*>(root->get_node("A"))->on_physics = [&](Probe&) {
            // exchange sets the flag and returns its old value, so the change is made on A's first
            // step after the hook is set, in the second frame, and not again in the third.
            if (!std::exchange(changed, true)) test.during(*root, journal);
        };
        journal.clear();
        tree.iterate(kStep);
        EXPECT_EQ(names_with(journal, "physics"), test.second_frame);
        // Holds for every row: the changes concern the fixed step, and the frame step of A and
        // Frame must not suffer from them.
        EXPECT_EQ(names_with(journal, "process"), (Names{"A", "Frame"}));
        journal.clear();
        tree.iterate(kStep);
        EXPECT_EQ(names_with(journal, "physics"), test.third_frame);
    }
}

// An event passes through three stages: input, then the gui handler, then unhandled input. Node
// stages go in reverse tree order, so A, A1, B is visited as B, A1, A. Whoever handles the event
// ends the routing there, within a stage as well as between stages.
TEST(SceneTree, InputRoutingStopsWhereTheEventIsHandled) {
    struct Case {
        const char* handler;  // "A1 input", "gui", "A1 unhandled" or none
        Journal expected;
    };
    const Case cases[] = {
        {"", {"B:input", "A1:input", "A:input", "gui", "B:unhandled", "A1:unhandled", "A:unhandled"}},
        {"A1 input", {"B:input", "A1:input"}},
        {"gui", {"B:input", "A1:input", "A:input", "gui"}},
        {"A1 unhandled", {"B:input", "A1:input", "A:input", "gui", "B:unhandled", "A1:unhandled"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.handler);
        Journal journal;
        SceneTree tree;
        // Copied into a string so that == below compares characters; on the bare pointer it would
        // compare addresses.
        const std::string handler = test.handler;
        Probe* a = tree.get_root()->add_child<Probe>("A", journal);
        Probe* a1 = a->add_child<Probe>("A1", journal);
        tree.get_root()->add_child<Probe>("B", journal);
        // Switching input off removes the node from both stages: Deaf appears neither among the
        // input entries nor among the unhandled ones.
        tree.get_root()->add_child<Probe>("Deaf", journal)->set_process_input(false);
        // The hook's result decides whether the event counts as handled, so this one probe can end
        // the routing in either stage.
        a1->on_input = [&](Probe&) { return handler == "A1 input"; };
        a1->on_unhandled_input = [&](Probe&) { return handler == "A1 unhandled"; };
        tree.set_gui_input_handler([&](InputEvent& event) {
            journal.push_back("gui");
            event.set_handled(handler == "gui");
        });
        journal.clear();

        InputEvent event;
        tree.dispatch_input(event);
        EXPECT_EQ(journal, test.expected);
        // Dispatch marks the caller's own event, so the caller can tell afterwards whether someone
        // took it.
        EXPECT_EQ(event.is_handled(), !handler.empty());
    }
}

class InputOnly : public Journalling {
public:
    using Journalling::Journalling;

protected:
    void _input(InputEvent&) override { note("input"); }
};

class UnhandledOnly : public Journalling {
public:
    using Journalling::Journalling;

protected:
    void _unhandled_input(InputEvent&) override { note("unhandled"); }
};

// Nodes that keep the input defaults drop out of routing; a node that overrides one stage keeps getting it after
// the default of the other has run, however the events before were handled and whoever entered between them.
TEST(SceneTree, NodesThatIgnoreInputLeaveItsRoutingWithoutChangingWhatTheOthersGet) {
    struct Case {
        const char* name;
        // The length sets how many events are sent; rows need more than two for the late nodes to
        // come into play.
        std::vector<bool> gui_handles;  // per event
    };
    const Case cases[] = {
        {"every event unhandled", {false, false, false, false}},
        {"the first ones handled by the gui", {true, true, false, false}},
        {"handled and unhandled in turn", {false, true, false, true}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Journal journal;
        SceneTree tree;
        Node* root = tree.get_root();
        // Overrides neither stage itself but gets a child later, so leaving the routing must not
        // cut off what enters below it.
        Node* quiet = root->add_child<Node>("Quiet");
        root->add_child<InputOnly>("I", journal);
        root->add_child<Node>("Holder")->add_child<UnhandledOnly>("U", journal);
        root->add_child<Probe>("P", journal);
        bool handles = false;
        tree.set_gui_input_handler([&](InputEvent& event) { event.set_handled(handles); });
        for (size_t i = 0; i < test.gui_handles.size(); ++i) {
            SCOPED_TRACE(i);
            // From the third event on the tree holds Quiet with U2, I, Holder with U, P, and Late
            // with I2. In reverse order input therefore reaches I2, P, I, and the unhandled stage
            // P, U, U2.
            if (i == 2) {
                quiet->add_child<UnhandledOnly>("U2", journal);
                root->add_child<Node>("Late")->add_child<InputOnly>("I2", journal);
            }
            // In the row where the gui takes the first two events, the unhandled stage runs for
            // the first time only after U2 has entered.
            handles = test.gui_handles[i];
            journal.clear();
            InputEvent event;
            tree.dispatch_input(event);
            const Names inputs = i < 2 ? Names{"P", "I"} : Names{"I2", "P", "I"};
            const Names unhandled = handles ? Names{} : i < 2 ? Names{"P", "U"} : Names{"P", "U", "U2"};
            EXPECT_EQ(names_with(journal, "input"), inputs);
            EXPECT_EQ(names_with(journal, "unhandled"), unhandled);
        }
    }
}

// Each event goes to the nodes first, in tree order and not in the reverse order of input, and
// then to the tree's own signal.
TEST(SceneTree, AppEventsReachEveryNodeAndTheTreeSignal) {
    using E = SceneTree::AppEvent;
    struct Case {
        E event;
        int what;
        // A pointer to member, so one loop can connect to a different signal of each new tree.
        Signal<> SceneTree::*signal;
    };
    const Case cases[] = {
        {E::FocusIn, Node::NotificationFocusIn, &SceneTree::focus_entered},
        {E::FocusOut, Node::NotificationFocusOut, &SceneTree::focus_exited},
        {E::Background, Node::NotificationAppBackground, &SceneTree::went_to_background},
        {E::Foreground, Node::NotificationAppForeground, &SceneTree::came_to_foreground},
        {E::CloseRequest, Node::NotificationCloseRequest, &SceneTree::close_requested},
        {E::SizeChanged, Node::NotificationSizeChanged, &SceneTree::size_changed},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Journal journal;
        SceneTree tree;
        // Otherwise the close request would make the tree quit, and the check of should_quit would
        // fail for that row.
        tree.set_auto_accept_quit(false);
        tree.get_root()->add_child<Probe>("A", journal)->add_child<Probe>("A1", journal);
        tree.get_root()->add_child<Probe>("B", journal);
        (tree.*test.signal).connect(nullptr, [&] { journal.push_back("tree"); });
        journal.clear();

        tree.notify_app_event(test.event);
        // A probe journals these notifications as "n" followed by the number, which is how the
        // entry is rebuilt here.
        const std::string code = ":n" + std::to_string(test.what);
        EXPECT_EQ(journal, (Journal{"A" + code, "A1" + code, "B" + code, "tree"}));
        EXPECT_FALSE(tree.should_quit());
    }
}

// By default a close request makes the tree quit by itself with exit code 0. With that turned off,
// the request is only announced, and the listener decides when to quit and with which code.
TEST(SceneTree, CloseRequestAndQuit) {
    SceneTree accepting;
    accepting.notify_app_event(SceneTree::AppEvent::CloseRequest);
    EXPECT_TRUE(accepting.should_quit());
    EXPECT_FALSE(accepting.iterate(0.0));
    EXPECT_EQ(accepting.exit_code(), 0);

    SceneTree game_decides;
    game_decides.set_auto_accept_quit(false);
    // Quits from a deferred call, so nothing has happened when notify_app_event returns. The next
    // frame flushes the call, and that same iterate already returns false.
    game_decides.close_requested.connect(nullptr, [&] { game_decides.call_deferred(nullptr, [&] {
        game_decides.quit(3);
    }); });
    game_decides.notify_app_event(SceneTree::AppEvent::CloseRequest);
    EXPECT_FALSE(game_decides.should_quit());
    EXPECT_FALSE(game_decides.iterate(0.0));
    EXPECT_EQ(game_decides.exit_code(), 3);
}

TEST(SceneTree, CurrentTreeAndScene) {
    // Needs every tree made earlier in the process to be gone by now.
    EXPECT_EQ(SceneTree::current(), nullptr);
    SceneTree tree;
    EXPECT_EQ(SceneTree::current(), &tree);
    EXPECT_EQ(tree.get_root()->get_name(), "root");
    EXPECT_TRUE(tree.get_root()->is_inside_tree());

    Node* scene = tree.get_root()->add_child<Node>("MainMenu");
    tree.set_current_scene(scene);
    EXPECT_EQ(tree.get_current_scene(), scene);
    scene->queue_free();
    // The free happens at the end of this frame, after which the tree answers null for its current
    // scene instead of a dangling pointer.
    tree.iterate(0.0);
    EXPECT_EQ(tree.get_current_scene(), nullptr);

    LogCapture log;
    // The root lives as long as its tree, so the request is refused with an error and leaves no
    // mark on the node.
    tree.get_root()->queue_free();
    EXPECT_TRUE(log.contains(LogLevel::Error, "root"));
    EXPECT_FALSE(tree.get_root()->is_queued_for_deletion());
}

// A service that journals its making and going, and listens to a tree signal the way the engine's services do.
template <char Tag>
class JournalService {
public:
    // Static because a service is made from its type and the tree alone, leaving no way to pass a
    // journal in. Each Tag has its own pointer, which must be set before the first service of that
    // type is made.
    static inline Journal* journal = nullptr;

    explicit JournalService(SceneTree& tree) : tree_(tree) {
        journal->push_back(std::string(1, Tag) + ":made");
        // The callback holds `this`, so the connection must end with the object.
        connection_ = tree.process_frame.connect(nullptr, [this](double) { ++frames; });
    }
    // "gone" only while the tree's signals still exist.
    ~JournalService() {
        // The result tells whether the connection was still there to remove, and so separates a
        // service that went in time from one that went late.
        const bool disconnected = tree_.process_frame.disconnect(connection_);
        journal->push_back(std::string(1, Tag) + (disconnected ? ":gone" : ":gone late"));
    }
    // A copy would share the connection id, while the callback would go on counting in the first
    // object.
    JournalService(const JournalService&) = delete;
    JournalService& operator=(const JournalService&) = delete;

    int frames = 0;

private:
    SceneTree& tree_;
    ConnectionId connection_ = 0;
};

TEST(SceneTree, ServicesAreMadeOncePerTreeAndGoAfterItsNodes) {
    using First = JournalService<'A'>;
    using Second = JournalService<'B'>;
    // Outside the block below, so it is still there for the entries written while both trees are
    // destroyed.
    Journal journal;
    First::journal = &journal;
    Second::journal = &journal;
    {
        SceneTree tree;
        // Declared second and so destroyed first, which puts its service's "A:gone" ahead of
        // everything that `tree` writes.
        SceneTree other;
        tree.get_root()->add_child<Probe>("Page", journal);
        EXPECT_EQ(tree.find_service<First>(), nullptr);
        // The first request makes the service and later ones return the same object, whereas
        // find_service only looks and never makes one.
        First& first = tree.service<First>();
        EXPECT_EQ(&tree.service<First>(), &first);
        EXPECT_EQ(tree.find_service<First>(), &first);
        EXPECT_EQ(tree.find_service<Second>(), nullptr);
        // Also makes the other tree's own service, whose count stays at 0 below because only
        // `tree` runs a frame.
        EXPECT_NE(&other.service<First>(), &first);
        tree.service<Second>();
        tree.iterate(0.0);
        EXPECT_EQ(first.frames, 1);
        EXPECT_EQ(other.service<First>().frames, 0);
        // Drops the entries for making, so the journal holds just the order in which things go.
        journal.clear();
    }
    // `other` went first; `tree`'s page left before its services, which go in the reverse order of making.
    EXPECT_EQ(journal, (Journal{"A:gone", "Page:exit", "B:gone", "A:gone"}));
}

}  // namespace
}  // namespace engine
