// The outdoor exits (kinds, passage, barrier rectangles, the locked gate, arrival, the rockfall and the seal) and
// the exit markers (the area table, placement on and off screen and across the world wrap, the hero arrow).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Scripts/field/exit_markers.h"
#include "Scripts/maps/castle/stage_exit_gate.h"
#include "Scripts/maps/castle/stage_map_catalog.h"
#include "Scripts/maps/outdoor/outdoor_exit.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/null_backend.h"
#include "engine/render/texture.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"

namespace {

using engine::Rect2;
using engine::Vector2;
using maps::ExitArt;
using maps::MapPiece;
using maps::StageMapKind;
using maps::StageMapRecord;

// Subtracted from a canvas point to get the exit's local coordinates: the default shore (1000,
// 900) becomes (616, 388).
constexpr Vector2 ISLAND_ORIGIN{384, 512};

// Builds a piece from a grey image in memory, so tests using it need no art files. The layout size
// is separate from the 8 x 8 pixels of the image.
MapPiece picture(Vector2 size) {
    auto image = engine::Image::create(8, 8, engine::Image::Format::RGBA8);
    image->fill({0.5F, 0.5F, 0.5F, 1});
    MapPiece piece;
    piece.image = image;
    piece.size = size;
    return piece;
}

// The closed state comes first, then the open one, each with an image of its own.
ExitArt states(Vector2 size) { return {picture(size), picture(size)}; }

// Shore point S (canvas) and entry S − (0, 235), the parts of each kind.
StageMapRecord record(StageMapKind kind, Vector2 shore = {1000, 900}) {
    // Entry lies straight above the shore, at (1000, 665) by default. The parts of all three kinds
    // are filled in whatever the kind, so the kind field alone decides which exit is built.
    const Vector2 entry = shore - Vector2(0, 235);
    StageMapRecord r;
    r.kind = kind;
    r.causeway_start = shore;
    r.portal_entry = entry;
    r.portal = states({150, 200});
    r.portal_foot = entry + Vector2(0, 20);
    r.bridge_shore = shore;
    r.tunnel_entry = entry;
    r.tunnel = states({150, 150});
    r.tunnel_foot = entry + Vector2(0, 20);
    MapPiece rock = picture({60, 40});
    rock.pixel = shore;
    r.rockfall = {rock};
    r.dock_gate_foot = shore;
    r.ship_board = entry;
    r.dock_gate = states({80, 60});
    return r;
}

class OutdoorExitTest : public testing::Test {
protected:
    // Places the exit so that a canvas point lands at (point - 1024) * 2.5 in the world: local
    // (616, 388) becomes (-60, -310), the same as (1000 - 1024, 900 - 1024) * 2.5. The node joins
    // the tree before setup runs. The tree owns it, so the pointer holds for the whole test, and
    // exits added earlier stay beside later ones.
    OutdoorExit* add(const StageMapRecord& layout) {
        auto exit = std::make_unique<OutdoorExit>();
        exit->set_position((ISLAND_ORIGIN - Vector2(1024, 1024)) * 2.5F);
        exit->set_scale({2.5F, 2.5F});
        OutdoorExit* raw = tree_.get_root()->add_child(std::move(exit));
        raw->setup(layout);
        return raw;
    }
    // Declared before the tree, so messages are captured from before the first exit is set up
    // until the tree is gone.
    engine::LogCapture log_;
    engine::SceneTree tree_;
};

TEST_F(OutdoorExitTest, TheMapKindNamesTheExit) {
    const struct {
        StageMapKind map;
        OutdoorExit::Kind kind;
        float width;
    } cases[] = {{StageMapKind::Cavern, OutdoorExit::Kind::Tunnel, 52},
                 {StageMapKind::Snow, OutdoorExit::Kind::Portal, 50},
                 {StageMapKind::Desert, OutdoorExit::Kind::Dock, 40}};
    for (const auto& c : cases) {
        const OutdoorExit* exit = add(record(c.map));
        EXPECT_EQ(exit->kind(), c.kind);
        EXPECT_FLOAT_EQ(exit->corridor().size.x, c.width);
    }
}

// With the gate at local (616, 388), the entry is at y = 153. The passage therefore spans y 133 to
// 420 and x 591 to 641, and the 36 px door square is centred on the entry.
TEST_F(OutdoorExitTest, APortalPassageRunsFrom20BeyondTheDoorTo32InsideTheIsland) {
    const OutdoorExit* exit = add(record(StageMapKind::Snow));
    const Vector2 s = Vector2(1000, 900) - ISLAND_ORIGIN;
    const Rect2 passage = exit->corridor();
    EXPECT_FLOAT_EQ(passage.position.y, s.y - 255);
    EXPECT_FLOAT_EQ(passage.end().y, s.y + 32);
    EXPECT_FLOAT_EQ(passage.position.x, s.x - 25);
    EXPECT_FLOAT_EQ(passage.end().x, s.x + 25);
    EXPECT_EQ(exit->door_rect(), Rect2(s - Vector2(18, 253), {36, 36}));
}

// Whole lists are compared, so the order counts too: left wall, right wall, far end, and the gate
// bar last. The walls are 12 thick and lie outside the passage; the side toward the island has
// none.
TEST_F(OutdoorExitTest, TheGateBarGoesWhenOpenAndTheWallsStay) {
    OutdoorExit* exit = add(record(StageMapKind::Desert));
    const Rect2 p = exit->corridor();
    const float gate_y = 900 - ISLAND_ORIGIN.y;
    const std::vector<Rect2> walls{{p.position.x - 12, p.position.y, 12, p.size.y},
                                   {p.end().x, p.position.y, 12, p.size.y},
                                   {p.position.x - 12, p.position.y - 12, p.size.x + 24, 12}};
    std::vector<Rect2> closed = walls;
    // The bar reaches from 12 above the gate line to 4 below it, y 376 to 392, and fills the
    // passage from wall to wall.
    closed.emplace_back(p.position.x, gate_y - 12, p.size.x, 16);
    EXPECT_EQ(exit->collision_rects(), closed);
    exit->set_open(true, true);
    EXPECT_EQ(exit->collision_rects(), walls);
}

TEST_F(OutdoorExitTest, TheLockedGateHoldsBackTheIslandBehindItUntilOpen) {
    OutdoorExit* exit = add(record(StageMapKind::Cavern));
    const Vector2 gate = Vector2(1000, 900) - ISLAND_ORIGIN;
    // Comes to 58 to either side of the gate's centre, 26 being half of the tunnel's width of 52.
    const float reach = 26 + 32;  // half the width and a cell
    // Both limits are exclusive: 57.5 to the side is behind the gate and 58 is not, and a point
    // exactly on the gate line is not behind it. The margin pushes the limits outward, so with a
    // margin of 4 a point 61 to the side or 3 below the line still counts.
    const struct {
        Vector2 at;
        float margin;
        bool behind;
    } cases[] = {
        {gate - Vector2(0, 1), 0, true},
        {gate + Vector2(reach - 0.5F, -1), 0, true},
        {gate + Vector2(reach, -1), 0, false},
        {gate + Vector2(reach + 3, -1), 4, true},
        {gate + Vector2(0, 0), 0, false},
        {gate + Vector2(0, 3), 4, true},
    };
    for (const auto& c : cases) EXPECT_EQ(exit->behind_locked_gate(c.at, c.margin), c.behind) << c.at.x << ", " << c.at.y;
    exit->set_open(true);
    // Once open, the same points are all free, those within the margin included.
    for (const auto& c : cases) EXPECT_FALSE(exit->behind_locked_gate(c.at, c.margin));
}

TEST_F(OutdoorExitTest, ArrivalIsTheStripInsideTheGateOnceOpen) {
    OutdoorExit* exit = add(record(StageMapKind::Snow));
    const Vector2 gate = Vector2(1000, 900) - ISLAND_ORIGIN;
    // The middle of the arrival strip, 26 above the gate line. The query takes world positions, so
    // local points go through world_point first.
    const Vector2 inside = exit->world_point(gate - Vector2(0, 26));
    // Standing in the right place is not enough while the gate is closed.
    EXPECT_FALSE(exit->player_at_bridge_entrance(inside));
    exit->set_open(true, true);
    // The strip is 32 high around that middle, from 42 to 10 above the gate, and as wide as the
    // passage. Its top and left edges belong to it, its bottom and right edges do not: 42 above
    // counts and 10 above does not, 25 to the left counts and 25 to the right does not.
    const struct {
        Vector2 local;
        bool arrived;
    } cases[] = {{gate - Vector2(0, 42), true}, {gate - Vector2(0, 10.1F), true}, {gate - Vector2(0, 10), false},
                 {gate - Vector2(0, 42.1F), false}, {gate + Vector2(-25, -20), true}, {gate + Vector2(25, -20), false}};
    for (const auto& c : cases) {
        EXPECT_EQ(exit->player_at_bridge_entrance(exit->world_point(c.local)), c.arrived) << c.local.x << ", " << c.local.y;
    }
    EXPECT_EQ(exit->bridge_entrance_world_position(), inside);
}

// Opening with the second argument set fades the rocks over time; opening without it hides them in
// the same call, before any frame runs.
TEST_F(OutdoorExitTest, TheRockfallFadesOnceAndAnUnanimatedOpeningHidesItAtOnce) {
    OutdoorExit* animated = add(record(StageMapKind::Cavern));
    ASSERT_NE(animated->rockfall(), nullptr);
    EXPECT_TRUE(animated->rockfall()->is_visible());
    animated->set_open(true, true);
    tree_.iterate(0.2);
    EXPECT_TRUE(animated->rockfall()->is_visible());
    // After 0.2 s half of the opacity is gone and the rocks have sunk by 6. After 0.45 s in all
    // they are hidden.
    EXPECT_NEAR(animated->rockfall()->get_modulate().a, 0.5F, 0.01F);
    EXPECT_NEAR(animated->rockfall()->get_position().y, 6.0F, 0.01F);
    tree_.iterate(0.25);
    EXPECT_FALSE(animated->rockfall()->is_visible());
    // The exit is open already, so this call must not start the fade again and show the rocks once
    // more.
    animated->set_open(true, true);
    EXPECT_FALSE(animated->rockfall()->is_visible()) << "a second opening does not replay the fade";

    OutdoorExit* at_once = add(record(StageMapKind::Cavern));
    at_once->set_open(true);
    EXPECT_FALSE(at_once->rockfall()->is_visible());
    at_once->set_open(false);
    EXPECT_TRUE(at_once->rockfall()->is_visible());
    // Closing has to restore full opacity as well as visibility, or the rocks would come back
    // transparent.
    EXPECT_EQ(at_once->rockfall()->get_modulate().a, 1.0F);
}

TEST_F(OutdoorExitTest, ThePortalSealFadesIn065Seconds) {
    OutdoorExit* exit = add(record(StageMapKind::Snow));
    EXPECT_EQ(exit->seal_strength(), 1.0F);
    exit->set_open(true, true);
    // Half of 0.65 s, so half of the strength is left.
    tree_.iterate(0.325);
    EXPECT_NEAR(exit->seal_strength(), 0.5F, 0.01F);
    // Runs past the end, to 0.825 s in all. The strength must stop at exactly zero and not go
    // below it.
    tree_.iterate(0.5);
    EXPECT_EQ(exit->seal_strength(), 0.0F);
    OutdoorExit* at_once = add(record(StageMapKind::Snow));
    at_once->set_open(true);
    EXPECT_EQ(at_once->seal_strength(), 0.0F);
    at_once->set_open(false);
    EXPECT_EQ(at_once->seal_strength(), 1.0F);
}

// The seal's drawing runs in the tree's draw stage.
class PortalSealTest : public OutdoorExitTest {
protected:
    // The renderer refers to both the tree and the backend. The tree belongs to the base class and
    // the backend is declared first, so both exist before the renderer and outlast it.
    engine::NullBackend backend_;
    engine::Renderer renderer_{tree_, backend_};
};

// The seal stands across the passage about 26 px inside the gate; its release ring reaches 20 + 42 × release.
TEST_F(PortalSealTest, TheSealIsDrawnWhileItHoldsAndNothingOfItStaysOnceReleased) {
    const Vector2 seal_centre = Vector2(1000, 900) - ISLAND_ORIGIN - Vector2(0, 26);
    // Measures the farther of the two sides from the seal's centre, so a drawing that reaches too
    // far on one side only is still caught. An empty command list counts as zero, which the cases
    // with a maximum of 0 rely on.
    const auto half_width = [&](const OutdoorExit& exit) {
        const engine::CanvasCommands& drawn = exit.get_draw_commands();
        if (drawn.empty()) return 0.0F;
        const Rect2 box = drawn.bounds();
        return std::max(seal_centre.x - box.position.x, box.end().x - seal_centre.x);
    };
    // 0.585 s is 0.9 of the 0.65 s release, so the ring has reached 20 + 42 × 0.9 = 57.8. The
    // upper limit of 62 is the ring at full release.
    const struct {
        const char* what;
        bool open, animate;
        double seconds;
        float min_half, max_half;  // 0, 0: nothing drawn
    } cases[] = {
        {"closed", false, false, 0.1, 31, 45},
        {"opened at once", true, false, 0.1, 0, 0},
        {"releasing, 0.9 let go", true, true, 0.585, 57.8F, 62},
        {"released", true, true, 0.7, 0, 0},
    };
    for (const auto& c : cases) {
        OutdoorExit* exit = add(record(StageMapKind::Snow));
        // A frame of no length draws the closed seal before anything opens, so the released cases
        // also show that an earlier drawing is cleared.
        tree_.iterate(0.0);
        if (c.open) exit->set_open(true, c.animate);
        // Advances in small frames, with the last one cut to end on the wanted time: 0.585 s takes
        // 18 steps, 0.7 s takes 21 and a rest of 0.0175. The tiny allowance keeps rounding in the
        // sum from adding one more frame.
        for (double t = 0; t < c.seconds - 1e-9; t += 0.0325) tree_.iterate(std::min(0.0325, c.seconds - t));
        const float half = half_width(*exit);
        EXPECT_GE(half, c.min_half) << c.what;
        EXPECT_LE(half, c.max_half) << c.what;
        if (c.max_half == 0) {
            EXPECT_TRUE(exit->get_draw_commands().empty()) << c.what;
            exit->set_open(false);
            // Again a frame of no length: the seal must be back on the first draw after closing,
            // without any time passing.
            tree_.iterate(0.0);
            EXPECT_FALSE(exit->get_draw_commands().empty()) << c.what << ": closing brings the seal back";
        }
    }
    // The other two kinds are closed here as well, yet the exit node itself draws nothing.
    for (const StageMapKind kind : {StageMapKind::Desert, StageMapKind::Cavern}) {
        const OutdoorExit* exit = add(record(kind));
        tree_.iterate(0.1);
        EXPECT_TRUE(exit->get_draw_commands().empty()) << static_cast<int>(kind) << " has no seal";
    }
}

// The art the zones will name, as baked: each state shows its own picture at the record's size.
TEST_F(OutdoorExitTest, TheBakedArtShowsEachStateOfTheDockPortalAndLights) {
    // Names a file instead of carrying an image, so these pieces go through loading. The size is
    // 2.5 times the picture's pixels, which makes the 76 x 60 gate 190 x 150.
    const auto baked = [](const char* file, Vector2 size) {
        MapPiece piece;
        piece.texture = std::string("new map tileset/") + file;
        piece.size = size * 2.5F;
        return piece;
    };
    const auto baked_states = [&](const char* closed, const char* open, Vector2 size) {
        return ExitArt{baked(closed, size), baked(open, size)};
    };
    const struct {
        StageMapKind kind;
        const char* flag;
        // Points at the member of the record to replace, so one loop can serve kinds that keep
        // their art in different fields.
        ExitArt StageMapRecord::*part;
        ExitArt art;
        engine::Vector2i closed_size;
    } cases[] = {
        {StageMapKind::Desert, "desert", &StageMapRecord::dock_gate,
         baked_states("desert/gate_locked.png", "desert/gate_open.png", {76, 60}), {76, 60}},
        {StageMapKind::Snow, "snow", &StageMapRecord::portal,
         baked_states("snow/portal_closed.png", "snow/portal_open.png", {200, 240}), {200, 240}},
    };
    for (const auto& c : cases) {
        StageMapRecord layout = record(c.kind);
        layout.*c.part = c.art;
        ExitArt light = baked_states("snow/bridge_lantern_unlit.png", "snow/bridge_lantern_lit.png", {19, 38});
        light.closed.pixel = Vector2(1030, 840);
        layout.exit_lights = {light};
        OutdoorExit* exit = add(layout);
        // Checked before looking at the sprites, so a picture that failed to load is reported as
        // such and not as a wrong count.
        EXPECT_FALSE(log_.contains(engine::LogLevel::Error, "could not load")) << c.flag;
        std::vector<engine::Sprite2D*> art;
        for (engine::Node* child : exit->get_children()) {
            if (std::string(child->get_name()).starts_with("ExitArt"))
                art.push_back(dynamic_cast<engine::Sprite2D*>(child));
        }
        // The order matters below: the exit's own art has to be the first child found and the
        // light the second, since the size and scale checks look only at the first.
        ASSERT_EQ(art.size(), 2U) << c.flag << ": the exit and its light";
        // Holding the closed textures keeps them alive through the switch, so a new texture cannot
        // take the address of an old one and look equal in the comparison below.
        std::vector<std::shared_ptr<engine::Texture>> closed;
        for (const engine::Sprite2D* sprite : art) {
            ASSERT_NE(sprite->get_texture(), nullptr) << c.flag;
            closed.push_back(sprite->get_texture());
        }
        EXPECT_EQ(closed[0]->get_size(), c.closed_size) << c.flag;
        // The exit is itself scaled by 2.5, so a sprite scale of 1 gives the record's size.
        EXPECT_NEAR(art[0]->get_scale().x, 1.0F, 1e-5F) << c.flag << " is drawn at its baked size";
        EXPECT_NEAR(art[0]->get_scale().y, 1.0F, 1e-5F) << c.flag;
        exit->set_open(true);
        for (size_t i = 0; i < art.size(); ++i) {
            ASSERT_NE(art[i]->get_texture(), nullptr) << c.flag;
            EXPECT_NE(art[i]->get_texture(), closed[i]) << c.flag << " piece " << i << " shows its open art";
        }
    }
}

// The closed state names a file that does not exist and the open state is left empty. Two errors
// are expected, one with the path and one with the name of the part, and the exit is still built
// and starts closed.
TEST_F(OutdoorExitTest, MissingArtIsNamedAndLeftOut) {
    StageMapRecord layout = record(StageMapKind::Desert);
    layout.dock_gate = {};
    layout.dock_gate.closed.texture = "nowhere/dock.png";
    layout.dock_gate.closed.size = Vector2(8, 8);
    const OutdoorExit* exit = add(layout);
    EXPECT_TRUE(log_.contains(engine::LogLevel::Error, "Outdoor exit art could not load: nowhere/dock.png"));
    EXPECT_TRUE(log_.contains(engine::LogLevel::Error, "Outdoor exit art could not load: dock_gate"));
    EXPECT_FALSE(exit->opened());
}

TEST(ExitMarkers, TheAreaTableNamesAndColoursEachExit) {
    const struct {
        int area;
        const char* label;
        const char* colour;
    } cases[] = {{1, "CASTLE GATE", "#f3d28a"}, {2, "THRONE", "#e7b5ee"}, {3, "CAVERN", "#87dccc"},
                 {4, "SHIP", "#edce90"},        {5, "PORTAL", "#c37bff"}};
    for (const auto& c : cases) {
        EXPECT_EQ(maps::exit_label(c.area), c.label);
        EXPECT_EQ(maps::exit_color(c.area), engine::Color::hex(c.colour)) << c.area;
    }
}

// The arguments are the hero, the door and the view size, all in screen coordinates. With the door
// in view, the card's corner is 79 left of it and 87 above, at (116, 213).
TEST(ExitMarkers, TheCardStandsAboveAVisibleDoorAndOnTheSafeEdgeOtherwise) {
    const Vector2 view{390, 844};
    const Rect2 safe = exit_markers::safe_area(view);
    const exit_markers::Placement on = exit_markers::place({195, 422}, {195, 300}, view);
    EXPECT_TRUE(on.door_on_screen);
    EXPECT_EQ(on.card_position, Vector2(195 - 79, 300 - 62 - 25));
    // The door is now 1322 straight above the hero, far outside the view, so the card rests
    // against the top of the safe area.
    const exit_markers::Placement off = exit_markers::place({195, 422}, {195, -900}, view);
    EXPECT_FALSE(off.door_on_screen);
    EXPECT_FLOAT_EQ(off.card_position.y, safe.position.y);
    // The two arrows measure from different directions: the hero's points right at rotation 0, so
    // up is minus a quarter turn, while the card's points up at 0.
    EXPECT_NEAR(off.hero_arrow_rotation, -std::numbers::pi_v<float> / 2, 1e-5F);
    EXPECT_NEAR(off.card_arrow_rotation, 0.0F, 0.1F) << "the card's arrow points up, toward the door";
}

TEST(ExitMarkers, AnOffScreenExitAcrossTheWorldWrapIsPointedAtTheNearWay) {
    // The two ways round add up to the period, 3800 + 296 = 4096, so the door's nearer copy is at
    // x = 2196.
    const float period = stage_map_catalog::PERIOD;
    const Vector2 hero{1900, 0};
    const Vector2 door{-1900, 0};  // 3800 to the left, 296 to the right across the wrap
    const Vector2 near = exit_markers::nearest_door(door, hero, true);
    EXPECT_FLOAT_EQ(near.x, -1900 + period);
    EXPECT_EQ(exit_markers::nearest_door(door, hero, false), door) << "a bounded world does not wrap";
    const Vector2 view{390, 844};
    const Vector2 hero_screen{195, 422};
    // The hero is at the middle of the screen, and the nearer copy is 296 to the right, at x =
    // 491, beyond the view's width of 390. The card therefore ends flush with the right edge of
    // the safe area.
    const exit_markers::Placement place = exit_markers::place(hero_screen, hero_screen + (near - hero), view);
    EXPECT_FALSE(place.door_on_screen);
    EXPECT_NEAR(place.hero_arrow_rotation, 0.0F, 1e-5F) << "rightwards, across the wrap";
    const Rect2 safe = exit_markers::safe_area(view);
    EXPECT_FLOAT_EQ(place.card_position.x + exit_markers::CARD_SIZE.x, safe.end().x);
}

TEST(ExitMarkers, ReducedMotionKeepsTheHeroArrowStillAtFullStrength) {
    engine::SceneTree tree;
    auto* still = tree.get_root()->add_child(std::make_unique<HeroExitArrow>());
    // Set before the first frame, so the clock of this arrow never starts.
    still->reduced_motion = true;
    auto* moving = tree.get_root()->add_child(std::make_unique<HeroExitArrow>());
    // Both arrows get the same frame. The moving one shows that 0.3 s is enough to change the
    // pulse, so the still one's exact values are not just the starting state of both.
    tree.iterate(0.3);
    EXPECT_EQ(still->clock(), 0.0);
    EXPECT_EQ(still->pulse(), 1.0F);
    EXPECT_GT(moving->clock(), 0.0);
    EXPECT_NE(moving->pulse(), 1.0F);
}

}  // namespace
