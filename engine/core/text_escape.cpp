/*
 * Checks UTF-8 one sequence at a time and writes text as an escaped, quoted literal. The writer
 * asks the checker about each byte from 0x80 up, copies a good sequence whole and replaces a bad
 * byte, then logs once for the whole text.
 */
#include "engine/core/text_escape.h"

#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/strings.h"

namespace engine {

size_t utf8_sequence_length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint32_t code_point = 0;
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        code_point = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        code_point = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        code_point = lead & 0x07U;
    } else {
        // A continuation byte (0x80 to 0xBF) or a lead from 0xF8 up cannot start a sequence.
        return 0;
    }
    // Needs at < text.size(), as the lead byte has already been read.
    if (text.size() - at < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0U) != 0x80U) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code_point = (code_point << 6U) | (byte(at + i) & 0x3FU);
    }
    // Indexed by length. C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach, so it is
    // refused.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point < kSmallest[length]) return 0;  // overlong
    if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
    if (code_point > 0x10FFFF) return 0;
    return length;
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    size_t bad_bytes = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<uint8_t>(c);
        if (byte >= 0x80) {
            const size_t length = utf8_sequence_length(text, i);
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++bad_bytes;
                // Only one byte is skipped, so a cut-off E2 82 at the end of the text counts as
                // two bad bytes.
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (byte < 0x20 || byte == 0x7F) {
                    out += format("\\u%04x", byte);
                } else {
                    out += c;
                }
        }
        ++i;
    }
    out += '"';
    if (bad_bytes > 0) {
        log_error(format("Text with %zu malformed UTF-8 byte(s) was written with U+FFFD in their place.", bad_bytes));
    }
}

}  // namespace engine
