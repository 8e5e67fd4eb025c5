/*
 * Checks how a 390 × 844 reference canvas is fitted into a window, first as plain arithmetic in
 * compute_canvas_stretch, then through the Viewport that uses it. The viewport tests change window
 * size, policy or insets and follow the effects: insets in canvas pixels, redraws, the scale
 * signal and the scissor of batches. Effects on drawing show only after a further f.frame().
 */
#include "engine/render/stretch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/canvas/viewport.h"
#include "tests/engine/render/render_fixture.h"

namespace engine {
namespace {

using testing::Box;
using testing::RenderFixture;

void expect_near(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3F);
    EXPECT_NEAR(actual.y, expected.y, 1e-3F);
}

// Keep holds the canvas at the reference size and leaves bars; Expand enlarges it to fill the
// window. The flag restricts scales above 1 to whole numbers.
constexpr StretchPolicy kKeep{};
constexpr StretchPolicy kExpand{StretchAspect::Expand, false};
constexpr StretchPolicy kKeepWhole{StretchAspect::Keep, true};
constexpr StretchPolicy kExpandWhole{StretchAspect::Expand, true};

TEST(CanvasStretch, EachPolicyPlacesTheCanvasInTheWindow) {
    struct Case {
        const char* name;
        Vector2i window;
        StretchPolicy policy;
        Vector2i canvas;
        float scale;
        Rect2i screen;
    };
    // The scale is the smaller of width / 390 and height / 844. At 1280 × 720 that is 720 / 844:
    // the canvas is 333 px wide and the left bar (1280 - 333) / 2, cut to 473. Expanding 1920 ×
    // 1080 needs 1920 / 1.2796 = 1500.4 canvas pixels, rounded up to 1501. Whole scales round down
    // instead: 1001 / 2 gives 500. The degenerate window counts as 1 × 1, so the scale stays above
    // zero.
    const Case cases[] = {
        {"exact", {390, 844}, kKeep, {390, 844}, 1, {0, 0, 390, 844}},
        {"exact, twice as large", {780, 1688}, kKeep, {390, 844}, 2, {0, 0, 780, 1688}},
        {"landscape desktop: centred with bars", {1280, 720}, kKeep, {390, 844}, 720.0F / 844, {473, 0, 333, 720}},
        {"tall phone: bars above and below", {1080, 2400}, kKeep, {390, 844}, 1080.0F / 390, {0, 31, 1080, 2337}},
        {"landscape, expanded to the right", {1920, 1080}, kExpand, {1501, 844}, 1080.0F / 844, {0, 0, 1920, 1080}},
        {"tall phone, expanded at the bottom", {1080, 2400}, kExpand, {390, 867}, 1080.0F / 390, {0, 0, 1080, 2400}},
        {"tall phone, whole pixels", {1080, 2400}, kKeepWhole, {390, 844}, 2, {150, 356, 780, 1688}},
        {"tall phone, whole pixels, expanded", {1080, 2400}, kExpandWhole, {540, 1200}, 2, {0, 0, 1080, 2400}},
        {"whole pixels leave what does not divide", {1000, 1800}, kExpandWhole, {500, 900}, 2, {0, 0, 1000, 1800}},
        {"whole pixels, odd rest", {1001, 1699}, kExpandWhole, {500, 849}, 2, {0, 0, 1000, 1698}},
        {"whole pixels below the reference size shrink", {195, 422}, kKeepWhole, {390, 844}, 0.5F, {0, 0, 195, 422}},
        {"degenerate", {0, -5}, kKeep, {390, 844}, 1.0F / 844, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasStretch stretch = compute_canvas_stretch(c.window, c.policy);
        EXPECT_EQ(stretch.canvas_size, c.canvas);
        EXPECT_NEAR(stretch.scale, c.scale, 1e-5F);
        EXPECT_EQ(stretch.screen_rect, c.screen);
        // One scale on both axes, the canvas's top-left on the screen rect's.
        EXPECT_EQ(stretch.canvas_to_screen.get_scale(), Vector2(stretch.scale, stretch.scale));
        expect_near(stretch.canvas_to_screen.xform({0, 0}), c.screen.position.to_vector2());
        // Expanded canvases reach the window's far edges.
        if (c.policy == kExpand) {
            const Vector2 far = stretch.canvas_to_screen.xform(c.canvas.to_vector2());
            EXPECT_GE(far.x, static_cast<float>(c.window.x) - 1e-3F);
            EXPECT_GE(far.y, static_cast<float>(c.window.y) - 1e-3F);
        }
    }
}

TEST(Viewport, SafeAreaInsetsComeInCanvasPixelsLessTheBars) {
    struct Case {
        const char* name;
        Vector2i window;
        StretchPolicy policy;
        SafeAreaInsets screen;
        SafeAreaInsets canvas;
    };
    // An inset first loses the bar on its side, down to 0 at the least, and is then divided by the
    // scale. The centred notch keeps 90 - 31 = 59 screen pixels, times 390 / 1080; the 20 px at
    // the bottom and the 100 px at the sides vanish inside their bars.
    const Case cases[] = {
        {"none", {1080, 2400}, kKeep, {}, {}},
        // The expanded canvas's last row reaches 0.9 px past the window.
        {"a notch and a gesture bar, expanded", {1080, 2400}, kExpand, {0, 90, 0, 60},
         {0, 90 * 390 / 1080.0F, 0, 60 * 390 / 1080.0F + (867 * 1080 / 390.0F - 2400) * 390 / 1080.0F}},
        // The 31 px bars already hold most of the notch.
        {"a notch, centred", {1080, 2400}, kKeep, {0, 90, 0, 20}, {0, 59 * 390 / 1080.0F, 0, 0}},
        {"side insets inside the bars", {1280, 720}, kKeep, {100, 0, 100, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        Viewport& viewport = Viewport::of(f.tree);
        viewport.set_stretch_policy(c.policy);
        viewport.set_window_size(c.window);
        viewport.set_safe_area_insets(c.screen);
        const SafeAreaInsets got = viewport.get_safe_area_insets();
        EXPECT_NEAR(got.left, c.canvas.left, 1e-3F);
        EXPECT_NEAR(got.top, c.canvas.top, 1e-3F);
        EXPECT_NEAR(got.right, c.canvas.right, 1e-3F);
        EXPECT_NEAR(got.bottom, c.canvas.bottom, 1e-3F);
        // The safe rect has to agree with the insets: it is the canvas less the inset on each
        // side.
        const Rect2 safe = viewport.get_safe_rect();
        expect_near(safe.position, {got.left, got.top});
        expect_near(safe.end(), viewport.get_canvas_size() - Vector2(got.right, got.bottom));
    }
}

TEST(Viewport, AStretchThatMovesTheCanvasRedrawsEveryItem) {
    RenderFixture f;
    Box* box = f.root()->add_child<Box>("Box");
    Box* inner = box->add_child<Box>("Inner");
    f.frame();
    // Draws are compared with this count, as the first frame has already drawn the boxes.
    const int before = box->draws;
    f.renderer.set_window_size({390, 844});  // unchanged
    f.frame();
    EXPECT_EQ(box->draws, before);
    f.renderer.set_window_size({1080, 2400});
    f.frame();
    EXPECT_EQ(box->draws, before + 1);
    EXPECT_EQ(inner->draws, before + 1);
    // The window stays the same, but the scale drops from 1080 / 390 to 2, which is enough to
    // redraw.
    Viewport::of(f.tree).set_stretch_policy(kKeepWhole);
    f.frame();
    EXPECT_EQ(box->draws, before + 2);
}

TEST(Viewport, OnlyAChangeOfScaleIsNoticed) {
    RenderFixture f;
    Viewport& viewport = Viewport::of(f.tree);
    int notices = 0;
    viewport.screen_scale_changed.connect(nullptr, [&] { ++notices; });
    struct Step {
        Vector2i window;
        StretchPolicy policy;
        // Running total after both setters of the step, not the notices of that step alone.
        int notices;
    };
    // 390 × 844 → 1; 1170 × 2532 → 3; a wider window of the same height only moves the canvas, as Expand
    // shows more of it; whole-number scaling of 1.5 is 1 again.
    const Step steps[] = {{{390, 844}, kKeep, 0},       {{1170, 2532}, kKeep, 1},   {{1500, 2532}, kKeep, 1},
                          {{1500, 2532}, kExpand, 1},   {{585, 1266}, kExpand, 2},  {{585, 1266}, kKeepWhole, 3}};
    // Either setter may send the notice. In the last step the size is unchanged and the policy
    // alone takes the scale from 1.5 to 1.
    for (const Step& step : steps) {
        viewport.set_window_size(step.window);
        viewport.set_stretch_policy(step.policy);
        EXPECT_EQ(notices, step.notices) << step.window.x << "x" << step.window.y;
    }
}

TEST(Viewport, BarsClipEverythingToTheCanvas) {
    RenderFixture f;
    f.renderer.set_window_size({1280, 720});
    Box* box = f.root()->add_child<Box>("Wide");
    // Reaches past the 390 px canvas on both sides, so without a clip it would show in the bars.
    box->rect = Rect2(-500, 0, 2000, 10);
    f.frame();
    const DrawList& list = f.list();
    ASSERT_FALSE(list.batches.empty());
    for (const Batch& batch : list.batches) {
        EXPECT_TRUE(batch.clip);
        EXPECT_EQ(batch.scissor, Viewport::of(f.tree).get_stretch().screen_rect);
    }
    // A canvas that fills the window needs no clip.
    f.renderer.set_window_size({390, 844});
    f.frame();
    for (const Batch& batch : f.list().batches) EXPECT_FALSE(batch.clip);
}

}  // namespace
}  // namespace engine
