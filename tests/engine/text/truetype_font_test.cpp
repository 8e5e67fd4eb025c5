/*
 * Checks a font loaded from the build's resource folder: its measurements, the glyph pictures it
 * puts into atlas textures, and its handling of damaged data. The fixture points the global
 * resource folder at the build's own and loads the font before a test body runs, then clears the
 * shared cache and restores the folder afterwards. Tests ask for a glyph by codepoint and size and
 * read pixels back through its texture. The failure tests capture the log too, because a refused
 * load must also leave an error that names its source.
 */
#include "engine/text/truetype_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resource_cache.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/text/resource_loaders.h"
#include "engine/text/text_layout.h"

namespace engine {
namespace {

constexpr const char* kBodyFont = "Fonts/Inter-SemiBold.otf";

// The packaged body font of this build's res/, which the tests need.
class BodyFont : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything can skip or fail, because TearDown also runs after a skip in SetUp
        // and would otherwise set the folder to an empty path.
        previous_dir = resource_dir();
        set_resource_dir(MK_RES_DIR);
        if (!resource_exists(kBodyFont)) GTEST_SKIP() << "the build has not baked " << kBodyFont;
        font = TrueTypeFont::load(kBodyFont);
        ASSERT_TRUE(font);
    }
    void TearDown() override {
        // The cache and the resource folder are process-wide, so whatever a test loaded must not
        // carry over into the next one.
        ResourceCache::reset();
        set_resource_dir(previous_dir);
    }

    std::string previous_dir;
    std::shared_ptr<TrueTypeFont> font;
};

// The largest alpha inside the glyph's source rect of its texture.
float peak_alpha(const Glyph& glyph) {
    const auto image = glyph.texture->get_image();
    float peak = 0.0F;
    const Rect2 source = glyph.source;
    // The end is exclusive: a source 9 px wide at x = 4 is read from column 4 to column 12, which
    // keeps a neighbouring glyph in the same atlas out of the peak.
    for (int y = static_cast<int>(source.position.y); y < static_cast<int>(source.end().y); ++y) {
        for (int x = static_cast<int>(source.position.x); x < static_cast<int>(source.end().x); ++x) {
            const Color pixel = image->get_pixel(x, y);
            EXPECT_EQ(pixel.r, 1.0F);  // white, tinted by the draw colour
            peak = std::max(peak, pixel.a);
        }
    }
    return peak;
}

TEST_F(BodyFont, MeasuresPlausiblyAtTheSizesUsed) {
    EXPECT_EQ(font->resource_path(), kBodyFont);
    float previous_width = 0.0F;
    for (float size = 10; size <= 16; size += 1) {
        SCOPED_TRACE(size);
        const float width = font->get_string_width("Hello, world", size);
        // Twelve characters of a text face run about half an em each.
        EXPECT_GT(width, 12 * size * 0.35F);
        // At size 10 the text must be wider than 42 px and narrower than 90 px, a band loose
        // enough not to depend on the exact advances.
        EXPECT_LT(width, 12 * size * 0.75F);
        EXPECT_GT(width, previous_width);
        previous_width = width;
        EXPECT_GT(font->get_ascent(size), size * 0.7F);
        EXPECT_LT(font->get_ascent(size), size * 1.2F);
        EXPECT_GT(font->get_descent(size), 0.0F);
        EXPECT_LT(font->get_descent(size), size * 0.5F);
        // One pixel of slack, so that rounding of the line height against ascent plus descent does
        // not fail the test.
        EXPECT_GE(font->get_height(size), font->get_ascent(size) + font->get_descent(size) - 1.0F);
    }
    // Fractional sizes must count as they are; rounding 12.5 down to 12 would make both widths
    // equal.
    EXPECT_GT(font->get_string_width("Hello", 12.5F), font->get_string_width("Hello", 12));
}

TEST_F(BodyFont, GlyphsComeRasterisedIntoAnAtlas) {
    Glyph glyph;
    ASSERT_TRUE(font->get_glyph(U'H', 16, glyph));
    ASSERT_TRUE(glyph.texture);
    EXPECT_GT(glyph.size.x, 5);
    EXPECT_GT(glyph.size.y, 8);
    EXPECT_EQ(glyph.size, glyph.source.size);
    EXPECT_LT(glyph.offset.y, -8);  // the cap stands on the baseline
    // Y runs downwards from the baseline, so the offset is negative and adding the height gives
    // the bottom edge. An offset of -12 with a height of 12 ends exactly at 0.
    EXPECT_NEAR(glyph.offset.y + glyph.size.y, 0, 1);
    EXPECT_GT(peak_alpha(glyph), 0.9F);

    // A blank glyph is still a success: the call returns true with an advance but no texture, so
    // callers have to test the texture before drawing.
    ASSERT_TRUE(font->get_glyph(U' ', 16, glyph));
    EXPECT_FALSE(glyph.texture);
    EXPECT_GT(glyph.advance, 2);

    ASSERT_TRUE(font->get_glyph(U'é', 14, glyph));  // beyond ASCII, made on demand
    ASSERT_TRUE(glyph.texture);
    EXPECT_GT(peak_alpha(glyph), 0.9F);
    EXPECT_EQ(get_ellipsis(*font, 14), "…");
}

TEST_F(BodyFont, MissingGlyphsAndUnusableSizesGiveNothing) {
    Glyph glyph;
    EXPECT_FALSE(font->get_glyph(U'\U0010FFFD', 16, glyph));  // private use: no glyph in the face
    // NaN compares false with everything, so a plain "size <= 0 or size > max" check would let it
    // through; it is listed to keep that case covered.
    for (const float size : {0.0F, -4.0F, TrueTypeFont::kMaxSize + 1, NAN, INFINITY}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(font->get_glyph(U'H', size, glyph));
        EXPECT_EQ(font->get_ascent(size), 0.0F);
        EXPECT_EQ(font->get_height(size), 0.0F);
        EXPECT_EQ(font->get_string_width("Hello", size), 0.0F);
    }
}

TEST_F(BodyFont, EarlierGlyphsStayPutWhileTheAtlasFills) {
    Glyph first;
    ASSERT_TRUE(font->get_glyph(U'H', 16, first));
    const Vector2i page_size = first.texture->get_size();
    // The pixels are copied out before the atlas fills, as the comparison at the end needs the
    // state from before the other glyphs arrived.
    const auto before = first.texture->get_image()->get_region(Rect2i(first.source.position.x, first.source.position.y,
                                                                       first.source.size.x, first.source.size.y));
    // Enough glyphs at enough sizes to fill several pages.
    Glyph glyph;
    // Holding the textures keeps them alive, so a new page cannot reuse the address of a released
    // one and be taken for a page already seen.
    std::vector<std::shared_ptr<Texture>> pages;
    // 26 sizes times the 58 codepoints from A to z gives 1508 requests.
    for (float size = 10; size <= 60; size += 2) {
        for (char32_t codepoint = U'A'; codepoint <= U'z'; ++codepoint) {
            if (font->get_glyph(codepoint, size, glyph) && glyph.texture &&
                std::find(pages.begin(), pages.end(), glyph.texture) == pages.end()) {
                pages.push_back(glyph.texture);
            }
        }
    }
    EXPECT_GT(pages.size(), 1U);
    EXPECT_EQ(first.texture->get_size(), page_size);
    Glyph again;
    ASSERT_TRUE(font->get_glyph(U'H', 16, again));
    // Same page and same source rect: text already recorded with the first glyph's coordinates
    // stays valid while pages are added.
    EXPECT_EQ(again.texture, first.texture);
    EXPECT_EQ(again.source, first.source);
    const auto after = again.texture->get_image()->get_region(Rect2i(first.source.position.x, first.source.position.y,
                                                                      first.source.size.x, first.source.size.y));
    EXPECT_EQ(after->get_data(), before->get_data());
}

TEST_F(BodyFont, WorkerThreadsMeasureButMakeNoTextures) {
    float worker_width = 0.0F;
    // Starts as true so that the check below passes only if the worker really ran and got no
    // texture.
    bool worker_texture = true;
    std::thread worker([&] {
        worker_width = font->get_string_width("Hello", 13);
        Glyph glyph;
        worker_texture = font->get_glyph(U'H', 13, glyph) && glyph.texture;
    });
    // The join comes before the results are read; without it both threads would touch the two
    // variables at once.
    worker.join();
    EXPECT_FALSE(worker_texture);
    EXPECT_EQ(worker_width, font->get_string_width("Hello", 13));
    Glyph glyph;
    // The same glyph at the same size now succeeds, so the worker's failed request must not be
    // remembered as a missing glyph.
    ASSERT_TRUE(font->get_glyph(U'H', 13, glyph));
    ASSERT_TRUE(glyph.texture);
    EXPECT_GT(peak_alpha(glyph), 0.9F);
}

TEST_F(BodyFont, LoadsThroughTheResourceCache) {
    register_text_loaders();
    ASSERT_EQ(ResourceCache::request_threaded<TrueTypeFont>(kBodyFont), Error::Ok);  // loading needs no main thread
    const auto cached = ResourceCache::fetch_threaded<TrueTypeFont>(kBodyFont);
    ASSERT_TRUE(cached);
    EXPECT_EQ(ResourceCache::load<TrueTypeFont>(kBodyFont), cached);
    EXPECT_EQ(ResourceCache::load<TrueTypeFont>(std::string("res://") + kBodyFont), cached);
    EXPECT_GT(cached->get_string_width("Hello", 16), 0.0F);
    const LogCapture log;
    EXPECT_FALSE(ResourceCache::load<TrueTypeFont>("Fonts/missing.otf"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Fonts/missing.otf"));
}

TEST_F(BodyFont, DamagedFontDataFailsCleanly) {
    const ReadResult read = read_resource(kBodyFont, kFontFileCap);
    ASSERT_TRUE(read.ok());
    const std::vector<uint8_t> whole(read.data.begin(), read.data.end());
    std::vector<uint8_t> scrambled_tables = whole;
    // An sfnt font opens with a 12-byte header followed by 16-byte table records, so bytes 12 to
    // 171 are the first ten records. The header stays intact, which takes the loader past its
    // first check and into the directory.
    for (size_t i = 12; i < 12 + 16 * 10 && i < scrambled_tables.size(); ++i) scrambled_tables[i] ^= 0x5A;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a font", std::vector<uint8_t>(4096, 0x37)},
        {"the header only", std::vector<uint8_t>(whole.begin(), whole.begin() + 12)},
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 2048)},
        {"a scrambled table directory", scrambled_tables},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LogCapture log;
        const auto broken = TrueTypeFont::load_from_memory(c.bytes, c.name);
        EXPECT_FALSE(broken);
        // The name passed to the loader must turn up in the error, since data loaded from memory
        // has no path to identify it by.
        EXPECT_TRUE(log.contains(LogLevel::Error, c.name));
    }
}

TEST_F(BodyFont, DamagedOutlinesLeaveTheirGlyphsOut) {
    const ReadResult read = read_resource(kBodyFont, kFontFileCap);
    ASSERT_TRUE(read.ok());
    // The loop below needs a font of at least 40,000 bytes, because the 20,000 changed bytes start
    // at the midpoint.
    std::vector<uint8_t> bytes(read.data.begin(), read.data.end());
    // The middle of the file is glyph outlines: the tables stay readable, some glyphs do not.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 20000; ++i) bytes[i] ^= 0xA5;
    // Opened before the damaged font is loaded, so the error count at the end covers loading as
    // well as both fonts' glyph requests.
    const LogCapture log;
    const auto damaged = TrueTypeFont::load_from_memory(bytes, "damaged outlines");
    ASSERT_TRUE(damaged);
    int whole_glyphs = 0;
    int damaged_glyphs = 0;
    Glyph glyph;
    // Both fonts are asked for the same 560 codepoints, so characters the face lacks are missing
    // from both counts and only the damage makes a difference.
    for (char32_t codepoint = 0x20; codepoint < 0x250; ++codepoint) {
        whole_glyphs += font->get_glyph(codepoint, 16, glyph) ? 1 : 0;
        damaged_glyphs += damaged->get_glyph(codepoint, 16, glyph) ? 1 : 0;
    }
    EXPECT_LT(damaged_glyphs, whole_glyphs);
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1U);  // once per font, not once per glyph
    EXPECT_TRUE(log.contains(LogLevel::Error, "damaged outlines"));
}

}  // namespace
}  // namespace engine
