/*
 * Turns views and printf arguments into new strings and keeps no state between calls. Upper and
 * lower case share one walk that decodes, maps and re-encodes a codepoint at a time through
 * utf8proc. Splitting, joining, trimming and replacing compare raw bytes and decode nothing.
 */
#include "engine/core/strings.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include <utf8proc.h>

namespace engine {

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures: with a null buffer vsnprintf returns the length without the
    // terminator. It uses up the copy, because a va_list cannot be walked twice.
    const int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    // An empty result or a formatting error (negative length) gives an empty string.
    if (needed > 0) {
        out.resize(static_cast<size_t>(needed));
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    }
    va_end(args);
    return out;
}

std::string format_real(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string out(buffer, result.ptr);
    // to_chars writes 42.0 as "42", which would read back as an int, so ".0" is added.
    if (out.find_first_of(".eE") == std::string::npos) out += ".0";
    return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator, bool allow_empty) {
    std::vector<std::string> parts;
    // An empty separator would match at every step without moving start, so the text comes back
    // whole.
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        const std::string_view part = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        // "a,,b" cut at "," gives "a", "", "b", or just "a", "b" when allow_empty is false.
        if (allow_empty || !part.empty()) parts.emplace_back(part);
        if (at == std::string_view::npos) break;
        start = at + separator.size();
    }
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
bool ends_with(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

namespace {

// Maps each codepoint by `convert`; bytes that are not UTF-8 pass through unchanged.
std::string map_case(std::string_view text, utf8proc_int32_t (*convert)(utf8proc_int32_t)) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    size_t at = 0;
    while (at < text.size()) {
        utf8proc_int32_t codepoint = 0;
        const utf8proc_ssize_t length =
            utf8proc_iterate(bytes + at, static_cast<utf8proc_ssize_t>(text.size() - at), &codepoint);
        // Stepping a single byte lets decoding pick up again at the next valid sequence.
        if (length <= 0) {
            out += text[at++];
            continue;
        }
        // Four bytes hold the longest UTF-8 sequence. The mapped codepoint may need more or fewer
        // bytes than the source, so the two lengths are kept apart.
        utf8proc_uint8_t encoded[4];
        const utf8proc_ssize_t written = utf8proc_encode_char(convert(codepoint), encoded);
        out.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(written));
        at += static_cast<size_t>(length);
    }
    return out;
}

}  // namespace

std::string to_upper(std::string_view text) { return map_case(text, utf8proc_toupper); }

std::string to_lower(std::string_view text) { return map_case(text, utf8proc_tolower); }

std::string strip_edges(std::string_view text) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && is_space(text[begin])) ++begin;
    while (end > begin && is_space(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(from, start);
        if (at == std::string_view::npos) break;
        out.append(text.substr(start, at - start));
        out.append(to);
        // The search goes on behind the match in the source, so inserted text is not searched:
        // "aaa" with "aa" replaced by "b" gives "ba".
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace engine
