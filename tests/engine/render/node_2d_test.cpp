/*
 * Checks where Node2D objects end up: the global setters, reparenting, global transforms after
 * changes higher in the tree, and the smoothed transform used for drawing between fixed steps.
 * ChainScene builds a tree in which transforms are read first, then something above is moved, then
 * they are read again and compared with global_from_locals(), which multiplies the local
 * transforms afresh. The interpolation tests use a Mover or a physics_frame handler to change a
 * node inside a fixed step, and then advance the fixture by fractions of a step to see what is
 * drawn.
 */
#include "engine/canvas/node_2d.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <vector>

#include "engine/canvas/canvas_layer.h"
#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::RenderFixture;

constexpr float kPi = std::numbers::pi_v<float>;
// Frame times are given as multiples of this: 1.5 steps run one fixed step and leave the frame
// halfway to the next.
constexpr double kStep = SceneTree::kPhysicsStep;

void expect_near(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3F);
    EXPECT_NEAR(actual.y, expected.y, 1e-3F);
}

// Runs `step` in every fixed step.
class Mover : public Node2D {
public:
    using Node2D::Node2D;
    // May be replaced or cleared between frames; while it is empty the node stays still.
    std::function<void(Mover&)> step;

protected:
    void _physics_process(double) override {
        if (step) step(*this);
    }
};

TEST(Node2D, GlobalSettersLookAtAndLocalConversion) {
    SceneTree tree;
    auto* parent = tree.get_root()->add_child<Node2D>("Parent");
    parent->set_position({100, 0});
    parent->set_rotation(kPi / 2);
    parent->set_scale({2, 2});
    auto* child = parent->add_child<Node2D>("Child");

    child->set_global_position({100, 50});
    // Local (25, 0) is scaled by 2 to (50, 0), turned a quarter to (0, 50) and moved by (100, 0),
    // which gives (100, 50).
    expect_near(child->get_position(), {25, 0});  // the parent's x axis points down, 2 px per unit
    expect_near(child->get_global_position(), {100, 50});

    // The parent contributes a quarter turn and a scale of 2, so the local values have to cancel
    // them: a rotation of -90 degrees and a scale of 0.5. Neither setter may shift the position.
    child->set_global_rotation(0.0F);
    EXPECT_NEAR(child->get_rotation(), -kPi / 2, 1e-5F);
    child->set_global_scale({1, 1});
    expect_near(child->get_scale(), {0.5F, 0.5F});
    expect_near(child->get_global_position(), {100, 50});

    child->look_at({100, 150});  // straight down from (100, 50)
    EXPECT_NEAR(child->get_global_rotation(), kPi / 2, 1e-4F);

    // The child now faces down at a global scale of 1, so 10 units along its own x axis are 10
    // pixels down the screen.
    expect_near(child->to_global({10, 0}), {100, 60});
    expect_near(child->to_local({100, 60}), {10, 0});

    // A mirrored node maps points to the other side.
    auto* mirrored = tree.get_root()->add_child<Node2D>("Mirrored");
    mirrored->set_position({50, 0});
    mirrored->set_scale({-1, 1});
    // The x axis is flipped before the move: 50 - 10 = 40, while y is unaffected.
    expect_near(mirrored->to_global({10, 5}), {40, 5});
}

TEST(Node2D, ReparentKeepsTheGlobalTransformWhenAsked) {
    SceneTree tree;
    auto* a = tree.get_root()->add_child<Node2D>("A");
    a->set_position({10, 10});
    auto* b = tree.get_root()->add_child<Node2D>("B");
    b->set_position({-50, 0});
    b->set_scale({2, 2});
    auto* node = a->add_child<Node2D>("Node");
    node->set_position({5, 0});
    node->set_rotation(0.5F);

    // Keeping the global place is the default. Under B at (-50, 0) with scale 2, global (15, 10)
    // needs the local position ((15 + 50) / 2, 10 / 2) = (32.5, 5) and a local scale of 0.5.
    node->reparent(b);
    expect_near(node->get_global_position(), {15, 10});
    EXPECT_NEAR(node->get_global_rotation(), 0.5F, 1e-5F);
    expect_near(node->get_global_scale(), {1, 1});

    // With false the local transform is carried over unchanged, so the node jumps to (10 + 32.5,
    // 10 + 5).
    node->reparent(a, false);
    expect_near(node->get_position(), {32.5F, 5});
    expect_near(node->get_global_position(), {42.5F, 15});
}

// A chain five deep, a branch beside it, a node under a plain node (top-level, so it ignores the chain) and two
// under an item kind that does not tell of its moves.
struct ChainScene {
    // Runs `on_exit` as it leaves the tree, while the tree above it still holds it.
    class Link : public Node2D {
    public:
        using Node2D::Node2D;
        std::function<void()> on_exit;

    protected:
        void _exit_tree() override {
            if (on_exit) on_exit();
        }
    };
    class Hinge : public CanvasItem {
    public:
        using CanvasItem::CanvasItem;
        Transform2D transform{0.3F, {2, 1}, {-40, 25}};
        // Returns a public field that tests assign directly, so the nodes below get no notice when
        // it changes and must still answer correctly.
        Transform2D get_transform() const override { return transform; }
    };

    SceneTree tree;
    // Plain pointers from here on: the tree owns the nodes, and a node taken out belongs to
    // whoever holds the pointer that remove_child() returned.
    std::vector<Link*> chain;
    Node2D* branch = nullptr;
    Node2D* top_level = nullptr;
    Hinge* hinge = nullptr;
    std::vector<Node2D*> under_hinge;
    // Owns the part of the chain that one case moves out of the tree. Declared after the tree, it
    // is destroyed before it.
    std::unique_ptr<Node2D> outside;  // a parent out of the tree

    ChainScene() {
        Node* parent = tree.get_root();
        for (int i = 0; i < 5; ++i) {
            // Each link becomes the parent of the next. Link 2 sits at (30, -6) with rotation 0.3
            // and scale (1.2, 0.9); such uneven scales under rotation skew the axes, so
            // multiplying in the wrong order gives a different result.
            auto* link = parent->add_child<Link>("Link");
            link->set_position({10.0F * static_cast<float>(i + 1), -3.0F * static_cast<float>(i)});
            link->set_rotation(0.1F * static_cast<float>(i + 1));
            link->set_scale({1.0F + 0.1F * static_cast<float>(i), 0.9F});
            chain.push_back(link);
            parent = link;
        }
        branch = tree.get_root()->add_child<Node2D>("Branch");
        branch->set_position({300, -20});
        branch->set_rotation(0.4F);
        // The plain Node in between has no transform, so moving the chain must leave this node's
        // global transform equal to its local one.
        top_level = chain[1]->add_child<Node>("Plain")->add_child<Node2D>("TopLevel");
        top_level->set_position({7, 7});
        hinge = tree.get_root()->add_child<Hinge>("Hinge");
        under_hinge.push_back(hinge->add_child<Node2D>("UnderHinge"));
        under_hinge.push_back(under_hinge[0]->add_child<Node2D>("Below"));
        under_hinge[0]->set_position({5, 0});
        under_hinge[1]->set_rotation(0.7F);
    }

    // The nodes to be checked. The hinge is missing because it is a CanvasItem but not a Node2D.
    std::vector<const Node2D*> nodes() const {
        std::vector<const Node2D*> all(chain.begin(), chain.end());
        all.insert(all.end(), {branch, top_level, under_hinge[0], under_hinge[1]});
        return all;
    }
};

// The global transform as the local ones make it, worked out afresh.
Transform2D global_from_locals(const CanvasItem& item) {
    const CanvasItem* parent = item.get_parent_item();
    // The parent stands on the left, and the recursion ends at an item without a parent item. It
    // never asks for a global transform, so a value kept by a node cannot slip into the expected
    // result.
    return parent ? global_from_locals(*parent) * item.get_transform() : item.get_transform();
}

TEST(Node2D, GlobalTransformFollowsEveryChangeAboveIt) {
    using Scene = ChainScene;
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"position of the top", [](Scene& s) { s.chain[0]->set_position({-90, 40}); }},
        {"rotation in the middle", [](Scene& s) { s.chain[2]->set_rotation(-1.2F); }},
        {"rotation in degrees", [](Scene& s) { s.chain[2]->set_rotation_degrees(45.0F); }},
        {"scale in the middle", [](Scene& s) { s.chain[2]->set_scale({-1, 3}); }},
        {"whole local transform of the top",
         [](Scene& s) { s.chain[0]->set_transform(Transform2D(2.0F, {0.5F, 0.5F}, {1, 2})); }},
        {"translate", [](Scene& s) { s.chain[1]->translate({0, 12}); }},
        {"rotate", [](Scene& s) { s.chain[3]->rotate(0.8F); }},
        {"look_at", [](Scene& s) { s.chain[2]->look_at({500, 500}); }},
        {"global position in the middle", [](Scene& s) { s.chain[2]->set_global_position({0, 0}); }},
        {"global rotation", [](Scene& s) { s.chain[1]->set_global_rotation(2.5F); }},
        {"global scale", [](Scene& s) { s.chain[1]->set_global_scale({3, 3}); }},
        {"global transform",
         [](Scene& s) { s.chain[1]->set_global_transform(Transform2D(-0.5F, {1, 2}, {60, 60})); }},
        {"reparented keeping its place", [](Scene& s) { s.chain[2]->reparent(s.branch); }},
        {"reparented keeping its local transform", [](Scene& s) { s.chain[2]->reparent(s.branch, false); }},
        {"back under its parent after the parent moved",
         [](Scene& s) {
             // The removed link stays alive through `out`, so the pointers in the chain remain
             // valid. Its parent moves while the link is away, when no notice passed down the tree
             // can reach it.
             std::unique_ptr<Node> out = s.chain[1]->remove_child(s.chain[2]);
             s.chain[1]->set_position({-200, 0});
             s.chain[1]->add_child(std::move(out));
         }},
        {"moved while out of the tree",
         [](Scene& s) {
             std::unique_ptr<Node> out = s.chain[1]->remove_child(s.chain[2]);
             s.chain[2]->set_position({0, 90});
             // Here the detached part itself changes, both at its top and one link below.
             s.chain[3]->set_scale({2, 2});
             s.chain[1]->add_child(std::move(out));
         }},
        {"under a new parent out of the tree",
         [](Scene& s) {
             std::unique_ptr<Node> out = s.chain[1]->remove_child(s.chain[2]);
             // Reads the deepest link while it is detached, so a value worked out without the old
             // parents may be kept and has to be dropped when the new parent comes.
             static_cast<void>(s.chain[4]->get_global_transform());
             s.outside = std::make_unique<Node2D>("Outside");
             s.outside->set_position({1000, 0});
             s.outside->add_child(std::move(out));
         }},
        {"under a new parent after leaving the tree",
         [](Scene& s) { s.branch->add_child(s.chain[1]->remove_child(s.chain[2])); }},
        {"the top moved while a subtree leaves",
         [](Scene& s) {
             // Runs inside remove_child() below, as link 3 leaves along with link 2. Moving the
             // top and reading two links at that moment can leave them with a transform that is
             // outdated once they hang under the top directly.
             s.chain[3]->on_exit = [&s] {
                 s.chain[0]->set_position({-5, -5});
                 static_cast<void>(s.chain[4]->get_global_transform());
                 static_cast<void>(s.chain[3]->get_global_transform());
             };
             s.chain[0]->add_child(s.chain[1]->remove_child(s.chain[2]));
             // The callback refers to the scene's chain, which is destroyed before the tree, so it
             // must not run again when the scene is torn down.
             s.chain[3]->on_exit = nullptr;
         }},
        {"moved in a fixed step",
         [](Scene& s) {
             s.tree.physics_frame.connect(s.chain[0], [&s](double) { s.chain[1]->rotate(0.3F); });
             // A full step of time makes the fixed step run, and with it the handler connected
             // above.
             s.tree.iterate(kStep);
         }},
        {"an item kind that does not tell of its moves",
         [](Scene& s) { s.hinge->transform = Transform2D(-0.6F, {1, 1}, {80, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        // Reads all transforms first, so that there are kept values which the change has to
        // invalidate. Without this the test would only see first-time calculations.
        for (const Node2D* node : scene.nodes()) static_cast<void>(node->get_global_transform());
        c.change(scene);
        for (const Node2D* node : scene.nodes()) {
            SCOPED_TRACE(node->get_name());
            EXPECT_EQ(node->get_global_transform(), global_from_locals(*node));
            EXPECT_EQ(node->get_global_transform(), global_from_locals(*node));  // as kept from the line above
        }
    }
}

// Reads and moves along a chain in any order: whatever was kept before a move, every node below it (children,
// grandchildren and further) then answers the new global transform.
TEST(Node2D, GlobalTransformsReadInAnyOrderFollowMovesAboveThem) {
    struct Step {
        bool move;
        int link;  // of the chain, 0 the top
    };
    const auto read = [](int link) { return Step{false, link}; };
    const auto move = [](int link) { return Step{true, link}; };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"grandchild read, parent moved", {read(2), move(0)}},
        {"deepest read, middle moved twice", {read(4), move(2), move(2)}},
        {"deepest read, middle moved, middle read, top moved", {read(4), move(2), read(2), move(0)}},
        {"middle read, then deepest, top moved", {read(2), read(4), move(0)}},
        {"only the mover read", {read(1), move(1), read(1), move(1)}},
        {"read and moved from the bottom up", {read(4), move(4), read(4), move(3), read(4), move(2), read(3), move(1)}},
        {"moved from the top down between reads", {read(4), move(0), read(4), move(1), read(2), move(2), move(3)}},
        {"nothing read", {move(0), move(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainScene scene;
        // Grows with each move, so that two moves of one link cannot cancel out. Moving a link
        // twice shifts it by (1, -2) and then (2, -4), and turns it by 0.05 and then 0.1.
        float offset = 1.0F;
        for (const Step& step : c.steps) {
            auto* link = scene.chain[static_cast<size_t>(step.link)];
            if (step.move) {
                link->set_position(link->get_position() + Vector2(offset, -2.0F * offset));
                link->rotate(0.05F * offset);
                offset += 1.0F;
            } else {
                // The result is ignored; the read only makes the link, and whatever it asks above
                // it, hold a value.
                static_cast<void>(link->get_global_transform());
            }
        }
        // Compares all nodes, not just the links that were touched. In the third case link 2 is
        // read again after its move while 3 and 4 are not, so the top's move meets fresh and
        // outdated values in one chain.
        for (const Node2D* node : scene.nodes()) {
            SCOPED_TRACE(node->get_name());
            EXPECT_EQ(node->get_global_transform(), global_from_locals(*node));
        }
    }
}

TEST(Node2D, MotionInFixedStepsIsDrawnInterpolated) {
    RenderFixture f;
    auto* parent = f.root()->add_child<Mover>("Parent");
    auto* child = parent->add_child<Node2D>("Child");
    child->set_position({0, 10});
    parent->step = [](Mover& self) {
        self.translate({60, 0});
        self.rotate(0.2F);
    };

    // 1.5 steps: one fixed step ran (0 → 60) and the frame is halfway to the next one.
    f.frame(kStep * 1.5);
    // The position itself is already at the end of the step; only the drawn transform trails
    // behind it.
    EXPECT_EQ(parent->get_position(), Vector2(60, 0));
    expect_near(parent->get_interpolated_transform().origin, {30, 0});
    EXPECT_NEAR(parent->get_interpolated_transform().get_rotation(), 0.1F, 1e-5F);
    // Children follow the parent's drawn transform; the real global transform is not smoothed.
    expect_near(child->get_global_transform_interpolated().origin,
                Vector2(30, 0) + Vector2(0, 10).rotated(0.1F));
    // The child hangs from the real parent here, with the full turn of 0.2 and the full 60 pixels.
    expect_near(child->get_global_position(), Vector2(60, 0) + Vector2(0, 10).rotated(0.2F));

    // Half a step later the next fixed step runs (60 → 120) and the frame sits right on it.
    f.frame(kStep * 0.5);
    expect_near(parent->get_interpolated_transform().origin, {60, 0});
    f.frame(kStep * 0.25);  // no step: a quarter of the way from 60 to 120
    expect_near(parent->get_interpolated_transform().origin, {75, 0});

    // A step in which the node does not move: drawn where it is.
    parent->step = nullptr;
    // Time now stands at 3.25 steps. The third step starts and ends at 120, so any point between
    // the two is 120 as well.
    f.frame(kStep);
    expect_near(parent->get_interpolated_transform().origin, {120, 0});
}

TEST(Node2D, JumpsAreNotSmoothed) {
    struct Case {
        const char* name;
        std::function<void(RenderFixture&, Mover&)> act;
        Vector2 drawn;
    };
    const Case cases[] = {
        {"reset after the jump in the step",
         [](RenderFixture& f, Mover& node) {
             node.step = [](Mover& self) {
                 self.set_position({1000, 0});
                 // Must come after the move: it makes the new place the start of the smoothing
                 // too. Without it the node would be drawn at 500, as in the last case.
                 self.reset_physics_interpolation();
             };
             f.frame(kStep * 1.5);
         },
         {1000, 0}},
        {"reset in the deferred stage after the step",
         [](RenderFixture& f, Mover& node) {
             node.step = [](Mover& self) {
                 self.set_position({1000, 0});
                 // Deferred until the step's callbacks are over, yet still in time for the frame
                 // that is drawn.
                 call_deferred(&self, [&self] { self.reset_physics_interpolation(); });
             };
             f.frame(kStep * 1.5);
         },
         {1000, 0}},
        {"moved in the frame step",
         [](RenderFixture& f, Mover& node) {
             // Moves the node outside a fixed step, so there is no pair of step positions to blend
             // and the new place shows at once.
             f.tree.process_frame.connect(&node, [&node](double) { node.set_position({1000, 0}); });
             f.frame(kStep * 1.5);
         },
         {1000, 0}},
        {"interpolation off",
         [](RenderFixture& f, Mover& node) {
             node.set_physics_interpolated(false);
             node.step = [](Mover& self) { self.set_position({1000, 0}); };
             f.frame(kStep * 1.5);
         },
         {1000, 0}},
        {"smoothed otherwise",
         [](RenderFixture& f, Mover& node) {
             // The counterpart of the cases above: the same jump with nothing to stop the
             // smoothing is drawn halfway, at 500.
             node.step = [](Mover& self) { self.set_position({1000, 0}); };
             f.frame(kStep * 1.5);
         },
         {500, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        auto* node = f.root()->add_child<Mover>("Node");
        c.act(f, *node);
        expect_near(node->get_interpolated_transform().origin, c.drawn);
    }
}

TEST(Node2D, EnteringTheTreeJumps) {
    RenderFixture f;
    auto* from = f.root()->add_child<Node2D>("From");
    auto* to = f.root()->add_child<Node2D>("To");
    to->set_position({200, 0});
    auto* node = from->add_child<Mover>("Node");
    node->step = [to](Mover& self) {
        // Lets the move happen once; a later step finds the node under its new parent and leaves
        // it alone.
        if (self.get_parent() == to) return;
        self.set_position({10, 0});
        // The local position (10, 0) is kept, so the node belongs at 200 + 10 = 210. Blending
        // halfway from the local 0 it had under the old parent would draw it at 205.
        self.reparent(to, false);
    };
    f.frame(kStep * 1.5);
    expect_near(node->get_global_transform_interpolated().origin, {210, 0});
}

TEST(Node2D, DrawnVerticesUseTheInterpolatedTransform) {
    RenderFixture f;
    auto* node = f.root()->add_child<testing::Box>("Box");
    // The move comes from a signal handler rather than the node's own step, and is smoothed just
    // the same.
    f.tree.physics_frame.connect(node, [node](double) { node->translate({40, 0}); });
    f.frame(kStep * 1.25);
    const std::vector<Vertex> v = f.vertices_of("Box");
    // Stops before v[0] is read if the box drew nothing.
    ASSERT_FALSE(v.empty());
    expect_near(v[0].position, {10, 0});  // a quarter of the way from 0 to 40
    expect_near(v[0].world, {10, 0});
}

}  // namespace
}  // namespace engine
