/*
 * Runs string_literals over small snippets of source and compares the whole list it returns, so
 * that the number of literals, their order and their decoded bytes are checked together.
 */
#include "tests/bake/source_literals.h"

#include <gtest/gtest.h>

namespace bake::testing {
namespace {

TEST(SourceLiterals, ReadsTheTextOfEveryLiteral) {
    struct Case {
        const char* name;
        std::string_view source;
        std::vector<std::string> literals;
    };
    // "\x97" and "2" are separate pieces because a hex escape would take the 2 as one more digit.
    // The NUL is appended as a char, since building a std::string from a C string stops at the
    // first NUL.
    const Case cases[] = {
        {"plain", R"src(label->set_text("Loot secured!");)src", {"Loot secured!"}},
        {"prefixed", "a = u8\"\xC3\x97" "2\"; b = L\"wide\";", {"\xC3\x97" "2", "wide"}},
        {"escapes", R"src(x = "a\nb\t\"q\"\\";)src", {"a\nb\t\"q\"\\"}},
        {"numeric escapes", R"src(x = "\u00d7\U0001F5E1\x41\101\0";)src",
         {std::string("\xC3\x97\xF0\x9F\x97\xA1" "AA") + '\0'}},
        {"raw", "x = R\"tag(a \"quoted\" )\" text)tag\"; y = u8R\"(two\nlines)\";",
         {"a \"quoted\" )\" text", "two\nlines"}},
        {"comments", "// \"line\"\n/* \"block\"\n \"more\" */ f(\"code\");", {"code"}},
        {"character literals", R"src(c = '"'; d = '\''; e = "after";)src", {"after"}},
        {"includes", "#include \"engine/core/log.h\"\n  #  include <x>\n#define NAME \"kept\"\n", {"kept"}},
        {"digit separators", "n = 1'000'000; s = \"after\";", {"after"}},
        {"adjacent", R"src(s = "one " "two";)src", {"one ", "two"}},
        {"line continuation", "s = \"one \\\ntwo\";", {"one two"}},
        {"unterminated", "s = \"open\nt = \"next\";", {"open", "next"}},
        {"none", "int main() { return 0; }", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(string_literals(c.source), c.literals) << c.name;
}

}  // namespace
}  // namespace bake::testing
