#pragma once
// JSON to and from Variant.
//
// Reading: objects become Dictionaries in the order of their keys (a repeated key keeps its first place and
// takes the last value); arrays, strings, bool and null map directly. An integer literal that fits int64 reads
// as an int; every other number (a fraction, an exponent, an integer beyond int64) reads as a real, and a number
// beyond the double range is an error. Malformed UTF-8 and nesting deeper than kMaxTextNesting are errors.
//
// Writing: dictionaries in order (a non-string key is written as its text form), ints with no ".0", reals in
// shortest round-trip form that always shows a '.' or an exponent so they read back as reals; a non-finite real
// is written as null, as JSON has no such number. Values JSON has no kind for (Vector2, Rect2, Color...) are
// written as the string of their Variant text form, "(1, 2)"; they read back as that string.

#include <string>
#include <string_view>

#include "engine/core/error.h"
#include "engine/core/text_escape.h"
#include "engine/core/variant.h"

namespace engine {

struct JsonResult {
    Error error = Error::Ok;  // Ok or ParseError
    Variant value;            // nil on error
    std::string message;      // what went wrong; empty on success
    int line = 0;             // 1-based line of the error; 0 on success
};

JsonResult parse_json(std::string_view text);

// Compact with an empty indent; otherwise one item per line, each level indented by one more `indent`.
std::string to_json(const Variant& value, std::string_view indent = "");

}  // namespace engine
