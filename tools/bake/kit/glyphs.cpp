/*
 * Keeps the pixel glyphs as text art and turns them into a table sorted by code point. A constexpr
 * parser reads the sheet at compile time, where a malformed sheet stops the build, and again at
 * run time, when the first call of glyphs() fills the table. find_glyph() does a binary search in
 * that table, so it relies on the rising order the parser enforces. The rows of a glyph are views
 * into static text and own nothing.
 */
#include "tools/bake/kit/glyphs.h"

#include <algorithm>

namespace bake {
namespace {

// Bands of glyphs: a line naming the characters, then their GLYPH_ROWS rows, one column group per character.
constexpr std::string_view SHEET = R"glyphs(
!  "    #      $      %      &      '  (    )    *      +      ,   -     .
#  #.#  .#.#.  ..#..  ##..#  .##..  #  ..#  #..  .....  .....  ..  ....  .
#  #.#  .#.#.  .####  ##..#  #..#.  #  .#.  .#.  ..#..  ..#..  ..  ....  .
#  ...  #####  #.#..  ...#.  #.#..  .  #..  ..#  #.#.#  ..#..  ..  ....  .
#  ...  .#.#.  .###.  ..#..  .#...  .  #..  ..#  .###.  #####  ..  ####  .
#  ...  #####  ..#.#  .#...  #.#.#  .  #..  ..#  #.#.#  ..#..  ..  ....  .
.  ...  .#.#.  ####.  #..##  #..#.  .  .#.  .#.  ..#..  ..#..  .#  ....  .
#  ...  .#.#.  ..#..  #..##  .##.#  .  ..#  #..  .....  .....  .#  ....  #
.  ...  .....  .....  .....  .....  .  ...  ...  .....  .....  #.  ....  .

/      0      1      2      3      4      5      6      7      8
....#  .###.  ..#..  .###.  .###.  ...#.  #####  ..##.  #####  .###.
....#  #...#  .##..  #...#  #...#  ..##.  #....  .#...  ....#  #...#
...#.  #..##  #.#..  ....#  ....#  .#.#.  ####.  #....  ...#.  #...#
..#..  #.#.#  ..#..  ..##.  ..##.  #..#.  ....#  ####.  ..#..  .###.
.#...  ##..#  ..#..  .#...  ....#  #####  ....#  #...#  .#...  #...#
#....  #...#  ..#..  #....  #...#  ...#.  #...#  #...#  .#...  #...#
#....  .###.  #####  #####  .###.  ...#.  .###.  .###.  .#...  .###.
.....  .....  .....  .....  .....  .....  .....  .....  .....  .....

9      :  ;   <     =      >     ?      @      A      B      C      D
.###.  .  ..  ...#  .....  #...  .###.  .###.  .###.  ####.  .###.  ####.
#...#  .  ..  ..#.  .....  .#..  #...#  #...#  #...#  #...#  #...#  #...#
#...#  #  .#  .#..  #####  ..#.  ....#  #.###  #...#  #...#  #....  #...#
.####  .  ..  #...  .....  ...#  ...#.  #.#.#  #####  ####.  #....  #...#
....#  .  ..  .#..  #####  ..#.  ..#..  #.##.  #...#  #...#  #....  #...#
...#.  #  .#  ..#.  .....  .#..  .....  #....  #...#  #...#  #...#  #...#
.##..  .  .#  ...#  .....  #...  ..#..  .####  #...#  ####.  .###.  ####.
.....  .  #.  ....  .....  ....  .....  .....  .....  .....  .....  .....

E      F      G      H      I    J      K      L      M      N      O
#####  #####  .###.  #...#  ###  ....#  #...#  #....  #...#  #...#  .###.
#....  #....  #...#  #...#  .#.  ....#  #..#.  #....  ##.##  #...#  #...#
#....  #....  #....  #...#  .#.  ....#  #.#..  #....  #.#.#  ##..#  #...#
####.  ####.  #.###  #####  .#.  ....#  ##...  #....  #.#.#  #.#.#  #...#
#....  #....  #...#  #...#  .#.  #...#  #.#..  #....  #...#  #..##  #...#
#....  #....  #...#  #...#  .#.  #...#  #..#.  #....  #...#  #...#  #...#
#####  #....  .####  #...#  ###  .###.  #...#  #####  #...#  #...#  .###.
.....  .....  .....  .....  ...  .....  .....  .....  .....  .....  .....

P      Q      R      S      T      U      V      W      X      Y
####.  .###.  ####.  .###.  #####  #...#  #...#  #...#  #...#  #...#
#...#  #...#  #...#  #...#  ..#..  #...#  #...#  #...#  #...#  #...#
#...#  #...#  #...#  #....  ..#..  #...#  #...#  #...#  .#.#.  .#.#.
####.  #...#  ####.  .###.  ..#..  #...#  #...#  #.#.#  ..#..  ..#..
#....  #.#.#  #.#..  ....#  ..#..  #...#  #...#  #.#.#  .#.#.  ..#..
#....  #..#.  #..#.  #...#  ..#..  #...#  .#.#.  ##.##  #...#  ..#..
#....  .##.#  #...#  .###.  ..#..  .###.  ..#..  #...#  #...#  ..#..
.....  .....  .....  .....  .....  .....  .....  .....  .....  .....

Z      [    \      ]    ^      _      `   a      b      c      d
#####  ###  #....  ###  ..#..  .....  #.  .....  #....  .....  ....#
....#  #..  #....  ..#  .#.#.  .....  .#  .....  #....  .....  ....#
...#.  #..  .#...  ..#  #...#  .....  ..  .###.  ####.  .###.  .####
..#..  #..  ..#..  ..#  .....  .....  ..  ....#  #...#  #...#  #...#
.#...  #..  ...#.  ..#  .....  .....  ..  .####  #...#  #....  #...#
#....  #..  ....#  ..#  .....  .....  ..  #...#  #...#  #...#  #...#
#####  ###  ....#  ###  .....  .....  ..  .####  ####.  .###.  .####
.....  ...  .....  ...  .....  #####  ..  .....  .....  .....  .....

e      f     g      h      i    j     k     l    m      n      o
.....  ..##  .....  #....  .#.  ...#  #...  ##.  .....  .....  .....
.....  .#..  .....  #....  ...  ....  #...  .#.  .....  .....  .....
.###.  .#..  .####  ####.  ##.  ..##  #..#  .#.  ##.#.  ####.  .###.
#...#  ####  #...#  #...#  .#.  ...#  #.#.  .#.  #.#.#  #...#  #...#
#####  .#..  #...#  #...#  .#.  ...#  ##..  .#.  #.#.#  #...#  #...#
#....  .#..  .####  #...#  .#.  ...#  #.#.  .#.  #.#.#  #...#  #...#
.####  .#..  ....#  #...#  ###  #..#  #..#  ###  #...#  #...#  .###.
.....  ....  .###.  .....  ...  .##.  ....  ...  .....  .....  .....

p      q      r      s      t     u      v      w      x      y      z
.....  .....  .....  .....  .#..  .....  .....  .....  .....  .....  .....
.....  .....  .....  .....  .#..  .....  .....  .....  .....  .....  .....
####.  .####  #.##.  .####  ####  #...#  #...#  #...#  #...#  #...#  #####
#...#  #...#  ##..#  #....  .#..  #...#  #...#  #...#  .#.#.  #...#  ...#.
#...#  #...#  #....  .###.  .#..  #...#  #...#  #.#.#  ..#..  #...#  ..#..
####.  .####  #....  ....#  .#..  #...#  .#.#.  #.#.#  .#.#.  .####  .#...
#....  ....#  #....  ####.  ..##  .####  ..#..  .#.#.  #...#  ....#  #####
#....  ....#  .....  .....  ....  .....  .....  .....  .....  .###.  .....

{     |  }     ~      ·  ×      —        ’   …      →
..##  #  ##..  .....  .  .....  .......  .#  .....  .....
.#..  #  ..#.  .....  .  #...#  .......  .#  .....  ..#..
.#..  #  ..#.  .#...  .  .#.#.  .......  #.  .....  ...#.
#...  #  ...#  #.#.#  #  ..#..  #######  ..  .....  #####
.#..  #  ..#.  ...#.  .  .#.#.  .......  ..  .....  ...#.
.#..  #  ..#.  .....  .  #...#  .......  ..  .....  ..#..
..##  #  ##..  .....  .  .....  .......  ..  #.#.#  .....
....  #  ....  .....  .  .....  .......  ..  .....  .....
)glyphs";

// A tab does not count as blank: it would become part of a token and make the sheet malformed.
constexpr bool is_blank(char c) { return c == ' ' || c == '\n'; }

// The next whitespace-separated token of `line` from `at`; empty at the end.
constexpr std::string_view next_token(std::string_view line, size_t& at) {
    while (at < line.size() && is_blank(line[at])) ++at;
    // `at` ends just behind the token, so repeated calls with one cursor step through the line. In
    // "#  #.#" the first call returns "#" and leaves `at` at 1, the second returns "#.#" and
    // leaves it at 6. Groups are therefore matched by their order, not by their column.
    const size_t start = at;
    while (at < line.size() && !is_blank(line[at])) ++at;
    return line.substr(start, at - start);
}

// The one code point a header token names, or 0 when it names none or several (the sheet is our own UTF-8).
constexpr char32_t token_code(std::string_view token) {
    if (token.empty()) return 0;
    // Plain char may be signed; without the cast a byte from 0x80 up could turn negative and pass
    // for ASCII in the next line.
    const auto lead = static_cast<unsigned char>(token[0]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Two characters without a gap between them fail here. The resulting 0 makes walk_sheet()
    // reject the sheet, since 0 is never above `previous`.
    if (token.size() != length) return 0;
    // The mask strips the length bits from the lead byte, and each following byte adds six bits.
    // For × (0xC3 0x97) the length is 2, 0xC3 & 0x1F is 3, and (3 << 6) | 0x17 gives 0xD7.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(token[i]) & 0x3F);
    return code;
}

// Walks the sheet band by band, handing each glyph to `take`; false when the sheet is malformed: a row's groups not
// matching its header, a glyph's rows of unequal width or holding other than '#' and '.', or code points that do
// not rise.
template <typename Take>
constexpr bool walk_sheet(Take&& take) {
    // The header goes in slot 0 and glyph row r in slot r + 1; the slots are reused for the next
    // band.
    std::array<std::string_view, GLYPH_ROWS + 1> band{};
    size_t filled = 0;
    // Starting from the space means that the sheet cannot define a space itself; glyphs() puts
    // that one in front.
    char32_t previous = U' ';
    for (size_t at = 0; at < SHEET.size();) {
        size_t end = SHEET.find('\n', at);
        if (end == std::string_view::npos) end = SHEET.size();
        const std::string_view line = SHEET.substr(at, end - at);
        at = end + 1;
        if (line.empty()) {
            // Empty lines may stand only between bands. The sheet begins with one, because the raw
            // string opens with a line break.
            if (filled != 0) return false;
            continue;
        }
        band[filled++] = line;
        if (filled < band.size()) continue;
        filled = 0;
        // Each line of the band has its own cursor. Reading one name moves the header's cursor by
        // one token, and the loop below moves every row's cursor by one group, which keeps them in
        // step.
        std::array<size_t, GLYPH_ROWS + 1> cursor{};
        for (std::string_view name = next_token(band[0], cursor[0]); !name.empty();
             name = next_token(band[0], cursor[0])) {
            Glyph glyph;
            glyph.code = token_code(name);
            // This catches duplicates and unreadable names as well as wrong order; a glyph added
            // to the sheet has to go in its place by code point.
            if (glyph.code <= previous) return false;
            previous = glyph.code;
            for (size_t row = 0; row < GLYPH_ROWS; ++row) {
                const std::string_view bits = next_token(band[row + 1], cursor[row + 1]);
                // Row 0 sets the width and the later rows must match it. An empty token means that
                // this row has fewer groups than the header has names.
                if (bits.empty() || (row > 0 && static_cast<int>(bits.size()) != glyph.width)) return false;
                if (bits.find_first_not_of("#.") != std::string_view::npos) return false;
                glyph.width = static_cast<int>(bits.size());
                glyph.rows[row] = bits;
            }
            // The glyph is a local of this loop, so `take` must copy what it wants to keep. The
            // row views inside stay valid, as they point into SHEET.
            take(glyph);
        }
        // The opposite mismatch: a group left over in a row has no name in the header.
        for (size_t row = 1; row <= GLYPH_ROWS; ++row) {
            if (!next_token(band[row], cursor[row]).empty()) return false;
        }
    }
    // Lines still waiting here belong to a last band with too few rows.
    return filled == 0;
}

// Since the whole sheet is checked here, glyphs() can ignore the result of its own walk.
static_assert(walk_sheet([](const Glyph&) {}), "the glyph sheet is malformed");

// Glyph::lit() indexes a row by column without a range check, so the blank row has to be as long
// as the space is wide.
constexpr std::string_view BLANK_ROW = "...";
static_assert(BLANK_ROW.size() == SPACE_COLUMNS);

}  // namespace

// The table is built once, on the first call, and never changes afterwards, so references and
// pointers into it stay valid while the program runs.
const std::vector<Glyph>& glyphs() {
    static const std::vector<Glyph> all = [] {
        std::vector<Glyph> out;
        // The space has the lowest code point of all glyphs, so pushing it before the walk keeps
        // the table sorted.
        Glyph space{U' ', SPACE_COLUMNS, {}};
        space.rows.fill(BLANK_ROW);
        out.push_back(space);
        walk_sheet([&](const Glyph& glyph) { out.push_back(glyph); });
        return out;
    }();
    return all;
}

const Glyph* find_glyph(char32_t code) {
    const auto& all = glyphs();
    const auto it = std::lower_bound(all.begin(), all.end(), code,
                                     [](const Glyph& glyph, char32_t c) { return glyph.code < c; });
    // lower_bound gives the first glyph at or above `code`, which need not be a match: 0x100 lands
    // on the dash 0x2014 and yields null. A code above the last glyph gives end(), which must be
    // tested before it is read.
    return it != all.end() && it->code == code ? &*it : nullptr;
}

}  // namespace bake
