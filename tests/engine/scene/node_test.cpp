/*
 * Pins down how nodes are named, found, ordered, moved and freed. Most cases build a few nodes
 * under a SceneTree, change them, and call iterate to run a frame, since deferred calls and queued
 * frees take effect there. Weak references show whether a node still exists, Probe nodes record
 * their callbacks in a Journal, and LogCapture shows whether a call was refused with an error.
 * Several cases depend on whether a tree exists at that moment, so the place where the SceneTree
 * is declared matters.
 */
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/scene/probe_node.h"

namespace engine {
namespace {

using testing::Journal;
using testing::names_with;
using testing::Probe;
using Names = std::vector<std::string>;

Names child_names(const Node& node) {
    Names names;
    for (const Node* child : node.get_children()) {
        names.push_back(child->get_name());
    }
    return names;
}

TEST(Node, NamesAreMadeUniqueAmongSiblings) {
    struct Case {
        Names added;
        Names expected;
    };
    // A taken name gets the next free number. An existing trailing number is counted on, so a
    // second Slot7 becomes Slot8, while a plain name starts at 2. Numbers in use are skipped: with
    // Orb, Orb3 and Orb2 present, the next Orb becomes Orb4. A name made of digits alone has no
    // stem to count on, so 7 becomes 72. Slashes, dots and colons turn into underscores, and an
    // empty name becomes Node.
    const Case cases[] = {
        {{"Enemy", "Enemy", "Enemy"}, {"Enemy", "Enemy2", "Enemy3"}},
        {{"Slot7", "Slot7", "Slot7"}, {"Slot7", "Slot8", "Slot9"}},
        {{"Item", "Item2", "Item"}, {"Item", "Item2", "Item3"}},
        {{"Orb", "Orb3", "Orb", "Orb"}, {"Orb", "Orb3", "Orb2", "Orb4"}},
        {{"7", "7"}, {"7", "72"}},
        {{"a/b", "c.d:e", ""}, {"a_b", "c_d_e", "Node"}},
    };
    for (const Case& test : cases) {
        Node parent;
        for (const std::string& name : test.added) {
            parent.add_child<Node>(name);
        }
        EXPECT_EQ(child_names(parent), test.expected);
    }

    // A crowd of namesakes is numbered in order (the numbering resumes rather than searching from 2 each time).
    Node crowd;
    for (int i = 0; i < 2000; ++i) crowd.add_child<Node>("Enemy");
    // The first node keeps the bare name, so the child at index n is called Enemy followed by n +
    // 1: index 1999 is Enemy2000 and index 999 is Enemy1000.
    EXPECT_EQ(crowd.get_child(1999)->get_name(), "Enemy2000");
    EXPECT_EQ(crowd.get_node_or_null("Enemy1000"), crowd.get_child(999));

    Node parent;
    Node* first = parent.add_child<Node>("Gem");
    Node* second = parent.add_child<Node>("Ring");
    // Renaming follows the same rule as adding: Gem is still held by the first node, so the second
    // becomes Gem2.
    second->set_name("Gem");
    EXPECT_EQ(second->get_name(), "Gem2");
    first->set_name("Stone");
    // Gem is free again once the first node is called Stone, so this time the name is taken as
    // asked.
    second->set_name("Gem");
    EXPECT_EQ(second->get_name(), "Gem");
    EXPECT_EQ(parent.get_node_or_null("Gem"), second);
    EXPECT_EQ(parent.get_node_or_null("Stone"), first);
    // The old name must leave the lookup as well, or a path could still reach the node by a name
    // it no longer has.
    EXPECT_EQ(parent.get_node_or_null("Gem2"), nullptr);
}

// Adds nothing to Node but a type of its own, so that typed lookups have something to tell apart.
class Marker : public Node {
public:
    using Node::Node;
};

TEST(Node, FindsNodesByPath) {
    SceneTree tree;
    Node* main = tree.get_root()->add_child<Node>("Main");
    Node* hud = main->add_child<Node>("ItemHUD");
    Node* grid = hud->add_child<Marker>("ItemGrid");
    Node* hero = main->add_child<Node>("Hero");
    struct Case {
        const char* path;
        Node* expected;
    };
    // All paths start from ItemHUD unless they begin with a slash. Absolute ones must name the
    // root first, so /Main finds nothing. A dot stays in place and a trailing slash is ignored.
    // Going up three times passes Main and the root and ends above the tree, which gives null, and
    // so does an empty path.
    const Case cases[] = {
        {"ItemGrid", grid},          {"../Hero", hero},         {"..", main},
        {".", hud},                  {"./ItemGrid/", grid},     {"/root/Main/Hero", hero},
        {"/root", tree.get_root()},  {"../../..", nullptr},     {"/Main", nullptr},
        {"Hero", nullptr},           {"", nullptr},             {"../Hero/Nope", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(hud->get_node_or_null(test.path), test.expected);
        EXPECT_EQ(hud->has_node(test.path), test.expected != nullptr);
    }
    EXPECT_EQ(grid->get_path(), "/root/Main/ItemHUD/ItemGrid");
    EXPECT_EQ(tree.get_root()->get_path(), "/root");

    LogCapture log;
    EXPECT_EQ(hud->get_node<Marker>("ItemGrid"), grid);
    // A successful typed lookup must stay silent, which also makes sure that the errors found
    // below come from the failing calls.
    EXPECT_TRUE(log.lines().empty());
    // Hero exists but is a plain Node, so the typed lookup returns null and logs instead of
    // handing out a wrongly cast pointer.
    EXPECT_EQ(main->get_node<Marker>("Hero"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "not of the asked kind"));
    EXPECT_EQ(main->get_node("Ghost"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "'Ghost'"));

    // Detached subtrees resolve relative paths, not absolute ones.
    std::unique_ptr<Node> removed = main->remove_child(hud);
    // The removed node now owns the subtree and grid is still its child, so relative lookup works.
    // Absolute paths and get_path need a tree above them, so they give null and an empty string.
    EXPECT_EQ(removed->get_node_or_null("ItemGrid"), grid);
    EXPECT_EQ(removed->get_node_or_null("/root/Main"), nullptr);
    EXPECT_EQ(grid->get_path(), "");
}

TEST(Node, FindChildAndChildAccess) {
    Node root("R");
    Node* a = root.add_child<Node>("A");
    Node* deep = a->add_child<Node>("Target");
    Node* b = root.add_child<Node>("B");
    Node* shallow = b->add_child<Node>("Target");

    EXPECT_EQ(root.find_child("Target"), deep);  // pre-order: A's subtree before B
    // With false only direct children are searched, and both Targets sit one level further down.
    EXPECT_EQ(root.find_child("Target", false), nullptr);
    EXPECT_EQ(b->find_child("Target", false), shallow);
    // Negative indices count from the end, so with two children −1 is B.
    EXPECT_EQ(root.get_child(-1), b);
    EXPECT_EQ(root.get_child(0), a);
    EXPECT_EQ(b->get_index(), 1);
    // A node without a parent has no position, which is reported as −1.
    EXPECT_EQ(root.get_index(), -1);

    LogCapture log;
    // With two children the valid range is −2 to 1. These two calls lie just outside it on either
    // side, and each returns null and logs one error.
    EXPECT_EQ(root.get_child(2), nullptr);
    EXPECT_EQ(root.get_child(-3), nullptr);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2u);
}

TEST(Node, MoveChild) {
    struct Case {
        const char* child;
        int index;
        Names expected;
    };
    // The index is the child's place after the move, counted with the child already taken out. For
    // A to 2, removing A leaves B, C, D, and inserting at 2 gives B, C, A, D. Negative values
    // count from the end, so −2 among four children is 2, where C already stands, and 99 ends up
    // at the last place.
    const Case cases[] = {
        {"A", 2, {"B", "C", "A", "D"}},  {"D", 0, {"D", "A", "B", "C"}}, {"B", -1, {"A", "C", "D", "B"}},
        {"B", 99, {"A", "C", "D", "B"}}, {"C", 2, {"A", "B", "C", "D"}}, {"C", -2, {"A", "B", "C", "D"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.child) + " to " + std::to_string(test.index));
        LogCapture log;
        Node parent;
        for (const char* name : {"A", "B", "C", "D"}) {
            parent.add_child<Node>(name);
        }
        parent.move_child(parent.get_node(test.child), test.index);
        EXPECT_EQ(child_names(parent), test.expected);
        // The order alone is not enough: each child's own index must agree with its place after
        // the move.
        for (int i = 0; i < parent.get_child_count(); ++i) {
            EXPECT_EQ(parent.get_child(i)->get_index(), i);
        }
    }
}

// Removals among many siblings, with or without asking for indices in between, leave every child at its place:
// the same order, indices, child access and names as a parent that was given only the survivors.
TEST(Node, RemovingAmongManyChildrenKeepsTheirOrderAndIndices) {
    // AskIndices changes nothing. It reads an index between removals, so the cases cover changes
    // made both before and after indices were asked for.
    enum class Op { Remove, MoveTo, Add, AskIndices };
    struct Step {
        Op op;
        int at = 0;  // position among the children as they stand, −1 the last
        int to = 0;  // MoveTo's index
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const auto remove = [](int at) { return Step{Op::Remove, at}; };
    std::vector<Step> every_third;
    // Each removal shifts the later children down by one, so stepping by 2 hits the original
    // positions 0, 3, 6 and so on.
    for (int at = 0; at < 130; at += 2) every_third.push_back(remove(at));
    std::vector<Step> run_back_to_front;
    // Going downwards, a removal does not shift the children still to be removed. This takes the
    // original positions 50 to 69, the same ones as twenty removals at 50 do from the front.
    for (int at = 69; at >= 50; --at) run_back_to_front.push_back(remove(at));
    const Case cases[] = {
        {"the middle one", {remove(100)}},
        {"first, middle and last without asking in between", {remove(0), remove(99), remove(-1)}},
        {"a run front to back", std::vector<Step>(20, remove(50))},
        {"a run back to front", run_back_to_front},
        {"every third from the front", every_third},
        {"asking between removals", {remove(10), {Op::AskIndices}, remove(5), remove(150), {Op::AskIndices}, remove(5)}},
        {"a later sibling after many earlier ones went",
         {remove(0), remove(0), remove(0), remove(3), remove(3), remove(190)}},
        {"moved after removals", {remove(20), remove(40), {Op::MoveTo, 150, 0}, remove(30), {Op::MoveTo, 0, -1}}},
        {"added after removals, then removed", {remove(1), remove(2), {Op::Add}, {Op::Add}, remove(-2), remove(0)}},
        {"all of them", std::vector<Step>(200, remove(0))},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Node parent("Parent");
        // A plain vector that gets the same changes as the parent and serves as the model to
        // compare against. It owns nothing, so a pointer must leave it before its node is freed.
        std::vector<Node*> expected;
        for (int i = 0; i < 200; ++i) expected.push_back(parent.add_child<Node>("Crowd"));
        // Reads the size at the time of the call, because positions refer to the children as they
        // stand: −1 means 199 at first and 198 after one removal.
        const auto resolve = [&expected](int at) {
            return static_cast<size_t>(at < 0 ? at + static_cast<int>(expected.size()) : at);
        };
        for (const Step& step : test.steps) {
            switch (step.op) {
                case Op::Remove: {
                    Node* child = expected[resolve(step.at)];
                    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(resolve(step.at)));
                    // Holds the removed node until the end of this step, so that it can still be
                    // asked for its index and parent.
                    const std::unique_ptr<Node> removed = parent.remove_child(child);
                    ASSERT_EQ(removed.get(), child);
                    EXPECT_EQ(removed->get_index(), -1);
                    EXPECT_EQ(removed->get_parent(), nullptr);
                    break;
                }
                case Op::MoveTo: {
                    Node* child = expected[resolve(step.at)];
                    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(resolve(step.at)));
                    // The child is already out of the model here, matching how move_child counts
                    // its index. Any negative value goes to the end, so of the negative ones only
                    // −1 may be used in a step.
                    expected.insert(step.to < 0 ? expected.end() : expected.begin() + step.to, child);
                    parent.move_child(child, step.to);
                    break;
                }
                // The new child gets a unique name by itself, which is why the name check below
                // asks for the node's actual name and not Crowd.
                case Op::Add: expected.push_back(parent.add_child<Node>("Crowd")); break;
                case Op::AskIndices: static_cast<void>(parent.get_child(-1)->get_index()); break;
            }
        }
        // Fatal, because the loop below indexes both sides by the same size.
        ASSERT_EQ(parent.get_child_count(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(parent.get_child(static_cast<int>(i)), expected[i]);
            EXPECT_EQ(expected[i]->get_index(), static_cast<int>(i));
            // Names are looked up too, as a removal must not leave a later sibling's name pointing
            // at the wrong place.
            EXPECT_EQ(parent.get_node_or_null(expected[i]->get_name()), expected[i]);
        }
        // A survivor still leaves from where it stands.
        if (!expected.empty()) {
            Node* middle = expected[expected.size() / 2];
            // The returned owner lives until the end of this statement, so the comparison comes
            // before the node is freed.
            EXPECT_EQ(parent.remove_child(middle).get(), middle);
            EXPECT_EQ(child_names(parent).size(), expected.size() - 1);
        }
    }
}

TEST(Node, EnterReadyAndExitOrder) {
    Journal journal;  // outlives the tree: its nodes write into it as they leave
    SceneTree tree;
    auto a = std::make_unique<Probe>("A", journal);
    Probe* b = a->add_child<Probe>("B", journal);
    b->add_child<Probe>("C", journal);
    a->add_child<Probe>("D", journal);
    Names added;
    tree.node_added.connect(nullptr, [&](Node& node) { added.push_back(node.get_name()); });

    // The tree takes ownership here; the returned pointer is what the test later uses to take the
    // branch out again.
    Probe* raw_a = tree.get_root()->add_child(std::move(a));
    // Entering goes from parent to child, so a node finds its parent in the tree. Ready goes the
    // other way, so A hears it only after C, B and D.
    EXPECT_EQ(names_with(journal, "enter"), (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(names_with(journal, "ready"), (Names{"C", "B", "D", "A"}));
    EXPECT_EQ(added, (Names{"A", "B", "C", "D"}));

    journal.clear();
    std::unique_ptr<Node> removed = tree.get_root()->remove_child(raw_a);
    // Leaving is the exact reverse of entering, so a node's children are gone from the tree before
    // the node itself.
    EXPECT_EQ(names_with(journal, "exit"), (Names{"D", "C", "B", "A"}));
    // The pointer to B is still good because the removed branch owns it.
    EXPECT_FALSE(b->is_inside_tree());

    journal.clear();
    tree.get_root()->add_child(std::move(removed));
    EXPECT_EQ(names_with(journal, "enter"), (Names{"A", "B", "C", "D"}));
    // Ready comes once in a node's life, not each time it enters, so setup done there is not
    // repeated.
    EXPECT_TRUE(names_with(journal, "ready").empty());

    journal.clear();
    {
        SceneTree other;  // destroying a tree lets its nodes leave it
        other.get_root()->add_child<Probe>("E", journal)->add_child<Probe>("F", journal);
    }
    EXPECT_EQ(names_with(journal, "exit"), (Names{"F", "E"}));
}

TEST(Node, CallbacksMayReshapeTheTreeWhileItPropagates) {
    Journal journal;
    SceneTree tree;
    auto parent = std::make_unique<Probe>("P", journal);
    Probe* first = parent->add_child<Probe>("First", journal);
    Probe* second = parent->add_child<Probe>("Second", journal);
    // Entering, the first child drops its next sibling and adds a new one; leaving, it adds yet another.
    first->on_enter = [&](Probe& self) {
        // The returned owner is dropped, so Second is destroyed at once, while the walk over P's
        // children is under way. A walk over a saved list of children would step onto a dead node.
        self.get_parent()->remove_child(second);
        self.get_parent()->add_child<Probe>("Late", journal);
    };
    first->on_exit = [&](Probe& self) { self.get_parent()->add_child<Probe>("Latest", journal); };

    Node* raw = tree.get_root()->add_child(std::move(parent));
    // Late is added behind First during the walk and must enter exactly once, not both on being
    // added and when the walk gets to it.
    EXPECT_EQ(names_with(journal, "enter"), (Names{"P", "First", "Late"}));
    EXPECT_EQ(child_names(*raw), (Names{"First", "Late"}));

    journal.clear();
    std::unique_ptr<Node> removed = tree.get_root()->remove_child(raw);
    // P is still in the tree when First leaves, so Latest enters it during the exit walk. It must
    // be made to leave before P does, although the walk has already passed the end of the list.
    EXPECT_EQ(names_with(journal, "exit"), (Names{"Late", "First", "Latest", "P"}));
    for (const Node* child : removed->get_children()) {
        EXPECT_FALSE(child->is_inside_tree());
    }
}

TEST(Node, QueueFreeFreesAtTheEndOfTheFrame) {
    SceneTree tree;
    Node* enemy = tree.get_root()->add_child<Node>("Enemy");
    const Weak<Node> weak_enemy(enemy);
    const Weak<Node> weak_child(enemy->add_child<Node>("Shadow"));
    // The signal is not part of the node, so it outlives the node and can show whether the
    // connection went with it.
    Signal<> hit;
    int calls = 0;
    hit.connect(enemy, [&] { ++calls; });

    enemy->queue_free();
    enemy->queue_free();  // harmless
    EXPECT_TRUE(enemy->is_queued_for_deletion());
    EXPECT_TRUE(enemy->is_inside_tree());
    // A queued node is still a full member of the tree until the frame ends, so its handlers still
    // run.
    hit.emit();
    EXPECT_EQ(calls, 1);

    tree.iterate(0.0);
    EXPECT_FALSE(weak_enemy);
    EXPECT_FALSE(weak_child);
    EXPECT_EQ(tree.get_root()->get_child_count(), 0);
    EXPECT_EQ(hit.connection_count(), 0u);
    // Nothing may be called here: the handler was connected on behalf of the freed node, so calls
    // stays at 1.
    hit.emit();
    EXPECT_EQ(calls, 1);
}

TEST(Node, FreeingFromItsOwnSignalWaitsForTheEmissionToEnd) {
    class Button : public Node {
    public:
        Signal<> pressed;
    };
    SceneTree tree;
    Button* button = tree.get_root()->add_child<Button>();
    const Weak<Button> weak(button);
    Names calls;
    // The first handler queues the node that owns the signal being emitted. Freeing it at once
    // would destroy the signal in the middle of its loop over the handlers.
    button->pressed.connect(button, [&] {
        calls.push_back("rebuild");
        weak->queue_free();
    });
    // Runs after the first handler in the same emission and records whether the node outlived it.
    button->pressed.connect(button, [&] { calls.push_back(weak ? "still here" : "gone"); });

    button->pressed.emit();
    EXPECT_EQ(calls, (Names{"rebuild", "still here"}));
    tree.iterate(0.0);
    EXPECT_FALSE(weak);
}

TEST(Node, QueueFreeOutsideTheTree) {
    LogCapture log;
    Node holder;
    Node* lonely = holder.add_child<Node>("Lonely");
    lonely->queue_free();  // no tree runs frames: nothing could free it later
    EXPECT_TRUE(log.contains(LogLevel::Error, "no scene tree"));
    EXPECT_FALSE(lonely->is_queued_for_deletion());

    // From here on there is a running tree, so queue_free works even for a node whose parent is in
    // no tree.
    SceneTree tree;
    Node* child = holder.add_child<Node>("Child");
    const Weak<Node> weak(child);
    child->queue_free();  // at the end of the running tree's frame, as inside a tree
    child->set_name("StillUsable");
    EXPECT_TRUE(weak);
    EXPECT_TRUE(child->is_queued_for_deletion());
    tree.iterate(0.0);
    EXPECT_FALSE(weak);
    // Lonely is the one left. Its refused request was not remembered, so the tree created later
    // does not free it.
    EXPECT_EQ(holder.get_child_count(), 1);

    // A node without a parent belongs to whoever holds it, here the stack, so the frame must not
    // delete it.
    holder.queue_free();  // parentless: its owner frees it
    EXPECT_TRUE(log.contains(LogLevel::Error, "std::unique_ptr"));
    EXPECT_FALSE(holder.is_queued_for_deletion());

    // Taken out of the tree after queueing: it stays with whoever took it.
    Node* taken = tree.get_root()->add_child<Node>("Taken");
    taken->queue_free();
    // Taking the node out withdraws the earlier request. Otherwise the frame would delete a node
    // that the unique_ptr also owns.
    std::unique_ptr<Node> kept = tree.get_root()->remove_child(taken);
    tree.iterate(0.0);
    EXPECT_TRUE(is_instance_valid(kept->instance_id()));
    EXPECT_FALSE(kept->is_queued_for_deletion());
}

TEST(Node, FreeingItselfAsItLeaves) {
    LogCapture log;
    SceneTree tree;
    Node* from = tree.get_root()->add_child<Node>("From");
    Node* to = tree.get_root()->add_child<Node>("To");
    Node* moving = from->add_child<Node>("Moving");
    const Weak<Node> weak(moving);
    // reparent takes the node out and puts it back in, so this handler queues the free in the gap
    // between the two, when the node is in no tree.
    moving->tree_exited.connect(moving, [weak] { weak->queue_free(); });

    moving->reparent(to);
    EXPECT_EQ(moving->get_parent(), to);
    tree.iterate(0.0);
    // The request was made after the node had left its old parent, so arriving at the new one must
    // not withdraw it, and the gap must not count as a refusal either.
    EXPECT_FALSE(weak);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Node, FreeChildrenExceptOne) {
    SceneTree tree;
    Node* list = tree.get_root()->add_child<Node>("List");
    Node* header = list->add_child<Node>("Header");
    const Weak<Node> row(list->add_child<Node>("Row"));
    // Becomes Row2 beside the first Row. Both have to go, as the list is expected to hold the
    // header alone.
    list->add_child<Node>("Row");

    list->free_children_except(header);
    EXPECT_EQ(child_names(*list), (Names{"Header"}));
    EXPECT_TRUE(row);  // freed with the frame, so a handler still running on it is safe
    // The rows leave the tree immediately and only their memory waits for the frame's end, so
    // nothing finds them in the meantime.
    EXPECT_FALSE(row->is_inside_tree());
    list->add_child<Node>("Row");  // a rebuild in the same frame keeps its names
    // The old row has left its parent, so the name is free and the new one is not renumbered to
    // Row2.
    EXPECT_EQ(child_names(*list), (Names{"Header", "Row"}));

    tree.iterate(0.0);
    EXPECT_FALSE(row);
    EXPECT_EQ(child_names(*list), (Names{"Header", "Row"}));

    Node loose("Loose");
    const Weak<Node> item(loose.add_child<Node>("Item"));
    // With null there is no child to keep, so all of them go.
    loose.free_children_except(nullptr);
    EXPECT_TRUE(item);  // outside the tree too: with the running tree's frame
    EXPECT_EQ(loose.get_child_count(), 0);
    tree.iterate(0.0);
    EXPECT_FALSE(item);
}

TEST(Node, DetachAndFreeLeavesAtOnceAndGoesAtTheFrameEnd) {
    enum class From { Process, Emission, DeferredStage };
    struct Case {
        const char* name;
        From from;
        bool parent_in_tree;
    };
    const Case cases[] = {
        {"from a process step", From::Process, true},
        {"from its own signal's emission", From::Emission, true},
        {"from the deferred stage", From::DeferredStage, true},
        {"under a parent outside the tree", From::Process, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        SceneTree tree;
        std::unique_ptr<Node> loose = std::make_unique<Node>("Loose");
        // The last case uses a parent that is in no tree although one is running, so the free
        // still waits for that tree's frame.
        Node* parent = c.parent_in_tree ? tree.get_root()->add_child<Node>("Page") : loose.get();
        Journal journal;
        auto* overlay = parent->add_child<Probe>("Overlay", journal);
        const Weak<Node> weak(overlay);
        const Weak<Node> inner(overlay->add_child<Node>("Inner"));
        // Starts at a value no child count can have, so a detach that never ran is not mistaken
        // for an empty parent.
        int parent_children_seen = -1;
        bool alive_after_detach = false;
        auto detach = [&] {
            overlay->detach_and_free();
            // Read right after the call, inside the callback, to show that the parent has lost the
            // child before the frame ends.
            parent_children_seen = parent->get_child_count();
            // The node must still exist here, since the emission case goes on to use it after
            // detaching.
            alive_after_detach = static_cast<bool>(weak);
        };
        Signal<> closed;
        closed.connect(overlay, [&] {
            detach();
            overlay->set_name("StillUsable");  // the emitter goes on using it
        });
        switch (c.from) {
            case From::Process: detach(); break;
            case From::Emission: closed.emit(); break;
            // This only queues the call, which is why the checks right after the switch leave this
            // case out.
            case From::DeferredStage: tree.call_deferred(nullptr, detach); break;
        }
        if (c.from != From::DeferredStage) {
            EXPECT_EQ(parent_children_seen, 0);
            EXPECT_TRUE(alive_after_detach);
            // Expects one exit when the overlay was in the tree, and an empty list when it never
            // entered one.
            EXPECT_EQ(names_with(journal, "exit"), (Names(c.parent_in_tree ? 1 : 0, "Overlay")));
        }
        tree.iterate(0.0);
        EXPECT_EQ(parent_children_seen, 0);
        EXPECT_TRUE(alive_after_detach);
        // For the deferred case this means that one frame both ran the detach and freed the node,
        // so frees come after deferred calls.
        EXPECT_FALSE(weak);
        EXPECT_FALSE(inner);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST(Node, DetachAndFreeWithoutAParentOrATree) {
    LogCapture log;
    Node alone("Alone");
    // The node lives on the stack and has no parent to detach from, so freeing it here would
    // destroy something the caller still owns.
    alone.detach_and_free();  // its owner holds it: nothing to do
    EXPECT_EQ(alone.get_name(), "Alone");

    Node holder("Holder");  // no tree runs frames: freed at once
    const Weak<Node> child(holder.add_child<Node>("Child"));
    child->detach_and_free();
    // With no frame to wait for, the node is already gone when the call returns. A caller outside
    // a running tree must not touch it afterwards.
    EXPECT_FALSE(child);
    EXPECT_EQ(holder.get_child_count(), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Node, DeferWhileAliveIsSkippedWhenTheNodeGoesFirst) {
    enum class Then { Stays, QueuedFree, FreedByAnEarlierCall, FreedAtOnce, OutsideTheTree };
    struct Case {
        const char* name;
        Then then;
        int runs;
    };
    // Queued frees come after the deferred calls of the same frame, so a node queued for freeing
    // still gets its call. A node that is gone by then does not, and a node outside the tree has
    // its call dropped rather than passed to the running tree.
    const Case cases[] = {
        {"stays", Then::Stays, 1},
        {"queued for freeing: still there in the deferred stage", Then::QueuedFree, 1},
        {"freed by a deferred call queued before", Then::FreedByAnEarlierCall, 0},
        {"freed at once", Then::FreedAtOnce, 0},
        {"outside the tree", Then::OutsideTheTree, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTree tree;
        Node outside("Outside");
        Node* node = c.then == Then::OutsideTheTree ? &outside : tree.get_root()->add_child<Node>("Page");
        if (c.then == Then::FreedByAnEarlierCall) {
            // Queued ahead of the call under test, so it runs first. The dropped return value
            // frees the node before its own call comes up.
            tree.call_deferred(nullptr, [&tree, node] { tree.get_root()->remove_child(node); });
        }
        int runs = 0;
        node->defer_while_alive([&runs] { ++runs; });
        if (c.then == Then::QueuedFree) node->queue_free();
        if (c.then == Then::FreedAtOnce) tree.get_root()->remove_child(node);
        tree.iterate(0.0);
        // A second frame catches a call that runs late or is repeated.
        tree.iterate(0.0);
        EXPECT_EQ(runs, c.runs);
    }
}

class Placed : public Node {
public:
    using Node::Node;
    int global_x = 0;
    int restored = 0;

protected:
    std::function<void()> global_transform_restorer() override {
        // Copies the value when the restorer is asked for, before the move, and writes it back
        // when the restorer is called. The closure holds this, so it must not outlive the node.
        return [this, x = global_x] {
            global_x = x;
            ++restored;
        };
    }
};

TEST(Node, Reparent) {
    SceneTree tree;
    Node* from = tree.get_root()->add_child<Node>("From");
    Node* to = tree.get_root()->add_child<Node>("To");
    Placed* placed = from->add_child<Placed>("Item");
    placed->add_to_group("items");

    placed->reparent(to, true);
    EXPECT_EQ(placed->get_parent(), to);
    // Asking to keep the global transform runs the restorer exactly once.
    EXPECT_EQ(placed->restored, 1);
    // Group membership must survive the exit and the new entry that reparenting brings.
    EXPECT_EQ(tree.get_first_node_in_group("items"), placed);
    placed->reparent(from, false);
    EXPECT_EQ(placed->get_parent(), from);
    // The count stays at 1, so with false the restorer is not called.
    EXPECT_EQ(placed->restored, 1);

    LogCapture log;
    Node* inner = placed->add_child<Node>("Inner");
    // Moving a node under its own descendant would cut both off in a loop, so it is refused. A
    // null parent is refused as well, each with one error and the node left where it was.
    placed->reparent(inner);
    placed->reparent(nullptr);
    EXPECT_EQ(placed->get_parent(), from);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 2u);
}

TEST(Node, AddChildDeferred) {
    SceneTree tree;
    Node* parent = tree.get_root()->add_child<Node>("Parent");
    // The pointer is usable straight away, but until the frame runs the child belongs to the
    // queued call and not to the parent.
    Node* child = parent->add_child_deferred(std::make_unique<Node>("Child"));
    const Weak<Node> weak(child);
    EXPECT_EQ(parent->get_child_count(), 0);
    tree.iterate(0.0);
    EXPECT_EQ(parent->get_child(0), child);
    EXPECT_TRUE(child->is_inside_tree());

    // The parent goes first: the pending child goes with the skipped call.
    Node* doomed = tree.get_root()->add_child<Node>("Doomed");
    const Weak<Node> orphan(doomed->add_child_deferred(std::make_unique<Node>("Orphan")));
    tree.get_root()->remove_child(doomed);
    // Freeing the parent does not reach the pending child, which lives until the frame gets to its
    // call and drops it.
    EXPECT_TRUE(orphan);
    tree.iterate(0.0);
    EXPECT_FALSE(orphan);
}

}  // namespace
}  // namespace engine
