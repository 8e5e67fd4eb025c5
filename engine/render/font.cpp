#include "engine/render/font.h"

namespace engine {

float Font::get_string_width(std::string_view text, float size) const {
    float width = 0.0F;
    Glyph glyph;
    for (const char32_t codepoint : utf8_to_codepoints(text)) {
        if (get_glyph(codepoint, size, glyph)) {
            width += glyph.advance;
        }
    }
    return width;
}

std::u32string utf8_to_codepoints(std::string_view text) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::u32string out;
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
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

}  // namespace engine
