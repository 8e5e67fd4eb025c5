/*
 * Checks the command line, environment and feature tag queries, the debug flag and the licence
 * tables. Arguments and tags are set through free functions and stay until the next call replaces
 * them, so each test sets what it reads.
 */
#include "engine/core/os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace engine {
namespace {

using Args = std::vector<std::string>;

TEST(Os, UserArgumentsFollowTheFirstSeparator) {
    struct Case {
        Args args;
        Args user_args;
    };
    // Only the first "--" splits the list. Later ones are ordinary user arguments, so "-- x -- y"
    // gives x, --, y.
    const Case cases[] = {
        {{"--headless", "--frames", "10"}, {}},
        {{"--headless", "--", "--script", "a.txt"}, {"--script", "a.txt"}},
        {{"--", "x", "--", "y"}, {"x", "--", "y"}},
        {{"--"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        set_command_line(c.args);
        EXPECT_EQ(command_line_args(), c.args);
        EXPECT_EQ(command_line_user_args(), c.user_args);
    }
}

TEST(Os, EnvironmentIsEmptyWhenUnset) {
    ASSERT_EQ(setenv("MK_OS_TEST_VALUE", "hello=world", 1), 0);
    EXPECT_EQ(get_environment("MK_OS_TEST_VALUE"), "hello=world");
    unsetenv("MK_OS_TEST_VALUE");
    // Unset and empty look the same to a caller. The names tried below cannot belong to a variable
    // and get that answer too.
    EXPECT_EQ(get_environment("MK_OS_TEST_VALUE"), "");
    EXPECT_EQ(get_environment(""), "");
    EXPECT_EQ(get_environment("PATH=x"), "");
    // As a C string these six bytes read as "PATH", so a lookup that ignored the length would
    // return the value of PATH.
    EXPECT_EQ(get_environment(std::string_view("PATH\0x", 6)), "");
}

TEST(Os, FeatureTagsAreReplacedAsAWhole) {
    set_feature_tags({"muted_test", "mobile"});
    EXPECT_TRUE(has_feature("muted_test"));
    // Tags match as whole names; "muted" is only the start of one.
    EXPECT_FALSE(has_feature("muted"));
    set_feature_tags({"desktop"});
    EXPECT_FALSE(has_feature("muted_test"));
    EXPECT_TRUE(has_feature("desktop"));
    // Clears the tags so they do not carry over into later tests in the same process.
    set_feature_tags({});
}

TEST(Os, DebugFlagFollowsTheBuild) {
#ifdef NDEBUG
    // NDEBUG is the setting this test was compiled with, so the engine must be built with the same
    // one.
    EXPECT_FALSE(is_debug_build());
#else
    EXPECT_TRUE(is_debug_build());
#endif
}

TEST(Os, LicenceTablesAreConsistent) {
    EXPECT_NE(engine_licence_text().find("The Marrowkeep developers"), std::string_view::npos);

    const auto& texts = licence_texts();
    // Returns the table entry, or texts.end() when the licence has no text.
    const auto text_of = [&](const std::string& licence) {
        return std::find_if(texts.begin(), texts.end(), [&](const auto& entry) { return entry.first == licence; });
    };
    // Collects each licence that a component names, so the tables are checked both ways: every
    // named licence has a text, and every text is named by some component.
    std::vector<std::string> used;
    for (const LicenceComponent& component : licence_components()) {
        SCOPED_TRACE(component.name);
        // Without this, a component with no parts would pass, as the loop below would check
        // nothing.
        ASSERT_FALSE(component.parts.empty());
        for (const LicencePart& part : component.parts) {
            EXPECT_FALSE(part.copyright.empty());
            EXPECT_NE(text_of(part.licence), texts.end()) << part.licence << " has no text";
            if (std::find(used.begin(), used.end(), part.licence) == used.end()) used.push_back(part.licence);
        }
    }
    std::set<std::string> names;
    for (const auto& [name, text] : texts) {
        // insert reports false in second when the name is already in the set.
        EXPECT_TRUE(names.insert(name).second) << name << " is listed twice";
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_NE(std::find(used.begin(), used.end(), name), used.end()) << name << " is used by no component";
    }
}

}  // namespace
}  // namespace engine
