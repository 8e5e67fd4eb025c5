/*
 * Scans C++ source from left to right in one pass and collects the text of its string literals in
 * the order they appear. string_literals picks the kind of token that starts at `at` and moves
 * `at` past all of it, so that a quote inside a comment or a character literal does not open a
 * string. Backslashes in plain literals go to decode_escape, which shares `at` and moves it on;
 * raw literals are copied as they stand.
 */
#include "tests/bake/source_literals.h"

#include <algorithm>
#include <cctype>

#include "tools/bake/kit/utf8.h"

namespace bake::testing {
namespace {

// The cast is needed because isalnum is undefined for negative values, which bytes above 0x7F have
// where char is signed.
bool is_identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the escape after a backslash at `at` (pointing past the backslash) and appends what it stands for.
void decode_escape(std::string_view source, size_t& at, std::string& out) {
    if (at >= source.size()) return;
    const char kind = source[at++];
    switch (kind) {
        case 'n': out += '\n'; return;
        case 't': out += '\t'; return;
        case 'r': out += '\r'; return;
        case 'a': out += '\a'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'v': out += '\v'; return;
        case 'x': {
            // Takes as many hex digits as follow and keeps the low byte: \x41 gives 4 * 16 + 1 =
            // 65, an 'A'.
            unsigned value = 0;
            while (at < source.size() && hex_value(source[at]) >= 0) value = value * 16 + hex_value(source[at++]);
            out += static_cast<char>(value & 0xFF);
            return;
        }
        case 'u':
        case 'U': {
            const size_t digits = kind == 'u' ? 4 : 8;
            char32_t code = 0;
            for (size_t i = 0; i < digits && at < source.size() && hex_value(source[at]) >= 0; ++i) {
                code = code * 16 + static_cast<char32_t>(hex_value(source[at++]));
            }
            out += encode_utf8(code);
            return;
        }
        default:
            // Up to three octal digits, the first already in `kind`: \101 gives (1 * 8 + 0) * 8 +
            // 1 = 65, and \0 adds a NUL byte.
            if (kind >= '0' && kind <= '7') {
                unsigned value = static_cast<unsigned>(kind - '0');
                for (int i = 0; i < 2 && at < source.size() && source[at] >= '0' && source[at] <= '7'; ++i) {
                    value = value * 8 + static_cast<unsigned>(source[at++] - '0');
                }
                out += static_cast<char>(value & 0xFF);
                return;
            }
            out += kind;  // \" \' \\ \?
    }
}

}  // namespace

std::vector<std::string> string_literals(std::string_view source) {
    std::vector<std::string> literals;
    bool line_start = true;  // nothing but blanks since the last line break
    for (size_t at = 0; at < source.size();) {
        const char c = source[at];
        if (c == '\n' || c == ' ' || c == '\t' || c == '\r') {
            line_start = line_start || c == '\n';
            ++at;
            continue;
        }
        const bool at_line_start = line_start;
        line_start = false;
        const size_t line_end = std::min(source.find('\n', at), source.size());
        if (at_line_start && c == '#') {
            const std::string_view directive = source.substr(at + 1, line_end - at - 1);
            const size_t name = directive.find_first_not_of(" \t");
            // The rest of an #include line is dropped, file name and quotes with it. For other
            // directives the scan steps past the `#`, so a string in a #define is still found.
            if (name != std::string_view::npos && directive.substr(name, 7) == "include") {
                at = line_end;
                continue;
            }
            ++at;
            continue;
        }
        if (source.substr(at, 2) == "//") {
            at = line_end;
        } else if (source.substr(at, 2) == "/*") {
            const size_t end = source.find("*/", at + 2);
            at = end == std::string_view::npos ? source.size() : end + 2;
        } else if (c == '\'') {
            // An escape is stepped over as a pair, so that the quote in '\'' does not end the
            // literal.
            for (++at; at < line_end && source[at] != '\''; at += source[at] == '\\' ? 2 : 1) {
            }
            ++at;
        } else if (is_identifier_char(c)) {
            // The word is read whole before it is compared, so FOOR"x" is not taken for a raw
            // literal.
            const size_t start = at;
            while (at < source.size() && is_identifier_char(source[at])) ++at;
            // Digit separators belong to their number: 1'000'000.
            while (std::isdigit(static_cast<unsigned char>(source[start])) != 0 && at + 1 < source.size() &&
                   source[at] == '\'' && is_identifier_char(source[at + 1])) {
                // Left alone, the separator in 1'000 would open a character literal and could hide
                // strings later on the line.
                for (++at; at < source.size() && is_identifier_char(source[at]);) ++at;
            }
            const std::string_view word = source.substr(start, at - start);
            const bool raw_prefix = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            if (raw_prefix && at < source.size() && source[at] == '"') {
                const size_t open = source.find('(', at);
                if (open == std::string_view::npos) break;
                // The literal ends at `)` followed by its own tag and a quote: after R"tag( the
                // search is for )tag", and a )" inside stays text.
                const std::string closing = ")" + std::string(source.substr(at + 1, open - at - 1)) + "\"";
                const size_t end = source.find(closing, open);
                // Without that ending the literal takes the rest of the source.
                const size_t stop = end == std::string_view::npos ? source.size() : end;
                literals.emplace_back(source.substr(open + 1, stop - open - 1));
                at = end == std::string_view::npos ? source.size() : end + closing.size();
            }
            // Any other prefix (u8, u, U, L) changes nothing here: its quote is read as a plain literal next.
        } else if (c == '"') {
            std::string text;
            // A line break ends the literal but is left unread, so the main loop sees it and a
            // directive on the next line is still recognised.
            for (++at; at < source.size() && source[at] != '"' && source[at] != '\n';) {
                if (source[at] != '\\') {
                    text += source[at++];
                } else if (at + 1 < source.size() && source[at + 1] == '\n') {
                    at += 2;  // a line continuation
                } else {
                    ++at;
                    decode_escape(source, at, text);
                }
            }
            if (at < source.size() && source[at] == '"') ++at;
            literals.push_back(std::move(text));
        } else {
            ++at;
        }
    }
    return literals;
}

}  // namespace bake::testing
