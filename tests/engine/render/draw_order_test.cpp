// Which items a frame draws, in which order, and what they inherit.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/canvas/canvas_layer.h"
#include "engine/core/log.h"
#include "engine/render/shader_material.h"
#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::Box;
using testing::RenderFixture;
using testing::solid_texture;

// The name matters beyond lookup: f.order() lists items by it, so the expected strings below are
// made of these names.
Box* box(Node* parent, const std::string& name, int z = 0) {
    Box* b = parent->add_child<Box>(name);
    b->set_z_index(z);
    return b;
}

TEST(DrawOrder, ZTreeOrderBehindParentAndLayers) {
    struct Case {
        const char* name;
        std::function<void(Node*)> build;
        const char* order;
    };
    const Case cases[] = {
        {"parent, then children, in tree order",
         [](Node* root) {
             Box* a = box(root, "A");
             box(a, "A1");
             box(a, "A2");
             box(root, "B");
         },
         "A A1 A2 B"},
        {"higher z later, whatever the tree order",
         [](Node* root) {
             box(root, "A", 1);
             box(root, "B", 0);
         },
         "B A"},
        {"relative z adds the parent's; ties keep tree order",
         [](Node* root) {
             Box* p = box(root, "P", 2);
             box(p, "C", -1);  // effective 1
             // Q ties with C at 1 and follows it in the tree, while P at 2 comes last, so a child
             // can end up drawn under its own parent.
             box(root, "Q", 1);
         },
         "C Q P"},
        {"absolute z ignores the parent's",
         [](Node* root) {
             Box* p = box(root, "P", 5);
             // Relative, C would be at 5 - 1 = 4 and draw after D; absolute, it stays at -1 and
             // draws first.
             box(p, "C", -1)->set_z_as_relative(false);
             box(root, "D", 0);
         },
         "C D P"},
        {"an arch foreground at absolute 4 over the actors at 0",
         [](Node* root) {
             Box* exit = box(root, "Exit", -10);
             // Relative to Exit the arch would sit at -10 + 4 = -6, under the hero.
             box(exit, "Arch", 4)->set_z_as_relative(false);
             box(root, "Hero", 0);
         },
         "Exit Hero Arch"},
        {"show_behind_parent puts the child's subtree first",
         [](Node* root) {
             Box* p = box(root, "P");
             box(p, "Front");
             Box* behind = box(p, "Behind");
             behind->set_show_behind_parent(true);
             // It is not marked itself, so it follows Behind as a normal child, yet both come
             // before P because the whole subtree moves.
             box(behind, "BehindChild");
         },
         "Behind BehindChild P Front"},
        {"children behind and in front, nested and among plain nodes, each keep tree order",
         [](Node* root) {
             // The rule applies again at each level: B1 and B2 go before P, B1B goes before B1,
             // and F2B goes only just before F2, not before P. Top takes the place that Plain has
             // among its siblings.
             Box* p = box(root, "P");
             box(p, "F1");
             Box* b1 = box(p, "B1");
             b1->set_show_behind_parent(true);
             box(b1, "B1F");
             box(b1, "B1B")->set_show_behind_parent(true);
             box(p->add_child<Node>("Plain"), "Top");
             Box* f2 = box(p, "F2");
             box(f2, "F2B")->set_show_behind_parent(true);
             box(p, "B2")->set_show_behind_parent(true);
         },
         "B1B B1 B1F B2 P F1 Top F2B F2"},
        {"items below a plain node are top-level: their z is not relative to anything",
         [](Node* root) {
             Box* p = box(root, "P", 3);
             Node* plain = p->add_child<Node>("Plain");
             // Its z stays 1 instead of becoming 3 + 1 = 4, so it draws before Q at 2 and P at 3.
             box(plain, "Top", 1);
             box(root, "Q", 2);
         },
         "Top Q P"},
        {"layers by number; the world is 0 and draws before other layers of 0; equal numbers in tree order",
         [](Node* root) {
             // Z 50 here against -5 in L0 shows that z sorts only inside one layer: World still
             // draws before Zero.
             box(root, "World", 50);
             // Layers are added out of numeric order on purpose: L2 comes first in the tree but
             // draws last, while L1 and L1b share a number and fall back to tree order.
             auto layer = [root](const char* name, int number) {
                 auto* l = root->add_child<CanvasLayer>(name);
                 l->set_layer(number);
                 return l;
             };
             box(layer("L2", 2), "Two", -100);  // z never leaves its layer
             box(layer("L1", 1), "OneA");
             box(layer("L1b", 1), "OneB");
             box(layer("Lminus", -1), "Minus");
             box(layer("L0", 0), "Zero", -5);
         },
         "Minus World Zero OneA OneB Two"},
        {"a canvas layer inside an item starts a canvas of its own",
         [](Node* root) {
             // Marker hangs under Hero, which precedes Enemy in the tree, but layer 5 lifts it
             // above both.
             Box* hero = box(root, "Hero");
             auto* markers = hero->add_child<CanvasLayer>("Markers");
             markers->set_layer(5);
             box(markers, "Marker");
             box(root, "Enemy");
         },
         "Hero Enemy Marker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        c.build(f.root());
        f.frame();
        EXPECT_EQ(f.order(), c.order);
    }
}

TEST(DrawOrder, YSortOrdersSubtreesByGlobalYWithTiesInTreeOrder) {
    RenderFixture f;
    auto* world = f.root()->add_child<Node2D>("World");
    // Globally the children stand at 330 for Low, 310 for both ties, 50 for Over and 800 for
    // Floor. Smaller y draws first, within one z.
    world->set_position({0, 300});  // y is taken globally
    world->set_y_sort_enabled(true);
    Box* low = box(world, "Low");
    low->set_position({0, 30});
    // Its global y is 230, less than the ties' 310, so sorted on its own it would draw before
    // them.
    box(low, "LowChild")->set_position({0, -100});  // moves with its parent, whatever its own y
    Box* tie_a = box(world, "TieA");
    tie_a->set_position({50, 10});
    Box* tie_b = box(world, "TieB");
    tie_b->set_position({150, 10});
    Box* above = box(world, "Over", 1);  // another z: after every z 0 item
    above->set_position({0, -250});
    // The largest y of all, which would put it last if z did not count first.
    Box* floor = box(world, "Floor", -20);
    floor->set_position({0, 500});
    f.frame();
    EXPECT_EQ(f.order(), "Floor TieA TieB Low LowChild Over");

    // Now TieB is at 305 and Low at 299 against TieA's 310, so the order among the z 0 items turns
    // round without any change to the tree.
    tie_b->set_position({150, 5});
    low->set_position({0, -1});
    f.frame();
    EXPECT_EQ(f.order(), "Floor Low LowChild TieB TieA Over");
}

TEST(DrawOrder, ModulateMultipliesDownAndKeepsFactorsAboveOne) {
    RenderFixture f;
    Box* parent = box(f.root(), "Parent");
    parent->color = Color(0.5F, 0.5F, 0.5F, 1);
    parent->set_modulate(Color(2, 2, 2, 1));
    parent->set_self_modulate(Color(3, 1, 1, 1));  // the parent only
    Box* child = box(parent, "Child");
    child->color = Color(0.5F, 0.5F, 0.5F, 1);
    child->set_modulate(Color(1.5F, 1, 1, 0.5F));
    child->set_self_modulate(Color(1, 1, 1, 0.5F));
    Box* grandchild = box(child, "Grandchild");
    // Each box gets a texture of its own, which keeps the three from merging into one batch.
    for (Box* b : {parent, child, grandchild}) b->texture = solid_texture(1, 1);  // a batch each
    f.frame();

    const std::vector<Vertex> p = f.vertices_of("Parent");
    const std::vector<Vertex> c = f.vertices_of("Child");
    const std::vector<Vertex> g = f.vertices_of("Grandchild");
    ASSERT_FALSE(p.empty());
    ASSERT_FALSE(c.empty());
    ASSERT_FALSE(g.empty());
    // The red of the parent is 0.5 * 2 * 3 = 3, with no clamp at 1.
    EXPECT_EQ(p[0].color, Color(3, 1, 1, 1));
    // The parent's modulate reaches the child but its self modulate does not: red is 0.5 * 2 * 1.5
    // = 1.5 and alpha is 0.5 * 0.5 = 0.25.
    EXPECT_EQ(c[0].color, Color(1.5F, 1, 1, 0.25F));
    // The box's colour was left alone and counts as white, so this is the product of the two
    // modulates above it: red 2 * 1.5 = 3, alpha 0.5. The child's self modulate would have made
    // alpha 0.25.
    EXPECT_EQ(g[0].color, Color(3, 2, 2, 0.5F));
    grandchild->set_modulate(Color(0, 0, 0, 0));
    f.frame();
    // An item faded to nothing still yields its vertices; it is not dropped from the frame.
    EXPECT_EQ(f.vertices_of("Grandchild")[0].color, Color(0, 0, 0, 0));
}

TEST(DrawOrder, VisibilityHidesSubtreesAndLayers) {
    RenderFixture f;
    Box* parent = box(f.root(), "Parent");
    Box* child = box(parent, "Child");
    Node* plain = parent->add_child<Node>("Plain");
    Box* top = box(plain, "Top");
    auto* layer = f.root()->add_child<CanvasLayer>("Layer");
    Box* hud = box(layer, "Hud");
    f.frame();
    EXPECT_EQ(f.order(), "Parent Child Top Hud");

    parent->hide();
    layer->hide();
    f.frame();
    // An item under a plain node is top-level: its parent item's visibility does not reach it.
    EXPECT_EQ(f.order(), "Top");
    EXPECT_FALSE(parent->is_visible_in_tree());
    EXPECT_FALSE(child->is_visible_in_tree());
    // The item's own flag is untouched by a hidden ancestor; only is_visible_in_tree takes the
    // parents into account.
    EXPECT_TRUE(child->is_visible());
    EXPECT_TRUE(top->is_visible_in_tree());
    EXPECT_FALSE(hud->is_visible_in_tree());

    // A redraw asked for while hidden waits until the item shows.
    const int draws = child->draws;
    child->queue_redraw();
    f.frame();
    EXPECT_EQ(child->draws, draws);
    parent->show();
    layer->show();
    f.frame();
    // Exactly one draw: the request made while hidden is kept, and becoming visible again does not
    // add a second one.
    EXPECT_EQ(child->draws, draws + 1);
    EXPECT_EQ(f.order(), "Parent Child Top Hud");

    // It was never hidden, but outside a tree an item does not count as visible.
    auto detached = std::make_unique<Box>("Detached");
    EXPECT_FALSE(detached->is_visible_in_tree());
}

TEST(DrawOrder, VisibilityChangesNotifyTheSubtree) {
    RenderFixture f;
    Box* parent = box(f.root(), "Parent");
    Box* child = box(parent, "Child");
    Box* hidden_child = box(parent, "HiddenChild");
    // Hidden before the signals are connected, so that this change of its own is not counted.
    hidden_child->hide();
    int parent_signals = 0;
    int child_signals = 0;
    int hidden_signals = 0;
    parent->visibility_changed.connect(nullptr, [&] { ++parent_signals; });
    child->visibility_changed.connect(nullptr, [&] { ++child_signals; });
    hidden_child->visibility_changed.connect(nullptr, [&] { ++hidden_signals; });
    parent->hide();
    parent->show();
    // One signal for the hide and one for the show. The child gets both as well, since what is
    // reported is the visibility in the tree, not the own flag.
    EXPECT_EQ(parent_signals, 2);
    EXPECT_EQ(child_signals, 2);
    EXPECT_EQ(hidden_signals, 0);  // it stayed hidden throughout
}

TEST(DrawOrder, TextureFilterAndRepeatInheritDownTheItemTree) {
    using F = TextureFilter;
    using R = TextureRepeat;
    // The last two fields are what the child's batch must end up with, after Inherit has been
    // resolved up the chain; with nothing set anywhere that is Nearest and Disabled.
    struct Case {
        F parent_filter;
        F child_filter;
        R parent_repeat;
        R child_repeat;
        bool through_plain_node;
        F filter;
        R repeat;
    };
    const Case cases[] = {
        {F::Inherit, F::Inherit, R::Inherit, R::Inherit, false, F::Nearest, R::Disabled},
        {F::Linear, F::Inherit, R::Enabled, R::Inherit, false, F::Linear, R::Enabled},
        {F::Linear, F::Nearest, R::Enabled, R::Disabled, false, F::Nearest, R::Disabled},
        {F::Nearest, F::Linear, R::Disabled, R::Enabled, false, F::Linear, R::Enabled},
        {F::Linear, F::Inherit, R::Enabled, R::Inherit, true, F::Nearest, R::Disabled},
    };
    for (const Case& c : cases) {
        // The cases have no names, so the trace shows the row's index, taken from its distance to
        // the start of the array.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        RenderFixture f;
        auto* parent = f.root()->add_child<Node2D>("Parent");  // draws nothing itself
        parent->set_texture_filter(c.parent_filter);
        parent->set_texture_repeat(c.parent_repeat);
        // A plain node between the two breaks the chain, so the last case gets the defaults
        // although the parent sets both values.
        Node* holder = c.through_plain_node ? parent->add_child<Node>("Plain") : parent;
        Box* child = box(holder, "Child");
        child->texture = solid_texture(2, 2);
        child->set_texture_filter(c.child_filter);
        child->set_texture_repeat(c.child_repeat);
        f.frame();
        // Just one batch, and it is the child's, so index 0 below is the item under test.
        ASSERT_EQ(f.list().batches.size(), 1U);
        EXPECT_EQ(f.list().batches[0].filter, c.filter);
        EXPECT_EQ(f.list().batches[0].repeat, c.repeat);
    }
}

TEST(DrawOrder, MaterialsAndBlendResolvePerItem) {
    RenderFixture f;
    const auto shader = Shader::create("Shaders/border_upgrade", "uniform float strength = 0.5;\nvoid main() {}");
    const auto material = ShaderMaterial::create(shader);
    Box* panel = box(f.root(), "Panel");
    panel->set_material(material);
    Box* inherits = box(panel, "Inherits");
    inherits->set_use_parent_material(true);
    box(panel, "Own");  // a child keeps its own (none) without use_parent_material
    Box* glow = box(f.root(), "Glow");
    glow->set_blend_mode(BlendMode::Add);
    f.frame();
    // Panel and Inherits share a material and follow each other, so they merge into one batch of
    // two quads, four triangles. Own and Glow each differ in material or blend and need their own.
    ASSERT_EQ(f.backend.last_frame_dump().size(), 3U);
    EXPECT_EQ(f.backend.last_frame_dump()[0],
              "0: tex 0 nearest off mix Shaders/border_upgrade tris 4 items Panel,Inherits");
    EXPECT_EQ(f.backend.last_frame_dump()[1], "1: tex 0 nearest off mix default tris 2 items Own");
    EXPECT_EQ(f.backend.last_frame_dump()[2], "2: tex 0 nearest off add default tris 2 items Glow");
    // A material used by two items is listed once per frame, with the uniform's default from the
    // shader source until a parameter is set.
    ASSERT_EQ(f.list().materials.size(), 1U);
    ASSERT_EQ(f.list().materials[0].uniforms.size(), 1U);
    EXPECT_EQ(f.list().materials[0].uniforms[0].name, "strength");
    EXPECT_EQ(f.list().materials[0].uniforms[0].value[0], 0.5F);

    // The material's blend mode makes its items additive too; a parameter change shows in the next frame.
    material->set_blend_mode(BlendMode::Add);
    // Set on the shared material without touching the nodes: no redraw is requested, yet the next
    // frame must carry both changes.
    material->set_shader_parameter("strength", 0.9);
    f.frame();
    EXPECT_EQ(f.backend.last_frame_dump()[0],
              "0: tex 0 nearest off add Shaders/border_upgrade tris 4 items Panel,Inherits");
    EXPECT_FLOAT_EQ(f.list().materials[0].uniforms[0].value[0], 0.9F);
}

}  // namespace
}  // namespace engine
