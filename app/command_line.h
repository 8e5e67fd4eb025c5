#pragma once
// The game's command line.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    std::string res_dir;
    std::string user_dir;
    std::optional<long> frames;  // run this many frames, then exit
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the arguments were understood
};

ParseResult parse_command_line(const std::vector<std::string>& args);
const char* usage_text();

}  // namespace app
