/*
 * Pins down the text form of ConfigFile: sections of typed key and value lines that are written in
 * one exact form and read a little more loosely. Tables pair values with text and are run through
 * set_value, encode_to_text and parse, so writer and reader are held to the same form. Rejected
 * text must name its line and leave the object empty, whatever it held before. Later tests cover
 * documents of great size, and the last ones save and load real files in a temporary folder, where
 * the kinds of failure must stay distinct.
 */
#include "engine/core/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/faulty_file_layer.h"
#include "engine/core/file_caps.h"
#include "engine/core/file_layer.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Puts `open` before and `close` after the middle, `depth` times each: "[", "", "]" and 2 give
// "[[]]".
std::string nested(const std::string& open, const std::string& middle, const std::string& close, int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += open;
    text += middle;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// The text serves twice, as the expected output and as the input to read back.
struct TypedCase {
    const char* name;
    Variant value;
    std::string text;  // as written after "k="
};

TEST(ConfigFile, EveryTypeIsWrittenInItsFormAndReadBackWithItsType) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The text alone must carry the type. A whole real keeps its ".0", so 12.0 does not come back
    // as the integer 12, and the dictionary keys 2 and "2" stay apart. Vector, rect and color
    // components need no ".0", because the type's name already settles their kind. They hold
    // floats and are written in the short form that fits a float, so 0.1F gives 0.1 rather than
    // the longer digits of the same number as a double.
    const std::vector<TypedCase> cases = {
        {"int", 12, "12"},
        {"negative int", -3, "-3"},
        {"int64 max", std::numeric_limits<int64_t>::max(), "9223372036854775807"},
        {"int64 min", std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {"whole real", 12.0, "12.0"},
        {"real 3.0", 3.0, "3.0"},
        {"real 0.1", 0.1, "0.1"},
        {"huge real", 1e300, "1e+300"},
        {"negative zero", -0.0, "-0.0"},
        {"smallest subnormal", 5e-324, "5e-324"},
        {"infinities", Array{kInf, -kInf}, "[inf, -inf]"},
        {"true", true, "true"},
        {"false", false, "false"},
        {"escapes", "q\"b\\n\nt\tr\r", R"("q\"b\\n\nt\tr\r")"},
        {"other controls", std::string("\x01\x1f\x7f", 3) + std::string(1, '\0'), R"("\u0001\u001f\u007f\u0000")"},
        {"unicode stays UTF-8", "héllo ✓ 🐀", "\"héllo ✓ 🐀\""},
        {"empty string", "", R"("")"},
        {"array", Array{1, "a", Array{2.5}}, R"([1, "a", [2.5]])"},
        {"empty containers", Array{Array{}, Dictionary{}}, "[[], {}]"},
        {"null inside array", Array{Variant(), 1}, "[null, 1]"},
        {"dictionary", Dictionary{{"k", 1}, {"n", Dictionary{{"x", Array{1, 2}}}}}, R"({"k": 1, "n": {"x": [1, 2]}})"},
        {"int and real keys", Dictionary{{2, "two"}, {"2", "text"}, {1.5, true}}, R"({2: "two", "2": "text", 1.5: true})"},
        {"vector2", Vector2(1, 2), "Vector2(1, 2)"},
        {"vector2 fractions", Vector2(0.1F, -2.5F), "Vector2(0.1, -2.5)"},
        {"vector2i", Vector2i(1, -2), "Vector2i(1, -2)"},
        {"rect2", Rect2(0, 0, 4, 5), "Rect2(0, 0, 4, 5)"},
        {"rect2i", Rect2i(-1, 2, 2147483647, -2147483647 - 1), "Rect2i(-1, 2, 2147483647, -2147483648)"},
        {"vector3", Vector3{1, 2, 3}, "Vector3(1, 2, 3)"},
        {"color", Color(1, 0.5F, 0, 1), "Color(1, 0.5, 0, 1)"},
        {"mixed nesting", Array{Dictionary{{"at", Vector2i(3, 4)}, {"tint", Color(0.25F, 1, 1, 0.5F)}}},
         R"([{"at": Vector2i(3, 4), "tint": Color(0.25, 1, 1, 0.5)}])"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so the output holds this one key and can be compared whole.
        ConfigFile written;
        written.set_value("s", "k", c.value);
        const std::string text = "[s]\nk=" + c.text + "\n";
        EXPECT_EQ(written.encode_to_text(), text);

        ConfigFile read;
        // An ASSERT, since the checks after it mean nothing once the text has been refused.
        ASSERT_EQ(read.parse(text), Error::Ok) << read.parse_error_message();
        EXPECT_TRUE(strict_equals(read.get_value("s", "k"), c.value)) << read.get_value("s", "k").to_string();
        // Encoding what was read must give the same text again, so loading and saving does not
        // slowly change a file.
        EXPECT_EQ(read.encode_to_text(), text);
    }
}

// Equality cannot check these: -0.0 == 0.0 is true and NaN is unequal even to itself. Hence
// signbit and isnan, on a plain real and on vector components.
TEST(ConfigFile, NegativeZeroAndNanSurviveARoundTrip) {
    ConfigFile read;
    ASSERT_EQ(read.parse("[s]\nz=-0.0\nn=nan\nv=Vector2(-0, nan)\n"), Error::Ok);
    EXPECT_TRUE(std::signbit(read.get_value("s", "z").as_real()));
    EXPECT_TRUE(std::isnan(read.get_value("s", "n").as_real()));
    const Vector2 v = read.get_value("s", "v").as_vector2();
    EXPECT_TRUE(std::signbit(v.x));
    EXPECT_TRUE(std::isnan(v.y));
}

// Input only: these forms are accepted when read, but the writer has its own spelling for the same
// values.
struct ReadCase {
    const char* line;  // after "[s]\n"
    Variant value;
};

TEST(ConfigFile, ReadsLooserHandWrittenForms) {
    const std::vector<ReadCase> cases = {
        {"k = 7", 7},
        {"k\t=\t7  ", 7},
        {"k=1E5", 1e5},
        {"k=2.5e-3", 2.5e-3},
        {"k=1e+2", 100.0},
        {"k=-inf", -std::numeric_limits<double>::infinity()},
        {R"(k="\u00e9\u0041")", "éA"},
        {"k=[ 1 ,2,  [ ] ]", Array{1, 2, Array{}}},
        {R"(k={ 1 : "a" , "b":{}})", Dictionary{{1, "a"}, {"b", Dictionary{}}}},
        {"k=Vector2( 1.5 ,2 )", Vector2(1.5F, 2.0F)},
        {"k=Color(1, 0.5, 0.25, 1.0)", Color(1, 0.5F, 0.25F, 1)},
        {R"("a key"=1)", 1},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.line);
        ConfigFile read;
        // The text ends without a line break, so the last line has to be accepted without one.
        ASSERT_EQ(read.parse(std::string("[s]\n") + c.line), Error::Ok) << read.parse_error_message();
        // The key is taken from the file, because one case names it "a key" instead of k.
        // Asserting the count first keeps keys[0] valid.
        const std::vector<std::string> keys = read.get_section_keys("s");
        ASSERT_EQ(keys.size(), 1U);
        EXPECT_TRUE(strict_equals(read.get_value("s", keys[0]), c.value)) << read.get_value("s", keys[0]).to_string();
    }
}

// Comments are not kept, so loading and saving a file edited by hand drops them. Output uses plain
// line feeds and one blank line between sections, whatever the input had.
TEST(ConfigFile, CommentsBlankLinesAndCrlfAreSkippedAndNeverWritten) {
    ConfigFile read;
    ASSERT_EQ(read.parse("; header\r\n# another\r\n\r\n[a]\r\n  ; indented comment\r\nx=1\r\n\r\n[b]\r\ny=\"t\"\r\n"),
              Error::Ok)
        << read.parse_error_message();
    EXPECT_EQ(read.encode_to_text(), "[a]\nx=1\n\n[b]\ny=\"t\"\n");
}

// Bare names here use letters, digits and the signs _ - : / and a full stop. A space, a quote, an
// equals sign, a letter outside ASCII or an empty name brings quotes. The empty section is written
// [""], since a bare [] is refused when read.
TEST(ConfigFile, NamesOutsideTheBareSetAreQuoted) {
    ConfigFile written;
    written.set_value("progress", "kill_goblin_boss", 1);
    written.set_value("progress", "1-5", 2);
    written.set_value("progress", "sword:3", 3);
    written.set_value("progress", "a/b.c", 4);
    written.set_value("my section", "a key", 5);
    written.set_value("my section", "", 6);
    written.set_value("my section", "say \"hi\"=", 7);
    written.set_value("", "é", 8);
    const std::string text =
        "[progress]\nkill_goblin_boss=1\n1-5=2\nsword:3=3\na/b.c=4\n\n"
        "[\"my section\"]\n\"a key\"=5\n\"\"=6\n\"say \\\"hi\\\"=\"=7\n\n"
        "[\"\"]\n\"é\"=8\n";
    EXPECT_EQ(written.encode_to_text(), text);

    ConfigFile read;
    ASSERT_EQ(read.parse(text), Error::Ok) << read.parse_error_message();
    // Sections come back in the order they were written, the one with the empty name included.
    EXPECT_EQ(read.get_sections(), (std::vector<std::string>{"progress", "my section", ""}));
    EXPECT_EQ(read.get_value("my section", "say \"hi\"="), Variant(7));
    EXPECT_EQ(read.get_value("", "é"), Variant(8));
    EXPECT_EQ(read.encode_to_text(), text);
}

// Order is that of first insertion: setting "y" again changes its value but leaves it before "z",
// and "b" stays ahead of "a".
TEST(ConfigFile, KeysKeepTheirPlaceAndNilErases) {
    ConfigFile file;
    file.set_value("b", "x", 1);
    file.set_value("a", "y", 2);
    file.set_value("a", "z", 3);
    file.set_value("b", "w", 4);
    file.set_value("a", "y", "again");
    EXPECT_EQ(file.get_sections(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(file.get_section_keys("a"), (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(file.get_value("a", "y"), Variant("again"));
    // The third argument is returned if either the key or the section is missing.
    EXPECT_EQ(file.get_value("a", "missing", 9), Variant(9));
    EXPECT_EQ(file.get_value("missing", "y", 9), Variant(9));

    // Storing nil is the same as erasing the key, so a stored nil cannot be told from an absent
    // key.
    file.set_value("b", "x", Variant());
    EXPECT_FALSE(file.has_section_key("b", "x"));
    EXPECT_EQ(file.get_section_keys("b"), (std::vector<std::string>{"w"}));
    file.erase_section_key("b", "w");
    EXPECT_TRUE(file.has_section("b"));  // emptied, still listed
    // An emptied section is still written as a bare header; only erase_section removes it.
    EXPECT_EQ(file.encode_to_text(), "[b]\n\n[a]\ny=\"again\"\nz=3\n");

    file.erase_section("b");
    EXPECT_FALSE(file.has_section("b"));
    EXPECT_TRUE(file.get_section_keys("b").empty());
    file.clear();
    EXPECT_TRUE(file.get_sections().empty());
    EXPECT_EQ(file.encode_to_text(), "");
}

// Matches set_value, where nil erases. A null inside an array is different: it is kept as an
// element.
TEST(ConfigFile, NullLineReadsAsAbsentKey) {
    ConfigFile read;
    ASSERT_EQ(read.parse("[s]\nk=null\nj=1\n"), Error::Ok);
    EXPECT_FALSE(read.has_section_key("s", "k"));
    EXPECT_EQ(read.get_value("s", "k", "fallback"), Variant("fallback"));
}

// One document with the shapes a save uses: nested containers, empty ones, integers and fractions.
// Equal bytes show that order, spacing and number forms all survive.
TEST(ConfigFile, SaveLikeDocumentReencodesByteForByte) {
    const std::string text =
        "[progress]\nversion=3\nchapter=4\nstage=2\nmode=\"regular\"\nhighest_cleared=17\n\n"
        "[chests]\nwarden_pity=10\nwayfarer_free_ready=1718000000.5\ncampaign_key_stages=[\"1-1\", \"1-2\", \"2-5\"]\n\n"
        "[equipment]\ninventory={\"blade:0\": 2, \"blade:1\": 0}\nequipped={\"weapon\": \"blade:1\"}\n\n"
        "[rewards]\npending=[{\"key\": \"crystals\", \"amount\": 30, \"exp_percent\": 12.5}]\nrun_summary={}\n\n"
        "[settings]\nreduced_motion=false\ncombat_zoom=0.8\n\n"
        "[notifications]\nrewards=[]\n";
    ConfigFile read;
    ASSERT_EQ(read.parse(text), Error::Ok) << read.parse_error_message();
    EXPECT_EQ(read.encode_to_text(), text);
    // An integer must not come back as a real, or the next save would write 3.0 in place of 3.
    EXPECT_TRUE(read.get_value("progress", "version").is_int());
    EXPECT_TRUE(read.get_value("chests", "wayfarer_free_ready").is_real());
}

TEST(ConfigFile, NestingIsAcceptedUpToTheLimit) {
    // Three ways to reach the limit: arrays, dictionaries used as values, and arrays used as a
    // dictionary key. In the third the outer dictionary is a level itself, so only kMaxTextNesting
    // - 1 arrays fit inside it.
    const std::vector<std::string> deepest = {
        nested("[", "", "]", kMaxTextNesting),
        nested("{\"a\": ", "1", "}", kMaxTextNesting),
        "{" + nested("[", "", "]", kMaxTextNesting - 1) + ": 1}",
    };
    for (const std::string& value : deepest) {
        ConfigFile read;
        EXPECT_EQ(read.parse("[s]\nk=" + value + "\n"), Error::Ok) << read.parse_error_message();
        // The writer must reach the same depth as the reader, or a file that loads could not be
        // saved again.
        EXPECT_EQ(read.encode_to_text(), "[s]\nk=" + value + "\n");
    }
}

// Lines count from 1. The message is matched by a fragment, so its other words can change without
// touching the table.
struct MalformedCase {
    std::string text;
    int line;
    const char* message;  // a fragment of parse_error_message()
};

TEST(ConfigFile, MalformedTextIsRejectedWithItsLineAndLeavesTheFileEmpty) {
    const std::vector<MalformedCase> cases = {
        {"k=1\n[s]\n", 1, "before any [section]"},
        {"[s]\nk=\"abc\n", 2, "unterminated string"},
        {"[s]\nk=\"abc\\", 2, "unterminated string"},
        {"[s]\r\nk=\"abc\r\n", 2, "unterminated string"},
        {"[s]\nk=\"a\\qb\"", 2, "invalid escape in string: \\ followed by 'q'"},
        {"[s]\nk=\"a\\\x01\"", 2, "\\ followed by byte 0x01"},
        {"[s]\nk=\xff", 2, "unexpected character byte 0xff"},
        {"[s]\nk=\"\\u12\"", 2, "four hex digits"},
        {"[s]\nk=\"\\ud800\"", 2, "surrogate"},
        {"[s]\nk=\"a\tb\"", 2, "control character"},
        {"[s]\nk=\"\xff\"", 2, "malformed UTF-8"},
        {"[s]\nk=\"\xc0\xaf\"", 2, "malformed UTF-8"},      // overlong '/'
        {"[s]\nk=\"\xed\xa0\x80\"", 2, "malformed UTF-8"},  // encoded surrogate
        {"[s]\nk=\"\xe2\x9c\"", 2, "malformed UTF-8"},      // truncated
        {"[s]\nk=\"\xf4\x90\x80\x80\"", 2, "malformed UTF-8"},  // beyond U+10FFFF
        {"[s]\nk=1 2", 2, "unexpected text after the value"},
        {"[s]\nk=1.5.2", 2, "unexpected text after the value"},
        {"[s]\nk=[1] ; comment", 2, "unexpected text after the value"},
        {"[s]\n\n; note\nk=9223372036854775808", 4, "out of range"},
        {"[s]\nk=-9223372036854775809", 2, "out of range"},
        {"[s]\nk=1e400", 2, "out of range"},
        {"[s]\nk=1e-400", 2, "out of range"},
        {"[s]\nk=-", 2, "malformed number"},
        {"[s]\nk=1.", 2, "malformed number"},
        {"[s]\nk=1e", 2, "malformed number"},
        {"[s]\nk=-nan", 2, "malformed number"},
        {"[s]\nk=+1", 2, "unexpected character '+'"},
        {"[s]\nk=[1, 2", 2, "unterminated array"},
        {"[s]\nk=[1 2]", 2, "expected ',' or ']'"},
        {"[s]\nk=[1,]", 2, "unexpected character ']'"},
        {"[s]\nk={\"a\" 1}", 2, "expected ':'"},
        {"[s]\nk={\"a\": 1", 2, "unterminated dictionary"},
        {"[s]\nk={\"a\": 1, \"a\": 2}", 2, "dictionary key \"a\" appears twice"},
        // NaN keys are one key, so a second one is a repeat like any other.
        {"[s]\nk={nan: 1, nan: 2}", 2, "dictionary key nan appears twice"},
        {"[s]\nk={Vector2(nan, 0): 1, Vector2(nan, 0): 2}", 2, "appears twice"},
        {"[s]\nk={[1, nan]: 1, [1, nan]: 2}", 2, "appears twice"},
        {"[s]\nk=1\nk=2", 3, "key \"k\" appears twice in section [s]"},
        {"[s]\nk=1\n\n[t]\n[s]", 5, "section [s] appears twice"},
        {"[s]\nk=Vector2(1)", 2, "Vector2 takes 2 components"},
        {"[s]\nk=Vector2(1, 2, 3)", 2, "Vector2 takes 2 components"},
        {"[s]\nk=Vector2 1, 2", 2, "expected '(' after Vector2"},
        {"[s]\nk=Color(1, 1, 1)", 2, "Color takes 4 components"},
        {"[s]\nk=Vector2(1, \"2\")", 2, "expected a number"},
        {"[s]\nk=Vector2(1, 1e39)", 2, "out of range"},
        {"[s]\nk=Vector2i(1.5, 2)", 2, "expected an integer, not '1.5'"},
        {"[s]\nk=Vector2i(2147483648, 0)", 2, "out of range"},
        {"[s]\nk=Node(1)", 2, "unknown value 'Node'"},
        {"[s]\nk=yes", 2, "unknown value 'yes'"},
        {"[s]\nk=", 2, "missing value"},
        {"[s]\nk", 2, "expected '=' after the key"},
        {"[s]\n=1", 2, "expected a key"},
        {"[s", 1, "expected ']'"},
        {"[]", 1, "expected a section name"},
        {"[s] x", 1, "unexpected text after the section header"},
        {"[\"s\n", 1, "unterminated string"},
        {"[s]\nk=" + nested("[", "", "]", kMaxTextNesting + 1), 2, "deeper than 64"},
        {"[s]\nk=" + nested("{\"a\": ", "1", "}", kMaxTextNesting + 1), 2, "deeper than 64"},
        {"[s]\nk={" + nested("[", "", "]", kMaxTextNesting) + ": 1}", 2, "deeper than 64"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigFile file;
        // Gives the object something to lose; otherwise the check that it is empty after the
        // failure would prove nothing.
        file.set_value("old", "kept", 1);
        EXPECT_EQ(file.parse(c.text), Error::ParseError);
        EXPECT_EQ(file.parse_error_line(), c.line);
        EXPECT_NE(file.parse_error_message().find(c.message), std::string::npos) << file.parse_error_message();
        EXPECT_TRUE(file.get_sections().empty());
    }
}

TEST(ConfigFile, WriterReplacesWhatTheTextCannotHoldAndLogs) {
    LogCapture log;
    ConfigFile written;
    written.set_value("s", "bytes", PackedByteArray{1, 2});
    // The "b" is joined on separately because it is a hex digit: in "\xffb" the escape would
    // swallow it. The expected text below is split for the same reason.
    written.set_value("s", "bad", std::string("a\xff") + "b");
    EXPECT_EQ(written.encode_to_text(), "[s]\nbytes=null\nbad=\"a\xEF\xBF\xBD" "b\"\n");
    EXPECT_TRUE(log.contains(LogLevel::Error, "PackedByteArray"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "malformed UTF-8"));

    // Even with replaced values, the output must be text that the reader accepts.
    ConfigFile read;
    EXPECT_EQ(read.parse(written.encode_to_text()), Error::Ok);
}

// Documents built to make reading slow: each must be answered in time linear in its size (a quadratic reader
// takes minutes on these, so a regression shows as a test that does not finish).
TEST(ConfigFile, DocumentsOfManySectionsOrKeysReadInLinearTime) {
    constexpr int kCount = 100000;
    std::string many_sections;
    std::string many_keys = "[s]\n";
    // Gives {nan: 0, nan: 1, ...}. NaN is unequal to itself, so a lookup by plain equality would
    // miss each repeat and let the dictionary grow.
    std::string many_nan_keys = "[s]\nk={";
    for (int i = 0; i < kCount; ++i) {
        many_sections += "[s" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
        many_keys += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
        many_nan_keys += (i > 0 ? ", " : "") + std::string("nan: ") + std::to_string(i);
    }
    many_nan_keys += "}\n";

    ConfigFile sections;
    ASSERT_EQ(sections.parse(many_sections), Error::Ok);
    // Samples every 997th section, 101 in all, from s0 to s99700.
    for (int i = 0; i < kCount; i += 997) {
        EXPECT_EQ(sections.get_value("s" + std::to_string(i), "k"), Variant(i));
    }
    // Adds a key to each section, so finding a section by name in set_value has to be fast as
    // well, not just parsing.
    for (int i = 0; i < kCount; ++i) sections.set_value("s" + std::to_string(i), "more", i);
    EXPECT_EQ(sections.get_sections().size(), static_cast<size_t>(kCount));
    // Removes the first section, then looks up the last one, so lookups must stay right after the
    // sections behind the gap have a new place in the order.
    sections.erase_section("s0");
    EXPECT_FALSE(sections.has_section("s0"));
    EXPECT_EQ(sections.get_value("s99999", "more"), Variant(99999));

    ConfigFile keys;
    ASSERT_EQ(keys.parse(many_keys), Error::Ok);
    EXPECT_EQ(keys.get_value("s", "k77777"), Variant(77777));

    ConfigFile nan_keys;
    // The second key is already a repeat, so the document is refused rather than read to its end
    // as distinct keys.
    EXPECT_EQ(nan_keys.parse(many_nan_keys), Error::ParseError);
    EXPECT_NE(nan_keys.parse_error_message().find("appears twice"), std::string::npos);
}

// Gives each test a new folder and removes it with all it holds afterwards. The helpers take a
// bare file name and place it in that folder.
class ConfigFileOnDisk : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a string that
        // can be changed.
        std::string pattern = (std::filesystem::temp_directory_path() / "config_file_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    void write(const char* name, const std::string& bytes) const {
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before a test loads it.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::filesystem::path dir_;
};

TEST_F(ConfigFileOnDisk, SaveWritesExactlyTheTextAndLoadReadsItBack) {
    ConfigFile written;
    written.set_value("progress", "version", 3);
    written.set_value("hero", "spot", Vector2(1.5F, -2.0F));
    ASSERT_EQ(written.save(path("save.cfg")), Error::Ok);

    std::ifstream in(path("save.cfg"), std::ios::binary);
    // Read with a plain stream, so that a mistake shared by save and load cannot hide. The extra
    // parentheses keep the line from being taken for a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, written.encode_to_text());

    ConfigFile read;
    ASSERT_EQ(read.load(path("save.cfg"), kSaveFileCap), Error::Ok);
    EXPECT_EQ(read.encode_to_text(), bytes);
}

// Callers can tell a first start, where there is no save yet, from a save that exists but cannot
// be used. A missing folder counts as a missing file when loading.
TEST_F(ConfigFileOnDisk, LoadTellsMissingFromUnreadableFromDamaged) {
    ConfigFile file;
    file.set_value("old", "kept", 1);
    EXPECT_EQ(file.load(path("missing.cfg"), kSaveFileCap), Error::FileNotFound);
    EXPECT_TRUE(file.get_sections().empty());
    EXPECT_EQ(file.load(path("missing_dir/save.cfg"), kSaveFileCap), Error::FileNotFound);

    std::filesystem::create_directory(path("folder.cfg"));
    // The path exists, so FileNotFound would be misleading.
    EXPECT_EQ(file.load(path("folder.cfg"), kSaveFileCap), Error::FileNotRegular);

    write("damaged.cfg", "[progress]\nversion=3\nchapter=\"4\n");
    // Set again because the failed loads above have emptied the object.
    file.set_value("old", "kept", 1);
    EXPECT_EQ(file.load(path("damaged.cfg"), kSaveFileCap), Error::ParseError);
    EXPECT_EQ(file.parse_error_line(), 3);
    EXPECT_TRUE(file.get_sections().empty());

    // Saving does not create the missing folder. Unlike load, it reports that the file cannot be
    // opened.
    EXPECT_EQ(file.save(path("missing_dir/save.cfg")), Error::FileCantOpen);
}

TEST_F(ConfigFileOnDisk, FailedReadIsUnreadableAndLeavesTheFileEmpty) {
    write("locked.cfg", "[s]\nk=1\n");
    // Declared before the scope that installs it, so the earlier layer is back in place before
    // this one is destroyed.
    FaultyFileLayer faulty(file_layer());
    const ScopedFileLayer scoped(faulty);
    // The file is there and its text is valid; only the read step fails. The result must differ
    // from both a missing and a damaged file.
    faulty.fail_on(FileStep::Read, "locked.cfg");
    ConfigFile file;
    file.set_value("old", "k", 1);
    EXPECT_EQ(file.load(path("locked.cfg"), kSaveFileCap), Error::FileCantRead);
    EXPECT_TRUE(file.get_sections().empty());
}

}  // namespace
}  // namespace engine
