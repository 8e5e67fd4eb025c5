#pragma once
// The string literals of C++ source, for checking that the font covers every text the game shows.

#include <string>
#include <string_view>
#include <vector>

namespace bake::testing {

// The text of every string literal, escapes decoded to UTF-8: plain and prefixed ("...", u8"...", L"...") and raw
// (R"tag(...)tag") literals. Comments, character literals and #include lines are skipped. An unterminated literal
// ends at the end of its line.
std::vector<std::string> string_literals(std::string_view source);

}  // namespace bake::testing
