#include "app/command_line.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(CommandLine, OptionsAndErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error_fragment;  // empty: accepted
    };
    const Case cases[] = {
        {{}, ""},
        {{"--headless", "--frames", "10", "--res", "r", "--user-dir", "u"}, ""},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--frames"}, "--frames needs a value"},
        {{"--res"}, "--res needs a value"},
        {{"--bogus"}, "Unknown option \"--bogus\""},
        {{"--headless", "--", "--script", "x"}, ""},
    };
    for (const Case& c : cases) {
        const ParseResult result = parse_command_line(c.args);
        if (c.error_fragment.empty()) {
            EXPECT_TRUE(result.error.empty()) << result.error;
        } else {
            EXPECT_NE(result.error.find(c.error_fragment), std::string::npos) << result.error;
        }
    }
    const Options full = parse_command_line({"--headless", "--frames", "10", "--res", "r", "--user-dir", "u"}).options;
    EXPECT_TRUE(full.headless);
    EXPECT_EQ(full.frames, 10);
    EXPECT_EQ(full.res_dir, "r");
    EXPECT_EQ(full.user_dir, "u");
}

}  // namespace
}  // namespace app
