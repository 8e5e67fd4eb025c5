/*
 * Checks the JSON reader and writer separately, then against each other. Parsing is judged by
 * value, type, key order and, for bad text, by error, line and message. Writing is judged by exact
 * text, which is then parsed and written again to show that it is stable.
 */
#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

struct ParseCase {
    std::string text;
    Variant value;
};

TEST(Json, IntegerLiteralsThatFitInt64AreIntsAndEveryOtherNumberIsReal) {
    // The int64 limits stay integers, while one step past either limit turns real. A fraction or
    // an exponent also makes a number real, so "1e2" is 100.0 and not 100.
    const std::vector<ParseCase> cases = {
        {"1", 1},
        {"-0", 0},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"1.0", 1.0},
        {"1e2", 100.0},
        {"1E-2", 0.01},
        {"0.1", 0.1},
        {"9223372036854775808", 9223372036854775808.0},
        {"-9223372036854775809", -9223372036854775809.0},
        {"18446744073709551616", 18446744073709551616.0},
        {"1e-400", 0.0},  // underflow rounds to zero
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const JsonResult result = parse_json(c.text);
        ASSERT_EQ(result.error, Error::Ok) << result.message;
        EXPECT_TRUE(strict_equals(result.value, c.value)) << result.value.to_string();
    }
    // -0.0 compares equal to 0.0, so only the sign bit shows that the minus was kept. "-0" above
    // is an integer, which has no negative zero.
    EXPECT_TRUE(std::signbit(parse_json("-0.0").value.as_real()));
}

TEST(Json, ObjectsKeepKeyOrderAndValuesMapToVariants) {
    const JsonResult result =
        parse_json(R"({"b": 1, "a": [true, null, "t\u00e9\n"], "c": {"z": 2.5, "y": {}}, "b": "last"})");
    ASSERT_EQ(result.error, Error::Ok) << result.message;
    const Dictionary expected = {
        {"b", "last"},
        {"a", Array{true, Variant(), "té\n"}},
        {"c", Dictionary{{"z", 2.5}, {"y", Dictionary{}}}},
    };
    EXPECT_TRUE(strict_equals(result.value, expected)) << result.value.to_string();
    // "b" occurs twice in the text: the last value wins, but the key keeps its first position,
    // ahead of "a" and "c".
    EXPECT_EQ(result.value.as_dictionary().keys(), (Array{"b", "a", "c"}));
    EXPECT_EQ(result.value.as_dictionary().get("c").as_dictionary().keys(), (Array{"z", "y"}));
}

struct ErrorCase {
    std::string text;
    int line;
    const char* message;  // a fragment
};

// A depth of 2 gives "[[]]".
std::string nested_arrays(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(Json, MalformedTextFailsWithMessageAndLine) {
    const std::vector<ErrorCase> cases = {
        {"", 1, "unexpected end of input"},
        {"{\n  \"a\": 1,\n}", 3, "expected string literal"},
        {"[1,\n 2", 2, "unexpected end of input"},
        {"{\"a\" 1}", 1, "expected ':'"},
        {"[1] x", 1, "expected end of input"},
        {"\n\"a\nb\"", 2, "control character"},
        {"[\"\xff\"]", 1, "ill-formed UTF-8"},
        {"\"\xc0\xaf\"", 1, "ill-formed UTF-8"},
        {"\"\\ud800\"", 1, "surrogate"},
        {"[tru]", 1, "invalid literal"},
        {"\n\n[\n  1,\n  1e999\n]", 5, "number overflow parsing '1e999'"},
        {"[-1e400]", 1, "number overflow"},
        {"\n" + nested_arrays(kMaxTextNesting + 1), 2, "deeper than 64"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        const JsonResult result = parse_json(c.text);
        EXPECT_EQ(result.error, Error::ParseError);
        // Failure yields no partial value, even for "[1] x", where a complete array comes before
        // the error.
        EXPECT_TRUE(result.value.is_nil());
        EXPECT_EQ(result.line, c.line);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
    }
    // The limit itself is allowed: 64 nested arrays parse and 65 do not.
    EXPECT_EQ(parse_json(nested_arrays(kMaxTextNesting)).error, Error::Ok);
}

struct WriteCase {
    Variant value;
    std::string json;
};

TEST(Json, WritesEachKindSoThatItReadsBackWithItsType) {
    // 1.0 keeps its ".0" because "1" would read back as an integer. JSON has no NaN or infinity,
    // so both become null. The integer key 3 becomes the string "3", and vectors and colours
    // become strings.
    const std::vector<WriteCase> cases = {
        {Variant(), "null"},
        {true, "true"},
        {12, "12"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {1.0, "1.0"},
        {0.1, "0.1"},
        {1e300, "1e+300"},
        {-0.0, "-0.0"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
        {std::string("q\"b\\\n\t\r\x01") + "é", R"("q\"b\\\n\t\r\u0001é")"},
        {Array{1, "a", Array{}, Dictionary{}}, R"([1,"a",[],{}])"},
        {Dictionary{{"z", 1}, {"a", 2.5}, {3, "int key"}}, R"({"z":1,"a":2.5,"3":"int key"})"},
        {Vector2(1, 2), R"json("(1, 2)")json"},
        {Color(1, 0.5F, 0, 1), R"json("(1, 0.5, 0, 1)")json"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(to_json(c.value), c.json);
        const JsonResult back = parse_json(c.json);
        ASSERT_EQ(back.error, Error::Ok) << back.message;
        // Compares text, not values, because some kinds do not come back as themselves: NaN
        // returns as nil and a Vector2 as a string. Writing the result again must still give the
        // same text.
        EXPECT_EQ(to_json(back.value), c.json);
    }
}

TEST(Json, RoundTripKeepsTypesOrderAndSigns) {
    // The seed is odd and far beyond 2^53, so a reader or writer that passed it through a double
    // would change it.
    const Dictionary record = {
        {"seed", int64_t{-7046029254386353131}},
        {"multiplier", 3.0},
        {"times", Array{1718000000.25, -0.0, 1e-7}},
        {"rules", Dictionary{{"tier", 2}, {"name", "dig_v6"}}},
    };
    // The empty indent gives the compact form; both forms must parse to the same record.
    for (const char* indent : {"", "  "}) {
        const JsonResult back = parse_json(to_json(record, indent));
        ASSERT_EQ(back.error, Error::Ok) << back.message;
        EXPECT_TRUE(strict_equals(back.value, record)) << back.value.to_string();
        // The text also exposes key order and the minus of -0.0, which an ordinary comparison of
        // doubles would miss.
        EXPECT_EQ(to_json(back.value), to_json(record));
    }
}

TEST(Json, IndentPutsEachItemOnItsOwnLine) {
    const Dictionary value = {{"a", Array{1, 2}}, {"b", Dictionary{}}, {"c", Array{}}};
    // Empty containers stay as {} and [] with no line break inside.
    EXPECT_EQ(to_json(value, "  "), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {},\n  \"c\": []\n}");
}

}  // namespace
}  // namespace engine
