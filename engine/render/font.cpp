/*
 * Measures text by summing one advance per codepoint and decodes UTF-8 for that sum. An advance
 * comes from the font's own glyph, or else from the box that stands in for a missing one, so the
 * width depends on get_glyph and get_height of the concrete font. Nothing is cached: each call
 * asks the font again.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>

#include <utf8proc.h>

namespace engine {

float Font::get_advance(char32_t codepoint, float size) const {
    Glyph glyph;
    if (codepoint == U'\t') {
        // A space that advances 4.5 pixels makes a tab 18 wide; a font without a space glyph gives
        // tabs no width.
        return get_glyph(U' ', size, glyph) ? glyph.advance * kTabSpaces : 0.0F;
    }
    if (get_glyph(codepoint, size, glyph)) {
        return glyph.advance;
    }
    const std::optional<MissingGlyphBox> box = missing_glyph_box(*this, codepoint, size);
    return box ? box->advance : 0.0F;
}

float Font::get_string_width(std::string_view text, float size) const {
    float width = 0.0F;
    for (const char32_t codepoint : utf8_to_codepoints(text)) width += get_advance(codepoint, size);
    return width;
}

std::optional<MissingGlyphBox> missing_glyph_box(const Font& font, char32_t codepoint, float size) {
    const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(codepoint));
    // The negated comparison below also turns away a NaN height, which a plain "<= 0" test would
    // let through.
    const bool invisible = property->category == UTF8PROC_CATEGORY_CC || property->category == UTF8PROC_CATEGORY_CF ||
                           property->ignorable;
    // A size the font cannot draw at shows nothing at all.
    if (invisible || !(font.get_height(size) > 0.0F) || !std::isfinite(size)) {
        return std::nullopt;
    }
    // About a capital's height and a narrow letter's width, clear of its neighbours.
    return MissingGlyphBox{Rect2(size * 0.08F, -size * 0.7F, size * 0.5F, size * 0.7F), std::max(1.0F, size / 14.0F),
                           size * 0.66F};
}

std::u32string utf8_to_codepoints(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
    // A codepoint takes at least one byte, so the byte count is enough room for the whole result.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t codepoint = 0;
        char32_t least = 0;  // the smallest codepoint that needs this many bytes (shorter forms are overlong)
        if (lead < 0x80) {
            length = 1;
            codepoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codepoint = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codepoint = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codepoint = lead & 0x07;
            least = 0x10000;
        }
        // Length is still 0 for a stray continuation byte or a lead of 0xF8 and above; a sequence
        // cut off by the end of the text fails here too, before its bytes are read.
        bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        valid = valid && codepoint >= least && codepoint <= 0x10FFFF && (codepoint < 0xD800 || codepoint > 0xDFFF);
        if (valid) {
            out += codepoint;
            i += static_cast<size_t>(length);
        } else {
            // Only the lead byte is skipped, so decoding resumes at the very next one: E2 82 41
            // gives two replacements and then "A".
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

}  // namespace engine
