/*
 * Checks the border pictures cut for buttons, tabs and slots: corner sizes, pressed shading, tier
 * colours, the shared cache and the scale they are drawn at. Most tests read single pixels on
 * either side of a seam and compare them with the plain colours the kit uses for corner, edge and
 * centre. The tier override and the slice scale belong to the whole process, so the order of
 * changes matters and a test that alters the scale must restore it. The last tests follow built
 * controls through window changes and try sizes that no image can have.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/ui_theme.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/style_box.h"
#include "kit_fixture.h"

namespace {

using kit_testing::kCorner;
using kit_testing::kEdge;
using kit_testing::KitFixture;

// One and a half levels of 255: a channel off by one through rounding passes, one off by two does
// not.
bool near(engine::Color a, engine::Color b, float tolerance = 1.5F / 255.0F) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

TEST(BorderTheme, SlicedButtonsKeepTheirCornersAtThreeTimesTheSize) {
    KitFixture ui;
    struct Case {
        engine::Vector2 size;
        float corner_px;
        int width, height, corner;
    };
    // 280 × 48: corner 48 × 0.3 = 14.4 → 43; 40 × 40: 40 × 0.3 × 0.5 = 6 → 18; 2 × 2: at most 8 / 2 − 1 = 3.
    const Case cases[] = {{{280, 48}, ui_theme::button_corner({280, 48}), 840, 144, 43},
                          {{40, 40}, ui_theme::button_corner({40, 40}), 120, 120, 18},
                          {{2, 2}, 5.0F, 8, 8, 3}};
    for (const Case& c : cases) {
        const auto image = ui_theme::sliced("button", c.size, c.corner_px)->get_image();
        ASSERT_EQ(image->size(), engine::Vector2i(c.width, c.height)) << c.width;
        // The pixels below sit on both sides of each seam. At 840 wide with a corner of 43, pixel
        // 42 is still corner and 43 is edge; on the right, 796 is edge and 797 is corner. At 8
        // wide with a corner of 3, only pixels 3 and 4 lie between the corners.
        const int d = c.corner;
        const int right = c.width - d;
        EXPECT_TRUE(near(image->get_pixel(d - 1, d - 1), kCorner)) << c.width;
        EXPECT_TRUE(near(image->get_pixel(d, 0), kEdge)) << c.width;
        EXPECT_TRUE(near(image->get_pixel(0, d), kEdge)) << c.width;
        EXPECT_TRUE(near(image->get_pixel(right - 1, 0), kEdge)) << c.width;
        EXPECT_TRUE(near(image->get_pixel(right, 0), kCorner)) << c.width;
        EXPECT_TRUE(near(image->get_pixel(c.width - 1, c.height - 1), kCorner)) << c.width;
        EXPECT_TRUE(near(image->get_pixel(d, d), kit_testing::tier_centre(0))) << c.width;
    }
    // Compares the textures themselves, not their pixels: sliced_button works out the corner of
    // 14.4 and ends up at the same cached texture.
    EXPECT_EQ(ui_theme::sliced_button({280, 48}), ui_theme::sliced("button", {280, 48}, 14.4F));
    EXPECT_FLOAT_EQ(ui_theme::button_corner({280, 48}), 14.4F);
}

TEST(BorderTheme, PressedFramesHaveSevenTenthsOfEveryChannel) {
    KitFixture ui;
    const auto normal = ui_theme::sliced_button({120, 40})->get_image();
    const auto pressed = ui_theme::sliced_button({120, 40}, true)->get_image();
    ASSERT_EQ(normal->size(), pressed->size());
    // The strides pick 72 × 18 points from the 360 × 120 picture, enough to cross corners, edges
    // and centre without reading every pixel.
    for (int y = 0; y < normal->height(); y += 7) {
        for (int x = 0; x < normal->width(); x += 5) {
            const engine::Color n = normal->get_pixel(x, y);
            EXPECT_TRUE(near(pressed->get_pixel(x, y), {n.r * 0.7F, n.g * 0.7F, n.b * 0.7F, n.a})) << x << "," << y;
        }
    }
}

TEST(BorderTheme, PressedFramesAreTheNormalOnesShadedHoweverTheyAreAskedFor) {
    // Sizes differ so that no case finds another's textures in the process-wide cache.
    struct Case {
        const char* name;
        engine::Vector2 size;
        bool smooth_edges;
        bool pressed_first;
    };
    const Case cases[] = {{"normal first", {90, 36}, false, false},
                          {"pressed first", {91, 36}, false, true},
                          {"smooth edges, pressed first", {92, 36}, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KitFixture ui;
        const engine::Vector2 size = c.size;
        // Asks for the pressed frame before the normal one exists, or leaves null so that it is
        // made afterwards below. The result must not depend on which came first.
        const auto pressed_texture = c.pressed_first ? ui_theme::sliced_button(size, true, c.smooth_edges) : nullptr;
        const auto normal = ui_theme::sliced_button(size, false, c.smooth_edges)->get_image();
        const auto pressed = (pressed_texture ? pressed_texture : ui_theme::sliced_button(size, true, c.smooth_edges))
                                 ->get_image();
        ASSERT_EQ(normal->size(), pressed->size());
        const auto normal_rows = normal->pixel_rows();
        const auto pressed_rows = pressed->pixel_rows();
        // Exact to the level, unlike the tolerance of near(): 200 becomes 140. Alpha is compared
        // unshaded.
        const auto shade = [](uint8_t level) { return static_cast<uint8_t>(std::lround(level * 0.7F)); };
        int differing = 0;
        for (int y = 0; y < normal_rows.height(); ++y) {
            for (size_t x = 0; x < normal_rows[y].size(); ++x) {
                const engine::Rgba8 n = normal_rows[y][x];
                const engine::Rgba8 p = pressed_rows[y][x];
                // The condition adds 1 for a pixel with any channel wrong, so the total counts
                // pixels, not channels.
                differing += p.r != shade(n.r) || p.g != shade(n.g) || p.b != shade(n.b) || p.a != n.a;
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(BorderTheme, OnlyTheDiamondPanelHasADarkenedCentre) {
    KitFixture ui;
    ui_theme::set_override(3);
    const engine::Color centre = kit_testing::tier_centre(3);
    // The tab is 300 × 300 at three times the size, so pixel 150,150 is the middle and 0,150 the
    // left edge. The edge keeps its colour; only the centre is multiplied by 0.18.
    const auto tab = ui_theme::sliced("tab", {100, 100}, 10)->get_image();
    EXPECT_TRUE(near(tab->get_pixel(150, 150), {centre.r * 0.18F, centre.g * 0.18F, centre.b * 0.18F, 1}));
    EXPECT_TRUE(near(tab->get_pixel(0, 150), kEdge));
    const auto button = ui_theme::sliced("button", {100, 100}, 10)->get_image();
    EXPECT_TRUE(near(button->get_pixel(150, 150), centre));
    // The tier below with the same panel stays at full brightness, so the darkening depends on the
    // tier as well as on the kind of picture.
    ui_theme::set_override(2);
    EXPECT_TRUE(near(ui_theme::sliced("tab", {100, 100}, 10)->get_image()->get_pixel(150, 150),
                     kit_testing::tier_centre(2)));
}

TEST(BorderTheme, TheCacheKeysOnWholePixelsAndTheTier) {
    KitFixture ui;
    const auto first = ui_theme::sliced_button({90.2F, 30.4F});
    // Both sizes are cut down to 90 × 30 and share one texture. Rounding to the nearest would make
    // this one 91 × 31.
    EXPECT_EQ(ui_theme::sliced_button({90.7F, 30.9F}), first);
    ui_theme::set_override(4);
    const auto other = ui_theme::sliced_button({90.2F, 30.4F});
    EXPECT_NE(other, first);
    EXPECT_TRUE(near(other->get_image()->get_pixel(45, 45), kit_testing::tier_centre(4)));
    // Clearing the override finds the first texture again, so the other tier was cached beside it
    // and did not replace it.
    ui_theme::set_override(-1);
    EXPECT_EQ(ui_theme::sliced_button({90.2F, 30.4F}), first);
}

TEST(BorderTheme, OverridesOutsideTheTiersAreRefused) {
    KitFixture ui;
    EXPECT_EQ(ui_theme::tier(), 0);  // no save: wood
    ui_theme::set_override(3);
    EXPECT_EQ(ui_theme::tier(), 3);
    EXPECT_EQ(ui_theme::tier_name(), "diamond");
    // The nearest values outside the range: tiers end at 4, and -1 is accepted as clearing the
    // override. A refused value leaves the tier in force untouched.
    for (const int bad : {5, -2}) {
        engine::LogCapture log;
        ui_theme::set_override(bad);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Invalid border preview tier: " + std::to_string(bad)));
        EXPECT_EQ(ui_theme::tier(), 3);
    }
    ui_theme::set_override(-1);
    EXPECT_EQ(ui_theme::tier(), 0);
    EXPECT_EQ(menu_page_ui::palette().accent, engine::Color::from_rgba8(0xf6, 0xd2, 0x99));
    EXPECT_EQ(ui_theme::capitalised(ui_theme::TIER_NAMES[4]), "Blood Metal");
}

TEST(BorderTheme, StyledButtonsAreDarkerWhenDisabledButSlotsGetNoDisabledBox) {
    KitFixture ui;
    auto* button = ui.screen->add_child<engine::Button>();
    ui_theme::apply_button(*button, {}, {120, 40});
    const auto texture_of = [](const engine::Control& control, const char* state) {
        const auto box = std::dynamic_pointer_cast<engine::StyleBoxTexture>(control.get_theme_stylebox(state));
        return box ? box->get_texture() : nullptr;
    };
    // Disabled borrows the darker pressed texture, while hover shares the normal one.
    EXPECT_EQ(texture_of(*button, "disabled"), ui_theme::sliced_button({120, 40}, true));
    EXPECT_EQ(texture_of(*button, "hover"), ui_theme::sliced_button({120, 40}));
    auto* slot = ui.screen->add_child<engine::Button>();
    ui_theme::apply_slot(*slot, {56, 56});
    EXPECT_NE(texture_of(*slot, "pressed"), nullptr);
    // The slot has no box of its own for this state, so whatever the surrounding theme supplies
    // applies there.
    EXPECT_FALSE(slot->has_theme_stylebox_override("disabled"));
    EXPECT_EQ(slot->get_size(), engine::Vector2(56, 56));
}

// The slice scale is process-wide: each test leaves it as it found it.
struct SliceScaleGuard {
    // Taken when the guard is created, so create it before anything that can change the scale.
    // Handing a slice scale back as a screen scale works because a step maps to itself, as 1.5
    // does in the table below.
    float before = ui_theme::slice_scale();
    ~SliceScaleGuard() { ui_theme::set_screen_scale(before); }
};

TEST(BorderTheme, TheSliceScaleIsTheNextStepAtOrAboveTheScreens) {
    struct Case {
        float screen;
        float step;
    };
    // Rounds up to the next of 1, 1.5, 2, 3 and 4, so a picture has at least the screen's detail
    // until 4 is reached: 1.01 gives 1.5, and 9 stays at 4. Zero and NaN fall back to 1.
    const Case cases[] = {{0.85F, 1.0F}, {1.0F, 1.0F}, {1.01F, 1.5F}, {1.5F, 1.5F}, {1.9F, 2.0F}, {2.0F, 2.0F},
                          {2.5F, 3.0F},  {3.0F, 3.0F}, {3.2F, 4.0F},  {9.0F, 4.0F}, {0.0F, 1.0F}, {NAN, 1.0F}};
    for (const Case& c : cases) EXPECT_EQ(ui_theme::slice_scale_for(c.screen), c.step) << c.screen;
}

TEST(BorderTheme, AScreenScaleCrossingAStepRemakesTheSlicesOfBuiltControls) {
    KitFixture ui;
    const SliceScaleGuard guard;
    // Adding the theme takes the scale from the window, which is why the guard above has to exist
    // first.
    ui.tree.get_root()->add_child<UITheme>();
    EXPECT_EQ(ui_theme::slice_scale(), 1.0F) << "the reference window";
    auto* button = ui.screen->add_child<engine::Button>();
    ui_theme::apply_button(*button, {}, {120, 40});
    const auto texture_of = [&](const char* state) {
        return std::dynamic_pointer_cast<engine::StyleBoxTexture>(button->get_theme_stylebox(state))->get_texture();
    };
    const std::shared_ptr<engine::Texture> normal = texture_of("normal");
    const std::shared_ptr<engine::Texture> pressed = texture_of("pressed");
    // The weak pointer watches the texture without keeping it alive, as the returned pointer is
    // dropped at the end of this statement.
    std::weak_ptr<engine::Texture> unheld = ui_theme::sliced_button({60, 30});
    struct Step {
        engine::Vector2i window;
        // Doubled so that a step of 1.5 could be written as a whole number; the checks below
        // divide by 2 again.
        int scale;  // texture pixels per control pixel, × 2
    };
    // 780 × 1688 is 2; 741 × 1604 is 1.9, the same step; 1365 × 2954 is 3.5, drawn at 4.
    const Step steps[] = {{{390, 844}, 2}, {{780, 1688}, 4}, {{741, 1604}, 4}, {{1365, 2954}, 8}, {{390, 844}, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.window.x);
        // Held across the resize, so the comparison below can tell untouched pixels from remade
        // ones even if their contents match.
        const std::shared_ptr<const engine::Image> before = normal->get_pixels();
        engine::Viewport::of(ui.tree).set_window_size(step.window);
        // The texture object stays the same and only its pixels are replaced, so style boxes that
        // already hold it show the new size without being styled again.
        ASSERT_EQ(texture_of("normal"), normal);
        ASSERT_EQ(texture_of("pressed"), pressed);
        const auto image = normal->get_image();
        ASSERT_EQ(image->size(), engine::Vector2i(120 * step.scale / 2, 40 * step.scale / 2));
        EXPECT_EQ(pressed->get_size(), image->size());
        if (step.window.x == 741) {
            EXPECT_EQ(normal->get_pixels(), before) << "a change inside a step remakes nothing";
        }
        // The corner, 40 × 0.3 = 12, scales with the picture.
        const int d = 12 * step.scale / 2;
        EXPECT_TRUE(near(image->get_pixel(d - 1, d - 1), kCorner));
        EXPECT_TRUE(near(image->get_pixel(d, 0), kEdge));
        const engine::Color n = image->get_pixel(d, d);
        EXPECT_TRUE(near(pressed->get_image()->get_pixel(d, d), {n.r * 0.7F, n.g * 0.7F, n.b * 0.7F, n.a}));
    }
    EXPECT_TRUE(unheld.expired()) << "a slice nobody holds is let go, not remade";
    // Asked for anew, the slice is made at the scale now in force, which is 1 again after the last
    // window.
    EXPECT_EQ(ui_theme::sliced_button({60, 30})->get_size(), engine::Vector2i(60, 30));
}

}  // namespace

namespace {

// A size too large for an image gives null, which callers have to expect. NaN for the width falls
// to the least width of 8 pixels, while the height of 40 still becomes 120 and the negative corner
// does no harm. The 120 relies on a slice scale of 3, so an earlier test that left another scale
// behind would break it.
TEST(BorderTheme, SizesNoImageCanHoldGiveNoFrameInsteadOfACrash) {
    KitFixture ui;
    engine::LogCapture log;
    EXPECT_EQ(ui_theme::sliced_button({1e9F, 1e9F}), nullptr);
    EXPECT_EQ(ui_theme::sliced("slot", {NAN, 40}, -5)->get_image()->size(), engine::Vector2i(8, 120));
}

}  // namespace
