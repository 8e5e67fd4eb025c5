/*
 * Checks how text is wrapped, cut, limited and measured, using a font whose round advances let
 * every expected width be added up by hand. The larger tests run tables of cases through one loop,
 * with a trace naming the failing row. Wrapped lines feed the later tests too, which limit their
 * number or measure them as a block.
 */
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_fonts.h"

namespace engine {
namespace {

// Letters advance 10, the space 5, "." 3, "…" 8 (see test_fonts.h); sizes are the base size 10.
constexpr float kSize = 10;

// Keeps just the strings, so a whole result compares with a table row at once; widths are checked
// separately.
std::vector<std::string> texts(const std::vector<TextLine>& lines) {
    std::vector<std::string> out;
    for (const TextLine& line : lines) out.push_back(line.text);
    return out;
}

// The expected lines must match exactly, spaces included, which is how a row shows whether spaces
// were kept or dropped.
struct WrapCase {
    const char* name;
    const char* text;
    float width;
    WrapMode mode;
    std::vector<std::string> lines;
};

TEST(WrapLines, BreaksByTheTable) {
    // In the first row "the quick" takes 8 × 10 + 5 = 85, and another space and "brown" would make
    // 140, past 100. For the long word, "a" stays alone because 120 more doesn't fit; the word
    // then fills two lines of 50, and its tail "kl" shares a line with "b" at 35. By character,
    // "ab c" takes 35 and "d" would make 45, past 40.
    const WrapCase cases[] = {
        {"words", "the quick brown fox", 100, WrapMode::Word, {"the quick", "brown fox"}},
        {"a word ending exactly at the width", "abcd efgh", 40, WrapMode::Word, {"abcd", "efgh"}},
        {"all spaces at a wrap are dropped", "abc   def", 40, WrapMode::Word, {"abc", "def"}},
        {"a paragraph keeps its leading spaces", "  ab cd", 40, WrapMode::Word, {"  ab", "cd"}},
        {"spaces inside a line stay", "a  b", 100, WrapMode::Word, {"a  b"}},
        {"trailing spaces go", "ab   ", 100, WrapMode::Word, {"ab"}},
        {"a long word starts a line and breaks", "a abcdefghijkl b", 50, WrapMode::Word,
         {"a", "abcde", "fghij", "kl b"}},
        {"a glyph wider than the width still takes a line", "abc", 5, WrapMode::Word, {"a", "b", "c"}},
        {"explicit breaks", "ab cd\nef", 100, WrapMode::Word, {"ab cd", "ef"}},
        {"blank paragraphs stay", "ab\n   \n\ncd", 100, WrapMode::Word, {"ab", "", "", "cd"}},
        {"a trailing break ends in an empty line", "ab\n", 100, WrapMode::Word, {"ab", ""}},
        {"by character", "ab cdef", 40, WrapMode::Character, {"ab c", "def"}},
        {"by character drops the space at the wrap", "abcd efgh", 40, WrapMode::Character, {"abcd", "efgh"}},
        {"by character drops runs of spaces", "abc     de", 40, WrapMode::Character, {"abc", "de"}},
        {"by character, one glyph per line", "abc", 5, WrapMode::Character, {"a", "b", "c"}},
        {"by character with breaks", "abcdef\ngh", 30, WrapMode::Character, {"abc", "def", "gh"}},
        {"by character, spaces-only tail", "abcd   ", 40, WrapMode::Character, {"abcd"}},
        {"off keeps long lines", "the quick brown fox", 50, WrapMode::Off, {"the quick brown fox"}},
        {"off still breaks at newlines, spaces kept", "a \nb", 50, WrapMode::Off, {"a ", "b"}},
        {"zero width wraps nothing", "the quick brown fox", 0, WrapMode::Word, {"the quick brown fox"}},
        {"negative width wraps nothing", "abc def", -5, WrapMode::Character, {"abc def"}},
        {"empty text has no lines", "", 100, WrapMode::Word, {}},
        {"a lone break gives two empty lines", "\n", 100, WrapMode::Character, {"", ""}},
        {"multibyte text splits between codepoints", "ééé éé", 20, WrapMode::Word, {"éé", "é", "éé"}},
    };
    const auto font = testing::make_block_font();
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TextLine> lines = wrap_lines(*font, c.text, kSize, c.width, c.mode);
        EXPECT_EQ(texts(lines), c.lines);
        // The stored width must belong to the text that was kept: "ab   " ends as "ab" with width
        // 20, not 35.
        for (const TextLine& line : lines) EXPECT_FLOAT_EQ(line.width, font->get_string_width(line.text, kSize));
    }
}

TEST(WrapLines, FractionalAdvancesFillTheWidthExactly) {
    // At size 1.3 every letter advances 1.3; ten of them sum to a hair above 13 in floats.
    const auto font = testing::make_block_font();
    // A strict comparison with 13 would find the first word too wide and split off its "j", so
    // this passes only if wrapping allows for rounding.
    const auto lines = wrap_lines(*font, "abcdefghij klm", 1.3F, 13, WrapMode::Word);
    EXPECT_EQ(texts(lines), (std::vector<std::string>{"abcdefghij", "klm"}));
}

struct CutCase {
    const char* name;
    const char* text;
    float width;
    bool ellipsis;
    bool font_has_ellipsis;
    const char* expected;
};

TEST(CutToWidth, CutsByTheTable) {
    // The ellipsis is paid for first: at 35 its 8 leaves 27, room for two letters, 28 in all.
    // Three dots take 9 and leave 26, again two letters. At 38 there is room for "ab " at 25, but
    // the space is dropped before the ellipsis. At 7 the ellipsis itself doesn't fit, so the
    // result is empty rather than a bare letter.
    const CutCase cases[] = {
        {"fits whole", "abcdef", 60, true, true, "abcdef"},
        {"plain cut", "abcdef", 35, false, true, "abc"},
        {"ellipsis", "abcdef", 35, true, true, "ab…"},
        {"three dots without the glyph", "abcdef", 35, true, false, "ab..."},
        {"no space before the ellipsis", "ab cdef", 38, true, true, "ab…"},
        {"only the ellipsis fits", "abcdef", 9, true, true, "…"},
        {"not even the ellipsis fits", "abcdef", 7, true, true, ""},
        {"nothing fits", "abcdef", 5, false, true, ""},
        {"zero width cuts nothing", "abcdef", 0, true, true, "abcdef"},
        {"cuts between codepoints", "héllo", 25, false, true, "hé"},
    };
    // The two fonts differ in the "…" glyph alone, so any difference in the results comes from the
    // choice of ellipsis.
    const auto with_glyph = testing::make_block_font(true);
    const auto without_glyph = testing::make_block_font(false);
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BitmapFont& font = c.font_has_ellipsis ? *with_glyph : *without_glyph;
        const std::string cut = cut_to_width(font, c.text, kSize, c.width, c.ellipsis);
        EXPECT_EQ(cut, c.expected);
        // A width of 0 means no limit: that row returns its text whole, 60 wide, and the bound
        // can't apply to it.
        if (c.width > 0) {
            EXPECT_LE(font.get_string_width(cut, kSize), c.width);
        }
    }
    EXPECT_EQ(get_ellipsis(*with_glyph, kSize), "…");
    EXPECT_EQ(get_ellipsis(*without_glyph, kSize), "...");
}

TEST(LimitLines, KeepsAtMostTheCount) {
    // A count past the end keeps everything, 0 keeps nothing, and a negative count means no limit.
    const struct {
        int max_lines;
        std::vector<std::string> kept;
    } cases[] = {
        {2, {"one", "two"}}, {3, {"one", "two", "three"}}, {5, {"one", "two", "three"}}, {0, {}},
        {-1, {"one", "two", "three"}},
    };
    const auto font = testing::make_block_font();
    // Each word is 30 wide and two with their space are 65, so a width of 50 gives one word per
    // line.
    const auto lines = wrap_lines(*font, "one two three", kSize, 50, WrapMode::Word);
    ASSERT_EQ(lines.size(), 3U);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max_lines);
        EXPECT_EQ(texts(limit_lines(lines, c.max_lines)), c.kept);
    }
}

TEST(SingleLineWithEllipsis, CutsTheFirstLine) {
    const auto font = testing::make_block_font();
    // Only the text before the break is considered; 28 is two letters and the ellipsis.
    const TextLine cut = single_line_with_ellipsis(*font, "abcdef\nxyz", kSize, 35);
    EXPECT_EQ(cut.text, "ab…");
    EXPECT_FLOAT_EQ(cut.width, 28);
    // Text that fits gets no ellipsis, even though the line after the break is left out.
    const TextLine whole = single_line_with_ellipsis(*font, "abc\nxyz", kSize, 100);
    EXPECT_EQ(whole.text, "abc");
    EXPECT_FLOAT_EQ(whole.width, 30);
}

TEST(TextSize, OfAStringAndOfLines) {
    const auto font = testing::make_block_font();
    // Three letters and a space make 35; the height is ascent 8 plus descent 2, and both double at
    // size 20.
    EXPECT_EQ(get_string_size(*font, "ab c", kSize), Vector2(35, 10));
    EXPECT_EQ(get_string_size(*font, "ab c", 20), Vector2(70, 20));
    const auto lines = wrap_lines(*font, "abc\nabcde", kSize, 0, WrapMode::Off);
    // A block is as wide as its widest line, here "abcde" at 50.
    EXPECT_EQ(get_lines_size(*font, lines, kSize), Vector2(50, 20));
    // Spacing goes between lines and not after the last, so two lines add 4 once: 10 + 4 + 10.
    EXPECT_EQ(get_lines_size(*font, lines, kSize, 4), Vector2(50, 24));
    // No lines means no size at all, with no spacing added or taken away.
    EXPECT_EQ(get_lines_size(*font, {}, kSize, 4), Vector2());
}

}  // namespace
}  // namespace engine
