#include "engine/core/strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace engine {
namespace {

TEST(Strings, FormatRealIsShortestRoundTripWithADot) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {3.0, "3.0"}, {0.1, "0.1"}, {-0.0, "-0.0"}, {1e300, "1e+300"}, {5e-324, "5e-324"},
        {123456789012.5, "123456789012.5"}, {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_real(c.value), c.text);
        if (std::string(c.text) != "inf") {
            EXPECT_EQ(std::strtod(c.text, nullptr), c.value);
        }
    }
}

TEST(Strings, PrintfFormatting) {
    EXPECT_EQ(format("%d-%d", 3, 5), "3-5");
    EXPECT_EQ(format("%02d:%02d", 1, 7), "01:07");
    EXPECT_EQ(format("%.2f%%", 12.345), "12.35%");  // NOLINT: printf rounding of the binary value
    EXPECT_EQ(format("%s_%d", "hard", 2), "hard_2");
}

TEST(Strings, SplitJoinAndEdges) {
    EXPECT_EQ(split("3-7", "-"), (std::vector<std::string>{"3", "7"}));
    EXPECT_EQ(split("a--b", "-"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split("a--b", "-", false), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(strip_edges("  x y \n"), "x y");
    EXPECT_EQ(replace_all("Endless and Endless", "Endless", "Survival"), "Survival and Survival");
    EXPECT_EQ(to_upper("Loot secured!"), "LOOT SECURED!");
}

TEST(Strings, CaseMappingCoversUnicodeLetters) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"épée légendaire", "ÉPÉE LÉGENDAIRE", "épée légendaire"},
        {"Straße", "STRAẞE", "straße"},  // one codepoint for one: the capital sharp s, not "SS"
        {"Ωμέγα", "ΩΜΈΓΑ", "ωμέγα"},
        {"Ёжик", "ЁЖИК", "ёжик"},
        {"剑 ⚔ 42", "剑 ⚔ 42", "剑 ⚔ 42"},  // no case: unchanged
        {"a\xFF" "b\xC3", "A\xFF" "B\xC3", "a\xFF" "b\xC3"},  // stray and cut-off bytes pass through
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_upper(c.text), c.upper) << c.text;
        EXPECT_EQ(to_lower(c.upper), c.lower) << c.text;
    }
}

}  // namespace
}  // namespace engine
