// The skill tree canvas: its view maths as tables, and its pointer handling through the engine's input.

#include "Scripts/menu/skill_tree_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Scripts/progress/skill_catalog.h"
#include "engine/core/resource_cache.h"
#include "engine/input/input.h"
#include "engine/input/input_events.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/image.h"
#include "engine/render/null_backend.h"
#include "engine/render/texture.h"
#include "engine/renderer/renderer.h"
#include "tests/Scripts/hub/hub_fixture.h"
#include "tests/Scripts/progress/resource_fixture.h"

namespace {

using engine::Rect2;
using engine::Vector2;
namespace VIEW = skill_tree_view;

// The portrait size shared by the view tests and the canvas fixture. Its centre is {195, 235}.
const Vector2 kCanvas{390, 470};

Rect2 content() { return skill_catalog::content_bounds(); }

// Undoes the drawing rule, canvas = pan + tree * zoom, for the middle of the canvas. With pan {95,
// 35} and zoom 0.5 on a 390 by 470 canvas, ({195, 235} - {95, 35}) / 0.5 gives the tree point
// {200, 400}.
Vector2 centre_in_tree(const VIEW::View& view, Vector2 size) {
    return (size / 2 - view.pan) / static_cast<float>(view.zoom);
}

// A canvas or content too thin to measure gives the fixed 0.12. Otherwise the fit is held between
// 0.05 and 0.6: 150 by 120 less 140 leaves 10 by -20, which no tree fits, so the lower limit
// applies.
TEST(SkillTreeView, MinimumZoomFitsTheTreeWithItsMarginWithinItsLimits) {
    struct Case {
        const char* name;
        Vector2 size;
        double expected;  // negative: the fit itself
    };
    const std::vector<Case> cases = {
        {"a canvas one pixel wide", {1, 500}, 0.12},
        {"a canvas with no height", {390, 0}, 0.12},
        {"the portrait page", kCanvas, -1},
        {"a landscape window", {1200, 500}, -1},
        {"a canvas smaller than its margins", {150, 120}, 0.05},
        {"a huge canvas", {9000, 9000}, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double zoom = VIEW::minimum_zoom(c.size, content());
        if (c.expected >= 0) {
            EXPECT_DOUBLE_EQ(zoom, c.expected);
            continue;
        }
        // The whole tree fits inside the canvas less 70 px a side, and touches that margin on one axis.
        const Vector2 drawn = content().size * static_cast<float>(zoom);
        EXPECT_LE(drawn.x, c.size.x - 140 + 0.01F);
        EXPECT_LE(drawn.y, c.size.y - 140 + 0.01F);
        // Fitting alone would also pass for a zoom that is far too small. Touching the margin on
        // one axis shows it is the largest that fits; the portrait page leaves 250 by 330 for the
        // tree.
        EXPECT_TRUE(std::abs(drawn.x - (c.size.x - 140)) < 0.01F || std::abs(drawn.y - (c.size.y - 140)) < 0.01F);
    }
    EXPECT_DOUBLE_EQ(VIEW::minimum_zoom({390, 470}, Rect2({0, 0}, {1, 900})), 0.12) << "content one unit wide";
}

// Pan and centre run in opposite directions: pushing the tree far right brings its left edge to
// the canvas centre. At zoom 0.5 the x pan then stops at 195 - 0.5 * box.position.x.
TEST(SkillTreeView, PanningStopsWhereTheCanvasCentreWouldLeaveTheTree) {
    const double zoom = 0.5;
    struct Case {
        const char* name;
        Vector2 pan;
        // Not a number leaves that axis unchecked, so a case can test one edge without stating
        // where the other axis ends up.
        Vector2 centre;  // expected canvas centre in tree coordinates; NaN: unchanged
    };
    const Rect2 box = content();
    const float nan = std::nanf("");
    const std::vector<Case> cases = {
        {"far right", {50000, -700}, {box.position.x, nan}},
        {"far left", {-50000, -700}, {box.end().x, nan}},
        {"far down", {-700, 50000}, {nan, box.position.y}},
        {"far up", {-700, -50000}, {nan, box.end().y}},
        {"both corners out", {50000, 50000}, box.position},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector2 pan = VIEW::clamp_pan(c.pan, zoom, kCanvas, box);
        const Vector2 centre = centre_in_tree({zoom, pan}, kCanvas);
        if (!std::isnan(c.centre.x)) {
            EXPECT_NEAR(centre.x, c.centre.x, 0.01);
        }
        if (!std::isnan(c.centre.y)) {
            EXPECT_NEAR(centre.y, c.centre.y, 0.01);
        }
    }
    const Vector2 inside = VIEW::home(kCanvas, box).pan;
    // Compared exactly, not nearly: a pan already within the limits must come back untouched, or
    // repeated clamping would make the view creep.
    EXPECT_EQ(VIEW::clamp_pan(inside, VIEW::DEFAULT_ZOOM, kCanvas, box), inside) << "a pan inside stays";
}

// The tree point under the pointer is (at - pan) / zoom, and the new pan has to give the same
// point at the new zoom. From pan {0, 0} and zoom 1, doubling the zoom about {150, 260} needs the
// pan {-150, -260}.
TEST(SkillTreeView, ZoomingKeepsTheTreePointUnderThePointerAndStopsAtTheLimits) {
    const VIEW::View start = VIEW::home(kCanvas, content());
    const double floor = VIEW::minimum_zoom(kCanvas, content());
    struct Case {
        const char* name;
        double value;
        double expected;
    };
    const std::vector<Case> cases = {
        {"in", start.zoom * 1.2, start.zoom * 1.2},
        {"out", start.zoom / 1.2, start.zoom / 1.2},
        {"past the maximum", 40.0, VIEW::MAX_ZOOM},
        {"past the minimum", 0.001, floor},
    };
    const Vector2 at{150, 260};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VIEW::View zoomed = VIEW::zoom_about(start, c.value, at, kCanvas, content());
        EXPECT_NEAR(zoomed.zoom, c.expected, 1e-9);
        const Vector2 before = (at - start.pan) / static_cast<float>(start.zoom);
        const Vector2 after = (at - zoomed.pan) / static_cast<float>(zoomed.zoom);
        // An exact comparison of doubles works here because the last case holds a copy of this
        // very value.
        if (c.expected != floor) {
            // Out to the minimum the pan clamp may move the view; anywhere else the point stays put.
            EXPECT_NEAR(after.x, before.x, 0.05);
            EXPECT_NEAR(after.y, before.y, 0.05);
        }
    }
}

TEST(SkillTreeView, HomeShowsTheTrunkOnTheWayToTheCentreInTheMiddle) {
    const VIEW::View home = VIEW::home(kCanvas, content());
    EXPECT_DOUBLE_EQ(home.zoom, VIEW::DEFAULT_ZOOM);
    // The point 45 percent of the way from the trunk's root to the centre of the tree: between
    // heights 0 and -100 it would be -45.
    const Vector2 focus = skill_catalog::TRUNK_ROOT + (skill_catalog::CENTER - skill_catalog::TRUNK_ROOT) * 0.45F;
    const Vector2 centre = centre_in_tree(home, kCanvas);
    EXPECT_NEAR(centre.x, focus.x, 0.05);
    EXPECT_NEAR(centre.y, focus.y, 0.05);
}

// An empty id means that nothing was hit. Positions are canvas pixels, and anything outside the
// canvas is refused even where a talent's area might reach.
TEST(SkillTreeView, TapsPickOneTalentAndTheEarlierOneWhereAreasOverlap) {
    const VIEW::View home = VIEW::home(kCanvas, content());
    const skill_catalog::SkillNode& root = skill_catalog::nodes().front();
    const Vector2 on_root = home.pan + root.position * static_cast<float>(home.zoom);
    EXPECT_EQ(VIEW::hit(on_root, home, kCanvas), "vitality");
    EXPECT_EQ(VIEW::hit(on_root + Vector2{0, 1000}, home, kCanvas), "") << "below the canvas";
    EXPECT_EQ(VIEW::hit({-1, 10}, home, kCanvas), "") << "left of the canvas";

    // At the smallest zoom the outer ring's neighbours overlap: a tap between two goes to the earlier one.
    const VIEW::View far{VIEW::minimum_zoom(kCanvas, content()), {}};
    // The clamped pan makes this a view that the canvas could really show at its smallest zoom;
    // the one above supplies only the zoom.
    const VIEW::View out{far.zoom, VIEW::clamp_pan({0, 0}, far.zoom, kCanvas, content())};
    const std::vector<skill_catalog::SkillNode>& nodes = skill_catalog::nodes();
    int checked = 0;
    for (size_t i = 2; i + 1 < nodes.size() && checked < 3; ++i) {
        const skill_catalog::SkillNode& a = nodes[i];
        const skill_catalog::SkillNode& b = nodes[i + 1];
        // Finals have a pick area of their own size, so a pair containing one would not match the
        // single half side used below. Pairs across two branches are left out too.
        if (a.final || b.final || a.branch != b.branch) continue;
        const double half = VIEW::pick_half_side(false, out.zoom);
        const Vector2 gap = b.position - a.position;
        // The gap and the half side are both in tree units, so the zoom does not enter here. Two
        // squares overlap only when the gap is under two half sides on both axes; nodes at
        // practically the same place are skipped.
        if (std::abs(gap.x) >= 2 * half || std::abs(gap.y) >= 2 * half || gap.length() < 1) continue;
        const Vector2 between = out.pan + (a.position + b.position) / 2 * static_cast<float>(out.zoom);
        // A midpoint outside the canvas would give an empty id whatever the order of the talents,
        // so it proves nothing.
        if (!Rect2({}, kCanvas).has_point(between)) continue;
        const std::string picked = VIEW::hit(between, out, kCanvas);
        SCOPED_TRACE(a.id + " / " + b.id);
        // The test asks for "not the later one" instead of "the earlier one", because a talent
        // still further up the list may also cover the midpoint.
        EXPECT_NE(picked, b.id);
        EXPECT_FALSE(picked.empty());
        ++checked;
    }
    // Without this the test would pass when the filters above had skipped every pair.
    EXPECT_GT(checked, 0) << "no overlapping neighbours found at the smallest zoom";
}

// Half sides are in tree units and grow as the view zooms out, so that talents stay easy to hit:
// 44 units at zoom 0.5 are 22 pixels on screen. Zoomed in they rest at 38, or 56 for a final, and
// far out both kinds are held at 86.
TEST(SkillTreeView, PickAreasNeverShrinkBelowTheirBase) {
    struct Case {
        bool final;
        double zoom;
        double half;
    };
    const std::vector<Case> cases = {
        {false, 1.55, 38}, {true, 1.55, 56}, {false, 0.5, 44}, {false, 0.1, 86}, {true, 0.05, 86},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(VIEW::pick_half_side(c.final, c.zoom), c.half) << c.zoom;
}

// The distance from p to the nearest segment of the polyline.
float off_line(const std::vector<Vector2>& line, Vector2 p) {
    // Starting from the first point makes a line of a single point work, since the loop then has
    // no segment to visit. The line must not be empty.
    float nearest = p.distance_to(line.front());
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        nearest = std::min(nearest, p.distance_to(skill_catalog::closest_on_segment(line[i], line[i + 1], p)));
    }
    return nearest;
}

TEST(SkillTreeView, ADrawnCurveKeepsItsEndsAndStaysWithinAQuarterPixelOfEveryPoint) {
    const skill_catalog::SkillNode& fire_final = *std::find_if(
        skill_catalog::nodes().begin(), skill_catalog::nodes().end(),
        [](const skill_catalog::SkillNode& node) { return node.final && node.branch == "fire"; });
    // Takes the first route that leads to the fire branch's final. The search above is
    // dereferenced at once, so the catalogue must contain such a node.
    const std::vector<Vector2> route = skill_catalog::final_connections(fire_final.id).front();
    const auto scaled = [&](double zoom) {
        std::vector<Vector2> out;
        for (const Vector2 p : route) out.push_back(p * static_cast<float>(zoom));
        return out;
    };
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        // An upper bound only. The two real curves allow their full size, so they test closeness
        // to the line here, and the saving in points is compared after the loop.
        size_t most_kept;  // at most this many points stay
    };
    const std::vector<Case> cases = {
        {"a straight run", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 2},
        {"a right angle", {{0, 0}, {10, 0}, {10, 10}}, 3},
        {"a bend a fifth of a pixel deep", {{0, 0}, {5, 0.2F}, {10, 0}}, 2},
        {"a bend a third of a pixel deep", {{0, 0}, {5, 0.34F}, {10, 0}}, 3},
        {"a point repeated", {{0, 0}, {0, 0}, {6, 0}}, 2},
        {"two points", {{0, 0}, {3, 4}}, 2},
        {"one point", {{7, 7}}, 1},
        {"a curve to a final at the smallest zoom", scaled(0.0674), route.size()},
        {"a curve to a final at the largest zoom", scaled(VIEW::MAX_ZOOM), route.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is in pixels, which is why the points are scaled by the zoom before they
        // are simplified. A bend 0.2 deep disappears within a quarter pixel, while one 0.34 deep
        // has to keep its middle point.
        const std::vector<Vector2> kept = VIEW::simplified_curve(c.points, VIEW::CURVE_TOLERANCE_PX);
        ASSERT_FALSE(kept.empty());
        EXPECT_LE(kept.size(), c.most_kept);
        // The ends are compared exactly, because a moved end would leave a gap where the
        // connection meets its talent.
        EXPECT_EQ(kept.front(), c.points.front());
        EXPECT_EQ(kept.back(), c.points.back());
        // Measured from every original point to the kept line, since the kept points lie on the
        // curve anyway. The small extra allowance is for float rounding.
        for (const Vector2 p : c.points) EXPECT_LE(off_line(kept, p), VIEW::CURVE_TOLERANCE_PX + 1e-4F);
    }
    // A curve a few pixels long needs fewer segments than the same curve across the screen.
    EXPECT_LT(VIEW::simplified_curve(scaled(0.0674), VIEW::CURVE_TOLERANCE_PX).size(),
              VIEW::simplified_curve(scaled(VIEW::MAX_ZOOM), VIEW::CURVE_TOLERANCE_PX).size());
}

// What a colour drawn over the pixel gives, as the renderer blends (straight alpha in, "over").
engine::Color drawn_on(engine::Color pixel, engine::Color colour) {
    // Blends one channel: 1.0 at alpha 0.25 over 0.0 gives 0.25. The pixel's own value is not
    // multiplied by its alpha, so the target holds colours with alpha already applied.
    const auto channel = [&](float p, float c) { return c * colour.a + p * (1 - colour.a); };
    return {channel(pixel.r, colour.r), channel(pixel.g, colour.g), channel(pixel.b, colour.b),
            colour.a + pixel.a * (1 - colour.a)};
}

// Drawing the combined colour once must equal drawing the lower and then the upper one, whatever
// pixel lies beneath. In the first case the combined alpha is 0.26 + 0.78 * (1 - 0.26) = 0.8372.
TEST(SkillTreeView, OneLineOfTheBlendDrawsWhatTheShadeAndTheLineDrawInTurn) {
    struct Case {
        engine::Color under, top, pixel;
    };
    // Besides ordinary colours, the cases cover a fully clear lower colour, an opaque lower one
    // under a clear upper one, and a pixel that starts out empty.
    const std::vector<Case> cases = {
        {{0.17F, 0.1F, 0.07F, 0.78F}, {0.9F, 0.4F, 0.2F, 0.26F}, {0.13F, 0.08F, 0.05F, 1}},
        {{0.17F, 0.1F, 0.07F, 0.78F}, {0.3F, 0.8F, 1.0F, 0.82F}, {0.9F, 0.9F, 0.9F, 1}},
        {{0.5F, 0.5F, 0.5F, 0.0F}, {0.2F, 0.4F, 0.6F, 0.5F}, {1, 0, 0, 1}},
        {{0.5F, 0.2F, 0.1F, 1.0F}, {0.2F, 0.4F, 0.6F, 0.0F}, {0, 0, 1, 1}},
        {{0.5F, 0.2F, 0.1F, 0.6F}, {0.2F, 0.4F, 0.6F, 0.3F}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const engine::Color apart = drawn_on(drawn_on(c.pixel, c.under), c.top);
        const engine::Color together = drawn_on(c.pixel, VIEW::over(c.under, c.top));
        EXPECT_NEAR(together.r, apart.r, 1e-5);
        EXPECT_NEAR(together.g, apart.g, 1e-5);
        EXPECT_NEAR(together.b, apart.b, 1e-5);
        EXPECT_NEAR(together.a, apart.a, 1e-5);
    }
    // With both alphas 0 the combined alpha is 0 too, and a straight colour cannot be recovered by
    // dividing by it. Only the alpha is checked, as the colour of a clear pixel has no meaning; a
    // result that is not a number would fail.
    EXPECT_EQ(VIEW::over({1, 1, 1, 0}, {1, 1, 1, 0}).a, 0.0F) << "nothing over nothing stays nothing";
}

TEST(SkillTreeView, EveryIconShowsItsOwnPictureFromOneSheet) {
    const progress_testing::ScopedResourceDir resources(MK_RES_DIR);
    std::vector<std::string> paths;
    for (const skill_catalog::SkillNode& node : skill_catalog::nodes()) {
        // Talents may share an icon, so each path is listed once, in the order of first use.
        if (std::find(paths.begin(), paths.end(), node.icon) == paths.end()) paths.push_back(node.icon);
    }
    // An unreadable path in the middle of the list shows that its slot stays null and that the
    // icons after it keep their own positions.
    paths.insert(paths.begin() + 3, "Icons/Talents/no_such_icon.png");
    const std::vector<std::shared_ptr<engine::Texture>> sheet = VIEW::icon_sheet(paths);
    ASSERT_EQ(sheet.size(), paths.size());
    EXPECT_EQ(sheet[3], nullptr) << "an icon that cannot be read";
    // Each entry is a part of one larger texture, its base. The check on the first entry avoids
    // following a null pointer if that icon failed to load.
    const std::shared_ptr<const engine::Texture> base = sheet[0] ? sheet[0]->get_base() : nullptr;
    ASSERT_NE(base, nullptr);
    // A white spot in the sheet lets plain coloured shapes be drawn from the same texture, so they
    // need not break the batch.
    EXPECT_TRUE(base->get_white_uv().has_value()) << "plain shapes share the icons' batch";
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i == 3) continue;
        SCOPED_TRACE(paths[i]);
        ASSERT_NE(sheet[i], nullptr);
        EXPECT_EQ(sheet[i]->get_base(), base);
        // Converting changes an image in place, so it is done on a duplicate; otherwise the cached
        // image would change for its other users. Both sides need the same pixel format before
        // their bytes can be compared.
        const std::shared_ptr<engine::Image> own = engine::ResourceCache::load<engine::Image>(paths[i])->duplicate();
        own->convert(engine::Image::Format::RGBA8);
        const std::shared_ptr<engine::Image> shown = sheet[i]->get_image();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->size(), own->size());
        EXPECT_EQ(shown->get_data(), own->get_data());
    }
}

// ---------------------------------------------------------------- the canvas under the engine's input

struct CanvasFixture : hub_testing::HubFixture {
    // Declared before the renderer, which takes a reference to it: members are built in the order
    // they are declared and destroyed in reverse.
    engine::NullBackend backend;
    engine::Renderer renderer{tree, backend};
    SkillTreeCanvas* canvas = nullptr;
    std::vector<std::string> taps;
    // The canvas sits 100 pixels down the screen, so mixing up screen and canvas positions puts a
    // tap in the wrong place.
    const Vector2 origin{0, 100};

    explicit CanvasFixture(engine::Dictionary view = {}) {
        auto made = std::make_unique<SkillTreeCanvas>();
        // The view is restored before the canvas is in the tree or has its size, the order that
        // the saved view test depends on. An empty dictionary stands for no saved view.
        made->restore_view(view);
        // The handler captures this fixture's address, so the fixture must stay where it was
        // built.
        made->node_selected.connect(nullptr, [this](const std::string& id) { taps.push_back(id); });
        canvas = screen->add_child(std::move(made));
        canvas->set_position(origin);
        canvas->set_size(kCanvas);
        frames(2);
    }
    // The screen position of a talent.
    Vector2 at(std::string_view id) const {
        return origin + canvas->pan() + skill_catalog::find(id)->position * static_cast<float>(canvas->zoom());
    }
    // Runs a frame after each event, so its effects are in place when the test looks.
    void send(std::unique_ptr<engine::InputEvent> event) {
        engine::Input::get().parse_input_event(tree, std::move(event));
        frame();
    }
};

// Eight pixels still count as a tap and nine already pan. A gesture does one or the other: a pan
// reports no talent even though it began on one.
TEST(SkillTreeCanvas, AFingerMovedEightPixelsTapsAndOneMovedFurtherPans) {
    struct Case {
        float moved;
        bool taps;
    };
    for (const Case& c : std::vector<Case>{{0, true}, {8, true}, {9, false}, {40, false}}) {
        SCOPED_TRACE(c.moved);
        CanvasFixture ui;
        const Vector2 start = ui.at("vitality");
        const Vector2 pan = ui.canvas->pan();
        ui.touch(start, true);
        ui.drag(start, start + Vector2{c.moved, 0});
        ui.touch(start + Vector2{c.moved, 0}, false);
        EXPECT_EQ(ui.taps, c.taps ? std::vector<std::string>{"vitality"} : std::vector<std::string>{});
        if (!c.taps) {
            EXPECT_NE(ui.canvas->pan(), pan);
        }
    }
}

// The fingers go from 60 to 120 pixels apart, so the zoom must grow. The first finger rests on a
// talent without moving, which alone would be a tap, so a second finger has to rule that out for
// the whole gesture.
TEST(SkillTreeCanvas, APinchZoomsAndNeverTapsWhicheverFingerLiftsFirst) {
    for (const int first_up : {0, 1}) {
        SCOPED_TRACE(first_up);
        CanvasFixture ui;
        const double zoom = ui.canvas->zoom();
        const Vector2 a = ui.at("vitality");
        const Vector2 b = a + Vector2{60, 0};
        ui.touch(a, true, 0);
        ui.touch(b, true, 1);
        ui.drag(b, b + Vector2{60, 0}, 1);
        EXPECT_GT(ui.canvas->zoom(), zoom);
        // Indexed by finger, so that each is lifted where it last was, whichever goes first.
        const Vector2 lifted[2] = {a, b + Vector2{60, 0}};
        ui.touch(lifted[first_up], false, first_up);
        ui.touch(lifted[1 - first_up], false, 1 - first_up);
        EXPECT_TRUE(ui.taps.empty());
    }
}

TEST(SkillTreeCanvas, WheelAndDesktopMagnifyZoomAboutThePointer) {
    struct Case {
        const char* name;
        std::function<void(CanvasFixture&, Vector2)> send;
        // What one step multiplies the zoom by. Wheel down is the reciprocal of wheel up, so one
        // step each way returns to the same zoom.
        double factor;
    };
    const std::vector<Case> cases = {
        {"wheel up", [](CanvasFixture& ui, Vector2 at) { ui.wheel(at, engine::MouseButton::WheelUp); }, 1.15},
        {"wheel down", [](CanvasFixture& ui, Vector2 at) { ui.wheel(at, engine::MouseButton::WheelDown); }, 1 / 1.15},
        {"Ctrl + wheel up",
         [](CanvasFixture& ui, Vector2 at) {
             // One turn of the wheel may arrive as several events; all are sent, and the factor is
             // expected of them together.
             for (auto& event : engine::wheel_events(at, 1, true)) ui.send(std::move(event));
         },
         engine::kWheelZoomStep},
        {"trackpad magnify",
         [](CanvasFixture& ui, Vector2 at) {
             auto event = std::make_unique<engine::InputEventMagnifyGesture>();
             event->position = at;
             event->factor = 1.3F;
             ui.send(std::move(event));
         },
         1.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CanvasFixture ui;
        const Vector2 pointer{200, 330};
        const double zoom = ui.canvas->zoom();
        // Events carry screen positions while the pan is measured within the canvas, so the
        // pointer {200, 330} becomes {200, 230} here.
        const Vector2 local = pointer - ui.origin;
        const Vector2 before = (local - ui.canvas->pan()) / static_cast<float>(zoom);
        c.send(ui, pointer);
        EXPECT_NEAR(ui.canvas->zoom(), zoom * c.factor, 1e-4);
        const Vector2 after = (local - ui.canvas->pan()) / static_cast<float>(ui.canvas->zoom());
        EXPECT_NEAR(after.x, before.x, 0.05);
        EXPECT_NEAR(after.y, before.y, 0.05);
        EXPECT_TRUE(ui.taps.empty());
    }
}

// A canvas hidden during a press must forget the finger. Otherwise the release that arrives after
// it is shown again, at the very spot of the press, would choose the talent.
TEST(SkillTreeCanvas, HidingInTheMiddleOfADragDropsTheLateRelease) {
    CanvasFixture ui;
    const Vector2 start = ui.at("vitality");
    ui.touch(start, true);
    ui.canvas->set_visible(false);
    ui.frame();
    ui.canvas->set_visible(true);
    ui.frame();
    ui.touch(start, false);
    EXPECT_TRUE(ui.taps.empty());
    // Forgetting the finger must not leave the canvas deaf: a full press and release afterwards is
    // reported once.
    ui.tap(start);
    EXPECT_EQ(ui.taps, std::vector<std::string>{"vitality"}) << "the next whole tap still counts";
}

// The view has to wait for the canvas's size. A canvas without height has a minimum zoom of 0.12,
// so limiting a saved view too early could raise a smaller zoom and lose it.
TEST(SkillTreeCanvas, ASavedViewComesBackAsItWasSavedOnceTheCanvasHasItsSize) {
    struct Case {
        const char* name;
        std::function<void(SkillTreeCanvas&)> move;
    };
    const std::vector<Case> cases = {
        {"fully zoomed out", [](SkillTreeCanvas& c) { c.set_zoom(0.0001, {10, 10}); }},
        {"near the top left edge",
         [](SkillTreeCanvas& c) {
             c.set_zoom(0.2, {0, 0});
             // The pan lies far outside the tree, so what gets saved is the limited one, right at
             // the edge where a second limiting could shift it.
             c.restore_view(engine::Dictionary{{"zoom", 0.2}, {"pan", Vector2{50000, 50000}}});
         }},
        {"fully zoomed in", [](SkillTreeCanvas& c) { c.set_zoom(9.0, {100, 300}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Dictionary saved;
        {
            // The inner block destroys the first fixture before the second is built, so only the
            // saved dictionary passes between them.
            CanvasFixture before;
            c.move(*before.canvas);
            saved = before.canvas->view_state();
        }
        CanvasFixture after(saved);
        // Exact equality means that restoring a view already within the limits changes nothing, so
        // saving and reopening again and again cannot make it drift.
        EXPECT_EQ(after.canvas->view_state(), saved);
    }
    // A word for the zoom and a number for the pan have the wrong types; they must be ignored, not
    // converted.
    CanvasFixture untouched(engine::Dictionary{{"zoom", "far"}, {"pan", 3}});
    EXPECT_DOUBLE_EQ(untouched.canvas->zoom(), SkillTreeCanvas::DEFAULT_ZOOM) << "a malformed view goes home";
}

// Being learned comes before points, so "vitality" reads the same with 0 or 3. "resolve" has its
// parent and turns on the points alone, and an unknown id stays locked even with 5.
TEST(SkillTreeCanvas, TalentsAreLearnedAvailableOrLockedByTheirPointsAndParents) {
    CanvasFixture ui;
    ui.canvas->unlocked = engine::Array{"vitality"};
    struct Case {
        int64_t points;
        const char* id;
        const char* state;
    };
    const std::vector<Case> cases = {
        {0, "vitality", "learned"}, {3, "vitality", "learned"}, {1, "resolve", "available"},
        {0, "resolve", "locked"},   {5, "not_a_talent", "locked"},
    };
    for (const Case& c : cases) {
        ui.canvas->points = c.points;
        EXPECT_EQ(ui.canvas->node_state(c.id), c.state) << c.id << " with " << c.points;
    }
}

// Each learned talent's tick is one three-point line in its own colour.
size_t ticks_drawn(const engine::CanvasItem& item) {
    const engine::Color tick = engine::Color::from_rgba8(0x78, 0xff, 0x9b);
    size_t vertices = 0;
    // Matches the tick's colour exactly, so anything else drawn in that colour would be counted
    // too.
    for (const engine::CanvasVertex& v : item.get_draw_commands().vertices()) vertices += v.color == tick ? 1 : 0;
    // Six vertices make one tick, two for each of its three points, so 12 mean two learned
    // talents.
    return vertices / 6;
}

// The tree is drawn either into an offscreen layer or straight onto the canvas, depending on the
// zoom. Both ways must pick up each change; the layered one must also avoid drawing again when
// only its position changes.
TEST(SkillTreeCanvas, WhatChangesBetweenTwoDrawsIsDrawnAtTheNextOne) {
    struct Case {
        const char* what;
        double zoom;
        // Chosen to stay in the same mode as the first zoom, so the expectations for the layer
        // hold throughout the case.
        double next_zoom;
        bool layered;
    };
    const Case cases[] = {
        {"zoomed out: through the layer", 0.0, 0.2, true},
        {"zoomed in beyond the layer's bound: directly", SkillTreeCanvas::MAX_ZOOM, 1.2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CanvasFixture ui;
        ui.canvas->set_zoom(c.zoom, kCanvas / 2);
        ui.frame();
        const auto* layer = ui.canvas->get_node<engine::CanvasItem>("Layer");
        ASSERT_TRUE(layer);
        // The item that holds the tree's draw commands in this mode; the other one must hold none
        // of its ticks.
        const engine::CanvasItem& tree = c.layered ? *layer : *ui.canvas;
        int redraws = ui.backend.offscreen_frames_drawn();
        EXPECT_EQ(redraws, c.layered ? 1 : 0);
        // Each change below draws the layer again, once, in the frame after it.
        const auto expect_redrawn = [&](const char* change) {
            const int now = ui.backend.offscreen_frames_drawn();
            EXPECT_EQ(now, c.layered ? redraws + 1 : 0) << change;
            redraws = now;
        };

        ui.canvas->unlocked = engine::Array{"vitality"};
        // The fields are plain data and are written directly, so the test asks for the redraw
        // itself.
        ui.canvas->queue_redraw();
        ui.frame();
        EXPECT_EQ(ticks_drawn(tree), 1U);
        expect_redrawn("learned");

        // The list is extended in place instead of being replaced, so the canvas cannot count on a
        // new array to notice the change.
        ui.canvas->unlocked.push_back("resolve");
        ui.canvas->queue_redraw();
        ui.frame();
        EXPECT_EQ(ticks_drawn(tree), 2U) << "a talent learned since the last draw";
        EXPECT_EQ(ticks_drawn(c.layered ? *ui.canvas : *layer), 0U) << "the tree is drawn once";
        expect_redrawn("learned again");

        // Points make the next talents available: their glow is drawn.
        const size_t before = tree.get_draw_commands().vertices().size();
        // With no points the remaining talents were locked. Two points make those with a learned
        // parent available, and their glow adds vertices.
        ui.canvas->points = 2;
        ui.canvas->queue_redraw();
        ui.frame();
        EXPECT_GT(tree.get_draw_commands().vertices().size(), before);
        expect_redrawn("points");

        // A pan moves the picture and draws nothing else again.
        engine::Dictionary view = ui.canvas->view_state();
        // Only the pan differs from the current view, by {3, 2}. No redraw is requested by the
        // test, and the offscreen count must stay as it was.
        view.set("pan", ui.canvas->pan() + Vector2{3, 2});
        ui.canvas->restore_view(view);
        ui.frame();
        EXPECT_EQ(ui.backend.offscreen_frames_drawn(), redraws) << "a pan";
        if (c.layered) {
            // The picture holds the tree and its labels with their one-pixel shade.
            const float zoom = static_cast<float>(ui.canvas->zoom());
            Rect2 picture(ui.canvas->pan() + content().position * zoom, content().size * zoom);
            // Labels may reach past the tree's own box, so the picture's corner is that of both
            // together, with 2 pixels round each label box.
            for (const Rect2& box : ui.canvas->label_boxes()) picture = picture.merge(box.grow(2));
            const Vector2 corner = picture.position;
            const auto& shown = ui.canvas->get_draw_commands().vertices();
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const engine::CanvasVertex& v) {
                // A picture placed between pixels would be blended with its neighbours and look
                // soft, so its corner has to land on a whole pixel.
                return v.position == corner.round();
            })) << "the picture's corner on the whole pixel nearest the tree's";
        }

        // Another zoom draws the connections for it: every drawn point lies inside the tree.
        ui.canvas->set_zoom(c.next_zoom, kCanvas / 2);
        ui.frame();
        expect_redrawn("zoom");
        const auto zoom = static_cast<float>(ui.canvas->zoom());
        // Points in the layer are measured from the layer's own origin, while points drawn
        // directly already include the pan and the content's offset.
        const Vector2 origin = c.layered ? Vector2{} : ui.canvas->pan() + content().position * zoom;
        const Rect2 tree_drawn(origin, content().size * zoom);
        for (const engine::CanvasVertex& v : tree.get_draw_commands().vertices()) {
            // Only translucent vertices are checked. Connections left over from the previous zoom
            // would have the wrong scale and could fall outside the box, which allows 2 pixels for
            // line width.
            if (v.color.a < 1.0F) {
                EXPECT_TRUE(tree_drawn.grow(2).has_point(v.position)) << v.position.x << ", " << v.position.y;
            }
        }
    }
}

TEST(SkillTreeCanvas, BranchLabelsStayApartAtEveryZoom) {
    CanvasFixture ui;
    // The first value is below the minimum zoom for this canvas and is raised to it, so the
    // tightest, a middle and a close view are covered.
    for (const double zoom : {0.01, 0.3, 1.55}) {
        ui.canvas->set_zoom(zoom, {195, 235});
        const std::vector<Rect2> boxes = ui.canvas->label_boxes();
        ASSERT_EQ(boxes.size(), 7U);
        int overlaps = 0;
        for (size_t a = 0; a < boxes.size(); ++a) {
            // Starting the second index after the first compares each pair once, 21 pairs for
            // seven labels, and no box with itself.
            for (size_t b = a + 1; b < boxes.size(); ++b) overlaps += boxes[a].intersects(boxes[b]) ? 1 : 0;
        }
        EXPECT_EQ(overlaps, 0) << zoom;
    }
}

}  // namespace
