#pragma once
// Measuring text and laying it out in lines, for labels and anything else that draws text in a box.
//
// A line's width is the sum of its codepoints' advances at the size (Font::get_advance, no kerning): a tab and a
// missing glyph's box take room too.
//
// Throughout, a width of 0 or less sets no limit: nothing wraps and nothing is cut. Widths that overshoot
// the limit by less than kFitTolerance still fit, so sums of fractional advances do not wrap by rounding.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/font.h"

namespace engine {

inline constexpr float kFitTolerance = 1e-3F;

enum class WrapMode {
    Off,        // one line per "\n"-separated paragraph
    Word,       // at spaces; a word wider than the width breaks between its characters
    Character,  // after any character that fills the line
};

struct TextLine {
    std::string text;  // UTF-8, as it is drawn
    float width = 0.0F;
};

// The characters of UTF-8 text, as it is drawn (each malformed byte is one): the length to limit or show, never
// the byte count.
size_t count_characters(std::string_view text);

// One line: its width and the font's line height.
Vector2 get_string_size(const Font& font, std::string_view text, float size);

// "…" when the font has that glyph, else "...".
std::string_view get_ellipsis(const Font& font, float size);

// One line cut to the width: the longest leading part that fits. With `ellipsis`, a line that does not fit keeps
// the longest leading part (without trailing spaces) that fits together with the ellipsis, plus the ellipsis; empty
// when not even the ellipsis fits. A line that fits comes back whole.
std::string cut_to_width(const Font& font, std::string_view text, float size, float width, bool ellipsis);

// The lines of the text: a break at every "\n" (an empty text has no lines, a trailing "\n" ends in an empty line),
// then wrapping in each paragraph by the mode. When wrapping, lines lose their trailing spaces and lines made by a
// wrap lose their leading ones, so no space is drawn at a wrap point; a paragraph keeps its leading spaces. Every
// wrapped line holds at least one character that is not a space, even one wider than the width.
std::vector<TextLine> wrap_lines(const Font& font, std::string_view text, float size, float width, WrapMode mode);

// The first max_lines lines (all of them for a negative count).
std::vector<TextLine> limit_lines(std::vector<TextLine> lines, int max_lines);

// The text's first line (up to any "\n"), cut to the width with an ellipsis when it does not fit.
TextLine single_line_with_ellipsis(const Font& font, std::string_view text, float size, float width);

// The box the lines fill: the widest line by the lines' heights, with line_spacing added between lines.
Vector2 get_lines_size(const Font& font, const std::vector<TextLine>& lines, float size, float line_spacing = 0.0F);

}  // namespace engine
