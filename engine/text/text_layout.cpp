/*
 * Measures UTF-8 text against a font, then cuts or wraps it to a width. MeasuredText decodes the
 * text once and keeps an advance for each codepoint; later steps work on index ranges [from, to)
 * into it and turn a range back into UTF-8 only for a result. wrap_lines splits at newlines and
 * hands each paragraph that needs wrapping to one LineBreaker, which appends to the list of lines.
 * cut_to_width uses the same measurements for a single line.
 */
#include "engine/text/text_layout.h"

#include <algorithm>

namespace engine {
namespace {

bool is_space(char32_t codepoint) { return codepoint == U' ' || codepoint == U'\t'; }

bool fits(float width, float limit) { return width <= limit + kFitTolerance; }

void append_utf8(std::string& out, char32_t codepoint) {
    if (codepoint < 0x80) {
        out += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        out += static_cast<char>(0xC0 | (codepoint >> 6));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+2026 becomes E2 80 A6.
        out += static_cast<char>(0xE0 | (codepoint >> 12));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codepoint >> 18));
        out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
}

// The text's codepoints with their advances, measured once.
struct MeasuredText {
    // Parallel to advances: an index means the same character in both.
    std::u32string codepoints;
    std::vector<float> advances;

    MeasuredText(const Font& font, std::string_view text, float size) : codepoints(utf8_to_codepoints(text)) {
        advances.reserve(codepoints.size());
        for (const char32_t codepoint : codepoints) advances.push_back(font.get_advance(codepoint, size));
    }

    float width(size_t from, size_t to) const {
        float sum = 0.0F;
        for (size_t i = from; i < to; ++i) sum += advances[i];
        return sum;
    }
    std::string utf8(size_t from, size_t to) const {
        std::string out;
        for (size_t i = from; i < to; ++i) append_utf8(out, codepoints[i]);
        return out;
    }
    TextLine line(size_t from, size_t to) const { return {utf8(from, to), width(from, to)}; }
    // The end of [from, to) without its trailing spaces.
    size_t trimmed_end(size_t from, size_t to) const {
        while (to > from && is_space(codepoints[to - 1])) --to;
        return to;
    }
    // How many codepoints from the start fit in the width.
    size_t fitting_prefix(float limit) const {
        // With advances of 10 each and a limit of 25 the count is 2. It stops at the first
        // character that does not fit, even if a narrower one follows.
        float sum = 0.0F;
        size_t count = 0;
        while (count < codepoints.size() && fits(sum + advances[count], limit)) sum += advances[count++];
        return count;
    }
};

// Keeps references to the text and the list, so both must outlive it. Each call starts its own
// line state, so one breaker serves all paragraphs.
class LineBreaker {
public:
    LineBreaker(const MeasuredText& text, float width, std::vector<TextLine>& lines)
        : text_(text), width_(width), lines_(lines) {}

    // Takes a run of spaces and the word after it as one step. At width 50 with advances of 10,
    // "aaa bbb" needs 30 + 10 + 30 = 70, so "aaa" is emitted and the next line starts at the first
    // "b".
    void by_words(size_t begin, size_t end) {
        size_t line_start = begin;
        float line_width = 0.0F;
        bool line_has_word = false;
        size_t pos = begin;
        while (pos < end) {
            size_t word_start = pos;
            float space_width = 0.0F;
            while (word_start < end && is_space(text_.codepoints[word_start])) {
                space_width += text_.advances[word_start++];
            }
            // Only spaces are left; the last emit trims them.
            if (word_start == end) {
                break;
            }
            size_t word_end = word_start;
            float word_width = 0.0F;
            while (word_end < end && !is_space(text_.codepoints[word_end])) {
                word_width += text_.advances[word_end++];
            }

            // The first word never wraps here, so a paragraph's leading spaces do not end up on a
            // line of their own.
            if (line_has_word && !fits(line_width + space_width + word_width, width_)) {
                emit(line_start, pos);
                // Starting at the word, not at pos, drops the spaces at the wrap.
                line_start = word_start;
                line_width = 0.0F;
            } else {
                line_width += space_width;
            }
            if (fits(line_width + word_width, width_)) {
                line_width += word_width;
            } else {
                // Too wide even for a line of its own: it breaks between characters.
                bool line_has_character = false;
                for (size_t i = word_start; i < word_end; ++i) {
                    // The first character is placed without a test, so each piece gains at least
                    // one and the loop cannot emit empty lines at a tiny width. At width 25 with
                    // advances of 10, "abcde" gives "ab", "cd" and "e".
                    if (line_has_character && !fits(line_width + text_.advances[i], width_)) {
                        emit(line_start, i);
                        line_start = i;
                        line_width = 0.0F;
                    }
                    line_width += text_.advances[i];
                    line_has_character = true;
                }
            }
            // line_width still holds the last piece of a broken word, so the next word may share
            // its line.
            line_has_word = true;
            pos = word_end;
        }
        // Runs for an empty or all-space paragraph too, which gives one empty line.
        emit(line_start, end);
    }

    void by_characters(size_t begin, size_t end) {
        size_t line_start = begin;
        float line_width = 0.0F;
        bool line_has_character = false;
        bool wrapped = false;
        for (size_t i = begin; i < end; ++i) {
            const bool space = is_space(text_.codepoints[i]);
            // Spaces after a wrap are skipped by moving the start past them, until the line has a
            // character.
            if (wrapped && !line_has_character && space) {
                line_start = i + 1;
                continue;
            }
            if (line_has_character && !fits(line_width + text_.advances[i], width_)) {
                emit(line_start, i);
                wrapped = true;
                line_width = 0.0F;
                line_has_character = false;
                // A space that does not fit is dropped at the wrap: at width 20 with advances of
                // 10, "ab cd" gives "ab" and "cd".
                line_start = space ? i + 1 : i;
                if (space) {
                    continue;
                }
            }
            line_width += text_.advances[i];
            line_has_character = line_has_character || !space;
        }
        // Nothing but spaces after a wrap makes no further line, but a paragraph that never
        // wrapped still makes one, even when empty.
        if (line_has_character || !wrapped) {
            emit(line_start, end);
        }
    }

private:
    // The width is summed over the trimmed range, so alignment does not count spaces that are not
    // drawn.
    void emit(size_t from, size_t to) { lines_.push_back(text_.line(from, text_.trimmed_end(from, to))); }

    const MeasuredText& text_;
    float width_;
    std::vector<TextLine>& lines_;
};

}  // namespace

size_t count_characters(std::string_view text) { return utf8_to_codepoints(text).size(); }

Vector2 get_string_size(const Font& font, std::string_view text, float size) {
    return {font.get_string_width(text, size), font.get_height(size)};
}

std::string_view get_ellipsis(const Font& font, float size) {
    Glyph glyph;
    return font.get_glyph(U'…', size, glyph) ? "…" : "...";
}

std::string cut_to_width(const Font& font, std::string_view text, float size, float width, bool ellipsis) {
    if (width <= 0.0F) {
        return std::string(text);
    }
    const MeasuredText measured(font, text, size);
    if (fits(measured.width(0, measured.codepoints.size()), width)) {
        return std::string(text);
    }
    if (!ellipsis) {
        return measured.utf8(0, measured.fitting_prefix(width));
    }
    const std::string_view mark = get_ellipsis(font, size);
    const float mark_width = font.get_string_width(mark, size);
    if (!fits(mark_width, width)) {
        return {};
    }
    // The mark's width is set aside first: at width 50 with advances and mark of 10, "abc defg"
    // may keep "abc ", which is trimmed to "abc" before the mark is added.
    const size_t kept = measured.trimmed_end(0, measured.fitting_prefix(width - mark_width));
    return measured.utf8(0, kept) + std::string(mark);
}

std::vector<TextLine> wrap_lines(const Font& font, std::string_view text, float size, float width, WrapMode mode) {
    std::vector<TextLine> lines;
    if (text.empty()) {
        return lines;
    }
    const MeasuredText measured(font, text, size);
    LineBreaker breaker(measured, width, lines);
    const size_t count = measured.codepoints.size();
    size_t begin = 0;
    // The test includes count so that a trailing newline gives its empty line: for "a\n" the
    // second pass starts at 2, the end, and finds an empty range.
    while (begin <= count) {
        const size_t found = measured.codepoints.find(U'\n', begin);
        const size_t end = found == std::u32string::npos ? count : found;
        if (mode == WrapMode::Off || width <= 0.0F) {
            // Unwrapped lines keep their trailing spaces, in the text and in the width.
            lines.push_back(measured.line(begin, end));
        } else if (mode == WrapMode::Word) {
            breaker.by_words(begin, end);
        } else {
            breaker.by_characters(begin, end);
        }
        begin = end + 1;
    }
    return lines;
}

std::vector<TextLine> limit_lines(std::vector<TextLine> lines, int max_lines) {
    // The sign is tested before the cast, which would turn a negative count into a huge one.
    if (max_lines >= 0 && lines.size() > static_cast<size_t>(max_lines)) {
        lines.resize(static_cast<size_t>(max_lines));
    }
    return lines;
}

TextLine single_line_with_ellipsis(const Font& font, std::string_view text, float size, float width) {
    // Without a newline find gives npos, and substr then takes the whole text.
    const std::string first = cut_to_width(font, text.substr(0, text.find('\n')), size, width, true);
    return {first, font.get_string_width(first, size)};
}

Vector2 get_lines_size(const Font& font, const std::vector<TextLine>& lines, float size, float line_spacing) {
    // Without this, count - 1 would be -1 and take one spacing off an empty box.
    if (lines.empty()) {
        return {};
    }
    float widest = 0.0F;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    const auto count = static_cast<float>(lines.size());
    // Three lines of height 20 with spacing 4 give 60 + 8 = 68.
    return {widest, count * font.get_height(size) + (count - 1.0F) * line_spacing};
}

}  // namespace engine
