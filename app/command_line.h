#pragma once
// The game's command line.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

struct Options {
    bool headless = false;
    bool help = false;
    std::string res_dir;
    std::string user_dir;
    std::optional<long> frames;  // run this many frames, then exit
    std::optional<WindowSize> window_size;
    std::string screenshot_path;            // empty: no screenshot
    std::optional<long> screenshot_frame;   // 1 is the first frame drawn; none: the last one
    std::string input_script;               // empty: none
    bool mark_first_frame = false;          // print FIRST_FRAME_MARK once the first frame is drawn
    std::optional<int> kit_gallery_tier;    // development builds: show the kit gallery in this border tier
    std::string scene_path;                 // development builds: start on this registered scene
    bool exit_aid = false;                  // development builds: a cleared stage steps the hero to its goals
    bool sewer_stage = false;               // development builds: a run plays the sewer stage of its run seed
    std::optional<long> replay_seed;        // development builds: every random draw replays from this seed
    bool frame_stats = false;               // development builds: frame times and peak memory at exit
    bool fake_store = false;                // development builds: a phone store that sells without payment
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the arguments were understood
};

// The line --mark-first-frame prints on the standard output (start-up timing reads it).
inline constexpr const char* FIRST_FRAME_MARK = "first frame";

ParseResult parse_command_line(const std::vector<std::string>& args);
const char* usage_text();

}  // namespace app
