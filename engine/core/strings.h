#pragma once
// String helpers. Strings are UTF-8 std::string throughout.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// printf formatting (%d, %02d, %s, %.2f, %%, ...). Pass std::string through .c_str().
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Shortest text that reads back as the same double; always holds a '.' or an exponent
// ("3.0", "0.1", "1e+300", "-0.0"); "inf", "-inf" and "nan" for the non-finite values.
std::string format_real(double value);

std::vector<std::string> split(std::string_view text, std::string_view separator, bool allow_empty = true);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
bool starts_with(std::string_view text, std::string_view prefix);
bool ends_with(std::string_view text, std::string_view suffix);
// Unicode simple case mapping, one codepoint for one ("épée" → "ÉPÉE", "ß" → "ẞ"); bytes that are not UTF-8 are
// kept as they are.
std::string to_upper(std::string_view text);
std::string to_lower(std::string_view text);
std::string strip_edges(std::string_view text);
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// Hashes text of any string type alike, so a map of std::string keys (with std::equal_to<>) is searched by a view
// without building a string.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace engine
