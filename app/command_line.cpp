/*
 * Turns the program's arguments into an Options value, or into one sentence about the first
 * argument it cannot use. parse_command_line() walks the list once, hands values to the small
 * parsers above it and stops at the first failure; the options read so far come back with the
 * error, so a caller checks the error first. Development options are compiled in only with
 * MK_DEV_TOOLS, and without it the same words are unknown options. The help text is written by
 * hand, so a new option needs both a branch and a line there.
 */
#include "app/command_line.h"

#include <charconv>

namespace app {

namespace {

// Takes a decimal number only when it uses up the whole text: "12" gives 12, while "", "12x", "
// 12", "+5", "-1" and a number too large for long give nothing.
std::optional<long> parse_count(const std::string& text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// "WxH", each side 1 .. 16384.
std::optional<WindowSize> parse_window_size(const std::string& text) {
    // Split at the first 'x', so "390x844" gives 390 and 844. In "1x2x3" the height would be
    // "2x3", which parse_count() refuses, and a capital X is not a separator.
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const std::optional<long> width = parse_count(text.substr(0, x));
    const std::optional<long> height = parse_count(text.substr(x + 1));
    constexpr long kMaxSide = 16384;
    // Both values are tested for presence before they are read, and for range while still long, so
    // the casts to int below cannot lose anything.
    if (!width || !height || *width < 1 || *height < 1 || *width > kMaxSide || *height > kMaxSide) return std::nullopt;
    return WindowSize{static_cast<int>(*width), static_cast<int>(*height)};
}

// "FILE" or "FILE@FRAME"; an '@' not followed by digits only belongs to the file name.
bool parse_screenshot(const std::string& text, Options& options) {
    const size_t at = text.rfind('@');
    std::optional<long> frame;
    if (at != std::string::npos) frame = parse_count(text.substr(at + 1));
    if (frame) {
        // Frames count from 1, so "shot.png@0" is an error and not a file name.
        if (*frame < 1) return false;
        options.screenshot_frame = frame;
        options.screenshot_path = text.substr(0, at);
    } else {
        options.screenshot_path = text;
    }
    // Refuses an empty value, and also "@5", which has a frame but no file.
    return !options.screenshot_path.empty();
}

}  // namespace

// Expects the arguments without the program's own name, as the first entry is parsed like any
// other.
ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult result;
    Options& options = result.options;
    // Walked by index, because the branches that take a value step past it with ++i.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") break;  // what follows belongs to the game's own scripts
#if MK_DEV_TOOLS
        const bool development_value = arg == "--kit-gallery" || arg == "--scene" || arg == "--replay-seed";
#else
        const bool development_value = false;
#endif
        // Every option whose branch reads args[++i] has to be listed here or in development_value:
        // the check below is what keeps that read inside the list.
        const bool takes_value = arg == "--res" || arg == "--user-dir" || arg == "--frames" || arg == "--window" ||
                                 arg == "--screenshot" || arg == "--input-script" || development_value;
        // Only the presence of a value is tested, not its look: "--res --headless" takes
        // "--headless" as the folder.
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
            // ++i leaves i on the value, which is why the message below can quote args[i]. 0 is
            // accepted, and the main loop then runs no frame.
            options.frames = parse_count(args[++i]);
            if (!options.frames) {
                result.error = "--frames needs a whole number of at least 0, not \"" + args[i] + "\".";
                return result;
            }
        } else if (arg == "--window") {
            options.window_size = parse_window_size(args[++i]);
            if (!options.window_size) {
                result.error = "--window needs WIDTHxHEIGHT, each 1 to 16384, not \"" + args[i] + "\".";
                return result;
            }
        } else if (arg == "--mark-first-frame") {
            options.mark_first_frame = true;
        } else if (arg == "--input-script") {
            options.input_script = args[++i];
        } else if (arg == "--screenshot") {
            if (!parse_screenshot(args[++i], options)) {
                result.error = "--screenshot needs FILE or FILE@FRAME with a frame of at least 1, not \"" + args[i] +
                               "\".";
                return result;
            }
#if MK_DEV_TOOLS
        } else if (arg == "--kit-gallery") {
            const std::optional<long> tier = parse_count(args[++i]);
            // 4 is the last index of ui_theme::TIERS, written out here and in the help text, so a
            // change in the number of tiers has to reach both.
            if (!tier || *tier > 4) {
                result.error = "--kit-gallery needs a border tier from 0 to 4, not \"" + args[i] + "\".";
                return result;
            }
            options.kit_gallery_tier = static_cast<int>(*tier);
        } else if (arg == "--scene") {
            options.scene_path = args[++i];
        } else if (arg == "--exit-aid") {
            options.exit_aid = true;
        } else if (arg == "--sewer-stage") {
            options.sewer_stage = true;
        } else if (arg == "--frame-stats") {
            options.frame_stats = true;
        } else if (arg == "--fake-store") {
            options.fake_store = true;
        } else if (arg == "--replay-seed") {
            options.replay_seed = parse_count(args[++i]);
            if (!options.replay_seed) {
                result.error = "--replay-seed needs a whole number of at least 0, not \"" + args[i] + "\".";
                return result;
            }
#endif
        } else {
            // There are no positional arguments, so a stray word ends here just like a mistyped
            // option.
            result.error = "Unknown option \"" + arg + "\".";
            return result;
        }
    }
    return result;
}

// The pieces join into one string literal at compile time, with the development lines between the
// #if marks. The pointer stays valid for the whole run and is never freed.
const char* usage_text() {
    return "Usage: marrowkeep [options]\n"
           "  --headless       no window\n"
           "  --res DIR        packaged resources folder (default: the build's res/)\n"
           "  --user-dir DIR   per-user data folder (default: $XDG_DATA_HOME/marrowkeep)\n"
           "  --frames N       run N frames, then exit\n"
           "  --window WxH     window size (default 390x844)\n"
           "  --screenshot FILE[@FRAME]\n"
           "                   save frame FRAME (1 is the first; default: the last) as PNG\n"
           "  --input-script FILE\n"
           "                   play taps, drags, keys, waits and screenshots from FILE, then exit\n"
           "  --mark-first-frame\n"
           "                   print \"first frame\" once the first frame is drawn (start-up timing)\n"
#if MK_DEV_TOOLS
           "  --kit-gallery TIER\n"
           "                   development builds: show every kit element in border tier TIER (0 to 4)\n"
           "  --scene PATH     development builds: start on the registered scene PATH (Scenes/node_2d)\n"
           "  --exit-aid       development builds: once a stage's targets are met, the hero steps onto its floor\n"
           "                   equipment and its open exit (input scripts cannot know the map)\n"
           "  --sewer-stage    development builds: a run plays the sewer stage of its run seed\n"
           "  --replay-seed N  development builds: every random draw comes from seed N, so a script replays\n"
           "  --frame-stats    development builds: at exit, print the frame times (median, p99, the longest\n"
           "                   with its frame number) and the peak memory\n"
           "  --fake-store     development builds: the crystal packs sell through a store that takes no payment\n"
           "                   (the cloud still redeems each purchase, as against the loopback servers)\n"
#endif
           "  --help           this text\n";
}

}  // namespace app
