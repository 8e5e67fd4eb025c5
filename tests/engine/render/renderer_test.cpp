// Batching, redraws, texture and program lifetimes on the backend, clipping and offscreen drawing.

#include "engine/renderer/renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas/camera_2d.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/render/shader_material.h"
#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::Box;
using testing::Canvas;
using testing::RenderFixture;
using testing::solid_texture;

// A canvas item with a fixed rect of its own, as controls will have.
class Panel : public Box {
public:
    using Box::Box;
    Rect2 get_clip_rect() const override { return rect; }
};

// Draws the steps as siblings in one frame, so new_batch is relative to the step before, not to a
// base state. A box starts from defaults and sets only what its step names: "linear filter"
// therefore also drops the material, and "repeat" also returns to the default filter. Inserting or
// moving a step can change what its neighbour should expect.
TEST(Batching, MergesCompatibleDrawsAndSplitsOnEveryStateChange) {
    const auto texture_a = solid_texture(4, 4);
    const auto texture_b = solid_texture(4, 4);
    const auto material = ShaderMaterial::create(Shader::create("Shaders/enemy_burn", "void main() {}"));
    struct Step {
        const char* what;
        std::function<void(Box&)> setup;
        bool new_batch;
    };
    const Step steps[] = {
        {"same texture", [&](Box& b) { b.texture = texture_a; }, false},
        {"same again", [&](Box& b) { b.texture = texture_a; }, false},
        {"another texture", [&](Box& b) { b.texture = texture_b; }, true},
        {"back to the first: no reordering", [&](Box& b) { b.texture = texture_a; }, true},
        {"additive",
         [&](Box& b) {
             b.texture = texture_a;
             b.set_blend_mode(BlendMode::Add);
         },
         true},
        {"mix again", [&](Box& b) { b.texture = texture_a; }, true},
        {"a material",
         [&](Box& b) {
             b.texture = texture_a;
             b.set_material(material);
         },
         true},
        {"the same material",
         [&](Box& b) {
             b.texture = texture_a;
             b.set_material(material);
         },
         false},
        {"linear filter",
         [&](Box& b) {
             b.texture = texture_a;
             b.set_texture_filter(TextureFilter::Linear);
         },
         true},
        {"repeat",
         [&](Box& b) {
             b.texture = texture_a;
             b.set_texture_repeat(TextureRepeat::Enabled);
         },
         true},
        {"untextured", [&](Box&) {}, true},
        {"untextured again", [&](Box&) {}, false},
    };
    RenderFixture f;
    for (const Step& step : steps) {
        Box* b = f.root()->add_child<Box>(step.what);
        step.setup(*b);
    }
    f.frame();
    size_t expected = 0;
    // The first item opens a batch although its step says false, which is what the expected == 0
    // part adds. With this table the sum is 9: one for the first step and one for each of the
    // eight marked true.
    for (const Step& step : steps) expected += step.new_batch || expected == 0 ? 1 : 0;
    ASSERT_EQ(f.list().batches.size(), expected);
    EXPECT_EQ(f.backend.last_batch_count(), expected);
    // Every item is in exactly one batch, in draw order; every batch holds whole rects.
    EXPECT_EQ(f.list().items.size(), std::size(steps));
    for (const Batch& batch : f.list().batches) EXPECT_EQ(batch.index_count % 6, 0U);
}

// Worked in canvas units, then doubled to window pixels: Panel covers (10, 20) to (110, 70),
// giving (20, 40, 200, 100). Inner would cover (60, 45) to (160, 145), is cut by Panel to (60, 45)
// to (110, 70), and gives (120, 90, 100, 50). A panel's own rect is drawn under its own clip,
// while Outside, a sibling, has none.
TEST(Batching, ClipChildrenScissorsTheSubtreeInTargetPixels) {
    RenderFixture f;
    f.renderer.set_window_size({780, 1688});  // twice the reference: scissors in window pixels
    auto* panel = f.root()->add_child<Panel>("Panel");
    panel->set_position({10, 20});
    panel->rect = {0, 0, 100, 50};
    panel->set_clip_children(true);
    auto* inner = panel->add_child<Panel>("Inner");
    inner->rect = {50, 25, 100, 100};  // reaches beyond the panel
    inner->set_clip_children(true);
    // Deep keeps its default rect at Inner's origin, canvas (10, 20) to (20, 30), which is wholly
    // outside Inner's scissor. It is still sent, hence "tris 4" below: the scissor cuts it when
    // drawn, the draw list does not leave it out.
    inner->add_child<Box>("Deep");
    f.root()->add_child<Box>("Outside");
    f.frame();
    const std::vector<std::string>& dump = f.backend.last_frame_dump();
    ASSERT_EQ(dump.size(), 3U);
    EXPECT_EQ(dump[0], "0: tex 0 nearest off mix default clip (20, 40, 200, 100) tris 2 items Panel");
    EXPECT_EQ(dump[1], "1: tex 0 nearest off mix default clip (120, 90, 100, 50) tris 4 items Inner,Deep");
    EXPECT_EQ(dump[2], "2: tex 0 nearest off mix default tris 2 items Outside");
}

// A text-like texture: glyph pixels plus a declared white block.
std::shared_ptr<ImageTexture> glyph_page() {
    auto image = Image::create(16, 16, Image::Format::RGBA8);
    // The block is 3 x 3 and the declared texel is its middle, so a linear sample anywhere within
    // that texel blends white with white.
    image->fill_rect({0, 0, 3, 3}, Color(1, 1, 1, 1));
    auto page = ImageTexture::create_from_image(*image);
    EXPECT_TRUE(page->set_white_texel({1, 1}));
    return page;
}

TEST(Batching, BoxesShareBatchesWithATextureThatHasAWhiteTexel) {
    struct Case {
        const char* what;
        bool white_texel;
        size_t batches;
    };
    // A button: a box, then its label from the page; a thousand of them.
    const Case cases[] = {
        {"the page has a white texel: the first box alone, then one batch", true, 2},
        {"no white texel: a batch per box and per label", false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderFixture f;
        const auto page = c.white_texel ? glyph_page() : solid_texture(16, 16, Color(1, 1, 1, 0));
        for (int i = 0; i < 1000; ++i) {
            Box* button = f.root()->add_child<Box>("Button", Color(0.2F, 0.3F, 0.4F, 1));
            // Thirty columns 12 px apart end at x 348 plus the box's 10, and the last row starts
            // at y 396, so the thousand buttons all lie on the 390 x 844 canvas and culling cannot
            // lower the batch count.
            button->set_position({static_cast<float>(i % 30) * 12, static_cast<float>(i / 30) * 12});
            button->on_draw = [&page](Box& self) {
                // Boxes and labels alternate in the draw order. The first box has no page before
                // it and stays on texture 0; later boxes follow a page draw and can join its batch
                // through the white texel, which gives 2 batches in place of 2000.
                self.draw_texture_rect_region(page, Rect2(2, 2, 4, 6), Rect2(5, 5, 4, 6));
            };
        }
        f.frame();
        EXPECT_EQ(f.list().batches.size(), c.batches);
    }
    // The boxes drawn from the page sample its white texel, in their own colour.
    RenderFixture f;
    const auto page = glyph_page();
    Box* label = f.root()->add_child<Box>("Label");
    label->texture = page;
    Box* box = f.root()->add_child<Box>("Box", Color(0.2F, 0.3F, 0.4F, 1));
    f.frame();
    ASSERT_EQ(f.list().batches.size(), 1U);
    const Vertex& corner = f.list().vertices[4];
    EXPECT_EQ(corner.uv, Vector2(1.5F / 16, 1.5F / 16));
    EXPECT_EQ(corner.color, box->color);
    // A material's program may read UV: its untextured shapes keep their own batch and UVs.
    box->set_material(ShaderMaterial::create(Shader::create("Shaders/plain", "void main() {}")));
    f.frame();
    EXPECT_EQ(f.list().batches.size(), 2U);
}

// Compares the bounds of the UVs that reach the batch. The cell spans texels 4 to 8 by 0 to 4;
// pulled in by half a texel it is 4.5 to 7.5 by 0.5 to 3.5, which is inset, while exact is the
// cell's own edge. Without the inset, a magnified linear sample near the edge would blend in
// texels of the left-hand cell.
TEST(Batching, LinearRegionDrawsKeepHalfATexelInsideTheirOwnTexels) {
    // An 8 × 4 sheet of two 4 × 4 cells; every case draws the right-hand cell (or part of it), magnified.
    const auto sheet = solid_texture(8, 4);
    const Rect2 right_cell(4, 0, 4, 4);
    using F = TextureFilter;
    struct Case {
        const char* what;
        F filter;
        std::function<CanvasItem*(Node&)> make;
        Rect2 uvs;  // the bounds of the UVs that reach the batch
    };
    const auto sprite = [&](Node& root, const std::function<void(Sprite2D&)>& setup) {
        auto* s = root.add_child<Sprite2D>("Drawn");
        s->set_texture(sheet);
        s->set_scale({2.5F, 2.5F});
        setup(*s);
        return s;
    };
    const auto region = [&](Node& root) {
        return sprite(root, [&](Sprite2D& s) {
            s.set_region_enabled(true);
            s.set_region_rect(right_cell);
        });
    };
    // The paint function is stored and runs later, in the draw step of f.frame(). What it captures
    // by reference must therefore belong to the test body; an atlas made inside a case's make is
    // captured by value.
    const auto drawn = [](Node& root, std::function<void(Canvas&)> paint) {
        auto* c = root.add_child<Canvas>("Drawn");
        c->paint = std::move(paint);
        return c;
    };
    const auto rect_region = [&](Node& root) {
        return drawn(root, [&](Canvas& c) { c.draw_texture_rect_region(sheet, Rect2(0, 0, 12, 12), right_cell); });
    };
    const Rect2 inset(4.5F / 8, 0.5F / 4, 3.0F / 8, 3.0F / 4);
    const Rect2 exact(0.5F, 0, 0.5F, 1);
    const Case cases[] = {
        {"a sprite's region", F::Linear, region, inset},
        {"a sprite's region, flipped", F::Linear,
         [&](Node& root) {
             Sprite2D* s = region(root);
             s->set_flip_h(true);
             return s;
         },
         inset},
        {"a sprite's frame", F::Linear,
         [&](Node& root) {
             return sprite(root, [](Sprite2D& s) {
                 s.set_hframes(2);
                 s.set_frame(1);
             });
         },
         inset},
        {"draw_texture_rect_region", F::Linear, rect_region, inset},
        {"an atlas region", F::Linear,
         [&](Node& root) {
             return sprite(root, [&](Sprite2D& s) { s.set_texture(AtlasTexture::create(sheet, right_cell)); });
         },
         inset},
        {"part of an atlas region: inside that part", F::Linear,
         [&](Node& root) {
             // The source rect is relative to the atlas region: x 2 to 4 there is x 6 to 8 on the
             // sheet. The inset follows that smaller part, 6.5 to 7.5, and not the whole cell,
             // which would begin at 4.5.
             return drawn(root, [atlas = AtlasTexture::create(sheet, right_cell)](Canvas& c) {
                 c.draw_texture_rect_region(atlas, Rect2(0, 0, 6, 12), Rect2(2, 0, 2, 4));
             });
         },
         Rect2(6.5F / 8, 0.5F / 4, 1.0F / 8, 3.0F / 4)},
        {"a polygon from an atlas region", F::Linear,
         [&](Node& root) {
             return drawn(root, [atlas = AtlasTexture::create(sheet, right_cell)](Canvas& c) {
                 const Vector2 corners[] = {{0, 0}, {12, 0}, {12, 12}, {0, 12}};
                 const Vector2 uvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                 c.draw_colored_polygon(corners, Color(1, 1, 1, 1), uvs, atlas);
             });
         },
         inset},
        {"the whole texture: nothing to keep out", F::Linear,
         [&](Node& root) { return sprite(root, [](Sprite2D&) {}); }, Rect2(0, 0, 1, 1)},
        {"a sprite's region, nearest", F::Nearest, region, exact},
        {"draw_texture_rect_region, nearest", F::Nearest, rect_region, exact},
        {"draw_texture_rect_region, repeating", F::Linear,
         [&](Node& root) {
             CanvasItem* c = rect_region(root);
             c->set_texture_repeat(TextureRepeat::Enabled);
             return c;
         },
         exact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderFixture f;
        c.make(*f.root())->set_texture_filter(c.filter);
        f.frame();
        const std::vector<Vertex> vertices = f.vertices_of("Drawn");
        ASSERT_FALSE(vertices.empty());
        // The bounds grow from the first vertex's UV; starting from an empty rect at (0, 0) would
        // stretch them to the sheet's corner in every case.
        Rect2 uvs(vertices[0].uv, {});
        for (const Vertex& v : vertices) uvs = uvs.expand(v.uv);
        EXPECT_EQ(uvs, c.uvs) << "from (" << uvs.position.x * 8 << ", " << uvs.position.y * 4 << ") to ("
                              << uvs.end().x * 8 << ", " << uvs.end().y * 4 << ") texels";
    }
}

// Item values travel in the vertices as item_params, so boxes with different phases can stay in
// one batch. Slots fill in declaration order: phase takes the first, drift the next two, and the
// fourth stays 0. An item without a value of its own gets the material's, as with drift (7, 8),
// and failing that the shader's default, 0.25 for phase.
TEST(Batching, ItemsOfOneMaterialWithTheirOwnItemValuesShareABatch) {
    RenderFixture f;
    const auto shader = Shader::create("Shaders/enemy_burn",
                                       "item uniform float phase = 0.25;\nitem uniform vec2 drift;\n"
                                       "uniform float elapsed;\nvoid main() {}");
    ASSERT_TRUE(shader->get_parse_errors().empty());
    const auto material = ShaderMaterial::create(shader);
    material->set_shader_parameter("drift", Vector2(7, 8));
    struct Case {
        const char* name;
        Variant phase;
        std::array<float, 4> params;
    };
    const Case cases[] = {
        {"Default", {}, {0.25F, 7, 8, 0}},
        {"Own", 0.75, {0.75F, 7, 8, 0}},
        {"Int", 1, {1.0F, 7, 8, 0}},
    };
    for (const Case& c : cases) {
        Box* enemy = f.root()->add_child<Box>(c.name);
        enemy->set_material(material);
        if (!c.phase.is_nil()) enemy->set_item_shader_parameter("phase", c.phase);
    }
    {
        LogCapture log;
        // elapsed is a plain uniform and belongs to the material, so the item refuses it with an
        // error. The checks below still expect one batch and the default params, so the refused
        // call must leave the item unchanged.
        dynamic_cast<Box*>(f.root()->get_child(0))->set_item_shader_parameter("elapsed", 1.0);
        EXPECT_TRUE(log.contains(LogLevel::Error, "has no item uniform 'elapsed'"));
    }
    f.frame();
    ASSERT_EQ(f.list().batches.size(), 1U);
    ASSERT_EQ(f.list().materials.size(), 1U);
    ASSERT_EQ(f.list().materials[0].uniforms.size(), 1U);  // only `elapsed` is the material's
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(f.list().vertices[i * 4].item_params, cases[i].params) << cases[i].name;
    }
}

// Culling has to test the transformed bounds, not the origin. ScaledIn starts at x -50 but is 80
// wide and reaches 30; RotatedIn starts at 395, past the right edge, but half a turn lays it back
// over 385 to 395; Touching covers -9 to 1.
TEST(Batching, ItemsOutsideTheTargetAreNotSent) {
    struct Case {
        const char* name;
        Vector2 position;
        float rotation;
        Vector2 scale;
        bool sent;
    };
    // Boxes of 10 × 10 on the 390 × 844 canvas.
    const Case cases[] = {
        {"Inside", {100, 100}, 0, {1, 1}, true},
        {"Left", {-20, 100}, 0, {1, 1}, false},
        {"Touching", {-9, 100}, 0, {1, 1}, true},
        {"Below", {100, 900}, 0, {1, 1}, false},
        {"Right", {400, 10}, 0, {1, 1}, false},
        {"ScaledIn", {-50, 100}, 0, {8, 1}, true},
        {"RotatedIn", {395, 100}, 3.1416F, {1, 1}, true},
    };
    RenderFixture f;
    for (const Case& c : cases) {
        Box* b = f.root()->add_child<Box>(c.name);
        b->set_position(c.position);
        b->set_rotation(c.rotation);
        b->set_scale(c.scale);
    }
    f.frame();
    std::string expected;
    for (const Case& c : cases) {
        if (c.sent) expected += (expected.empty() ? "" : " ") + std::string(c.name);
    }
    EXPECT_EQ(f.order(), expected);
    EXPECT_EQ(f.list().vertices.size(), 4 * 4U);
}

// One pair worked through: InRight covers local y -106.5 to -96.5, which the turned parent makes
// world x 96.5 to 106.5, and 2 * 96.5 + 195 = 388 is 2 inside the right edge at 390. OutRight
// begins at world x 100, target 395, which is 5 past the edge. The local numbers hold only for
// zoom 2 and this canvas size.
TEST(Batching, AZoomedCameraAndATurnedParentCullOnlyWhatMissesTheTargetByTheMargin) {
    struct Case {
        const char* name;
        Vector2 local;  // of a 10 × 10 box under a parent turned a quarter, seen at zoom 2 on the 390 × 844 canvas
        bool sent;
    };
    // The parent maps local (x, y) to world (−y, x); the camera at the origin maps world p to 2p + (195, 422).
    // "In" boxes reach 2 target pixels over an edge, "Out" boxes stop 5 short of it (past the 4 px margin).
    const Case cases[] = {
        {"InRight", {0, -106.5F}, true},  {"OutRight", {0, -110}, false},
        {"InLeft", {0, 96.5F}, true},     {"OutLeft", {0, 100}, false},
        {"InBottom", {210, 0}, true},     {"OutBottom", {213.5F, 0}, false},
        {"InTop", {-220, 0}, true},       {"OutTop", {-223.5F, 0}, false},
    };
    RenderFixture f;
    f.root()->add_child<Camera2D>("Camera")->set_zoom({2, 2});
    auto* turned = f.root()->add_child<Node2D>("Turned");
    turned->set_rotation(static_cast<float>(PI / 2));
    for (const Case& c : cases) turned->add_child<Box>(c.name)->set_position(c.local);
    std::string expected;
    for (const Case& c : cases) {
        if (c.sent) expected += (expected.empty() ? "" : " ") + std::string(c.name);
    }
    // The second frame walks with the box kept around the parent's subtree.
    for (int frame = 0; frame < 2; ++frame) {
        f.frame();
        EXPECT_EQ(f.order(), expected) << "frame " << frame;
    }
}

// Starts with the child at canvas x 1000, out of view, and applies one change that must show in
// the very next frame. A change that failed to drop the kept box would leave the item culled by
// stale bounds and the drawn names empty. Group draws nothing itself, so its name does not appear.
TEST(Batching, ABoxKeptAroundAnOffscreenSubtreeGivesWayToEveryChangeThatBringsItIn) {
    struct Case {
        const char* name;
        std::function<void(Node2D& group, Box& child)> change;
        const char* drawn;
    };
    // The group stands 1000 px right of the 390 px wide canvas; its child at its origin.
    const Case cases[] = {
        {"the group moves in", [](Node2D& group, Box&) { group.set_position({100, 100}); }, "Child"},
        {"the child moves in", [](Node2D&, Box& child) { child.set_position({-900, 0}); }, "Child"},
        {"the child turns in", [](Node2D&, Box& child) {
             // Turned half a circle about its origin at x 1000, the 1000 px wide rect covers
             // canvas x 0 to 1000. The rect is a plain field, so the new width reaches the
             // recording only through queue_redraw.
             child.rect = {0, 0, 1000, 10};
             child.queue_redraw();
             child.set_rotation(static_cast<float>(PI));
         }, "Child"},
        {"the child draws into view", [](Node2D&, Box& child) {
             child.rect = {-950, 0, 100, 10};
             child.queue_redraw();
         }, "Child"},
        {"the child is scaled in", [](Node2D&, Box& child) { child.set_scale({-95, 1}); }, "Child"},
        {"an item is added in view", [](Node2D& group, Box&) {
             group.add_child<Box>("Added")->set_position({-900, 0});
         }, "Added"},
        {"a grandchild is added in view", [](Node2D&, Box& child) {
             child.add_child<Box>("Grandchild")->set_position({-900, 0});
         }, "Grandchild"},
        {"a top-level item comes in below a plain node", [](Node2D& group, Box&) {
             // The plain Node ends the chain of 2D transforms, so TopLevel's (100, 100) is a
             // canvas position and Group's 1000 is not added. The walk still has to reach it
             // through the offscreen group.
             group.add_child<Node>("Plain")->add_child<Box>("TopLevel")->set_position({100, 100});
         }, "TopLevel"},
        {"the child leaves for a parent in view", [](Node2D& group, Box& child) {
             auto* near = group.get_parent()->add_child<Node2D>("Near");
             near->set_position({100, 100});
             // Passing false keeps the local position, (0, 0) under Near, which puts the child at
             // (100, 100); keeping its place on the canvas would leave it at x 1000.
             child.reparent(near, false);
         }, "Child"},
        {"the child stops interpolating", [](Node2D&, Box& child) {
             child.set_physics_interpolated(false);
             child.set_position({-900, 0});
         }, "Child"},
    };
    for (const Case& c : cases) {
        RenderFixture f;
        auto* group = f.root()->add_child<Node2D>("Group");
        group->set_position({1000, 100});
        Box* child = group->add_child<Box>("Child");
        f.frame();
        // The second frame makes the change below meet a box kept from earlier, not a subtree seen
        // for the first time.
        f.frame();
        EXPECT_EQ(f.order(), "") << c.name;
        c.change(*group, *child);
        f.frame();
        EXPECT_EQ(f.order(), c.drawn) << c.name;
    }
}

// Moved once, in the next fixed step, so that it is drawn between where it was and where it is until the step after.
class Glider : public Box {
public:
    using Box::Box;
    std::optional<Vector2> target;

protected:
    void _physics_process(double /*delta*/) override {
        // Moving within a fixed step makes the frames until the next step draw in between. The
        // target is cleared at once, so the step after moves nothing and the glider comes to rest.
        if (target) set_position(*target);
        target.reset();
    }
};

// Bounds taken from where the glider has already arrived, x 600, would cull it while it is still
// drawn at 225 and 350 on the 390 px wide canvas. So the group may not rely on a kept box until
// the glider has stopped.
TEST(Batching, ASubtreeKeepsNoBoxWhileAChildIsDrawnBetweenSteps) {
    RenderFixture f;
    auto* group = f.root()->add_child<Node2D>("Group");
    group->set_position({1000, 100});
    auto* glider = group->add_child<Glider>("Glider");
    glider->set_position({-900, 0});  // at x 100, in view
    f.frame();
    f.frame();
    ASSERT_EQ(f.order(), "Glider");
    // To x 600, out of view, in the next step; drawn at 100, 225 and 350 on the way, all in view.
    glider->target = Vector2{-400, 0};
    const double fractions[] = {1.0, 0.25, 0.25};
    for (const double fraction : fractions) {
        // The full step moves the glider but draws it at the start of its way, 100. The two
        // quarters then give 100 + 0.25 * 500 = 225 and 350; the half step after the loop
        // completes the next step and draws it at rest.
        f.frame(SceneTree::kPhysicsStep * fraction);
        EXPECT_EQ(f.order(), "Glider") << fraction;
    }
    f.frame(SceneTree::kPhysicsStep * 0.5);
    EXPECT_EQ(f.order(), "");
}

// A frame replays the recording and runs the draw step only if a redraw is pending. Adding the
// item makes the first one pending, and two requests before a frame count as one.
TEST(Renderer, DrawStepsRunOnlyAfterQueueRedraw) {
    RenderFixture f;
    Box* b = f.root()->add_child<Box>("B");
    EXPECT_EQ(b->draws, 0);
    f.frame();
    EXPECT_EQ(b->draws, 1);
    for (int i = 0; i < 3; ++i) f.frame();
    EXPECT_EQ(b->draws, 1);
    EXPECT_EQ(f.order(), "B");  // the recorded drawing is drawn every frame

    b->queue_redraw();
    b->queue_redraw();
    f.frame();
    EXPECT_EQ(b->draws, 2);

    // A redraw asked for inside the draw step comes in the next frame.
    b->on_draw = [](Box& self) { self.queue_redraw(); };
    b->queue_redraw();
    f.frame();
    f.frame();
    EXPECT_EQ(b->draws, 4);
    b->on_draw = nullptr;
    f.frame();
    f.frame();
    // The last draw step with on_draw had left one request pending, so the first of these frames
    // raises the count to 5 and the second adds nothing.
    EXPECT_EQ(b->draws, 5);

    // Outside the draw step, drawing is refused and the recording stays as it was.
    LogCapture log;
    b->draw_rect(Rect2(0, 0, 99, 99), Color(1, 0, 0));
    EXPECT_TRUE(log.contains(LogLevel::Error, "CanvasItem 'B': draw_rect outside its draw step"));
    EXPECT_EQ(b->get_draw_commands().vertices().size(), 4U);
}

TEST(Renderer, FramesCountAsDrawnAndTheStageLeavesWithTheRenderer) {
    SceneTree tree;
    NullBackend backend;
    int drawn = 0;
    tree.frame_drawn.connect(nullptr, [&] { ++drawn; });
    {
        // The renderer lives only inside this block. Afterwards the tree still iterates and emits
        // frame_drawn, hence 3, but nothing reaches the backend, whose count stays at 2.
        Renderer renderer(tree, backend);
        tree.iterate(0.016);
        tree.iterate(0.016);
        EXPECT_EQ(renderer.get_frames_drawn(), 2);
        EXPECT_EQ(backend.frames_drawn(), 2);
    }
    tree.iterate(0.016);
    EXPECT_EQ(drawn, 3);
    EXPECT_EQ(backend.frames_drawn(), 2);
}

TEST(Renderer, UploadsTexturesLazilyAndFreesThemWithTheirTexture) {
    RenderFixture f;
    Box* b = f.root()->add_child<Box>("B");
    auto texture = solid_texture(4, 2);
    b->texture = texture;
    const std::string id = std::to_string(texture->get_id());
    EXPECT_TRUE(f.backend.resource_log().empty());  // nothing until a frame uses it
    f.frame();
    f.frame();
    EXPECT_EQ(f.backend.resource_log(), std::vector<std::string>{"create " + id + " 4x2"});

    auto changed = Image::create(4, 2, Image::Format::RGBA8);
    // No redraw is requested: the recording still uses the texture, and the frame notices that its
    // pixels are new. The same size gives an update in place; the 8 x 8 image after it does not
    // match, so the copy is freed and created again under the same id.
    texture->update(*changed);
    f.frame();
    texture->set_image(*Image::create(8, 8, Image::Format::RGBA8));
    f.frame();
    EXPECT_EQ(f.backend.resource_log(),
              (std::vector<std::string>{"create " + id + " 4x2", "update " + id, "free " + id,
                                        "create " + id + " 8x8"}));

    // Once nothing holds the texture (the item drew something else), its backend copy goes.
    f.backend.clear_resource_log();
    b->texture = nullptr;
    texture.reset();
    // Three holders have to let go: the box's field, the local pointer and the recorded draw
    // commands, which this redraw replaces.
    b->queue_redraw();
    f.frame();
    EXPECT_EQ(f.backend.resource_log(), std::vector<std::string>{"free " + id});
    EXPECT_TRUE(f.backend.live_textures().empty());
}

// A large picture nothing reads back is held once: by the backend after its upload, by the texture before it. A
// mask goes up as data.
TEST(Renderer, AnUploadOnlyTextureLetsGoOfItsPixelsOnceUploaded) {
    RenderFixture f;
    Box* b = f.root()->add_child<Box>("B");
    std::shared_ptr<const Image> picture = Image::create(4, 2, Image::Format::RGBA8);
    const std::weak_ptr<const Image> held = picture;
    // The picture is moved in, so the test keeps no strong pointer and held expires as soon as the
    // texture lets go.
    auto texture = ImageTexture::create_upload_only(std::move(picture), Texels::Data);
    ASSERT_TRUE(texture);
    b->texture = texture;
    ASSERT_TRUE(texture->get_image());
    f.frame();
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(texture->get_image(), nullptr);
    EXPECT_EQ(texture->get_size(), Vector2i(4, 2));
    const std::string id = std::to_string(texture->get_id());

    // New pixels are held until they too are uploaded; a redraw of the same version uploads nothing.
    ASSERT_TRUE(texture->update(*Image::create(4, 2, Image::Format::RGBA8)));
    ASSERT_TRUE(texture->get_image());
    b->queue_redraw();
    f.frame();
    EXPECT_EQ(texture->get_image(), nullptr);
    b->queue_redraw();
    f.frame();
    EXPECT_EQ(f.backend.resource_log(), (std::vector<std::string>{"create " + id + " 4x2 data", "update " + id + " data"}));

    // A texture made the usual way keeps its pixels for whoever reads them back.
    auto kept = solid_texture(4, 2);
    b->texture = kept;
    b->queue_redraw();
    f.frame();
    EXPECT_TRUE(kept->get_image());
}

// Pixels their maker can give again: asked for by each renderer that draws them and by readers, held by nobody
// after the upload, drawn afresh after a remake, and kept like any texture's once updated.
TEST(Renderer, AMadeTextureIsMadeForEachUploadAndKeepsNothing) {
    const std::shared_ptr<Image> source = Image::create(4, 2, Image::Format::RGBA8);
    int made = 0;
    std::weak_ptr<const Image> last;
    // Counts its calls and hands out a fresh copy, remembering it only weakly, so last.expired()
    // tells that neither the texture nor a renderer kept the pixels. Creating the texture does not
    // call it; made is still 0 afterwards.
    const auto texture = ImageTexture::create_made({4, 2}, [&]() -> std::shared_ptr<const Image> {
        ++made;
        std::shared_ptr<const Image> copy = source->duplicate();
        last = copy;
        return copy;
    });
    ASSERT_TRUE(texture);
    EXPECT_EQ(made, 0);
    const std::string id = std::to_string(texture->get_id());

    RenderFixture first;
    RenderFixture second;
    for (RenderFixture* f : {&first, &second}) {
        f->root()->add_child<Box>("B")->texture = texture;
        f->frame();
        EXPECT_EQ(f->backend.resource_log(), std::vector<std::string>{"create " + id + " 4x2"});
        EXPECT_TRUE(last.expired());
    }
    EXPECT_EQ(made, 2);
    source->set_pixel(1, 1, Color(1, 0, 0, 1));
    // Reading back runs the maker too, the third call, and shows the pixel just changed in source,
    // so no older copy is reused.
    EXPECT_EQ(texture->get_image()->get_pixel(1, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(made, 3);

    texture->remake();
    first.backend.clear_resource_log();
    first.root()->get_node<Box>("B")->queue_redraw();
    first.frame();
    EXPECT_EQ(first.backend.resource_log(), std::vector<std::string>{"update " + id});
    EXPECT_TRUE(last.expired());

    // From here the texture has pixels of its own and the frame uploads them without another call:
    // made stays at 4, which is two first uploads, one read and one remake. The second fixture
    // runs no further frame, so it adds none.
    ASSERT_TRUE(texture->update(*source));
    first.root()->get_node<Box>("B")->queue_redraw();
    first.frame();
    EXPECT_TRUE(texture->get_pixels());
    EXPECT_EQ(made, 4);
}

// Refusal comes at two stages. A zero side, a side over the limit or a null maker fails at
// creation with an error each. What a maker returns is not known then, so creation succeeds and
// the failure shows at the upload: nothing reaches the backend's resource log. A null result is
// refused without that error.
TEST(Renderer, AMadeTextureRefusesWhatCannotBeItsPixels) {
    const LogCapture log;
    const auto maker = [] { return std::shared_ptr<const Image>(Image::create(4, 2, Image::Format::RGBA8)); };
    EXPECT_FALSE(ImageTexture::create_made({0, 2}, maker));
    EXPECT_FALSE(ImageTexture::create_made({4, Image::MAX_SIDE + 1}, maker));
    EXPECT_FALSE(ImageTexture::create_made({4, 2}, nullptr));
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 3U);

    // The 2 x 4 image has as many pixels as the 4 x 2 texture, so the sides must be compared and
    // not just the amount of data; the grey one has the right sides but the wrong format.
    struct Case {
        const char* name;
        ImageTexture::Maker make;
        bool logged;
    };
    const Case cases[] = {
        {"another size", [] { return std::shared_ptr<const Image>(Image::create(2, 4, Image::Format::RGBA8)); }, true},
        {"grey", [] { return std::shared_ptr<const Image>(Image::create(4, 2, Image::Format::L8)); }, true},
        {"none", [] { return std::shared_ptr<const Image>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogCapture made_log;
        RenderFixture f;
        const auto texture = ImageTexture::create_made({4, 2}, c.make);
        ASSERT_TRUE(texture);
        f.root()->add_child<Box>("B")->texture = texture;
        f.frame();
        EXPECT_TRUE(f.backend.resource_log().empty());
        EXPECT_EQ(texture->get_image(), nullptr);
        EXPECT_EQ(made_log.contains(LogLevel::Error, "are not the texture's RGBA8 4 x 2"), c.logged);
    }
}

TEST(Renderer, ABrokenProgramDrawsWithTheDefaultOneAndIsReportedOnce) {
    RenderFixture f;
    f.backend.refuse_shader("Shaders/broken");
    const auto material = ShaderMaterial::create(Shader::create("Shaders/broken", "void main() { oops }"));
    f.root()->add_child<Box>("A")->set_material(material);
    // The duplicate is a second material on the same program; with the second frame it shows that
    // the error is not repeated per material or per frame. Both boxes fall back to the default
    // program, material -1, and so merge into one batch.
    f.root()->add_child<Box>("B")->set_material(material->duplicate());
    LogCapture log;
    f.frame();
    f.frame();
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1U);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Shader 'Shaders/broken' does not compile"));
    ASSERT_EQ(f.list().batches.size(), 1U);
    EXPECT_EQ(f.list().batches[0].material, -1);
}

TEST(Renderer, MaterialTexturesAreUploadedAndBound) {
    RenderFixture f;
    const auto shader = Shader::create("Shaders/forest_preview_water",
                                       "uniform sampler2D water_mask;\nuniform bool cold_sea;\nvoid main() {}");
    const auto material = ShaderMaterial::create(shader);
    const auto mask = solid_texture(16, 16);
    const auto region = AtlasTexture::create(mask, Rect2(0, 0, 8, 8));
    material->set_shader_parameter("water_mask", region);  // a region binds its atlas
    material->set_shader_parameter("cold_sea", true);
    f.root()->add_child<Box>("Floor")->set_material(material);
    f.frame();
    ASSERT_EQ(f.list().materials.size(), 1U);
    // Uniforms keep declaration order: water_mask is 0 and cold_sea is 1. The bool arrives as 1.0F
    // in the first value slot, and the region is bound under the id of mask, the texture that has
    // a backend copy.
    const MaterialState& state = f.list().materials[0];
    EXPECT_EQ(state.shader, shader->get_id());
    ASSERT_EQ(state.uniforms.size(), 2U);
    EXPECT_EQ(state.uniforms[0].texture, mask->get_id());
    EXPECT_EQ(state.uniforms[1].value[0], 1.0F);
    EXPECT_TRUE(f.backend.live_textures().contains(mask->get_id()));
}

// Follows one corner through three spaces: local has the draw transform but not the item's scale,
// (5, 0); world adds the scale and the positions, 100 + 2 * 5 = 110 and 50; position doubles that
// for the window, (220, 100).
TEST(Renderer, VerticesCarryTargetLocalAndWorldPositions) {
    RenderFixture f;
    f.renderer.set_window_size({780, 1688});
    auto* parent = f.root()->add_child<Node2D>("Parent");
    parent->set_position({100, 0});
    Box* b = parent->add_child<Box>("B");
    b->set_position({0, 50});
    b->set_scale({2, 2});
    b->on_draw = [](Box& self) {
        self.draw_set_transform({5, 0});
        self.draw_rect(Rect2(0, 0, 1, 1), Color(1, 1, 1));
    };
    f.frame();
    const std::vector<Vertex> v = f.vertices_of("B");
    // vertices_of follows the indices, so a rect counts six here, not four. Entry 6 opens the
    // second rect, which on_draw adds after the box's own.
    ASSERT_EQ(v.size(), 12U);
    // The second rect's first corner: local (5, 0) after draw_set_transform, world (110, 50), window pixels twice
    // the canvas.
    EXPECT_EQ(v[6].local, Vector2(5, 0));
    EXPECT_EQ(v[6].world, Vector2(110, 50));
    EXPECT_EQ(v[6].position, Vector2(220, 100));
    EXPECT_EQ(f.list().target_size, Vector2i(780, 1688));
}

TEST(Renderer, RenderToTargetDrawsASubtreeOffscreen) {
    RenderFixture f;
    auto target = RenderTargetTexture::create({64, 32});
    auto* picture = f.root()->add_child<Box>("Picture");
    picture->hide();  // drawn offscreen only
    picture->set_position({4, 4});
    picture->add_child<Box>("Part");
    f.frame();
    EXPECT_EQ(f.order(), "");

    // Draws at once, outside tree.iterate, and replaces the last draw list, so order() and list()
    // now describe the target. The root's hidden flag does not count here, though it kept the
    // picture out of the window's frame.
    f.renderer.render_to_target(*picture, *target, Color(0, 0, 1, 1));
    EXPECT_EQ(f.order(), "Picture Part");
    EXPECT_EQ(f.list().target_size, Vector2i(64, 32));
    // The root's own position applies and a canvas unit is one target pixel, so its corner lands
    // on (4, 4). Pixel (0, 0), read below, lies outside it and shows the clear colour.
    EXPECT_EQ(f.list().vertices[0].position, Vector2(4, 4));
    EXPECT_EQ(f.backend.offscreen_frames_drawn(), 1);
    const auto pixels = f.renderer.capture(target.get());
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->size(), Vector2i(64, 32));
    EXPECT_EQ(pixels->get_pixel(0, 0), Color(0, 0, 1, 1));

    // Drawn in the next frame like any texture.
    auto* user = f.root()->add_child<Box>("User");
    user->texture = target;
    f.frame();
    ASSERT_EQ(f.list().batches.size(), 1U);
    EXPECT_EQ(f.list().batches[0].texture, target->get_id());
}

// Requests made during the window's draw steps run before the window's frame is sent, so the
// target is filled when User samples it. A second request for the same target replaces the first,
// giving one offscreen frame in the later colour, green. A root freed in between drops its request
// without an offscreen frame.
TEST(Renderer, QueuedOffscreenDrawsRunInTheFrameThatAsksBeforeItIsCollected) {
    struct Case {
        const char* what;
        bool second_request;  // the same target asked for again, in another colour
        bool free_root;       // the root freed before the frame
        int offscreen_frames;
        Color target_pixel;
    };
    const Case cases[] = {
        {"one request", false, false, 1, Color(0, 0, 1, 1)},
        {"the later request replaces the earlier", true, false, 1, Color(0, 1, 0, 1)},
        {"a freed root is left out", false, true, 0, Color(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderFixture f;
        auto target = RenderTargetTexture::create({16, 16});
        auto* picture = f.root()->add_child<Box>("Picture");
        picture->hide();
        const Weak<Box> kept(picture);
        auto* user = f.root()->add_child<Canvas>("User");
        user->paint = [&](Canvas& self) {
            Viewport& viewport = *Viewport::of(self);
            // In the freed case nothing is queued here, so the request made before the frame is
            // the only one and the count of 0 speaks for it alone.
            if (Box* root = kept.get(); root && !c.free_root) {
                viewport.queue_offscreen_draw(*root, target, Color(0, 0, 1, 1));
                if (c.second_request) viewport.queue_offscreen_draw(*root, target, Color(0, 1, 0, 1));
            }
            self.draw_texture_rect(target, Rect2(0, 0, 16, 16), false);
        };
        if (c.free_root) {
            // Asked for, then freed before the frame draws.
            Viewport::of(f.tree).queue_offscreen_draw(*picture, target, Color(1, 0, 0, 1));
            f.root()->remove_child(picture);
        }
        f.frame();
        EXPECT_EQ(f.backend.offscreen_frames_drawn(), c.offscreen_frames);
        // The root is hidden, so its one draw step can only come from the offscreen draw. In the
        // freed case kept is empty and there is nothing to count.
        if (const Box* root = kept.get()) {
            EXPECT_EQ(root->draws, 1) << "the hidden root's draw step runs for it";
        }
        // The window's frame, drawn after the target, samples it.
        EXPECT_EQ(f.list().target_size, f.renderer.get_window_size());
        ASSERT_EQ(f.list().batches.size(), 1U);
        EXPECT_EQ(f.list().batches[0].texture, target->get_id());
        const auto pixels = f.renderer.capture(target.get());
        // The freed case ends here: without an offscreen frame its target_pixel is not compared.
        if (c.offscreen_frames > 0) {
            ASSERT_TRUE(pixels);
            EXPECT_EQ(pixels->get_pixel(0, 0), c.target_pixel);
        }
    }
}

}  // namespace
}  // namespace engine
