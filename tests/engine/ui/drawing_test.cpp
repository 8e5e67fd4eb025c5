/*
 * Checks what widgets and style boxes actually draw by running a frame against a null backend and
 * inspecting the recorded vertices. A test hands a paint function to a canvas control, the frame
 * calls it in the draw step, and helpers then search the commands by colour or position. Shapes
 * are therefore told apart by giving them different colours. The theme tests at the end need no
 * drawing and look only at value lookup and at sizes after a theme change.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "../text/test_fonts.h"
#include "engine/render/image.h"
#include "engine/render/null_backend.h"
#include "engine/render/texture.h"
#include "engine/renderer/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/style_box.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/theme.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using testing::UiFixture;

// Runs `paint` as its draw step.
class Canvas : public Control {
public:
    // Kept after the draw, so it runs again on a later redraw; what it captures by reference has
    // to outlive the last frame.
    std::function<void(Canvas&)> paint;

protected:
    void _draw() override {
        if (paint) paint(*this);
    }
};

// The base class creates the tree and the screen first, which the renderer and the canvas here
// depend on. The backend is declared before the renderer that refers to it, so it is also
// destroyed after it. The canvas belongs to the screen; the pointer only borrows it.
struct DrawFixture : UiFixture {
    NullBackend backend;
    Renderer renderer{tree, backend};
    Canvas* canvas = screen->add_child<Canvas>();

    // Queues a redraw and runs one frame, so that the paint function has been called by the time
    // the commands are returned. The result refers to the canvas's own commands: read it before
    // drawing again.
    const CanvasCommands& draw(std::function<void(Canvas&)> paint) {
        canvas->paint = std::move(paint);
        canvas->queue_redraw();
        frame();
        return canvas->get_draw_commands();
    }
};

// Compares with a tolerance, because colours may lose a little precision on their way into a
// vertex.
bool same_color(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-4F && std::fabs(a.g - b.g) < 1e-4F && std::fabs(a.b - b.b) < 1e-4F &&
           std::fabs(a.a - b.a) < 1e-4F;
}

// The bounding box of the vertices drawn in `color`; no area when none are.
Rect2 bounds_of(const CanvasCommands& commands, Color color) {
    // The box starts inside out, so the first matching vertex sets both corners. Without the flag
    // a colour nobody drew would yield a huge negative size instead of an empty rect.
    Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vector2 hi{-lo.x, -lo.y};
    bool any = false;
    for (const CanvasVertex& v : commands.vertices()) {
        if (!same_color(v.color, color)) continue;
        any = true;
        lo = {std::fmin(lo.x, v.position.x), std::fmin(lo.y, v.position.y)};
        hi = {std::fmax(hi.x, v.position.x), std::fmax(hi.y, v.position.y)};
    }
    return any ? Rect2(lo, hi - lo) : Rect2();
}

bool has_vertex_at(const CanvasCommands& commands, Vector2 point) {
    for (const CanvasVertex& v : commands.vertices()) {
        if (v.position.distance_to(point) < 1e-3F) return true;
    }
    return false;
}

TEST(StyleBoxFlat, FillBorderCornersAndShadow) {
    const Color fill(0.2F, 0.3F, 0.4F, 0.78F);
    const Color border(1, 0, 0);
    const Color shadow(0, 0, 0, 0.5F);
    struct Case {
        const char* name;
        int border_width;
        int radius;
        bool draw_center;
        int shadow_size;
        Rect2 fill_bounds;
        Rect2 border_bounds;
    };
    // With a 2 px border the fill shrinks to (12, 12) and 100 - 2 * 2 = 96 by 40 - 2 * 2 = 36,
    // while the border keeps the outer rect. An empty rect means that no vertex of that colour may
    // appear, as for the fill when the centre is off.
    const Case cases[] = {
        {"fill only", 0, 0, true, 0, {10, 10, 100, 40}, {}},
        {"border inside the rect", 2, 0, true, 0, {12, 12, 96, 36}, {10, 10, 100, 40}},
        {"border alone", 3, 7, false, 0, {}, {10, 10, 100, 40}},
        {"rounded", 0, 10, true, 0, {10, 10, 100, 40}, {}},
        {"shadow", 0, 0, true, 4, {10, 10, 100, 40}, {}},
    };
    for (const Case& c : cases) {
        DrawFixture ui;
        auto box = std::make_shared<StyleBoxFlat>();
        box->set_bg_color(fill);
        box->set_border_width_all(c.border_width);
        box->set_border_color(border);
        box->set_corner_radius_all(c.radius);
        box->set_draw_center(c.draw_center);
        box->set_shadow_size(c.shadow_size);
        box->set_shadow_color(shadow);
        box->set_shadow_offset({2, 3});
        const CanvasCommands& drawn = ui.draw([&](Canvas& canvas) { box->draw(canvas, {10, 10, 100, 40}); });
        EXPECT_EQ(bounds_of(drawn, fill), c.fill_bounds) << c.name;
        EXPECT_EQ(bounds_of(drawn, border), c.border_bounds) << c.name;
        // A rounded corner cuts the tip off, so the outer corner has a vertex only at radius 0,
        // although the bounds stay the same.
        EXPECT_EQ(has_vertex_at(drawn, {10, 10}), c.radius == 0) << c.name;
        if (c.shadow_size > 0) {
            // The shadow fades to alpha 0 at its outer edge, so that colour finds the outermost
            // vertices. The rect grown by 4 is (6, 6, 108, 48), and the offset (2, 3) moves it to
            // (8, 9).
            EXPECT_EQ(bounds_of(drawn, shadow.with_alpha(0)), Rect2(8, 9, 108, 48)) << c.name;
        }
        // No content margin is set here, so the border width serves as the margin.
        EXPECT_EQ(box->get_margin(Side::Left), static_cast<float>(c.border_width)) << c.name;
    }
}

TEST(StyleBox, ContentMarginsDefaultAndOverride) {
    StyleBoxFlat flat;
    flat.set_border_width(Side::Top, 2);
    flat.set_content_margin(Side::Left, 8);
    // Left has its own margin of 8, top falls back to its 2 px border, and right and bottom are 0.
    // That leaves 100 - 8 = 92 by 50 - 2 = 48 for the content.
    EXPECT_EQ(flat.get_minimum_size(), Vector2(8, 2));
    EXPECT_EQ(flat.content_rect({0, 0, 100, 50}), Rect2(8, 2, 92, 48));
    StyleBoxEmpty empty;
    empty.set_content_margin_all(4);
    EXPECT_EQ(empty.get_offset(), Vector2(4, 4));
}

// Opaque white, so that the picture itself adds no tint.
std::shared_ptr<ImageTexture> texture(int w, int h) {
    auto image = Image::create(w, h, Image::Format::RGBA8);
    image->fill({1, 1, 1, 1});
    return ImageTexture::create_from_image(*image);
}

TEST(StyleBoxTexture, NineSlicesKeepTheEdges) {
    DrawFixture ui;
    StyleBoxTexture box;
    box.set_texture(texture(30, 30));
    box.set_texture_margin_all(10);
    const CanvasCommands& drawn = ui.draw([&](Canvas& canvas) { box.draw(canvas, {0, 0, 100, 50}); });
    EXPECT_EQ(drawn.vertices().size(), 9U * 4U);
    // The margins keep their 10 px however far the box is stretched, so the last slice starts at
    // 100 - 10 = 90 and 50 - 10 = 40.
    EXPECT_TRUE(has_vertex_at(drawn, {90, 40}));
    box.set_draw_center(false);
    EXPECT_EQ(ui.draw([&](Canvas& canvas) { box.draw(canvas, {0, 0, 100, 50}); }).vertices().size(), 8U * 4U);
}

TEST(TextureRect, StretchModesPlaceThePicture) {
    struct Case {
        StretchMode mode;
        Rect2 drawn;   // bounds of the quad
        Vector2 uv0;   // the top-left corner's UV
    };
    // The 40 × 20 picture has the same 2:1 shape as the 200 × 100 rect, so both aspect modes fill
    // it exactly. Only KeepCentered leaves a border: (200 - 40) / 2 = 80 and (100 - 20) / 2 = 40.
    const Case cases[] = {
        {StretchMode::Scale, {0, 0, 200, 100}, {0, 0}},
        {StretchMode::KeepCentered, {80, 40, 40, 20}, {0, 0}},
        {StretchMode::KeepAspectCentered, {0, 0, 200, 100}, {0, 0}},
        {StretchMode::KeepAspectCovered, {0, 0, 200, 100}, {0, 0}},
    };
    for (const Case& c : cases) {
        DrawFixture ui;
        auto* picture = ui.screen->add_child<TextureRect>();
        picture->set_texture(texture(40, 20));
        picture->set_ignore_texture_size(true);
        picture->set_stretch_mode(c.mode);
        picture->set_size({200, 100});
        ui.frame();
        const CanvasCommands& drawn = picture->get_draw_commands();
        Rect2 bounds = bounds_of(drawn, {1, 1, 1, 1});
        EXPECT_EQ(bounds, c.drawn) << static_cast<int>(c.mode);
    }
    DrawFixture ui;
    auto* tall = ui.screen->add_child<TextureRect>();
    tall->set_texture(texture(40, 20));
    tall->set_stretch_mode(StretchMode::KeepAspectCovered);
    tall->set_ignore_texture_size(true);
    tall->set_size({100, 100});
    tall->set_flip_h(true);
    ui.frame();
    // Covering a square crops the sides: the middle 20 × 20 texels show, mirrored.
    float min_u = 1.0F;
    float max_u = 0.0F;
    for (const CanvasVertex& v : tall->get_draw_commands().vertices()) {
        min_u = std::fmin(min_u, v.uv.x);
        max_u = std::fmax(max_u, v.uv.x);
    }
    EXPECT_FLOAT_EQ(min_u, 0.25F);
    EXPECT_FLOAT_EQ(max_u, 0.75F);
    EXPECT_EQ(bounds_of(tall->get_draw_commands(), {1, 1, 1, 1}), Rect2(0, 0, 100, 100)) << "mirrored in place";
    tall->set_flip_v(true);
    ui.frame();
    EXPECT_EQ(bounds_of(tall->get_draw_commands(), {1, 1, 1, 1}), Rect2(0, 0, 100, 100)) << "mirrored in place";
    // While the texture size is ignored the picture asks for no room; otherwise its 40 × 20 texels
    // become the minimum.
    EXPECT_EQ(tall->get_combined_minimum_size(), Vector2(0, 0));
    tall->set_ignore_texture_size(false);
    EXPECT_EQ(tall->get_combined_minimum_size(), Vector2(40, 20));
}

TEST(Theme, LookupOrderOverrideOwnAncestorsDefault) {
    UiFixture ui;
    auto outer = std::make_shared<Theme>();
    outer->set_color("font_color", "Button", {1, 0, 0});
    outer->set_constant("h_separation", "Button", 9);
    outer->set_default_font_size(22);
    auto inner = std::make_shared<Theme>();
    inner->set_color("font_color", "CheckBox", {0, 1, 0});
    ui.screen->set_theme(outer);
    auto* panel = ui.screen->add_child<Control>();
    panel->set_theme(inner);
    auto* check = panel->add_child<CheckBox>();
    auto* button = panel->add_child<Button>();

    EXPECT_EQ(check->get_theme_color("font_color"), Color(0, 1, 0));  // its own kind, nearest theme
    EXPECT_EQ(button->get_theme_color("font_color"), Color(1, 0, 0));  // an ancestor further up
    EXPECT_EQ(check->get_theme_constant("h_separation"), 9);          // CheckBox falls back to Button
    EXPECT_EQ(check->get_theme_font_size("font_size"), 22);            // the nearest default size
    EXPECT_EQ(check->get_theme_constant("check_size"), 16);            // the engine's default theme
    check->add_theme_color_override("font_color", {0, 0, 1});
    EXPECT_EQ(check->get_theme_color("font_color"), Color(0, 0, 1));
    // Removing the override uncovers the theme value again, so overriding must not overwrite what
    // lies beneath.
    check->remove_theme_color_override("font_color");
    EXPECT_EQ(check->get_theme_color("font_color"), Color(0, 1, 0));
    EXPECT_EQ(Theme::get_default()->get_default_font_size(), 16);
    // An unknown name still yields a usable box, so widgets can draw the result without testing
    // it.
    EXPECT_NE(button->get_theme_stylebox("no_such_box"), nullptr);
}

TEST(Theme, AThemeChangeMeasuresTheSubtreeAgain) {
    UiFixture ui;
    auto* button = ui.screen->add_child<Button>("Button", "ab");
    EXPECT_EQ(button->get_combined_minimum_size().x, 12.0F);  // no font yet: only the box
    auto theme = std::make_shared<Theme>();
    theme->set_default_font(testing::make_block_font());
    theme->set_default_font_size(10);
    ui.screen->set_theme(theme);
    // The block font adds two 10 px letters and one 10 px line to the 12 px of the box on each
    // axis. No frame runs in between: reading the size has to bring the new measurements in by
    // itself.
    EXPECT_EQ(button->get_size(), Vector2(12 + 20, 12 + 10));
}

}  // namespace
}  // namespace engine
