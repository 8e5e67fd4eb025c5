#include "engine/text/bitmap_font.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

constexpr float kSmallCapsRatio = 0.9F;

// Built the way the game builds its pixel fonts: size 60, ascent 60, descent 6, cells drawn from the pen's
// ascent line, advance w − 6, the space overridden to 28, lower case as 0.9-scaled capitals.
class PixelFont : public ::testing::Test {
protected:
    void SetUp() override {
        font = BitmapFont::create(60, 60, 6);
        ASSERT_TRUE(font);
        auto image = Image::create(128, 64, Image::Format::RGBA8);
        atlas = ImageTexture::create_from_image(*image);
        ASSERT_EQ(font->add_texture(atlas), 0);
        add_cell(U'A', Rect2(0, 0, 40, 60));
        add_cell(U'B', Rect2(34, 0, 46, 60));
        add_cell(U' ', Rect2(80, 0, 20, 60));
        const BitmapGlyph capital = *font->find_glyph(U'A');
        ASSERT_TRUE(font->set_glyph(U'a', {capital.texture, capital.source, capital.size * kSmallCapsRatio,
                                           capital.offset * kSmallCapsRatio, capital.advance * kSmallCapsRatio}));
        font->set_advance_override(U' ', 28);
    }

    void add_cell(char32_t codepoint, Rect2 rect) {
        ASSERT_TRUE(font->set_glyph(codepoint, {0, rect, rect.size, Vector2(0, -60), rect.size.x - 6}));
    }

    std::shared_ptr<BitmapFont> font;
    std::shared_ptr<ImageTexture> atlas;
};

struct ScaledGlyphCase {
    char32_t codepoint;
    float size;
    Vector2 drawn_size;
    Vector2 offset;
    float advance;
};

TEST_F(PixelFont, GlyphsScaleWithTheSizeAndKeepTheirSource) {
    const ScaledGlyphCase cases[] = {
        {U'A', 60, {40, 60}, {0, -60}, 34},
        {U'A', 30, {20, 30}, {0, -30}, 17},
        {U'A', 15, {10, 15}, {0, -15}, 8.5F},
        {U'A', 16.5F, {11, 16.5F}, {0, -16.5F}, 9.35F},
        {U'B', 120, {92, 120}, {0, -120}, 80},
        {U' ', 60, {20, 60}, {0, -60}, 28},
        {U' ', 30, {10, 30}, {0, -30}, 14},
        // Small capitals: the capital's picture drawn 0.9 as large, standing on the baseline.
        {U'a', 60, {36, 54}, {0, -54}, 30.6F},
        {U'a', 30, {18, 27}, {0, -27}, 15.3F},
        // A size that is not positive draws nothing.
        {U'A', 0, {0, 0}, {0, 0}, 0},
        {U'A', -12, {0, 0}, {0, 0}, 0},
    };
    for (const ScaledGlyphCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.codepoint) << std::dec
                                          << " at " << c.size);
        Glyph glyph;
        ASSERT_TRUE(font->get_glyph(c.codepoint, c.size, glyph));
        EXPECT_EQ(glyph.texture, atlas);
        EXPECT_NEAR(glyph.size.x, c.drawn_size.x, 1e-4F);
        EXPECT_NEAR(glyph.size.y, c.drawn_size.y, 1e-4F);
        EXPECT_NEAR(glyph.offset.x, c.offset.x, 1e-4F);
        EXPECT_NEAR(glyph.offset.y, c.offset.y, 1e-4F);
        EXPECT_NEAR(glyph.advance, c.advance, 1e-4F);
        const char32_t picture = c.codepoint == U'a' ? U'A' : c.codepoint;  // a small capital shows its capital
        EXPECT_EQ(glyph.source, font->find_glyph(picture)->source);
    }
}

TEST_F(PixelFont, MetricsAndStringWidthScale) {
    EXPECT_FLOAT_EQ(font->get_ascent(60), 60);
    EXPECT_FLOAT_EQ(font->get_descent(60), 6);
    EXPECT_FLOAT_EQ(font->get_height(60), 66);
    EXPECT_FLOAT_EQ(font->get_ascent(30), 30);
    EXPECT_FLOAT_EQ(font->get_descent(30), 3);
    EXPECT_FLOAT_EQ(font->get_height(15), 16.5F);
    EXPECT_FLOAT_EQ(font->get_string_width("AB A", 60), 34 + 40 + 28 + 34);
    EXPECT_FLOAT_EQ(font->get_string_width("AB A", 30), (34 + 40 + 28 + 34) / 2.0F);
    EXPECT_FLOAT_EQ(font->get_string_width("Aa", 60), 34 + 30.6F);
    EXPECT_FLOAT_EQ(font->get_string_width("", 60), 0);
}

TEST_F(PixelFont, MissingGlyphsTakeTheRoomOfABox) {
    Glyph glyph;
    EXPECT_FALSE(font->get_glyph(U'Z', 60, glyph));
    EXPECT_FALSE(font->has_glyph(U'Z'));
    EXPECT_FALSE(font->find_glyph(U'Z'));
    const float box = missing_glyph_box(*font, U'Z', 60)->advance;
    EXPECT_GT(box, 0);
    EXPECT_FLOAT_EQ(font->get_string_width("AZA", 60), 68 + box);
    EXPECT_FLOAT_EQ(font->get_string_width("A\xFF" "A", 60), 68 + box);  // a malformed byte is missing too
}

TEST_F(PixelFont, AdvanceOverrideOutlivesTheGlyphAndMakesAdvanceOnlyGlyphs) {
    add_cell(U' ', Rect2(80, 0, 50, 60));  // a later table entry for the space keeps the override
    Glyph glyph;
    ASSERT_TRUE(font->get_glyph(U' ', 60, glyph));
    EXPECT_FLOAT_EQ(glyph.advance, 28);
    EXPECT_FLOAT_EQ(font->find_glyph(U' ')->advance, 44);

    font->set_advance_override(U'\u3000', 60);  // no glyph: it only advances
    EXPECT_TRUE(font->has_glyph(U'\u3000'));
    ASSERT_TRUE(font->get_glyph(U'\u3000', 30, glyph));
    EXPECT_FALSE(glyph.texture);
    EXPECT_FLOAT_EQ(glyph.advance, 30);
    EXPECT_EQ(glyph.size, Vector2());
}

TEST(BitmapFont, RefusesBadMetricsTexturesAndGlyphs) {
    const LogCapture log;
    EXPECT_FALSE(BitmapFont::create(0, 60, 6));
    EXPECT_FALSE(BitmapFont::create(-60, 60, 6));
    EXPECT_FALSE(BitmapFont::create(NAN, 60, 6));
    EXPECT_FALSE(BitmapFont::create(60, -1, 6));
    EXPECT_FALSE(BitmapFont::create(60, 60, INFINITY));
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 5U);

    const auto font = BitmapFont::create(60, 60, 6);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->add_texture(nullptr), -1);
    EXPECT_EQ(font->get_texture_count(), 0);
    EXPECT_FALSE(font->set_glyph(U'A', {0, Rect2(0, 0, 10, 10), Vector2(10, 10), Vector2(), 4}));
    auto image = Image::create(4, 4, Image::Format::RGBA8);
    ASSERT_EQ(font->add_texture(ImageTexture::create_from_image(*image)), 0);
    EXPECT_FALSE(font->set_glyph(U'A', {1, Rect2(0, 0, 10, 10), Vector2(10, 10), Vector2(), 4}));
    EXPECT_FALSE(font->set_glyph(U'A', {0, Rect2(0, 0, 10, 10), Vector2(-10, 10), Vector2(), 4}));
    EXPECT_FALSE(font->has_glyph(U'A'));
    EXPECT_TRUE(log.contains(LogLevel::Error, "names texture 1; the font has 1"));
}

}  // namespace
}  // namespace engine
