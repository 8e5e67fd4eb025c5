#include "engine/text/fallback_font.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/text/text_layout.h"
#include "tests/engine/text/test_fonts.h"
#include "tests/engine/text/text_drawing.h"

namespace engine {
namespace {

using testing::DrawnQuad;
using testing::TextScene;

// The block font (a–z, A–Z, é: no É), then the body font, then the wide-coverage system font.
class FontChain : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(body = testing::load_system_font(testing::kInterPath));
        ASSERT_TRUE(wide = testing::load_system_font(std::string(kSystemFallbackFontPath).c_str()));
        chain = FallbackFont::create({pixel, body, wide});
        ASSERT_TRUE(chain);
    }

    std::shared_ptr<BitmapFont> pixel = testing::make_block_font();
    std::shared_ptr<TrueTypeFont> body;
    std::shared_ptr<TrueTypeFont> wide;
    std::shared_ptr<FallbackFont> chain;
};

TEST_F(FontChain, EachGlyphComesFromTheFirstFontThatHasIt) {
    struct Case {
        const char* what;
        char32_t codepoint;
        const Font* from;  // null: none has it
    };
    const Case cases[] = {
        {"in the pixel font", U'e', pixel.get()},
        {"accented, in the pixel font", U'é', pixel.get()},
        {"accented capital, only in the body font", U'É', body.get()},
        {"Cyrillic, in the body font", U'Ж', body.get()},
        {"a symbol only the wide font has", U'☂', wide.get()},
        {"CJK, in none", U'剑', nullptr},
        {"emoji, in none", U'\U0001F5E1', nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Glyph expected;
        Glyph got;
        const bool found = chain->get_glyph(c.codepoint, 16, got);
        ASSERT_EQ(found, c.from != nullptr);
        if (!found) continue;
        ASSERT_TRUE(c.from->get_glyph(c.codepoint, 16, expected));
        EXPECT_EQ(got.texture, expected.texture);
        EXPECT_EQ(got.source, expected.source);
        EXPECT_EQ(got.advance, expected.advance);
    }
    // The first font sets the metrics every borrowed glyph stands on.
    EXPECT_EQ(chain->get_ascent(20), pixel->get_ascent(20));
    EXPECT_EQ(chain->get_height(20), pixel->get_height(20));
}

TEST_F(FontChain, ABrokenListIsRefused) {
    const LogCapture log;
    EXPECT_FALSE(FallbackFont::create({}));
    EXPECT_FALSE(FallbackFont::create({pixel, nullptr}));
    EXPECT_TRUE(log.contains(LogLevel::Error, "FallbackFont"));
}

TEST_F(FontChain, LayersFollowEveryFontOfTheChain) {
    Glyph face_glyph;
    ASSERT_TRUE(chain->get_layer(GlyphLayer::Face).get_glyph(U'e', 10, face_glyph));
    EXPECT_EQ(face_glyph.texture, pixel->get_texture(0));  // no rim: the face is the whole picture
    pixel->set_face_brightness(0.9F);
    ASSERT_TRUE(chain->get_layer(GlyphLayer::Face).get_glyph(U'e', 10, face_glyph));
    EXPECT_NE(face_glyph.texture, pixel->get_texture(0));  // a rim named later is heeded
    const Font& silhouette = chain->get_layer(GlyphLayer::Silhouette);
    Glyph from_pixel;
    Glyph from_body;
    ASSERT_TRUE(silhouette.get_glyph(U'e', 10, from_pixel));
    ASSERT_TRUE(silhouette.get_glyph(U'É', 10, from_body));
    Glyph own;
    ASSERT_TRUE(body->get_glyph(U'É', 10, own));
    EXPECT_EQ(from_body.texture, own.texture);  // an outline font is its own silhouette
    EXPECT_NE(from_pixel.texture, pixel->get_texture(0));
    EXPECT_EQ(&chain->get_layer(GlyphLayer::Whole), chain.get());
}

// A pixel font given the body font's chain as its fallback: what it lacks is measured and drawn from that chain,
// on the pixel font's baseline, in every layer; only what no font has stays a box.
TEST_F(FontChain, APixelFontTakesWhatItLacksFromItsFallback) {
    const std::shared_ptr<FallbackFont> body_chain = FallbackFont::create({body, wide});
    ASSERT_TRUE(body_chain);
    pixel->set_fallback(body_chain);
    struct Case {
        const char* what;
        const char* text;
        char32_t codepoint;
        const Font* from;  // null: none has it
    };
    const Case cases[] = {
        {"in the pixel font", "e", U'e', pixel.get()},
        {"accented capital, only in the body font", "É", U'É', body.get()},
        {"a symbol only the wide font has", "☂", U'☂', wide.get()},
        {"CJK, in none", "剑", U'剑', nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.text;
        TextScene scene({390, 844});
        const auto quads = scene.draw([&](CanvasItem& item) { item.draw_string(*pixel, {0, 20}, text, {}, -1, 10); });
        if (!c.from) {
            EXPECT_EQ(quads.size(), 4U);  // the box's four sides
            EXPECT_FLOAT_EQ(pixel->get_advance(c.codepoint, 10), missing_glyph_box(*pixel, c.codepoint, 10)->advance);
            continue;
        }
        Glyph expected;
        ASSERT_TRUE(c.from->get_glyph(c.codepoint, 10, expected));
        EXPECT_FLOAT_EQ(pixel->get_advance(c.codepoint, 10), expected.advance);
        ASSERT_EQ(quads.size(), 1U);
        EXPECT_EQ(quads[0].texture, expected.texture.get());
        // It stands on the pixel font's baseline, drawn at y 20.
        EXPECT_NEAR(quads[0].screen.position.y, 20 + expected.offset.y, 1.0F);
    }

    pixel->set_face_brightness(0.9F);
    for (const GlyphLayer layer : {GlyphLayer::Face, GlyphLayer::Silhouette}) {
        Glyph from_layer;
        Glyph own;
        ASSERT_TRUE(pixel->get_layer(layer).get_glyph(U'É', 10, from_layer));
        ASSERT_TRUE(body->get_glyph(U'É', 10, own));
        EXPECT_EQ(from_layer.texture, own.texture);  // an outline font is its own face and silhouette
    }

    const LogCapture log;
    pixel->set_fallback(pixel);
    EXPECT_EQ(pixel->get_fallback(), body_chain);
    EXPECT_TRUE(log.contains(LogLevel::Error, "BitmapFont"));
    pixel->set_fallback(nullptr);
    Glyph none;
    EXPECT_FALSE(pixel->get_glyph(U'É', 10, none));
}

// What draws and what takes room when no font has a glyph: a box for a visible character, nothing for controls and
// invisible format characters; drawing and measuring agree.
TEST_F(FontChain, MissingGlyphsStandAsBoxesThatTakeRoom) {
    struct Case {
        const char* what;
        const char* text;  // "a", something, "b"
        bool box;
    };
    const Case cases[] = {
        {"CJK", "a剑b", true},
        {"emoji", "a\U0001F5E1b", true},
        {"a zero-width joiner", "a\u200Db", false},
        {"a variation selector", "a\uFE0Fb", false},
        {"a carriage return", "a\rb", false},
    };
    const std::optional<MissingGlyphBox> box = missing_glyph_box(*chain, U'剑', 10);
    ASSERT_TRUE(box);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextScene scene({390, 844});
        const auto quads =
            scene.draw([&](CanvasItem& item) { item.draw_string(*chain, {0, 20}, c.text, {}, -1, 10); });
        const float room = c.box ? box->advance : 0.0F;
        EXPECT_FLOAT_EQ(chain->get_string_width(c.text, 10), 20 + room);
        ASSERT_EQ(quads.size(), c.box ? 2U + 4U : 2U);  // a, the box's four sides, b
        EXPECT_FLOAT_EQ(quads.back().screen.position.x, 10 + room);
        if (c.box) {
            for (size_t side = 1; side <= 4; ++side) EXPECT_EQ(quads[side].texture, nullptr);
            // The top side spans the box; rects land on whole pixels, so within one.
            EXPECT_NEAR(quads[1].screen.size.x, box->rect.size.x + box->stroke, 1.0F);
        }
        // Wrapping counts the box.
        EXPECT_EQ(wrap_lines(*chain, c.text, 10, 20 + room, WrapMode::Character).size(), 1U);
    }
}

TEST_F(FontChain, TextIsDecodedAndCountedByCharacters) {
    // "Épée légendaire" keeps every letter: É from the body font, the rest from the pixel font.
    const std::string text = "Épée légendaire";
    EXPECT_EQ(count_characters(text), 15U);
    EXPECT_EQ(text.size(), 18U);
    TextScene scene({390, 844});
    const auto quads = scene.draw([&](CanvasItem& item) { item.draw_string(*chain, {0, 20}, text, {}, -1, 10); });
    EXPECT_EQ(quads.size(), 14U);  // every character but the space
    EXPECT_EQ(count_characters("a\xFF" "b"), 3U);
    EXPECT_EQ(count_characters(""), 0U);
}

TEST(TabWidth, IsFourSpacesWhenMeasuredAndDrawn) {
    const auto font = testing::make_block_font();  // letters 10, the space 5
    EXPECT_FLOAT_EQ(font->get_string_width("a\tb", 10), 10 + 4 * 5 + 10);
    EXPECT_FLOAT_EQ(font->get_string_width("\t", 20), 40);
    TextScene scene({390, 844});
    const auto quads = scene.draw([&](CanvasItem& item) { item.draw_string(*font, {0, 20}, "a\tb", {}, -1, 10); });
    ASSERT_EQ(quads.size(), 2U);
    EXPECT_FLOAT_EQ(quads[1].screen.position.x, 30);
    // A tab is a space to wrapping: it breaks there and is not drawn at the break.
    const auto lines = wrap_lines(*font, "aa\tbb", 10, 30, WrapMode::Word);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].text, "aa");
    EXPECT_EQ(lines[1].text, "bb");
}

}  // namespace
}  // namespace engine
