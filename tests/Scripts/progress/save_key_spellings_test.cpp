// No game code outside Scripts/progress/ spells a place in the save itself: a section and key written as two
// literals beside a named value in save_keys is how a second spelling (and a second rule) creeps back in.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Finding {
    // Counted from 1, at the line where the call's name stands, even if its arguments follow on
    // later lines.
    int line;
    std::string call;

    bool operator==(const Finding&) const = default;
};

// The calls that name a place in a settings file, with where their section argument sits (save_values' free
// functions take the save first) and whether they take a key after it.
struct Access {
    std::string_view name;
    // Counted from 0; the key, where there is one, is the argument right after it.
    size_t section;
    bool keyed;
};
// has_section is also the start of has_section_key, and the scan tells them apart by the character
// after the match. The entry ending in "::" is a prefix that stands for whichever function name
// follows it.
constexpr std::array ACCESSES{
    Access{"get_value", 0, true},       Access{"set_value", 0, true},         Access{"has_section_key", 0, true},
    Access{"erase_section_key", 0, true}, Access{"has_section", 0, false},    Access{"erase_section", 0, false},
    Access{"get_section_keys", 0, false}, Access{"save_values::", 1, true},
};

// The cast matters because isalnum() is undefined for negative values, which a plain char can hold
// for bytes outside ASCII.
bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Where a string or character literal opens; a quote after a digit separates digits (1'000).
bool opens_literal(std::string_view code, size_t at) {
    return code[at] == '"' || (code[at] == '\'' && (at == 0 || !identifier_char(code[at - 1])));
}

// Comments become spaces (line breaks kept), so that a commented-out call or a quote in a comment counts for
// nothing; string and character literals are kept whole.
std::string without_comments(std::string_view text) {
    // The result has the same length and line breaks as the input, so positions and line numbers
    // found in it hold for the source.
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        if (opens_literal(out, i)) {
            const char quote = out[i];
            for (++i; i < out.size() && out[i] != quote; ++i) {
                // Steps over the escaped character, so that \" does not end the literal early.
                if (out[i] == '\\') ++i;
            }
        } else if (out.compare(i, 2, "//") == 0) {
            for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const size_t end = std::min(out.find("*/", i + 2), out.size() - 2) + 2;
            for (; i < end; ++i) {
                if (out[i] != '\n') out[i] = ' ';
            }
            // The inner loop stops on the first character after the comment, and the outer loop
            // will add one. Without this step that character would go unseen, and it may be an
            // opening quote.
            --i;
        }
    }
    return out;
}

// The top-level arguments of the call whose '(' is at `open`, trimmed; none when it does not close.
std::vector<std::string> arguments(const std::string& code, size_t open) {
    std::vector<std::string> found;
    std::string current;
    int depth = 0;
    for (size_t i = open + 1; i < code.size(); ++i) {
        const char c = code[i];
        // Literals are copied whole, so a comma or bracket inside one neither splits an argument
        // nor changes the depth.
        if (opens_literal(code, i)) {
            const size_t start = i;
            for (++i; i < code.size() && code[i] != c; ++i) {
                if (code[i] == '\\') ++i;
            }
            current.append(code, start, i - start + 1);
            continue;
        }
        // At depth 0 a closing bracket can only be the call's own. This has to be tested before
        // the depth is lowered below.
        if (depth == 0 && (c == ',' || c == ')')) {
            const size_t first = current.find_first_not_of(" \t\n");
            const size_t last = current.find_last_not_of(" \t\n");
            found.push_back(first == std::string::npos ? std::string() : current.substr(first, last - first + 1));
            current.clear();
            if (c == ')') return found;
            continue;
        }
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        current += c;
    }
    return {};
}

bool is_literal(const std::string& argument) {
    // The size test comes first because a lone quote character would otherwise pass as both the
    // opening and the closing one.
    if (argument.size() < 2 || argument.front() != '"' || argument.back() != '"') return false;
    for (size_t i = 1; i + 1 < argument.size(); ++i) {
        if (argument[i] == '\\') {
            ++i;
        } else if (argument[i] == '"') {
            return false;  // two literals joined by an operator
        }
    }
    return true;
}

// Every access of `source` that names its section (and key, where it takes one) by literals alone.
std::vector<Finding> literal_places(std::string_view source) {
    const std::string code = without_comments(source);
    std::vector<Finding> found;
    for (const Access& access : ACCESSES) {
        for (size_t at = code.find(access.name); at != std::string::npos; at = code.find(access.name, at + 1)) {
            // Turns down a match that is the tail of a longer name, such as my_get_value.
            if (at > 0 && identifier_char(code[at - 1])) continue;
            size_t open = at + access.name.size();
            // Moves on over the function's name, so the finding reads save_values::flag and not
            // just the prefix.
            if (access.name.ends_with("::")) {
                while (open < code.size() && identifier_char(code[open])) ++open;
            } else if (open < code.size() && identifier_char(code[open])) {
                continue;  // a longer name
            }
            while (open < code.size() && (code[open] == ' ' || code[open] == '\n')) ++open;
            // A name that is mentioned but not called, such as a constant in save_values, has no
            // bracket here.
            if (open >= code.size() || code[open] != '(') continue;
            const std::vector<std::string> args = arguments(code, open);
            // A keyed save_values call needs 1 + 2 = 3 arguments, a keyed member call 0 + 2 = 2.
            // That is why a control's set_value(60), with one argument, is passed over.
            const size_t needed = access.section + (access.keyed ? 2 : 1);
            if (args.size() < needed || !is_literal(args[access.section])) continue;
            if (access.keyed && !is_literal(args[access.section + 1])) continue;
            const auto before = code.begin() + static_cast<std::ptrdiff_t>(at);
            const int line = 1 + static_cast<int>(std::count(code.begin(), before, '\n'));
            found.push_back({line, code.substr(at, open - at)});
        }
    }
    // Findings are gathered one access name at a time, so they are out of source order until
    // sorted.
    std::sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return found;
}

struct PlantedCase {
    const char* name;
    const char* source;
    // Left empty where the source must give no finding.
    std::vector<Finding> expected;
};

TEST(SaveKeySpellings, FindsEveryLiteralPlaceAndNothingElse) {
    // The sources without findings matter as much as the others: each looks close to a spelled
    // place, and reporting one would make the scan of the real sources fail over correct code.
    const PlantedCase cases[] = {
        {"a read", "bool on = save->get_value(\"settings\", \"reduced_motion\", false).as_bool();\n",
         {{1, "get_value"}}},
        {"a write on a later line", "int x = 0;\ncopy.set_value(\"tutorial\", \"moved\", true);\n",
         {{2, "set_value"}}},
        {"spread over lines", "save.erase_section_key(\n    \"rewards\",\n    \"menu\");\n",
         {{1, "erase_section_key"}}},
        {"a section alone", "if (save.has_section(\"shop\")) {}\n", {{1, "has_section"}}},
        {"a typed read", "save_values::flag(*save, \"tutorial\", \"welcome\", false);\n",
         {{1, "save_values::flag"}}},
        {"two on one line", "a.get_value(\"s\", \"k\"); b.has_section_key(\"s\", \"k\");\n",
         {{1, "get_value"}, {1, "has_section_key"}}},
        {"named places", "save_values::read(*save, save_keys::HERO_MOVED);\n"
                         "save->get_value(save_keys::COMBAT_ZOOM.section, save_keys::COMBAT_ZOOM.key);\n",
         {}},
        {"a named section with a literal key", "file.set_value(am::SECTION, \"music_volume\", 1.0);\n", {}},
        {"a control's value", "bar->set_value(60);\nmeter->get_value();\nslider->set_value_no_signal(1.0);\n",
         {}},
        {"in a comment", "// save->get_value(\"settings\", \"minimap\")\n/* copy.set_value(\"a\", \"b\", 1); */\n",
         {}},
        {"a joined text", "save.get_value(\"a\" \"b\", \"c\");\n", {}},
        {"after a digit separator and a quote character",
         "int64_t big = 1'000'000;\nchar q = '\"';\nsave.get_value(\"a\", \"b\");\n", {{3, "get_value"}}},
    };
    for (const PlantedCase& planted : cases) {
        EXPECT_EQ(literal_places(planted.source), planted.expected) << planted.name;
    }
}

TEST(SaveKeySpellings, GameCodeOutsideProgressNamesEveryPlace) {
    // The root lies two levels above the MK_FIXTURES folder.
    const fs::path root = fs::path(MK_FIXTURES).parent_path().parent_path();
    const fs::path progress = root / "Scripts" / "progress";
    std::vector<std::string> spelled;
    size_t scanned = 0;
    for (const char* top : {"Scripts", "Scenes", "app"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
            // Skips the progress folder itself. A file outside it has a relative path such as
            // ../ui/menu.cpp, while one inside has a path that does not climb, such as
            // save_values.h.
            if (path.lexically_relative(progress).native().rfind("..", 0) != 0) continue;
            std::ifstream file(path, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            ++scanned;
            for (const Finding& finding : literal_places(text.str())) {
                spelled.push_back(path.lexically_relative(root).string() + ":" + std::to_string(finding.line) + ": " +
                                  finding.call);
            }
        }
    }
    // With no files scanned the list would be empty and the test would pass without having checked
    // anything.
    ASSERT_GT(scanned, 0U) << "no sources under " << root;
    // All places are gathered into one message, so a single run shows everything that has to
    // change.
    std::string listed;
    for (const std::string& place : spelled) listed += "\n  " + place;
    EXPECT_TRUE(spelled.empty()) << "spell these places through save_keys:" << listed;
}

}  // namespace
