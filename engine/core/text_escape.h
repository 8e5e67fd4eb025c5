#pragma once
// Quoting and UTF-8 checks shared by the settings text format and the JSON bridge.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Deepest nesting of arrays and dictionaries the text parsers accept (and the writers expect).
inline constexpr int kMaxTextNesting = 64;

// Length of the well-formed UTF-8 sequence starting at text[at] (1..4), or 0 when it is malformed:
// truncated, overlong, a surrogate or beyond U+10FFFF.
size_t utf8_sequence_length(std::string_view text, size_t at);

// Appends text as a double-quoted literal, readable both by the settings parser and as JSON: \" \\ \n \t \r,
// \u00XX for the other control characters and DEL, any other Unicode as UTF-8. Malformed UTF-8 is a fault of
// the caller: each bad byte is written as U+FFFD (so the text stays readable) and an error is logged.
void append_quoted(std::string& out, std::string_view text);

}  // namespace engine
