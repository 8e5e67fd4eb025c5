#include <gtest/gtest.h>

#include <cmath>

#include "Scripts/ui/inventory_pixel_font.h"
#include "Scripts/ui/pixel_status_label.h"
#include "engine/render/canvas_commands.h"
#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/bitmap_font.h"
#include "kit_fixture.h"

namespace {

namespace font = inventory_pixel_font;
using kit_testing::KitFixture;

TEST(PixelFonts, EachFontIsBuiltOnceAndSpacesAdvance28) {
    const auto display = font::get_font();
    const auto reading = font::get_reading_font();
    const auto clear = font::get_clear_font();
    ASSERT_TRUE(display && reading && clear);
    EXPECT_EQ(font::get_font(), display);
    EXPECT_EQ(font::get_reading_font(), reading);
    for (const auto& f : {display, reading, clear}) EXPECT_FLOAT_EQ(f->get_advance(U' ', 60.0F), 28.0F);
}

TEST(PixelFonts, TheReadingFontSetsLowerCaseAsSmallCapitals) {
    const auto reading = font::get_reading_font();
    const engine::BitmapGlyph* capital = reading->find_glyph(U'A');
    const engine::BitmapGlyph* small = reading->find_glyph(U'a');
    ASSERT_TRUE(capital && small);
    EXPECT_FLOAT_EQ(reading->get_advance(U'a', 60.0F), 0.9F * reading->get_advance(U'A', 60.0F));
    EXPECT_EQ(small->source, capital->source);
    EXPECT_FLOAT_EQ(small->size.y, 54.0F);
    EXPECT_FLOAT_EQ(small->offset.y, -54.0F);  // stands on the baseline
    // The face of the baked atlas is there: the capital's cell holds white pixels.
    const auto face = reading->get_texture(0)->get_image();
    const engine::Rect2i cell{static_cast<int>(capital->source.position.x), static_cast<int>(capital->source.position.y),
                              static_cast<int>(capital->source.size.x), static_cast<int>(capital->source.size.y)};
    EXPECT_GT(face->get_region(cell)->get_used_rect().size.x, 20);
    // The display font keeps its own lower-case glyphs.
    EXPECT_NE(font::get_font()->find_glyph(U'a')->source, capital->source);
}

// What the atlas lacks comes from the fallback the app gives, in the fonts built before and after it is given.
TEST(PixelFonts, WhatTheAtlasLacksComesFromTheFallback) {
    const auto display = font::get_font();
    ASSERT_TRUE(display);
    ASSERT_FALSE(display->has_glyph(U'Ж'));
    const auto fallback = engine::BitmapFont::create(10, 8, 2);
    fallback->add_texture(engine::ImageTexture::create_from_image(*engine::Image::create(4, 4,
                                                                                        engine::Image::Format::RGBA8)));
    fallback->set_glyph(U'Ж', {0, engine::Rect2(0, 0, 4, 4), engine::Vector2(10, 10), engine::Vector2(0, -8), 7});
    const float box = engine::missing_glyph_box(*display, U'Ж', 60)->advance;
    ASSERT_NE(box, 42.0F);

    font::set_fallback(fallback);
    for (const auto& f : {display, font::get_reading_font(), font::get_clear_font()}) {
        engine::Glyph glyph;
        ASSERT_TRUE(f->get_glyph(U'Ж', 60, glyph));
        EXPECT_EQ(glyph.texture, fallback->get_texture(0));
        EXPECT_FLOAT_EQ(f->get_advance(U'Ж', 60), 42.0F);  // 7 at size 10
    }
    font::set_fallback(nullptr);
    EXPECT_FLOAT_EQ(display->get_advance(U'Ж', 60), box);
}

// A 3-glyph atlas: ":" a 10 × 60 cell with a light face pixel in its last column at row 5 and a dark outline pixel,
// "," a 12 × 60 cell with distinct rows above and below row 30.
struct TinyAtlas {
    std::shared_ptr<engine::Image> image = engine::Image::create(40, 60, engine::Image::Format::RGBA8);
    font::GlyphTable table{{U':', {0, 0, 10, 60}}, {U',', {20, 0, 12, 60}}};
    const engine::Color light{1, 1, 1, 1};
    const engine::Color dark = engine::Color::from_rgba8(26, 26, 26);

    TinyAtlas() {
        image->set_pixel(9, 5, light);
        image->set_pixel(3, 10, dark);
        image->set_pixel(4, 40, light);  // below the colon's upper half: not part of ";"
        image->set_pixel(25, 10, light);  // above the comma's row 30: not part of ";"
        image->set_pixel(25, 45, dark);
    }
};

TEST(PixelFonts, ASemicolonIsComposedOfTheColonsTopOverTheCommasTail) {
    TinyAtlas atlas;
    const auto composed = font::build_font(atlas.image, atlas.table);
    const engine::BitmapGlyph* semicolon = composed->find_glyph(U';');
    ASSERT_NE(semicolon, nullptr);
    EXPECT_EQ(semicolon->source, engine::Rect2(0, 62, 12, 60));
    const auto image = composed->get_texture(0)->get_image();
    ASSERT_EQ(image->height(), 124);
    // The colon is centred in the wider cell: (12 − 10) / 2 = 1 px in.
    EXPECT_EQ(image->get_pixel(10, 62 + 5), atlas.light);
    EXPECT_EQ(image->get_pixel(4, 62 + 10), atlas.dark);
    EXPECT_EQ(image->get_pixel(5, 62 + 40).a, 0.0F);
    EXPECT_EQ(image->get_pixel(5, 62 + 45), atlas.dark);
    EXPECT_EQ(image->get_pixel(5, 62 + 10 + 1).a, 0.0F);

    font::GlyphTable with_own = atlas.table;
    with_own[U';'] = {0, 0, 10, 60};
    const auto unchanged = font::build_font(atlas.image, with_own);
    EXPECT_EQ(unchanged->find_glyph(U';')->source, engine::Rect2(0, 0, 10, 60));
    EXPECT_EQ(unchanged->get_texture(0)->get_pixels(), atlas.image);  // drawn from the picture given, not a copy
}

TEST(PixelFonts, TheFaceKeepsLightPixelsOnlyAndThickensWithinTheGlyph) {
    TinyAtlas atlas;
    const auto thick = font::face_image(*atlas.image, atlas.table, 2);
    EXPECT_EQ(thick->get_pixel(9, 5), atlas.light);
    EXPECT_EQ(thick->get_pixel(10, 5).a, 0.0F);  // the last column is not thickened into the next glyph
    EXPECT_EQ(thick->get_pixel(5, 40), atlas.light);
    EXPECT_EQ(thick->get_pixel(3, 10).a, 0.0F);  // outline pixels are gone
    const auto clear = font::face_image(*atlas.image, atlas.table, 1);
    EXPECT_EQ(clear->get_pixel(5, 40).a, 0.0F);
}

// Which texture a label's draw step drew from: the reading font's or the atlas image.
const engine::Texture* drawn_texture(const PixelStatusLabel& label) {
    for (const engine::CanvasRun& run : label.get_draw_commands().runs()) {
        if (run.texture) return run.texture.get();
    }
    return nullptr;
}

TEST(PixelStatusLabel, SmallTextUsesTheReadingFontAndLargeTextTheAtlas) {
    KitFixture ui;
    struct Case {
        float scale;
        bool reading;
    };
    for (const Case c : {Case{1.0F, true}, Case{1.4167F, true}, Case{1.42F, false}, Case{19.0F / 12.0F, false}}) {
        auto* label = ui.screen->add_child<PixelStatusLabel>();
        label->set_size({300, 60});
        label->configure_button_text("Use now", c.scale);
        ui.frame();
        ASSERT_NE(drawn_texture(*label), nullptr) << c.scale;
        // The reading font's picture of the first letter at the size drawn, made for this screen.
        engine::Glyph first;
        ASSERT_TRUE(font::get_reading_font()->get_glyph_for_screen(
            U'U', PixelStatusLabel::GLYPH_H * label->get_drawn_factor(), 1.0F, first));
        EXPECT_EQ(drawn_texture(*label) == first.texture.get(), c.reading) << c.scale;
        EXPECT_EQ(label->get_text(), "USE NOW");
        label->queue_free();
        ui.frame();
    }
}

TEST(PixelStatusLabel, CentredLinesShrinkToTheWidthLessFourteen) {
    KitFixture ui;
    auto* label = ui.screen->add_child<PixelStatusLabel>();
    label->set_size({100, 40});
    label->configure_button_text("A VERY LONG CAPTION", 2.0F);
    ui.frame();
    const font::GlyphTable table = *font::load_table();
    float advances = 0.0F;  // at factor 1
    for (const char32_t c : std::u32string(U"A VERY LONG CAPTION")) {
        advances += static_cast<float>(table.at(c).size.x - font::GLYPH_OVERLAP);
    }
    EXPECT_FLOAT_EQ(advances * label->get_drawn_factor(), 86.0F);
    EXPECT_NEAR(label->get_draw_commands().bounds().position.x, 7.0F, 0.01F);

    auto* unsized = ui.screen->add_child<PixelStatusLabel>();
    unsized->configure_button_text("A VERY LONG CAPTION", 2.0F);
    ui.frame();
    EXPECT_FLOAT_EQ(unsized->get_drawn_factor(), 2.0F * 12.0F / 60.0F);  // width 0: never shrinks

    auto* plain = ui.screen->add_child<PixelStatusLabel>();
    plain->set_text("x");
    ui.frame();
    EXPECT_FALSE(plain->is_centred());
    EXPECT_FLOAT_EQ(plain->get_font_scale(), 0.8F);
    // From the top-left corner: the small capital's top is 6 atlas px below the cell's, on the nearest whole pixel.
    EXPECT_FLOAT_EQ(plain->get_draw_commands().bounds().position.x, 0.0F);
    EXPECT_FLOAT_EQ(plain->get_draw_commands().bounds().position.y, std::round(6.0F * 0.8F * 12.0F / 60.0F));
}

}  // namespace
