// Outline fonts drawn for the screen: rasterised at its scale, each picture on whole screen pixels, measured alike
// at every scale.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/text/text_layout.h"
#include "tests/engine/text/text_drawing.h"

namespace engine {
namespace {

using testing::DrawnQuad;
using testing::TextScene;

bool whole(float value) { return std::abs(value - std::round(value)) < 2e-3F; }

class ScreenText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font = testing::load_system_font(testing::kInterPath)); }
    std::shared_ptr<TrueTypeFont> font;
};

TEST_F(ScreenText, GlyphsShowTexelForPixelOnWholeScreenPixels) {
    struct Case {
        const char* name;
        Vector2i window;
        StretchPolicy policy;
        Vector2 position;  // the item's, in canvas pixels
        float scale;       // the stretch's, screen pixels per canvas pixel
    };
    const Case cases[] = {
        {"tall phone, centred", {1080, 2400}, {}, {10.3F, 20.45F}, 1080.0F / 390},
        {"tall phone, expanded", {1080, 2400}, {StretchAspect::Expand, false}, {0.5F, 0.5F}, 1080.0F / 390},
        {"reference window", {390, 844}, {}, {3.5F, 7.25F}, 1},
        {"landscape desktop window, centred", {1280, 720}, {}, {100.7F, 50.1F}, 720.0F / 844},
        {"whole-number scale", {1080, 2400}, {StretchAspect::Keep, true}, {1.5F, 2.5F}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextScene scene(c.window, c.policy);
        scene.drawer->set_position(c.position);
        const auto quads =
            scene.draw([&](CanvasItem& item) { item.draw_string(*font, {4.3F, 30.6F}, "Hamburg", {}, -1, 16); });
        ASSERT_EQ(quads.size(), 7U);
        for (const DrawnQuad& quad : quads) {
            EXPECT_TRUE(whole(quad.screen.position.x) && whole(quad.screen.position.y))
                << quad.screen.position.x << ", " << quad.screen.position.y;
            EXPECT_NEAR(quad.screen.size.x, quad.texels.size.x, 2e-3F);
            EXPECT_NEAR(quad.screen.size.y, quad.texels.size.y, 2e-3F);
        }
        // 'H' is rasterised for the screen: its capital stands about 0.73 em high in screen pixels.
        EXPECT_NEAR(quads[0].texels.size.y, 16 * 0.73F * c.scale, 1.5F);
    }
}

TEST_F(ScreenText, LinesMeasureTheSameAtEveryScale) {
    const char* text = "Épée légendaire, niveau 12";
    const float width = font->get_string_width(text, 16);
    for (const float scale : {1.0F, 0.85F, 2.0F, 1080.0F / 390, 40.0F}) {
        SCOPED_TRACE(scale);
        float sum = 0.0F;
        Glyph glyph;
        for (const char32_t codepoint : utf8_to_codepoints(text)) {
            ASSERT_TRUE(font->get_glyph_for_screen(codepoint, 16, scale, glyph));
            sum += glyph.advance;
        }
        EXPECT_NEAR(sum, width, 1e-3F);
    }
    // Past the largest raster size the canvas-size picture stands in, without alignment.
    Glyph big;
    ASSERT_TRUE(font->get_glyph_for_screen(U'H', 16, 40, big));
    EXPECT_FALSE(big.pixel_aligned);
    Glyph plain;
    ASSERT_TRUE(font->get_glyph(U'H', 16, plain));
    EXPECT_EQ(big.size, plain.size);
}

TEST_F(ScreenText, NearbyScalesShareTheirPictures) {
    // A window being resized passes through many scales; they must not each fill the atlas with a size of their own.
    Glyph first;
    Glyph second;
    ASSERT_TRUE(font->get_glyph_for_screen(U'H', 16, 2.001F, first));
    ASSERT_TRUE(font->get_glyph_for_screen(U'H', 16, 2.004F, second));
    EXPECT_EQ(first.texture, second.texture);
    EXPECT_EQ(first.source, second.source);
    EXPECT_TRUE(second.pixel_aligned);
}

TEST_F(ScreenText, AWindowOfAnotherScaleRasterisesAfresh) {
    TextScene scene({390, 844});
    const auto small = scene.draw([&](CanvasItem& item) { item.draw_string(*font, {0, 30}, "H", {}, -1, 16); });
    const int draws = scene.drawer->draws;
    scene.renderer.set_window_size({1080, 2400});
    scene.tree.iterate(SceneTree::kPhysicsStep);
    EXPECT_EQ(scene.drawer->draws, draws + 1);
    const auto large = scene.quads();
    ASSERT_EQ(small.size(), 1U);
    ASSERT_EQ(large.size(), 1U);
    EXPECT_NEAR(large[0].texels.size.y / small[0].texels.size.y, 1080.0F / 390, 0.15F);
    EXPECT_NEAR(large[0].screen.size.y, large[0].texels.size.y, 2e-3F);
}

TEST_F(ScreenText, TurnedTextKeepsItsSizeWithoutAlignment) {
    TextScene scene({1080, 2400});
    scene.drawer->set_rotation(0.5F);
    const auto quads = scene.draw([&](CanvasItem& item) { item.draw_string(*font, {0, 30}, "H", {}, -1, 16); });
    ASSERT_EQ(quads.size(), 1U);
    // The local height of the picture is the canvas-size glyph's, whatever it was rasterised at.
    Glyph canvas_glyph;
    ASSERT_TRUE(font->get_glyph_for_screen(U'H', 16, 1080.0F / 390, canvas_glyph));
    const CanvasCommands& commands = scene.drawer->get_draw_commands();
    const float local_height = commands.vertices()[2].position.y - commands.vertices()[0].position.y;
    EXPECT_NEAR(local_height, canvas_glyph.size.y, 1e-3F);
}

}  // namespace
}  // namespace engine
