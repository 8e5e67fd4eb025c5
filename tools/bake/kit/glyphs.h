#pragma once
// Our pixel glyph design, shared by the pixel-font atlas and the labels bakers stamp onto pictures. A glyph is a
// few columns wide and GLYPH_ROWS rows high: rows 0 to 6 stand on the baseline (capitals are 7 rows, lower case 5),
// row 7 holds descenders.

#include <array>
#include <string_view>
#include <vector>

namespace bake {

inline constexpr int GLYPH_ROWS = 8;
inline constexpr int GLYPH_BASELINE_ROW = 6;  // the last row above the baseline
inline constexpr int SPACE_COLUMNS = 3;

struct Glyph {
    char32_t code = 0;
    int width = 0;
    std::array<std::string_view, GLYPH_ROWS> rows;  // '#' lit, '.' clear

    bool lit(int x, int y) const { return rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#'; }
};

// Every glyph by rising code point; the space is blank and SPACE_COLUMNS wide.
const std::vector<Glyph>& glyphs();
// Null for a code point the design lacks.
const Glyph* find_glyph(char32_t code);

}  // namespace bake
