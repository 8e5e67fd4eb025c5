#pragma once
// Code points of UTF-8 text and back, for glyph lookups and glyph-table keys.

#include <string>
#include <string_view>

namespace bake {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Each malformed byte (truncated, overlong, surrogate, beyond U+10FFFF) reads as U+FFFD.
std::u32string decode_utf8(std::string_view text);
// A code point beyond U+10FFFF or a surrogate is written as U+FFFD.
std::string encode_utf8(char32_t code);

}  // namespace bake
