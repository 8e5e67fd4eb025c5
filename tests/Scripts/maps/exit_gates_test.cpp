// The stage exits: the gate scenes' rectangles and art passes, and the props node hosting them (which exit a
// record gets, the barrier and its cutting, the single opening, the exit points and the arrival tests).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Scripts/maps/castle/castle_gate_scene.h"
#include "Scripts/maps/castle/stage_map_props.h"
#include "Scripts/maps/castle/throne_gate_scene.h"
#include "engine/core/log.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"
#include "engine/render/resource_loaders.h"
#include "engine/scene/scene_tree.h"
#include "map_fixtures.h"

namespace {

using engine::Rect2;
using engine::Vector2;
using maps::CastleGateScene;
using maps::StageMapProps;
using maps::ThroneGateScene;

// Stands in a gate base for "no gate", which the exit tests check separately for one and for both
// components.
constexpr float INF = std::numeric_limits<float>::infinity();
// Given in the gate node's own pixels. With the node at (-1600, -1280) and scaled 2.5, it lands at
// world (0, -240), since 640 × 2.5 − 1600 = 0 and 416 × 2.5 − 1280 = -240.
constexpr Vector2 WORKED_GATE{640, 416};

void expect_near(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01F) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01F) << what;
}

void expect_rect(const Rect2& actual, const Rect2& expected, const char* what) {
    expect_near(actual.position, expected.position, what);
    expect_near(actual.size, expected.size, what);
}

// Order counts: rectangles are compared index by index. The size assertion returns from this
// helper only, so a mismatch fails the test without reading past the shorter list, and the caller
// carries on.
void expect_rects(const std::vector<Rect2>& actual, const std::vector<Rect2>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) expect_rect(actual[i], expected[i], "collision rectangle");
}

// Canvas pixel of an island pixel.
Vector2 canvas(Vector2 island) { return island + Vector2(384, 512); }

// A castle-grounds record with the gate of the worked example and two shore rows, one across the corridor.
maps::StageMapRecord grounds_record(Vector2 gate_base = WORKED_GATE) {
    maps::StageMapRecord record;
    // The gate base is in island pixels, the unit the gate node takes directly, while the blocker
    // centres below are in canvas pixels. Canvas (1024, 1024) is world zero, so the island's
    // origin (384, 512) lands at (384 − 1024) × 2.5 = -1600 and (512 − 1024) × 2.5 = -1280.
    record.gate_base = gate_base;
    // A blocker holds its centre in canvas pixels but its size in world units: island (500, 400)
    // becomes world (-350, -280), and the 2000 x 25 row spans x -1350 to 650, right across the
    // corridor. The second one lies clear of it.
    record.blockers = {{"water", canvas({500, 400}), {2000, 25}}, {"water", canvas({100, 100}), {50, 50}}};
    return record;
}

class ExitTest : public testing::Test {
protected:
    ExitTest() { engine::register_render_loaders(); }
    // The record, player and origin are set before the node enters the tree, because no setup call
    // follows: the node builds its exit from these fields by the end of the physics step below.
    // The returned pointer is borrowed from the tree.
    StageMapProps* add_props(maps::StageMapRecord record, Vector2 origin = {}) {
        auto props = std::make_unique<StageMapProps>();
        props->zone = 0;
        props->player = hero_;
        props->origin = origin;
        props->generated_layout = std::move(record);
        StageMapProps* raw = tree_.get_root()->add_child(std::move(props));
        tree_.iterate(engine::SceneTree::kPhysicsStep);
        return raw;
    }
    // Places the gate with the same transform the props node gives its exit, so local pixels and
    // world points can be compared with the worked numbers in either kind of test.
    template <typename Gate>
    Gate* add_gate(Vector2 gate_base, bool unlocked = false) {
        auto gate = std::make_unique<Gate>();
        gate->set_position({-1600, -1280});
        gate->set_scale({2.5F, 2.5F});
        Gate* raw = tree_.get_root()->add_child(std::move(gate));
        // Must precede setup, which decides from this flag whether to build the causeway and
        // palace.
        if constexpr (std::is_same_v<Gate, ThroneGateScene>) raw->gate_only = true;
        raw->setup(gate_base, unlocked);
        return raw;
    }
    // All three flags are written before setup for the same reason: they choose which parts get
    // built and how the gate art is cut.
    ThroneGateScene* add_throne(Vector2 gate_base, bool gate_only, bool passage = true, bool crop_curtains = false) {
        auto gate = std::make_unique<ThroneGateScene>();
        gate->set_position({-1600, -1280});
        gate->set_scale({2.5F, 2.5F});
        gate->gate_only = gate_only;
        gate->passage = passage;
        gate->crop_curtains = crop_curtains;
        ThroneGateScene* raw = tree_.get_root()->add_child(std::move(gate));
        raw->setup(gate_base);
        return raw;
    }
    // Reads the barrier back as top-left rectangles so that it can be compared with plain numbers.
    // Each body's position is its centre, hence the shift by half the shape's size.
    static std::vector<Rect2> gate_body_rects(const StageMapProps& props) {
        std::vector<Rect2> rects;
        for (const auto& weak : props.gate_bodies()) {
            const engine::StaticBody2D* body = weak.get();
            // Freeing is deferred, so right after an unlock the replaced bodies still exist.
            // Skipping the queued ones lets a test read the new barrier before the tree has run
            // again.
            if (body == nullptr || body->is_queued_for_deletion()) continue;
            // Relies on the collision shape being the body's second child; a change in the order
            // in which the props node adds children breaks this lookup.
            const auto* shape = dynamic_cast<const engine::CollisionShape2D*>(body->get_child(1));
            const Vector2 size = shape->get_shape().get_rect().size;
            rects.emplace_back(body->get_position() - size / 2.0F, size);
        }
        return rects;
    }

    // Members are built in this order and destroyed in reverse, so the resource directory and the
    // log capture outlive the tree and the nodes in it.
    maps_testing::ScopedResourceDir res_{MK_RES_DIR};
    engine::LogCapture log_;
    engine::SceneTree tree_;
    // Owned by the tree. It has to be declared after the tree, whose root is used here, and it is
    // the node whose position the arrival tests move.
    engine::Node2D* hero_ = tree_.get_root()->add_child(std::make_unique<engine::Node2D>("Hero"));
};

// Everything follows from the gate base (640, 416): the corridor reaches 34 px to each side and
// 252 px up, and the door starts 4 px below its top. The door's centre (640, 193) maps to world y
// 193 × 2.5 − 1280 = -797.5.
TEST_F(ExitTest, CastleGateWorkedExample) {
    CastleGateScene* gate = add_gate<CastleGateScene>(WORKED_GATE);
    EXPECT_FLOAT_EQ(gate->bridge_top(), 164.0F);
    expect_rect(gate->corridor(), {606, 164, 68, 252}, "corridor");
    expect_rect(gate->door_rect(), {606, 168, 68, 50}, "door");
    expect_near(gate->world_point(gate->door_rect().get_center()), {0, -797.5F}, "marker target");
    expect_near(gate->bridge_entrance_world_position(), {0, -377.5F}, "bridge entrance");
    expect_rects(gate->collision_rects(), {{552, 376, 176, 44}});
    // The rectangles change at once, even for an animated opening. The 176 px foot splits around
    // the corridor into two 54 px pieces, two 10 px walls run from the bridge top at 164 down to
    // the foot at 376, and an 18 px cap starting 14 px above the top closes the far end.
    gate->set_open(true, true);
    expect_rects(gate->collision_rects(), {{552, 376, 54, 44},
                                           {674, 376, 54, 44},
                                           {596, 164, 10, 212},
                                           {674, 164, 10, 212},
                                           {606, 150, 68, 18}});
}

TEST_F(ExitTest, TheThreeFlagsWaveOutOfStep) {
    const CastleGateScene* gate = add_gate<CastleGateScene>(WORKED_GATE);
    ASSERT_EQ(gate->flags().size(), 3U);
    // Start frame and effective rate per flag. The rates sit 10 % below, at and 10 % above 7
    // frames per second, so the flags drift apart as well as starting apart.
    const struct {
        int frame;
        double fps;
    } expected[] = {{0, 6.3}, {2, 7.0}, {4, 7.7}};
    for (size_t i = 0; i < 3; ++i) {
        const engine::AnimatedSprite2D* flag = gate->flags()[i].get();
        EXPECT_EQ(flag->get_frame(), expected[i].frame) << i;
        EXPECT_TRUE(flag->is_playing());
        // Multiplies the animation's speed by the sprite's own scale, so only the resulting rate
        // is fixed, not how it is divided between the two.
        EXPECT_NEAR(flag->get_sprite_frames()->get_animation_speed("wave") * flag->get_speed_scale(), expected[i].fps,
                    1e-9)
            << i;
    }
}

TEST_F(ExitTest, AWholePixelGateBaseTopsTheBridge252Above) {
    // The last base lies just 1 px below the point where the bridge top would reach zero: 253 −
    // 252 = 1.
    for (const Vector2 g : {Vector2(100, 300), Vector2(640, 416), Vector2(333, 1000), Vector2(50, 253)}) {
        EXPECT_FLOAT_EQ(CastleGateScene::bridge_top_for(g), g.y - 252.0F) << g.y;
    }
}

// The arrival area includes its left and top edges and excludes its right and bottom ones. For the
// castle gate at (640, 416) it covers x 606 up to but not including 674, and y 340 up to but not
// including 382; the throne gate has the same rows but only 20 px to each side.
TEST_F(ExitTest, ArrivalRectangleEdgesOfBothGates) {
    struct Case {
        Vector2 local;
        bool arrived;
    };
    const Vector2 g = WORKED_GATE;
    const struct {
        bool throne;
        float half;
        std::vector<Case> cases;
    } gates[] = {
        {false, 34, {{{g.x - 34, g.y - 76}, true}, {{g.x + 33.9F, g.y - 34.1F}, true}, {{g.x + 34, g.y - 50}, false},
                     {{g.x, g.y - 34}, false}, {{g.x - 34.1F, g.y - 50}, false}, {{g.x, g.y - 76.1F}, false}}},
        {true, 20, {{{g.x - 20, g.y - 76}, true}, {{g.x + 19.9F, g.y - 34.1F}, true}, {{g.x + 20, g.y - 50}, false},
                    {{g.x, g.y - 34}, false}, {{g.x - 20.1F, g.y - 50}, false}}},
    };
    for (const auto& each : gates) {
        maps::ArchedGate* gate = each.throne ? static_cast<maps::ArchedGate*>(add_gate<ThroneGateScene>(g))
                                             : static_cast<maps::ArchedGate*>(add_gate<CastleGateScene>(g));
        // This point lies well inside the area of either gate, so only the closed state can make
        // the answer false.
        EXPECT_FALSE(gate->player_at_bridge_entrance(gate->world_point(g - Vector2(0, 50)))) << "closed";
        gate->set_open(true);
        for (const Case& c : each.cases) {
            EXPECT_EQ(gate->player_at_bridge_entrance(gate->world_point(c.local)), c.arrived)
                << (each.throne ? "throne " : "castle ") << c.local.x << ", " << c.local.y;
        }
    }
}

// The throne gate uses the castle gate's scheme with other measures: 20 px to each side of the
// base and, without a causeway, only 60 px upwards, so a base at y 200 puts the top at 140.
TEST_F(ExitTest, ThroneGateWorkedExampleInGateOnlyMode) {
    ThroneGateScene* gate = add_gate<ThroneGateScene>({512, 200});
    EXPECT_FLOAT_EQ(gate->bridge_top(), 140.0F);
    expect_rect(gate->corridor(), {492, 140, 40, 60}, "corridor");
    expect_rect(gate->door_rect(), {492, 144, 40, 40}, "door");
    expect_rects(gate->collision_rects(), {{411.9F, 160, 200.2F, 44}});
    gate->set_open(true, true);
    // The foot is 200.2 px wide, 100.1 to each side, so each piece left beside the corridor is
    // 100.1 − 20 = 80.1 px. The side walls are just 20 px long, from the top at 140 to the foot at
    // 160.
    expect_rects(gate->collision_rects(), {{411.9F, 160, 80.1F, 44},
                                           {532, 160, 80.1F, 44},
                                           {482, 140, 10, 20},
                                           {532, 140, 10, 20},
                                           {492, 126, 40, 18}});
    ASSERT_EQ(gate->glows().size(), 4U);
}

TEST_F(ExitTest, TheCausewayJoinsItsPiecesNorthFromTheGate) {
    using Piece = ThroneGateScene::Piece;
    // Supplies the art sizes by hand, so the layout is tested without loading a picture.
    const auto art = [](Piece piece) {
        switch (piece) {
            case Piece::South: return engine::Vector2i(244, 292);
            case Piece::Middle: return engine::Vector2i(196, 340);
            case Piece::North: break;
        }
        return engine::Vector2i(250, 310);
    };
    // Each later top lies 3 px over the previous joint and lands on a half pixel, which rounds away from zero.
    const struct {
        // Each x is the base minus half the piece's width at 0.35 scale, rounded. The north piece
        // is 250 × 0.35 = 87.5 wide, so 512 − 43.75 = 468.25 gives 468, while a base of 512.5
        // gives 468.75 and thus 469. The second row shows the rounding below zero: 20.5 becomes
        // 21, but 320 px higher -299.5 becomes -300.
        Vector2 gate_base;
        Vector2 north, middle, south;
    } cases[] = {
        {{512, 400}, {468, 21}, {478, 116}, {469, 228}},
        {{100, 80}, {56, -300}, {66, -205}, {57, -92}},
        {{512.5F, 400}, {469, 21}, {478, 116}, {470, 228}},
    };
    for (const auto& c : cases) {
        const auto layout = ThroneGateScene::causeway_layout(c.gate_base, art);
        ASSERT_EQ(layout.size(), 3U);
        EXPECT_EQ(layout[0].piece, Piece::North) << "the farthest piece is drawn first";
        EXPECT_EQ(layout[1].piece, Piece::Middle);
        EXPECT_EQ(layout[2].piece, Piece::South);
        expect_near(layout[0].position, c.north, "north");
        expect_near(layout[1].position, c.middle, "middle");
        expect_near(layout[2].position, c.south, "south");
    }
}

TEST_F(ExitTest, TheCausewayAndPalaceRunTheCorridorToTheNorthPiece) {
    const Vector2 g{512, 400};
    ThroneGateScene* gate = add_throne(g, false);
    ASSERT_EQ(gate->causeway().size(), 3U);
    // The front entry is the north piece, the farthest one, and its top sets the corridor's far
    // end.
    const float t = gate->causeway().front()->get_position().y;
    EXPECT_FLOAT_EQ(gate->bridge_top(), t);
    EXPECT_FLOAT_EQ(t, 21.0F) << "the baked pieces are 244 x 292, 196 x 340 and 250 x 310";
    expect_rect(gate->corridor(), {g.x - 20, t, 40, g.y - t}, "corridor");
    expect_rect(gate->door_rect(), {g.x - 20, t + 4, 40, 40}, "door");
    // The palace's stair foot (row 556 at half scale) stands on the north piece's landing (row 92 at 0.35).
    ASSERT_NE(gate->palace_sprite(), nullptr);
    // The landing is at 21 + 92 × 0.35 = 53.2 and the stair foot 556 × 0.5 = 278 below the
    // palace's top, so the top is at -224.8, rounded to -225.
    expect_near(gate->palace_sprite()->get_position(), {358, -225}, "palace");
    // The final 4 belong to the gate itself and are the ones that remain in gate-only mode; the
    // other 20 come with the causeway and palace.
    EXPECT_EQ(gate->glows().size(), 6U + 6U + 2U + 6U + 4U);
    EXPECT_EQ(gate->find_child("Passage", false), nullptr) << "the dark passage needs gate-only mode";
    const auto closed = gate->palace_sprite()->get_texture();
    gate->set_open(true, true);
    EXPECT_NE(gate->palace_sprite()->get_texture(), closed);
    EXPECT_TRUE(gate->sparkle()->is_visible());
    const std::vector<Rect2> open = gate->collision_rects();
    ASSERT_EQ(open.size(), 5U);
    // Runs from the causeway's top at 21 to the foot's top at 400 − 40 = 360, so a longer causeway
    // lengthens the walls while the foot stays put.
    expect_rect(open[2], {g.x - 30, t, 10, g.y - 40 - t}, "left wall along the causeway");
    expect_rect(open[4], {g.x - 20, t - 14, 40, 18}, "far end");
    gate->set_open(false);
    EXPECT_EQ(gate->palace_sprite()->get_texture(), closed);
}

TEST_F(ExitTest, ACausewayWithoutItsArtIsNamedAndStillLaidOut) {
    maps_testing::TempResources res;
    // Both gate pictures are copied because the test also opens the gate, which swaps one for the
    // other. The palace and bridge pictures are left out on purpose.
    res.copy_baked("new map tileset/royal_gate/gate_closed.png");
    res.copy_baked("new map tileset/royal_gate/gate_open.png");
    // Replaces the fixture's resource directory for this test only. It is declared after the
    // temporary directory, so the redirect ends before that directory goes.
    const maps_testing::ScopedResourceDir use(res.path());
    ThroneGateScene* gate = add_throne({512, 400}, false);
    EXPECT_TRUE(log_.contains(engine::LogLevel::Error, "royal_gate/palace_closed.png"));
    EXPECT_TRUE(log_.contains(engine::LogLevel::Error, "royal_gate/bridge_north.png"));
    // Pieces of no size still join 3 px over each joint: 330, then 217.5 and 122.65 rounded.
    ASSERT_EQ(gate->causeway().size(), 3U);
    EXPECT_FLOAT_EQ(gate->bridge_top(), 123.0F);
    expect_rect(gate->corridor(), {492, 123, 40, 277}, "corridor");
    // Opening has to tolerate the palace having no texture and still switch the gate's state and
    // its own picture.
    gate->set_open(true, true);
    EXPECT_TRUE(gate->opened());
    EXPECT_EQ(gate->palace_sprite()->get_texture(), nullptr);
    EXPECT_NE(gate->gate_sprite()->get_texture(), nullptr);
}

TEST_F(ExitTest, GateOnlyModeHasNoCausewayAndDarkensTheArchOnlyWhenAsked) {
    const Vector2 g{512, 200};
    const ThroneGateScene* dark = add_throne(g, true, true);
    EXPECT_TRUE(dark->causeway().empty());
    EXPECT_EQ(dark->palace_sprite(), nullptr);
    EXPECT_EQ(dark->glows().size(), 4U);
    const auto* passage = dynamic_cast<const engine::ColorRect*>(dark->find_child("Passage", false));
    ASSERT_NE(passage, nullptr);
    EXPECT_EQ(passage->get_size(), Vector2(43, 49));
    // Siblings are drawn in child order, so being the first child is what keeps the dark rectangle
    // behind the gate art.
    EXPECT_EQ(dark->get_child(0), passage) << "the passage shows through the arch, behind the gate";
    EXPECT_EQ(add_throne(g, true, false)->find_child("Passage", false), nullptr);
}

TEST_F(ExitTest, TheCurtainsAreCutOnlyInGateOnlyModeOrWhenAsked) {
    // The curtains survive in just one of the four combinations, with both flags off; either flag
    // alone cuts them.
    const struct {
        bool gate_only, crop_curtains, curtains_kept;
    } cases[] = {{false, false, true}, {false, true, false}, {true, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        ThroneGateScene* gate = add_throne({512, 400}, c.gate_only, false, c.crop_curtains);
        // Closed and open use different pictures, so the cut has to hold for both of them.
        for (const bool open : {false, true}) {
            gate->set_open(open);
            const std::shared_ptr<engine::Image> art = gate->gate_sprite()->get_texture()->get_image();
            ASSERT_NE(art, nullptr);
            // Row 200 crosses both baked curtains and both towers.
            EXPECT_EQ(art->get_pixel(71, 200).a > 0.0F, c.curtains_kept) << c.gate_only << c.crop_curtains << open;
            EXPECT_EQ(art->get_pixel(501, 200).a > 0.0F, c.curtains_kept) << c.gate_only << c.crop_curtains << open;
            // Columns 72 and 500 are the outermost ones kept. Testing them beside 71 and 501
            // catches a cut that is off by a single column either way.
            EXPECT_GT(art->get_pixel(72, 200).a, 0.0F);
            EXPECT_GT(art->get_pixel(500, 200).a, 0.0F);
        }
    }
}

// Passing unlocked to setup opens the gate as it is built, with nothing left to animate: the smog
// is already at zero instead of fading.
TEST_F(ExitTest, OpeningWithoutAnimationShowsNoSparkleAndNoSmog) {
    CastleGateScene* castle = add_gate<CastleGateScene>(WORKED_GATE, true);
    EXPECT_TRUE(castle->opened());
    EXPECT_EQ(castle->smog_strength(), 0.0F);
    EXPECT_FALSE(castle->sparkle()->is_visible());
    ThroneGateScene* throne = add_gate<ThroneGateScene>({512, 200}, true);
    EXPECT_TRUE(throne->opened());
    EXPECT_FALSE(throne->sparkle()->is_visible());
    // Closing and reopening the same gate with animation does show the sparkle, so it hangs on the
    // animation argument and not on the gate's history.
    throne->set_open(false);
    throne->set_open(true, true);
    EXPECT_TRUE(throne->sparkle()->is_visible());
}

// The strength moves by 0.6 per second and is held between 0 and 1. One second takes 1 to 0.4, and
// the next stops at 0 instead of -0.2. After closing, half a second gives 0.3, and two more
// seconds stop at 1 instead of 1.5.
TEST_F(ExitTest, TheSmogThinsAndReturnsAtSixTenthsASecond) {
    CastleGateScene* gate = add_gate<CastleGateScene>(WORKED_GATE);
    EXPECT_EQ(gate->smog_strength(), 1.0F);
    gate->set_open(true, true);
    EXPECT_TRUE(gate->sparkle()->is_visible());
    EXPECT_EQ(gate->smog_strength(), 1.0F) << "an animated opening fades the smog";
    tree_.iterate(1.0);
    EXPECT_NEAR(gate->smog_strength(), 0.4F, 1e-4F);
    tree_.iterate(1.0);
    EXPECT_EQ(gate->smog_strength(), 0.0F);
    gate->set_open(false);
    tree_.iterate(0.5);
    EXPECT_NEAR(gate->smog_strength(), 0.3F, 1e-4F);
    tree_.iterate(2.0);
    EXPECT_EQ(gate->smog_strength(), 1.0F);
}

TEST_F(ExitTest, TheApronDissolveClearsTheMiddleOfTheLastRowsOnly) {
    const engine::Rect2i r = CastleGateScene::GATE_RECT;
    auto image = engine::Image::create(r.size.x, r.size.y, engine::Image::Format::RGBA8);
    image->fill({1, 1, 1, 1});
    // The second argument is the factor from picture pixels to the width at which the gate is
    // shown.
    CastleGateScene::blend_apron(*image, CastleGateScene::GATE_WIDTH / static_cast<float>(r.size.x));
    const int h = r.size.y;
    // The dissolve is confined to the last 149 rows and starts from nothing: the first row of the
    // band is still fully opaque, like the row above it.
    const int first_band_row = h - 149;
    for (int x = 0; x < r.size.x; ++x) {
        EXPECT_EQ(image->get_pixel(x, first_band_row).a, 1.0F) << x;
        EXPECT_EQ(image->get_pixel(x, first_band_row - 1).a, 1.0F) << x;
    }
    // The outermost columns, and two at or just beyond the edges of the middle span, which runs
    // from 0.30 to 0.68 of the width. These must stay opaque all the way down.
    for (const int x : {0, 366, 833, 1224}) {
        for (int y = first_band_row; y < h; ++y) ASSERT_EQ(image->get_pixel(x, y).a, 1.0F) << x << ", " << y;
    }
    for (int x = 0; x < r.size.x; ++x) {
        const float u = static_cast<float>(x) / static_cast<float>(r.size.x);
        // The clearing ramps in over 0.04 of the width from each edge of the span, so it is
        // complete from 0.34 to 0.64. Only there must the bottom row be fully transparent; the
        // columns on the ramps are left unchecked.
        if (std::min(u - 0.3F, 0.68F - u) / 0.04F >= 1.0F) {
            EXPECT_EQ(image->get_pixel(x, h - 1).a, 0.0F) << x;
        }
    }
}

TEST_F(ExitTest, ThroneCropKeepsColumns72To500) {
    auto image = engine::Image::create(572, 4, engine::Image::Format::RGBA8);
    image->fill({1, 0, 0, 1});
    ThroneGateScene::crop_to_towers(*image);
    // Both limits are inclusive, so 429 columns remain. Each is tested with its neighbour outside,
    // and the picture's first and last columns show that the cut reaches the borders.
    const struct {
        int x;
        float alpha;
    } cases[] = {{0, 0}, {71, 0}, {72, 1}, {300, 1}, {500, 1}, {501, 0}, {571, 0}};
    for (const auto& c : cases) {
        for (int y = 0; y < 4; ++y) EXPECT_EQ(image->get_pixel(c.x, y).a, c.alpha) << c.x;
    }
}

TEST_F(ExitTest, GlowsFlickerBetweenHalfAndFullOutOfStep) {
    // A step of 13 ms samples the flicker closely over three seconds, so a brief dip below half or
    // peak above full is unlikely to slip between samples.
    for (double t = 0.0; t < 3.0; t += 0.013) {
        for (size_t i = 0; i < 4; ++i) {
            const float f = ThroneGateScene::flicker(t, i);
            ASSERT_GE(f, 0.5F);
            ASSERT_LE(f, 1.0F);
            const float scale = 0.94F + 0.06F * f;
            ASSERT_GE(scale, 0.97F);
        }
    }
    // The glow's index shifts its phase, so two glows already differ at time zero.
    EXPECT_NE(ThroneGateScene::flicker(0.0, 0), ThroneGateScene::flicker(0.0, 1));
}

TEST_F(ExitTest, BarrierRowsAreCutAroundTheOpenCorridor) {
    const Rect2 corridor{466, 100, 68, 300};
    // Spans x 466 to 534; the rows below are given by their left and right ends against these two
    // numbers.
    const struct {
        float left, right;
        bool open;
        std::vector<std::pair<float, float>> pieces;
    } cases[] = {
        {100, 900, false, {{100, 900}}},
        {100, 900, true, {{100, 466}, {534, 900}}},
        {480, 520, true, {}},
        {100, 467, true, {{100, 466}}},
        {465, 535, true, {}},
        {464.5F, 536, true, {{464.5F, 466}, {534, 536}}},
    };
    // An open corridor removes its own span from a row and leaves what sticks out on either side.
    // Slivers are dropped: the row 465 to 535 would leave 1 px at each end and yields nothing,
    // while 464.5 to 536 keeps its pieces of 1.5 and 2 px. A closed corridor leaves the row whole.
    for (const auto& c : cases) {
        const std::vector<Rect2> pieces =
            StageMapProps::barrier_pieces({c.left, 200, c.right - c.left, 10}, corridor, c.open);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.left << "-" << c.right;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_FLOAT_EQ(pieces[i].position.x, c.pieces[i].first);
            EXPECT_FLOAT_EQ(pieces[i].end().x, c.pieces[i].second);
            EXPECT_FLOAT_EQ(pieces[i].position.y, 200);
            EXPECT_FLOAT_EQ(pieces[i].size.y, 10);
        }
    }
}

// Only the shore row that crosses the corridor counts among the gate bodies; the small one off to
// the side never appears in these lists. Unlocking replaces the whole row with its cut pieces and
// the closed foot with the open gate's five rectangles.
TEST_F(ExitTest, TheCastleGateBarrierOpensOnceAndIsRecutAroundTheCorridor) {
    StageMapProps* props = add_props(grounds_record());
    ASSERT_NE(props->exit_structure(), nullptr);
    EXPECT_EQ(props->exit_structure()->get_name(), "CastleGate");
    expect_near(props->exit_structure()->get_position(), {-1600, -1280}, "gate node");
    EXPECT_TRUE(props->has_castle());
    EXPECT_FALSE(props->castle_open());
    // The shore row across the corridor (island x 100 to 900) stands whole, with the gate foot.
    expect_rects(gate_body_rects(*props), {{-1350, -292.5F, 2000, 25}, {-220, -340, 440, 110}});
    props->unlock_castle();
    EXPECT_TRUE(props->castle_open());
    EXPECT_TRUE(props->exit_open());
    const std::vector<Rect2> opened = gate_body_rects(*props);
    ASSERT_EQ(opened.size(), 7U) << "two row pieces and five gate rectangles";
    // The row cut at the corridor (island 606 to 674): world x = −1600 + island × 2.5.
    expect_rect(opened[0], {-1350, -292.5F, 1265, 25}, "left piece");
    expect_rect(opened[1], {85, -292.5F, 565, 25}, "right piece");
    // Lets the tree free the replaced bodies first, so the entry count taken next is settled and a
    // second unlock can be compared with it.
    tree_.iterate(engine::SceneTree::kPhysicsStep);
    const size_t entries = props->entries().size();
    props->unlock_castle();
    EXPECT_EQ(gate_body_rects(*props).size(), 7U);
    EXPECT_EQ(props->entries().size(), entries) << "a second unlock adds no bodies";
}

TEST_F(ExitTest, CastleGateExitPoints) {
    StageMapProps* props = add_props(grounds_record());
    expect_near(props->door_world_position(), {0, -797.5F}, "door");
    // The walk target lies 150 world px north of the door's centre, so the hero walks through the
    // door rather than stopping in it.
    expect_near(props->door_entry_world_position(), {0, -947.5F}, "walk target");
    // Local y 360 lies between the arrival area's limits of 340 and 382, so the hero is already in
    // place and only the unlock changes the answer.
    hero_->set_global_position(props->exit_structure()->world_point({640, 360}));
    EXPECT_FALSE(props->player_at_bridge_entrance()) << "closed";
    props->unlock_castle();
    EXPECT_TRUE(props->player_at_bridge_entrance());
}

TEST_F(ExitTest, ARecordWithoutAFiniteGateBaseHasNoExit) {
    // One infinite component is enough to mean no gate. With (640, INF) the door point's x is
    // still infinite, so the node answers with a wholly infinite point and not one worked out from
    // the base.
    for (const Vector2 base : {Vector2(INF, INF), Vector2(640, INF)}) {
        StageMapProps* props = add_props(grounds_record(base));
        EXPECT_FALSE(props->has_castle());
        EXPECT_EQ(props->exit_structure(), nullptr);
        props->unlock_castle();
        EXPECT_FALSE(props->castle_open());
        EXPECT_FALSE(props->player_at_bridge_entrance());
        EXPECT_TRUE(std::isinf(props->door_world_position().x));
        EXPECT_TRUE(std::isinf(props->door_entry_world_position().y));
        // Drops earlier messages, so the error found next can only come from the reveal.
        log_.clear();
        props->reveal_throne_floor();
        EXPECT_TRUE(log_.contains(engine::LogLevel::Error, "Cannot reveal throne floor before the room opens."));
        // Removes this node before the next case adds its own; the empty iteration carries out the
        // deferred free.
        props->queue_free();
        tree_.iterate(0.0);
    }
}

maps::StageMapRecord throne_record() {
    maps::StageMapRecord record;
    record.kind = maps::StageMapKind::Castle;
    record.gate_base = Vector2(512, 200);
    // The two pictures differ in height, 100 closed against 80 open, so the tests can tell which
    // one a position was worked out from.
    record.trapdoor.closed.texture = "new map tileset/throne_room/trapdoor_closed.png";
    record.trapdoor.closed.size = Vector2(100, 100);
    record.trapdoor.open.texture = "new map tileset/throne_room/trapdoor_open.png";
    record.trapdoor.open.size = Vector2(100, 80);
    record.trapdoor_foot = Vector2(1024, 700);
    record.gate_block = maps::MapBlocker{"castle_gate", {1024, 800}, {240, 80}};
    return record;
}

// Two separate steps in a fixed order: unlocking frees the gate block, and only then may the floor
// be revealed. Revealing too early logs an error and leaves the trapdoor as it was.
TEST_F(ExitTest, TheThroneHallOpensItsGateThenTheTrapdoor) {
    StageMapProps* props = add_props(throne_record());
    ASSERT_NE(props->throne_gate(), nullptr);
    EXPECT_TRUE(props->throne_gate()->gate_only);
    EXPECT_FALSE(props->throne_gate()->passage);
    EXPECT_EQ(props->exit_structure(), nullptr) << "the throne gate has no corridor role";
    engine::Sprite2D* trapdoor = props->trapdoor();
    ASSERT_NE(trapdoor, nullptr);
    EXPECT_EQ(trapdoor->get_z_index(), -18);
    // Foot at world (0, −810); the closed picture (100 tall) is centred 50 above it.
    expect_near(trapdoor->get_position(), {0, -860}, "closed trapdoor");
    // The trapdoor point stands 0.3 × the open height (80) above the foot.
    expect_near(props->door_world_position(), {0, -834}, "door");
    expect_near(props->door_entry_world_position(), {0, -834}, "walk target");
    log_.clear();
    props->reveal_throne_floor();
    EXPECT_TRUE(log_.contains(engine::LogLevel::Error, "Cannot reveal throne floor"));
    EXPECT_EQ(trapdoor->get_z_index(), -18);
    ASSERT_EQ(gate_body_rects(*props).size(), 1U);
    props->unlock_castle();
    EXPECT_TRUE(props->castle_open());
    EXPECT_TRUE(gate_body_rects(*props).empty()) << "the gate block is freed";
    EXPECT_EQ(trapdoor->get_z_index(), -18) << "the trapdoor waits for the cinematic";
    props->reveal_throne_floor();
    EXPECT_EQ(trapdoor->get_z_index(), -16);
    // The foot stays at -810 and the open picture is 80 tall, so its centre moves down from -860
    // to -850.
    expect_near(trapdoor->get_position(), {0, -850}, "open trapdoor");
}

// The tunnel is reached by distance from its mouth and not by a rectangle: exactly 64 px counts,
// 64.5 does not, and a closed tunnel is never reached. Mouth and entry are separate record points,
// converted as (660 − 1024) × 2.5 = -910 and (640 − 1024) × 2.5 = -960.
TEST_F(ExitTest, TheSewerTunnelIsReachedWithin64Pixels) {
    maps::StageMapRecord record = throne_record();
    record.kind = maps::StageMapKind::Sewer;
    record.tunnel = record.trapdoor;
    record.tunnel_foot = Vector2(1024, 700);
    record.tunnel_mouth = Vector2(1024, 660);
    record.tunnel_entry = Vector2(1024, 640);
    StageMapProps* props = add_props(record);
    EXPECT_TRUE(props->sewer_tunnel());
    EXPECT_TRUE(props->has_castle());
    const Vector2 mouth = props->door_world_position();
    expect_near(mouth, {0, -910}, "mouth");
    expect_near(props->door_entry_world_position(), {0, -960}, "entry");
    hero_->set_global_position(mouth + Vector2(64, 0));
    EXPECT_FALSE(props->player_at_bridge_entrance()) << "closed";
    props->unlock_castle();
    EXPECT_TRUE(props->castle_open());
    EXPECT_TRUE(props->player_at_bridge_entrance());
    hero_->set_global_position(mouth + Vector2(64.5F, 0));
    EXPECT_FALSE(props->player_at_bridge_entrance());
    // The record still carries the throne hall's gate block. Unlike the throne hall, the sewer
    // keeps that body after the unlock.
    EXPECT_EQ(gate_body_rects(*props).size(), 1U) << "the tunnel leaves the barrier alone";
}

}  // namespace
