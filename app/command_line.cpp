#include "app/command_line.h"

#include <charconv>

namespace app {

namespace {

std::optional<long> parse_count(const std::string& text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult result;
    Options& options = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") break;  // what follows belongs to the game's own scripts
        const bool takes_value = arg == "--res" || arg == "--user-dir" || arg == "--frames";
        if (takes_value && i + 1 >= args.size()) {
            result.error = arg + " needs a value.";
            return result;
        }
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--res") {
            options.res_dir = args[++i];
        } else if (arg == "--user-dir") {
            options.user_dir = args[++i];
        } else if (arg == "--frames") {
            options.frames = parse_count(args[++i]);
            if (!options.frames) {
                result.error = "--frames needs a whole number of at least 0, not \"" + args[i] + "\".";
                return result;
            }
        } else {
            result.error = "Unknown option \"" + arg + "\".";
            return result;
        }
    }
    return result;
}

const char* usage_text() {
    return "Usage: marrowkeep [options]\n"
           "  --headless       no window\n"
           "  --res DIR        packaged resources folder (default: the build's res/)\n"
           "  --user-dir DIR   per-user data folder (default: $XDG_DATA_HOME/marrowkeep)\n"
           "  --frames N       run N frames, then exit\n"
           "  --help           this text\n";
}

}  // namespace app
