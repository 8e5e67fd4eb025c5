// The baked pixel font as the game reads it: the glyph table, the atlas, the face and outline rule, and a glyph for
// every character the game's sources show.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/json.h"
#include "engine/render/image.h"
#include "tests/bake/source_literals.h"
#include "tools/bake/kit/utf8.h"

namespace bake {
namespace {

// The height each rectangle in the table must have exactly; widths vary from glyph to glyph.
constexpr int CELL_HEIGHT = 60;
constexpr int OVERLAP = 6;        // the game advances a glyph by its width − 6
constexpr int OUTLINE_REACH = 3;  // the outline is at least this thick around the face

// Binary mode matters for the sources as well as the table: their UTF-8 bytes have to reach the
// decoder unchanged.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The face as the game tells it: red, green and blue each above 0.75, alpha above 0.
bool is_face(const engine::Color& pixel) {
    // The comparisons are strict. For 8-bit channels 0.75 is 191.25, so 192 counts as face and 191
    // does not, and one channel under the limit is enough to make a pixel outline.
    return pixel.a > 0.0F && pixel.r > 0.75F && pixel.g > 0.75F && pixel.b > 0.75F;
}

std::string describe(char32_t code) { return "'" + encode_utf8(code) + "'"; }

// Either problem is empty and the other two members are filled, or problem holds the first fault
// found, the atlas is null and the map is empty.
struct FontFiles {
    std::shared_ptr<engine::Image> atlas;
    std::map<char32_t, engine::Rect2i> glyphs;
    std::string problem;  // empty when both files read as the game reads them
};

// Stops at the first fault and returns it as text instead of asserting, because it runs inside a
// static initialiser that several tests share. Nothing half read is handed out.
FontFiles read_font(const std::filesystem::path& res) {
    FontFiles font;
    font.atlas = engine::Image::load_from_file((res / "Fonts/pixel_font.png").string());
    if (!font.atlas) return {nullptr, {}, "the atlas does not load"};
    const engine::JsonResult parsed = engine::parse_json(read_text(res / "Fonts/pixel_font.json"));
    if (parsed.error != engine::Error::Ok) return {nullptr, {}, "the table does not parse: " + parsed.message};
    // Checked before as_dictionary, since valid JSON may also be a list or a bare number.
    if (!parsed.value.is_dictionary()) return {nullptr, {}, "the table is not one object"};
    for (const auto& [key, value] : parsed.value.as_dictionary()) {
        // The key is measured in code points, not bytes: an arrow takes three bytes of UTF-8 but
        // is one character. An empty key and a key of two characters are both refused.
        const std::u32string codes = decode_utf8(key.as_string());
        if (codes.size() != 1) return {nullptr, {}, "the key '" + key.as_string() + "' is not one character"};
        const engine::Array& numbers = value.as_array();
        // The size is tested first, so the four index reads below stay in range. Each entry must
        // be an integer; a string among them is refused rather than converted.
        if (numbers.size() != 4 || !std::all_of(numbers.begin(), numbers.end(), [](const engine::Variant& n) {
                return n.is_int();
            })) {
            return {nullptr, {}, "the value of '" + key.as_string() + "' is not [x, y, w, h]"};
        }
        font.glyphs[codes[0]] = {static_cast<int>(numbers[0].as_int()), static_cast<int>(numbers[1].as_int()),
                                 static_cast<int>(numbers[2].as_int()), static_cast<int>(numbers[3].as_int())};
    }
    return font;
}

class PixelFont : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body. That keeps atlas() from
    // dereferencing a null pointer when the files did not load.
    void SetUp() override { ASSERT_EQ(font().problem, ""); }

    static const FontFiles& font() {
        // Loaded once, on the first call, and shared by all tests of the fixture. They get const
        // references, so no test can change what the next one sees.
        static const FontFiles files = read_font(MK_RES_DIR);
        return files;
    }
    static const engine::Image& atlas() { return *font().atlas; }
    static const std::map<char32_t, engine::Rect2i>& glyphs() { return font().glyphs; }
};

TEST_F(PixelFont, EveryRectangleIsAWholeCellInsideTheAtlas) {
    const engine::Rect2i bounds{0, 0, atlas().width(), atlas().height()};
    for (const auto& [code, rect] : glyphs()) {
        EXPECT_EQ(rect.size.y, CELL_HEIGHT) << describe(code);
        // A glyph advances by its width less the overlap: a cell 6 wide would leave the next glyph
        // on top of it, and a narrower one would step backwards.
        EXPECT_GT(rect.size.x, OVERLAP) << describe(code) << " would not advance";
        // The end is one past the last pixel, so it may equal the atlas size: a cell at 100 that
        // is 30 wide covers columns 100 to 129 and ends at 130.
        EXPECT_TRUE(rect.position.x >= 0 && rect.position.y >= 0 && rect.end().x <= bounds.end().x &&
                    rect.end().y <= bounds.end().y)
            << describe(code);
    }
}

TEST_F(PixelFont, RectanglesNeitherOverlapNorLeaveStrayPixels) {
    // The game thickens each face within its own rectangle; a shared pixel would bleed one glyph into another.
    for (auto a = glyphs().begin(); a != glyphs().end(); ++a) {
        // Starting after a compares each pair once and never a rectangle with itself, which would
        // count as an overlap.
        for (auto b = std::next(a); b != glyphs().end(); ++b) {
            EXPECT_FALSE(a->second.intersects(b->second)) << describe(a->first) << " and " << describe(b->first);
        }
    }
    int stray = 0;
    for (int y = 0; y < atlas().height(); ++y) {
        for (int x = 0; x < atlas().width(); ++x) {
            // Fully transparent pixels may lie anywhere. A pixel with any alpha at all must belong
            // to some glyph's rectangle.
            if (atlas().get_pixel(x, y).a8() == 0) continue;
            const bool owned = std::any_of(glyphs().begin(), glyphs().end(),
                                           [&](const auto& glyph) { return glyph.second.has_point({x, y}); });
            // Counted rather than checked pixel by pixel, so one misplaced glyph gives a single
            // failure and not thousands.
            stray += owned ? 0 : 1;
        }
    }
    EXPECT_EQ(stray, 0);
}

TEST_F(PixelFont, HasTheGlyphsTheFontsAreBuiltFrom) {
    std::set<char32_t> needed{U' ', U':', U',', U';'};
    // Covers codes 33 to 126. Space is 32 and has to be listed apart, while the punctuation named
    // above falls in the range again, which a set ignores.
    for (char32_t c = U'!'; c <= U'~'; ++c) needed.insert(c);  // the upper case makes the small capitals
    // The loop runs over the array of the literal, including its closing zero. The erase on the
    // next line takes that zero out again, or the test would demand a glyph for it.
    for (const char32_t sign : U"\u00D7\u00B7\u2192\u2014\u2026\u2019") needed.insert(sign);
    needed.erase(U'\0');
    for (const char32_t code : needed) EXPECT_TRUE(glyphs().count(code)) << describe(code);
}

TEST_F(PixelFont, SpaceAdvancesItsFixedWidthAndIsBlank) {
    // The advance of 28 means a cell 34 wide. The blank still needs its entry in the table, since
    // the advance comes from the rectangle's width.
    const engine::Rect2i space = glyphs().at(U' ');
    EXPECT_EQ(space.size.x - OVERLAP, 28);
    // The used rectangle bounds the visible pixels, so having no area means that nothing in the
    // cell would be drawn.
    EXPECT_FALSE(atlas().get_region(space)->get_used_rect().has_area());
}

TEST_F(PixelFont, FacesAreNearWhiteInsideADarkerOutline) {
    for (const auto& [code, rect] : glyphs()) {
        // Space has no face and no outline, and would fail the two counts at the end of the loop.
        if (code == U' ') continue;
        const auto cell = atlas().get_region(rect);
        int face = 0;
        int outline = 0;
        for (int y = 0; y < cell->height(); ++y) {
            for (int x = 0; x < cell->width(); ++x) {
                const engine::Color pixel = cell->get_pixel(x, y);
                if (pixel.a8() == 0) continue;
                if (!is_face(pixel)) {
                    ++outline;
                    // The Rec. 709 weights for brightness. A face pixel is above 0.75 by the same
                    // measure, because the weights add up to 1, so the limit of 0.5 keeps a clear
                    // gap between the two.
                    EXPECT_LT(0.2126F * pixel.r + 0.7152F * pixel.g + 0.0722F * pixel.b, 0.5F) << describe(code);
                    continue;
                }
                ++face;
                // The outline may fade through partial alpha, but a face pixel must be fully
                // opaque.
                ASSERT_EQ(pixel.a8(), 255) << describe(code);
                // Set side by side, a face stays clear of the part its neighbours lay over it.
                ASSERT_TRUE(x >= OVERLAP && x < cell->width() - OVERLAP) << describe(code) << " column " << x;
                // All 49 pixels of the square of 7 by 7 around a face pixel must be visible, so
                // the outline is as thick across corners as along the sides. The columns stay
                // inside the cell, because the face keeps 6 clear of each edge and the reach is 3.
                for (int dy = -OUTLINE_REACH; dy <= OUTLINE_REACH; ++dy) {
                    for (int dx = -OUTLINE_REACH; dx <= OUTLINE_REACH; ++dx) {
                        ASSERT_GT(cell->get_pixel(x + dx, y + dy).a8(), 0)
                            << describe(code) << ": the outline is thin at " << x + dx << "," << y + dy;
                    }
                }
            }
        }
        // Without these two counts an empty cell would pass, as none of the checks above would
        // have run for it.
        EXPECT_GT(face, 0) << describe(code);
        EXPECT_GT(outline, 0) << describe(code);
    }
}

TEST_F(PixelFont, CoversEveryTextInTheGameSources) {
    const std::filesystem::path scripts = std::filesystem::path(MK_SOURCE_DIR) / "Scripts";
    // Fatal, because the directory iterator throws on a missing folder, and a clear failure here
    // names the condition.
    ASSERT_TRUE(std::filesystem::is_directory(scripts));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scripts)) {
        const std::string extension = entry.path().extension().string();
        // Asks for a regular file as well as the extension, so a folder whose name ends in .h is
        // never read as text.
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        for (const std::string& literal : testing::string_literals(read_text(entry.path()))) {
            // Goes by code point, so a sign of several bytes is looked up once under its own code
            // and not byte by byte.
            for (const char32_t code : decode_utf8(literal)) {
                if (code < U' ') continue;  // line breaks and tabs are layout, not glyphs
                EXPECT_TRUE(glyphs().count(code))
                    << describe(code) << " of \"" << literal << "\" in " << entry.path().string();
            }
        }
    }
}

}  // namespace
}  // namespace bake
