// Text and stretch on the GPU, the whole path from canvas items to the captured window. Every picture is kept under
// <build>/pictures for a person to look at, and probed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/canvas/node_2d.h"
#include "engine/canvas/viewport.h"
#include "engine/core/file_caps.h"
#include "engine/core/json.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/resource_loaders.h"
#include "engine/render/texture.h"
#include "engine/renderer/renderer.h"
#include "engine/scene/scene_tree.h"
#include "engine/text/bitmap_font.h"
#include "engine/text/fallback_font.h"
#include "engine/text/text_effects.h"
#include "engine/text/truetype_font.h"
#include "gl_test_support.h"

namespace engine::gl_test {
namespace {

// The font is read from the system, so the tests that load it need it installed at this path;
// otherwise their assertion on the loaded font fails.
constexpr const char* kInterPath = "/usr/share/fonts/opentype/inter/Inter-SemiBold.otf";

// A node whose drawing is a function supplied by the test. on_draw has to be set before the node
// is first drawn, as calling an empty std::function throws.
class Drawer : public Node2D {
public:
    std::function<void(Drawer&)> on_draw;

protected:
    void _draw() override { on_draw(*this); }
};

Rgba rgba(Color c) { return {c.r8(), c.g8(), c.b8(), c.a8()}; }

// Unlike a fixture with one fixed window, this leaves the window to each test: first open, then
// drawer for the content, then frame for a saved picture that the test probes.
class Pictures : public ::testing::Test {
protected:
    // A second call in one test needs renderer_ and then window_ reset beforehand. Otherwise the
    // assignment to window_ would destroy the old window while the renderer built on its backend
    // still exists.
    void open(Vector2i window, StretchPolicy policy, Color clear) {
        window_ = open_test_window(window);
        ASSERT_TRUE(window_);
        renderer_ = std::make_unique<Renderer>(tree_, window_->backend());
        Viewport::of(tree_).set_stretch_policy(policy);
        renderer_->set_window_size(window_->pixel_size());
        renderer_->set_clear_color(clear);
    }
    // The tree takes over the node and the returned pointer is for later changes. The function is
    // kept and called again on redraws, so locals it refers to must outlive the frames drawn with
    // it.
    Drawer* drawer(std::function<void(Drawer&)> draw) {
        auto* made = tree_.get_root()->add_child(std::make_unique<Drawer>());
        made->on_draw = std::move(draw);
        return made;
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed
    // capture therefore comes back as null, which the callers assert before probing. The picture
    // is saved first, so it is there to look at even when a probe fails.
    std::shared_ptr<Image> frame(const std::string& picture) {
        tree_.iterate(SceneTree::kPhysicsStep);
        auto image = renderer_->capture();
        EXPECT_TRUE(image);
        if (image) {
            EXPECT_EQ(image->save_png(picture_path(picture)), Error::Ok);
        }
        return image;
    }
    const Viewport& viewport() { return Viewport::of(tree_); }

    SceneTree tree_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;  // goes before the window's backend
};

TEST_F(Pictures, BodyTextIsSharpOnATallPhone) {
    open({1080, 2400}, {}, Color(0.25F, 0.25F, 0.3F));
    const auto body = TrueTypeFont::load_file(kInterPath);
    const auto wide = TrueTypeFont::load_file(std::string(kSystemFallbackFontPath));
    ASSERT_TRUE(body && wide);
    // Both fonts go into one chain, so a single string can mix characters that one of them lacks.
    // The probe glyph further down uses body alone, so its picture can be looked up in that font.
    const auto chain = FallbackFont::create({body, wide});
    // Fractional on purpose: at this window's scale of about 2.77 the pen falls between pixels, so
    // the check covers the rounding as well.
    const Vector2 probe_pen{20.3F, 380.6F};
    Drawer* text = drawer([&](Drawer& item) {
        // The window is cleared to grey, so the canvas is painted black first. White text over
        // black turns a glyph's coverage directly into the grey value of the pixel.
        item.draw_rect(Rect2({0, 0}, viewport().get_visible_rect().size), Color(0, 0, 0));
        item.draw_string(*body, {20, 60}, "Sharp body text", {}, -1, 22);
        item.draw_string(*body, {20, 100}, "The quick brown fox jumps", {}, -1, 16);
        item.draw_string(*body, {20, 125}, "over the lazy dog: 0123456789", {}, -1, 16);
        item.draw_string(*body, {20, 150}, "Small print at 12 px stays legible.", {}, -1, 12);
        item.draw_string(*chain, {20, 190}, "Épée légendaire · Жар · ☂ ⚓", {}, -1, 16);
        item.draw_string(*chain, {20, 215}, "No glyph anywhere: 剑 🗡 (boxes)", {}, -1, 16);
        item.draw_string(*body, {20, 240}, "tab:\tafter a tab", {}, -1, 16);
        draw_styled_string(item, *body, {20, 280}, "Outlined and shadowed", 18,
                           {Color(1, 0.95F, 0.8F), 1, Color(0.5F, 0.1F, 0.1F), TextShadow{Color(0, 0, 0), {2, 2}}});
        item.draw_string(*body, probe_pen, "H", {}, -1, 16);
    });
    const auto image = frame("sharp_text_1080x2400.png");
    ASSERT_TRUE(image);

    // The probe glyph shows its picture texel for pixel: white ink over black, so each pixel is the coverage.
    const float scale = viewport().get_screen_scale();
    Glyph glyph;
    // Asks for the same character, size and screen scale as the text was drawn with, since the
    // glyph's picture is made for one scale. Other values would give a picture that does not match
    // the window.
    ASSERT_TRUE(body->get_glyph_for_screen(U'H', 16, scale, glyph));
    const auto atlas = glyph.texture->get_image();
    const Transform2D to_screen = viewport().get_screen_transform() * text->get_global_transform();
    // The pen and the glyph's offset are rounded separately, as the drawn text is expected to do.
    // Rounding the sum can differ by a pixel: 0.4 and 0.4 each round to 0, but 0.8 rounds to 1.
    const Vector2 corner = to_screen.xform(probe_pen).round() + (glyph.offset * scale).round();
    int inked = 0;
    for (int y = 0; y < static_cast<int>(glyph.source.size.y); ++y) {
        for (int x = 0; x < static_cast<int>(glyph.source.size.x); ++x) {
            const int coverage = atlas->get_pixel(static_cast<int>(glyph.source.position.x) + x,
                                                  static_cast<int>(glyph.source.position.y) + y).a8();
            const Rgba drawn = pixel(*image, static_cast<int>(corner.x) + x, static_cast<int>(corner.y) + y);
            ASSERT_TRUE(near(drawn, {coverage, coverage, coverage, 255}, 2)) << x << ", " << y;
            // Counts fully covered pixels alone; partly covered edge pixels do not count. The two
            // stems of the H must bring more than 2 × 30 × 2 = 120 of them.
            inked += coverage == 255 ? 1 : 0;
        }
    }
    // A stem of a 16 px capital is over 2 screen pixels wide and 30 high at this scale: solid ink, not blur.
    EXPECT_GT(inked, 2 * 30 * 2);
}

TEST_F(Pictures, TextDrawnOffscreenIsPlacedForTheTargetsPixels) {
    open(kReferenceCanvasSize, {}, Color(0, 0, 0));
    const auto body = TrueTypeFont::load_file(kInterPath);
    ASSERT_TRUE(body);
    // One function draws both the offscreen layer and the direct text, so the pictures can differ
    // only through placement. It paints its own black ground, so both blend over the same colour.
    const auto text = [&](Drawer& item) {
        item.draw_rect(Rect2(0, 0, 80, 40), Color(0, 0, 0));
        item.draw_string(*body, {3.3F, 20.6F}, "Hg fox", {}, -1, 16);
    };
    // The layer sits far from the window's pixel grid and at another scale than it is drawn offscreen with.
    auto* away = tree_.get_root()->add_child<Node2D>("Away");
    away->set_position({33.4F, 71.7F});
    // Together with the layer's own 1.5 this would be a scale of 4.5 on screen, while the target
    // holds the 80 × 40 drawing at 1.5, that is 120 × 60. Glyphs sized or placed for the parent's
    // transform would not match the direct drawing.
    away->set_scale({3, 3});
    auto* layer = away->add_child(std::make_unique<Drawer>());
    layer->on_draw = text;
    layer->set_scale({1.5F, 1.5F});
    layer->hide();
    const auto target = RenderTargetTexture::create({120, 60});
    ASSERT_TRUE(target);
    bool through_layer = true;
    Drawer* user = drawer([&](Drawer& item) {
        if (!through_layer) return;
        Viewport::of(item)->queue_offscreen_draw(*layer, target, Color(0, 0, 0, 1));
        // Drawn at the target's own size and at whole coordinates, so each target pixel lands on
        // one window pixel without resampling.
        item.draw_texture_rect(target, Rect2(100, 100, 120, 60), false);
    });
    const auto layered = frame("offscreen_text_layer.png");
    ASSERT_TRUE(layered);

    through_layer = false;
    // The flag is read through a reference, so the node must be told to run its function again.
    // Without that the offscreen picture could stay under the direct text.
    user->queue_redraw();
    Drawer* direct = drawer(text);
    direct->set_position({100, 100});
    direct->set_scale({1.5F, 1.5F});
    const auto drawn = frame("offscreen_text_direct.png");
    ASSERT_TRUE(drawn);
    int differing = 0;
    int inked = 0;
    for (int y = 100; y < 160; ++y) {
        for (int x = 100; x < 220; ++x) {
            differing += near(pixel(*layered, x, y), pixel(*drawn, x, y), 0) ? 0 : 1;
            inked += pixel(*drawn, x, y).r > 128 ? 1 : 0;
        }
    }
    // Two empty pictures would not differ either, so some bright text is required before the
    // comparison means anything.
    EXPECT_GT(inked, 40);
    EXPECT_EQ(differing, 0);
}

TEST_F(Pictures, APortraitCanvasStaysCentredWithBarsInALandscapeWindow) {
    const Color bar(0.25F, 0.25F, 0.25F);
    const Color page(0.1F, 0.2F, 0.4F);
    const Color header(0.9F, 0.6F, 0.1F);
    const Color wide_band(0.2F, 0.8F, 0.3F);
    // The window is wider than the canvas. The height decides the scale, 720 / 844 or about 0.853,
    // and the canvas takes about 333 of the 1280 pixels. The bars show the clear colour.
    open({1280, 720}, {}, bar);
    const auto body = TrueTypeFont::load_file(kInterPath);
    ASSERT_TRUE(body);
    drawer([&](Drawer& item) {
        item.draw_rect(Rect2({0, 0}, viewport().get_visible_rect().size), page);
        item.draw_rect(Rect2(0, 0, 390, 60), header);
        item.draw_rect(Rect2(-200, 400, 790, 40), wide_band);  // reaches past the canvas on both sides
        item.draw_string(*body, {20, 120}, "A centred portrait canvas", {}, -1, 22);
    });
    const auto image = frame("centred_canvas_1280x720.png");
    ASSERT_TRUE(image);

    const CanvasStretch& stretch = viewport().get_stretch();
    EXPECT_EQ(stretch.canvas_size, kReferenceCanvasSize);
    const Rect2i canvas = stretch.screen_rect;
    EXPECT_EQ(canvas.size.y, 720);
    // An odd number of pixels cannot be split evenly, so the two bars may differ by one.
    EXPECT_LE(std::abs(canvas.position.x - (1280 - canvas.end().x)), 1);  // bars of equal width
    // The middle of the band, which runs from 400 to 440: about 358 on screen. No offset is added,
    // because the canvas fills the height and starts at the window's top.
    const int band_y = static_cast<int>(420 * stretch.scale);
    const struct {
        const char* what;
        int x, y;
        Color expected;
    } probes[] = {
        {"left bar", canvas.position.x - 2, 300, bar},
        {"page at the left edge", canvas.position.x + 1, 300, page},
        {"page at the right edge", canvas.end().x - 2, 300, page},
        {"right bar", canvas.end().x + 1, 300, bar},
        {"header, centre", 640, 20, header},
        {"band inside the canvas", 640, band_y, wide_band},
        {"band clipped in the left bar", canvas.position.x - 20, band_y, bar},
        {"band clipped in the right bar", canvas.end().x + 20, band_y, bar},
    };
    // Unclipped, the band would reach 200 canvas units, about 170 pixels, into each bar, so probes
    // 20 pixels outside the canvas would find its green.
    for (const auto& p : probes) EXPECT_TRUE(near(pixel(*image, p.x, p.y), rgba(p.expected))) << p.what;
}

TEST_F(Pictures, AnExpandedCanvasFillsTheWindowAndReportsItsSize) {
    const Color page(0.1F, 0.2F, 0.4F);
    // Magenta appears nowhere in the drawing, so a strip that the canvas leaves uncovered stands
    // out in the picture.
    open({1280, 720}, {StretchAspect::Expand, false}, Color(1, 0, 1));
    const auto body = TrueTypeFont::load_file(kInterPath);
    ASSERT_TRUE(body);
    drawer([&](Drawer& item) {
        const Vector2 size = viewport().get_visible_rect().size;
        item.draw_rect(Rect2({0, 0}, size), page);
        // Placed from the reported size, not from a constant. If that size were too small, the
        // last pixel of the window, probed at the end, would miss the square.
        item.draw_rect(Rect2(size.x - 50, size.y - 50, 50, 50), Color(0.9F, 0.6F, 0.1F));  // the far corner
        item.draw_string(*body, {20, 120}, "Expanded: the canvas grows to the right", {}, -1, 22);
    });
    const auto image = frame("expanded_canvas_1280x720.png");
    ASSERT_TRUE(image);
    // Just enough canvas for the whole window.
    const CanvasStretch& stretch = viewport().get_stretch();
    EXPECT_EQ(stretch.canvas_size.y, 844);
    EXPECT_GE(stretch.canvas_size.x * stretch.scale, 1280);
    // Together with the line above, this asks for the smallest whole width that fills the window.
    // The scale is 720 / 844, so 1501 units give about 1280.5 pixels and 1500 would give 1279.6.
    EXPECT_LT((stretch.canvas_size.x - 1) * stretch.scale, 1280);
    EXPECT_TRUE(near(pixel(*image, 0, 0), rgba(page)));
    EXPECT_TRUE(near(pixel(*image, 1279, 719), rgba(Color(0.9F, 0.6F, 0.1F))));
}

// The baked pixel font, built the way the game builds it: base size 60, ascent 60, descent 6, cells drawn from the
// ascent line, advance width − 6, the space 28, its near-white face told from its dark rim.
std::shared_ptr<BitmapFont> baked_pixel_font() {
    // The resource directory and the loaders must be set up before the table is read and the atlas
    // is loaded through the cache.
    set_resource_dir(MK_RES_DIR);
    register_render_loaders();
    const ReadResult table = read_resource("Fonts/pixel_font.json", kFontFileCap);
    const auto atlas = ResourceCache::load<Texture>("Fonts/pixel_font.png");
    // A null result is an expected outcome and means that the font has not been baked. One caller
    // then leaves out its pixel text and the other skips its test.
    if (!table.ok() || !atlas) return nullptr;
    auto font = BitmapFont::create(60, 60, 6);
    font->add_texture(atlas);
    const Dictionary glyphs = parse_json(table.data).value.as_dictionary();
    const Array keys = glyphs.keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::u32string codepoints = utf8_to_codepoints(keys[i].as_string());
        const Array rect = glyphs.get(keys[i]).as_array();
        // Each entry of the table is x, y, width and height in atlas texels, keyed by the
        // character.
        const Rect2 source(static_cast<float>(rect[0].as_real()), static_cast<float>(rect[1].as_real()),
                           static_cast<float>(rect[2].as_real()), static_cast<float>(rect[3].as_real()));
        // The cell hangs from 60 above the baseline, the font's ascent. A cell 40 wide moves the
        // pen by 34, so neighbouring cells overlap by 6.
        font->set_glyph(codepoints.front(), {0, source, source.size, Vector2(0, -60), source.size.x - 6});
    }
    font->set_advance_override(U' ', 28);
    font->set_face_brightness(0.9F);
    return font;
}

// Texels of two colours in a checkerboard.
std::shared_ptr<ImageTexture> checkerboard(int side) {
    auto image = Image::create(side, side, Image::Format::RGBA8);
    for (int y = 0; y < side; ++y) {
        // Neighbours along a row or column always differ, so a run of one colour on screen is
        // exactly one texel.
        for (int x = 0; x < side; ++x) image->set_pixel(x, y, (x + y) % 2 ? Color(1, 1, 1) : Color(0.8F, 0.1F, 0.2F));
    }
    return ImageTexture::create_from_image(*image);
}

TEST_F(Pictures, WholeNumberScaleGivesEveryTexelTheSameScreenPixels) {
    // The window would allow a scale of 1080 / 390, about 2.77. With whole numbers asked for, this
    // becomes 2.
    open({1080, 2400}, {StretchAspect::Keep, true}, Color(0, 0, 0));
    const auto board = checkerboard(24);
    const auto pixel_font = baked_pixel_font();  // for the person looking, when the build has baked it
    drawer([&](Drawer& item) {
        item.draw_rect(Rect2({0, 0}, viewport().get_visible_rect().size), Color(0.1F, 0.1F, 0.15F));
        if (pixel_font) {
            draw_styled_string(item, *pixel_font, {20, 160}, "PIXEL ART X2", 30,
                               {Color(1, 0.9F, 0.6F), 2, Color(0.45F, 0.1F, 0.1F), std::nullopt});
        }
        // Placed between pixels on purpose: a snapped start has to leave the texel widths equal.
        item.draw_texture(board, {20.3F, 40.6F});
        item.draw_texture_rect(board, Rect2(60, 40, 72, 72), false);
    });
    const auto image = frame("integer_scale_1080x2400.png");
    ASSERT_TRUE(image);
    const CanvasStretch& stretch = viewport().get_stretch();
    EXPECT_EQ(stretch.scale, 2.0F);
    // Twice 390 × 844 is 780 × 1688. The remaining 300 and 712 pixels are shared evenly, so the
    // canvas starts at 150, 356.
    EXPECT_EQ(stretch.screen_rect, Rect2i(150, 356, 780, 1688));

    // Along a row through the first board every run of one colour is 2 pixels long (the 2.77 stretch alternates
    // 2 and 3).
    const Vector2 top_left = viewport().get_screen_transform().xform({20.3F, 40.6F});
    const int y = static_cast<int>(top_left.y) + 5;
    // The board starts at 150 + 2 × 40.6, about 231.2, and the next whole pixel is the first one
    // counted. Its 24 texels at two pixels each make the 48 columns walked below.
    const int x0 = static_cast<int>(std::ceil(top_left.x));
    // Starts with one run of length 1 for the pixel at x0, since the loop compares each later
    // pixel with the one to its left.
    std::vector<int> runs{1};
    for (int x = x0 + 1; x < x0 + 48; ++x) {
        const bool same = near(pixel(*image, x, y), pixel(*image, x - 1, y), 0);
        if (same) {
            ++runs.back();
        } else {
            runs.push_back(1);
        }
    }
    // A blank picture would be one long run, and the loop below, which leaves out the first and
    // last run, would check nothing.
    ASSERT_GE(runs.size(), 20U);
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 2) << "run " << i;  // the ends may be cut
}

// A 60 px pixel-art glyph of six ink bars 3 texels high, one every 10 rows: drawn at 10 px, a bar is under half a
// screen pixel high in a window smaller than the canvas, where sampling the picture alone would skip whole bars.
std::shared_ptr<BitmapFont> barred_font() {
    auto image = Image::create(60, 60, Image::Format::RGBA8);
    // The gaps are transparent white, so averaging a bar with a gap changes the alpha and leaves
    // the colour white.
    image->fill(Color(1, 1, 1, 0));
    for (int bar = 0; bar < 6; ++bar) image->fill_rect({0, bar * 10, 60, 3}, Color(1, 1, 1, 1));
    auto font = BitmapFont::create(60, 60, 0);
    font->add_texture(ImageTexture::create_from_image(*image));
    // The cell's offset of -60 puts its top one ascent above the baseline. At size 10 this becomes
    // 10 canvas units above the pen.
    font->set_glyph(U'I', {0, Rect2(0, 0, 60, 60), {60, 60}, {0, -60}, 60});
    return font;
}

TEST_F(Pictures, ShrunkPixelFontGlyphsKeepEveryStrokeOnWholeScreenPixels) {
    // The first two windows shrink the canvas, to about 0.85 and 0.77, and the third enlarges it
    // to about 2.77, so the glyph is made both smaller and larger than its nominal 10.
    const Vector2i windows[] = {{1280, 720}, {300, 650}, {1080, 2400}};
    for (const Vector2i window : windows) {
        SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
        renderer_.reset();  // before its window
        window_.reset();
        open(window, {}, Color(0, 0, 0));
        const auto font = barred_font();
        const Vector2 pen{20.3F, 100.6F};
        // The function refers to font and pen of this pass of the loop, which is why the node is
        // taken out of the tree at the end of the pass.
        Drawer* text = drawer([&](Drawer& item) { item.draw_string(*font, pen, "I", {}, -1, 10); });
        const auto image = frame("shrunk_pixel_font_" + std::to_string(window.x) + "x" + std::to_string(window.y) +
                                 ".png");
        ASSERT_TRUE(image);

        const float scale = viewport().get_screen_scale();
        const Transform2D to_screen = viewport().get_screen_transform() * text->get_global_transform();
        // Rounds the pen and the offset to the glyph's top separately, the same rule as for the
        // outline font above.
        const Vector2 at = to_screen.xform(pen).round() + Vector2(0, -10 * scale).round();
        const Vector2i corner{static_cast<int>(at.x), static_cast<int>(at.y)};
        // The glyph's height in whole screen pixels: 8.53 becomes 9 in the first window and 7.69
        // becomes 8 in the second.
        const int side = static_cast<int>(std::lround(10 * scale));
        // Every bar inks the screen rows it lies on.
        for (int bar = 0; bar < 6; ++bar) {
            const float top = static_cast<float>(bar * 10 * side) / 60.0F;
            const float bottom = static_cast<float>((bar * 10 + 3) * side) / 60.0F;
            int ink = 0;
            // Walks the rows the bar touches and keeps the brightest. With a side of 9, bar 1 runs
            // from 1.5 to 1.95 and lies in row 1; with a side of 8, bar 5 runs from 6.67 to 7.07
            // and touches rows 6 and 7.
            for (int y = static_cast<int>(std::floor(top)); y < static_cast<int>(std::ceil(bottom)); ++y) {
                ink = std::max(ink, pixel(*image, corner.x + side / 2, corner.y + y).r);
            }
            EXPECT_GT(ink, 40) << "bar " << bar;
        }
        // They are the picture made for this screen, shown texel for pixel: white over black, each pixel its
        // coverage.
        Glyph glyph;
        ASSERT_TRUE(font->get_glyph_for_screen(U'I', 10, scale, glyph));
        ASSERT_TRUE(glyph.pixel_aligned);
        EXPECT_EQ(glyph.source.size, Vector2(static_cast<float>(side), static_cast<float>(side)));
        const auto pictures = glyph.texture->get_image();
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const int coverage = pictures->get_pixel(static_cast<int>(glyph.source.position.x) + x,
                                                         static_cast<int>(glyph.source.position.y) + y).a8();
                ASSERT_TRUE(near(pixel(*image, corner.x + x, corner.y + y), {coverage, coverage, coverage, 255}, 2))
                    << x << ", " << y;
            }
        }
        tree_.get_root()->remove_child(text);
    }
}

TEST_F(Pictures, ThePixelFontOutlineIsSolidInItsColour) {
    // This is the reference size, so one canvas unit is one pixel and an outline size can be
    // compared with a distance in captured pixels.
    open({390, 844}, {}, Color(0, 0, 0));
    const auto font = baked_pixel_font();
    if (!font) GTEST_SKIP() << "the build has not baked the pixel font";
    const Color ink(1, 0.9F, 0.4F);
    const Color outline(0.2F, 0.5F, 1);
    // Starts at 0 for the plain picture and is then changed between frames. The drawing function
    // reads it by reference, so each change needs a queue_redraw.
    int outline_size = 0;
    Drawer* text = drawer([&](Drawer& item) {
        const TextStyle style{ink, outline_size, outline, std::nullopt};
        // Sizes at which no pixel centre falls on a texel edge, so the plain text is a fair footprint.
        draw_styled_string(item, *font, {20, 80}, "SWORD 42", 40, style);
        draw_styled_string(item, *font, {20, 160}, "HP 1,250", 20, style);
    });
    const auto plain = frame("pixel_font_plain.png");
    ASSERT_TRUE(plain);
    const Rgba black{0, 0, 0, 255};
    for (const int size : {2, 3}) {
        SCOPED_TRACE(size);
        outline_size = size;
        text->queue_redraw();
        const auto outlined = frame("pixel_font_outline_" + std::to_string(size) + ".png");
        ASSERT_TRUE(outlined);
        // Each pixel: the face where the plain text has its face; within `size` pixels of the glyphs (rim
        // included), the outline colour; black elsewhere.
        int outline_pixels = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 390; ++x) {
                const Rgba was = pixel(*plain, x, y);
                // Tells the face, with its high red and green, from the dark rim around it in the
                // plain picture.
                const bool face = was.r > 200 && was.g > 150;
                bool near_glyph = false;
                for (int dy = -size; dy <= size && !near_glyph; ++dy) {
                    for (int dx = -size; dx <= size && !near_glyph; ++dx) {
                        const int px = x + dx;
                        const int py = y + dy;
                        // Any pixel that is not exactly black counts as part of a glyph, faint rim
                        // included. The search covers a square of 5 × 5 or 7 × 7 pixels, corners
                        // too. py needs no upper limit, as it reaches at most 202 in a picture 844
                        // high.
                        near_glyph = px >= 0 && py >= 0 && px < 390 && !near(pixel(*plain, px, py), black, 0);
                    }
                }
                // The face comes first and keeps its plain colour, so the outline may replace the
                // rim but never the ink.
                const Rgba expected = face ? was : near_glyph ? rgba(outline) : black;
                ASSERT_TRUE(near(pixel(*outlined, x, y), expected)) << x << ", " << y;
                outline_pixels += !face && near_glyph ? 1 : 0;
            }
        }
        // Makes sure that outlines were really found. With no text at all, each pixel would be
        // expected black and the loop would pass.
        EXPECT_GT(outline_pixels, 1000);
    }
}

}  // namespace
}  // namespace engine::gl_test
