/*
 * Turns UTF-8 into code points and a single code point back into one to four bytes. Both
 * directions put U+FFFD in place of what is not valid.
 */
#include "tools/bake/kit/utf8.h"

#include "engine/core/text_escape.h"

namespace bake {

std::u32string decode_utf8(std::string_view text) {
    std::u32string codes;
    for (size_t at = 0; at < text.size();) {
        const size_t length = engine::utf8_sequence_length(text, at);
        // Skipping a single byte keeps the loop moving and lets a good character right after the
        // bad byte still be read.
        if (length == 0) {
            codes.push_back(REPLACEMENT_CHARACTER);
            ++at;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[at]);
        // The mask strips the length bits from the lead byte. For é, bytes C3 A9, it is 0x7F >> 2
        // = 0x1F and leaves 3; the loop then makes 3 << 6 | 0x29 = 0xE9.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        codes.push_back(code);
        at += length;
    }
    return codes;
}

std::string encode_utf8(char32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = REPLACEMENT_CHARACTER;
    std::string out;
    const auto byte = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
    return out;
}

}  // namespace bake
