/*
 * Checks bitmap fonts from stored cells to the glyphs handed to a renderer. The `PixelFont`
 * fixture builds a small font at base size 60, and its tests cover scaling, metrics, missing
 * glyphs and advance overrides. The later tests use a font with a patterned image to compare the
 * pictures made for the silhouette and face layers with those of an ordinary font holding the same
 * pixels. They also check that textures release their pixels after an upload and can still supply
 * them again.
 */
#include "engine/text/bitmap_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
        // The index has to be 0, because `add_cell` names texture 0 for each glyph.
        ASSERT_EQ(font->add_texture(atlas), 0);
        add_cell(U'A', Rect2(0, 0, 40, 60));
        add_cell(U'B', Rect2(34, 0, 46, 60));
        add_cell(U' ', Rect2(80, 0, 20, 60));
        // Copied out before the font is changed, as the entry for U'a' is built from its fields.
        const BitmapGlyph capital = *font->find_glyph(U'A');
        // The source rectangle stays that of the capital; only the drawn size, offset and advance
        // shrink. The advance becomes 34 × 0.9 = 30.6.
        ASSERT_TRUE(font->set_glyph(U'a', {capital.texture, capital.source, capital.size * kSmallCapsRatio,
                                           capital.offset * kSmallCapsRatio, capital.advance * kSmallCapsRatio}));
        // Replaces the 20 − 6 = 14 that the space gets from its cell.
        font->set_advance_override(U' ', 28);
    }

    void add_cell(char32_t codepoint, Rect2 rect) {
        // The drawn size equals the source size at the font's base size. Offset −60 puts the top
        // of the cell one ascent above the baseline, and A, 40 wide, advances 34.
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
    // Each value is the stored one times size / 60. At 16.5 the factor is 0.275, so A is 40 ×
    // 0.275 = 11 wide and advances 34 × 0.275 = 9.35.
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
        // Succeeds for sizes of zero and below as well: the glyph is found but has no extent and
        // no advance.
        ASSERT_TRUE(font->get_glyph(c.codepoint, c.size, glyph));
        EXPECT_EQ(glyph.texture, atlas);
        EXPECT_NEAR(glyph.size.x, c.drawn_size.x, 1e-4F);
        EXPECT_NEAR(glyph.size.y, c.drawn_size.y, 1e-4F);
        EXPECT_NEAR(glyph.offset.x, c.offset.x, 1e-4F);
        EXPECT_NEAR(glyph.offset.y, c.offset.y, 1e-4F);
        EXPECT_NEAR(glyph.advance, c.advance, 1e-4F);
        const char32_t picture = c.codepoint == U'a' ? U'A' : c.codepoint;  // a small capital shows its capital
        // The source is given in atlas pixels and must not scale with the size.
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
    // A, B, space and A add 34 + 40 + 28 + 34 = 136, with the overridden advance used for the
    // space; at size 30 that is 68.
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
    // The lookup fails, yet text layout still reserves this box's advance, so both widths below
    // are two A's (68) plus the box.
    const float box = missing_glyph_box(*font, U'Z', 60)->advance;
    EXPECT_GT(box, 0);
    EXPECT_FLOAT_EQ(font->get_string_width("AZA", 60), 68 + box);
    // The literal is split because a hex escape takes in all hex digits that follow; unsplit, the
    // last A would become part of the escape.
    EXPECT_FLOAT_EQ(font->get_string_width("A\xFF" "A", 60), 68 + box);  // a malformed byte is missing too
}

TEST_F(PixelFont, AdvanceOverrideOutlivesTheGlyphAndMakesAdvanceOnlyGlyphs) {
    add_cell(U' ', Rect2(80, 0, 50, 60));  // a later table entry for the space keeps the override
    Glyph glyph;
    ASSERT_TRUE(font->get_glyph(U' ', 60, glyph));
    EXPECT_FLOAT_EQ(glyph.advance, 28);
    // The stored glyph keeps its own advance, 50 − 6 = 44. The override is applied only when
    // `get_glyph` builds the result.
    EXPECT_FLOAT_EQ(font->find_glyph(U' ')->advance, 44);

    // Given at the base size of 60, so at size 30 it halves to 30.
    font->set_advance_override(U'\u3000', 60);  // no glyph: it only advances
    EXPECT_TRUE(font->has_glyph(U'\u3000'));
    ASSERT_TRUE(font->get_glyph(U'\u3000', 30, glyph));
    // An advance-only glyph counts as found but has no texture, so code that draws must check for
    // one.
    EXPECT_FALSE(glyph.texture);
    EXPECT_FLOAT_EQ(glyph.advance, 30);
    EXPECT_EQ(glyph.size, Vector2());
}

TEST(BitmapFont, RefusesBadMetricsTexturesAndGlyphs) {
    const LogCapture log;
    EXPECT_FALSE(BitmapFont::create(0, 60, 6));
    EXPECT_FALSE(BitmapFont::create(-60, 60, 6));
    // NaN compares false with everything, so a plain test for zero or below would let it through.
    EXPECT_FALSE(BitmapFont::create(NAN, 60, 6));
    EXPECT_FALSE(BitmapFont::create(60, -1, 6));
    EXPECT_FALSE(BitmapFont::create(60, 60, INFINITY));
    // One error for each of the five refusals above.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 5U);

    const auto font = BitmapFont::create(60, 60, 6);
    ASSERT_TRUE(font);
    // A refused texture takes no index, so texture 0 does not exist yet and the next glyph that
    // names it is refused too.
    EXPECT_EQ(font->add_texture(nullptr), -1);
    EXPECT_EQ(font->get_texture_count(), 0);
    EXPECT_FALSE(font->set_glyph(U'A', {0, Rect2(0, 0, 10, 10), Vector2(10, 10), Vector2(), 4}));
    auto image = Image::create(4, 4, Image::Format::RGBA8);
    ASSERT_EQ(font->add_texture(ImageTexture::create_from_image(*image)), 0);
    // With one texture the only valid index is 0, so 1 is just past the end.
    EXPECT_FALSE(font->set_glyph(U'A', {1, Rect2(0, 0, 10, 10), Vector2(10, 10), Vector2(), 4}));
    // The texture is valid this time; the negative width alone is the reason to refuse.
    EXPECT_FALSE(font->set_glyph(U'A', {0, Rect2(0, 0, 10, 10), Vector2(-10, 10), Vector2(), 4}));
    // None of the three refused calls may leave an entry behind.
    EXPECT_FALSE(font->has_glyph(U'A'));
    EXPECT_TRUE(log.contains(LogLevel::Error, "names texture 1; the font has 1"));
}

// A rimmed picture with every kind of texel: faces of several brightnesses, dark rims, partial and clear alpha.
std::shared_ptr<BitmapFont> patterned_font() {
    auto font = BitmapFont::create(60, 60, 6);
    auto image = Image::create(64, 48, Image::Format::RGBA8);
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            // The remainders keep each channel within 0 to 255. Alpha is 0 along the first row and
            // column, where x × y is 0, and varies elsewhere.
            image->set_pixel(x, y,
                             Color::from_rgba8((x * 37 + y) % 256, (y * 53 + x * 3) % 256, ((x + y) * 29) % 256,
                                               (x * y * 7) % 256));
        }
    }
    font->add_texture(ImageTexture::create_from_image(*image));
    font->set_glyph(U'A', {0, Rect2(2, 1, 30, 40), Vector2(30, 40), Vector2(0, -60), 24});
    // Starts at a fractional position, unlike A, so the layer pictures are also compared where the
    // source does not line up with whole texels. It still ends inside the 64 × 48 image, at 61.5
    // and 47.25.
    font->set_glyph(U'B', {0, Rect2(33.5F, 6.25F, 28, 41), Vector2(28, 41), Vector2(0, -60), 22});
    font->set_face_brightness(0.45F);
    return font;
}

std::vector<uint8_t> picture_bytes(const Glyph& glyph) {
    const auto page = glyph.texture->get_image();
    // The casts drop any fraction, so this suits glyphs whose source lies on whole pixels; the
    // tests require `pixel_aligned` before calling it.
    const Rect2i region(static_cast<int>(glyph.source.position.x), static_cast<int>(glyph.source.position.y),
                        static_cast<int>(glyph.source.size.x), static_cast<int>(glyph.source.size.y));
    return page->get_region(region)->get_data();
}

// A layer's glyph drawn smaller than its picture gets the picture a font of the whole layer's pixels would make.
TEST(BitmapFontLayers, ScreenPicturesMatchThoseOfTheWholeLayer) {
    struct Case {
        GlyphLayer layer;
        char32_t codepoint;
        float size;
        float screen_scale;
    };
    // Size times screen scale stays below the base size of 60 in each row: 17.3 × 1.37 is about
    // 23.7, 60 × 0.41 is 24.6 and 24 × 2.2 is 52.8. So each one asks for a reduced picture.
    const Case cases[] = {
        {GlyphLayer::Silhouette, U'A', 17.3F, 1.37F},
        {GlyphLayer::Face, U'A', 17.3F, 1.37F},
        {GlyphLayer::Silhouette, U'B', 60, 0.41F},
        {GlyphLayer::Face, U'B', 60, 0.41F},
        {GlyphLayer::Face, U'A', 24, 2.2F},
    };
    const auto font = patterned_font();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.layer == GlyphLayer::Face ? "face " : "silhouette ")
                                          << static_cast<char>(c.codepoint) << " at " << c.size << " x "
                                          << c.screen_scale);
        const Font& layer = font->get_layer(c.layer);
        Glyph whole;
        ASSERT_TRUE(layer.get_glyph(c.codepoint, c.size, whole));
        // An ordinary font made from the layer's full-size pixels and the same glyph entry, so
        // only the way the small picture is made can differ.
        const auto reference = BitmapFont::create(60, 60, 6);
        reference->add_texture(ImageTexture::create_from_image(*whole.texture->get_image()));
        reference->set_glyph(c.codepoint, *font->find_glyph(c.codepoint));

        Glyph expected;
        Glyph made;
        ASSERT_TRUE(reference->get_glyph_for_screen(c.codepoint, c.size, c.screen_scale, expected));
        ASSERT_TRUE(layer.get_glyph_for_screen(c.codepoint, c.size, c.screen_scale, made));
        // Both must be pictures made for the screen, or the byte comparison below would not
        // compare like with like.
        ASSERT_TRUE(expected.pixel_aligned && made.pixel_aligned);
        EXPECT_EQ(made.size, expected.size);
        // Only the size of the source is compared, not its position, as the two fonts may place
        // their pictures differently on a page.
        EXPECT_EQ(made.source.size, expected.source.size);
        EXPECT_EQ(picture_bytes(made), picture_bytes(expected));
    }
}

// The renderer's side of an upload: the pixels it is handed are let go of as soon as it has them.
void expect_let_go_after_upload(const Texture& texture) {
    const Image* upload = texture.get_upload_image();
    ASSERT_TRUE(upload);
    // A weak reference, so the test does not itself keep the pixels alive and `expired` below
    // shows that no owner is left.
    const std::weak_ptr<const Image> held = texture.get_pixels();
    // The temporary shared pointer ends with this statement and so does not hold the image past
    // the upload.
    EXPECT_EQ(held.lock().get(), upload);
    // `upload` may dangle after this call and must not be used again.
    texture.uploaded();
    EXPECT_TRUE(held.expired());
}

TEST(BitmapFontLayers, LayerAndScreenTexturesKeepNoPixelsOnceUploaded) {
    const auto font = patterned_font();
    for (const GlyphLayer kind : {GlyphLayer::Silhouette, GlyphLayer::Face}) {
        SCOPED_TRACE(kind == GlyphLayer::Face ? "face" : "silhouette");
        const Font& layer = font->get_layer(kind);
        Glyph glyph;
        ASSERT_TRUE(layer.get_glyph(U'A', 60, glyph));
        // Copied before the upload, to compare with what the texture returns once it has let its
        // pixels go.
        const std::vector<uint8_t> before = glyph.texture->get_image()->get_data();
        expect_let_go_after_upload(*glyph.texture);
        // Read back (or drawn by a second renderer) after the upload, it still has its pixels.
        EXPECT_EQ(glyph.texture->get_image()->get_data(), before);

        // Size 20 at scale 1 is a third of the base size, so this glyph comes from a screen
        // picture and not from the layer's full-size texture.
        ASSERT_TRUE(layer.get_glyph_for_screen(U'A', 20, 1, glyph));
        ASSERT_TRUE(glyph.pixel_aligned);
        expect_let_go_after_upload(*glyph.texture);
        // A later picture on the same page goes up with it.
        const uint64_t version = glyph.texture->get_version();
        Glyph later;
        ASSERT_TRUE(layer.get_glyph_for_screen(U'B', 20, 1, later));
        // Both pictures share one page. The higher version tells a renderer that the page it has
        // already uploaded is out of date.
        EXPECT_EQ(later.texture, glyph.texture);
        EXPECT_GT(later.texture->get_version(), version);
        // Read after the page let its pixels go once, so the new picture must have reached a page
        // that was restored for it.
        const std::vector<uint8_t> shown = picture_bytes(later);
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](uint8_t byte) { return byte != 0; }));
        // The release has to happen after each upload, not just the first.
        expect_let_go_after_upload(*later.texture);
    }
}

}  // namespace
}  // namespace engine
