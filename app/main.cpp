// The game's entry: command line, global settings, the scene tree and the main loop.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "engine/audio/audio_server.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/resources.h"
#include "engine/scene/scene_tree.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Headless runs use a fixed frame time so that scripted runs are the same every time; otherwise frames follow the
// monotonic clock and sleep away what is left of their time slot.
int run_main_loop(engine::SceneTree& tree, const app::Options& options) {
    const bool fixed_frames = options.headless && options.frames.has_value();
    const auto slot_usec = static_cast<int64_t>(kFrameSeconds * 1e6);
    long frames_left = options.frames.value_or(-1);
    int64_t frame_start = engine::monotonic_usec();
    while (frames_left != 0) {
        const int64_t now = engine::monotonic_usec();
        const double delta = fixed_frames ? kFrameSeconds : static_cast<double>(now - frame_start) / 1e6;
        frame_start = now;
        if (!tree.iterate(delta)) break;
        if (frames_left > 0) --frames_left;
        if (!fixed_frames) {
            const int64_t spent = engine::monotonic_usec() - frame_start;
            if (spent < slot_usec) std::this_thread::sleep_for(std::chrono::microseconds(slot_usec - spent));
        }
    }
    return tree.exit_code();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::parse_command_line(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), app::usage_text());
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.help) {
        std::fputs(app::usage_text(), stdout);
        return 0;
    }

    engine::set_command_line(std::move(args));
    engine::set_resource_dir(options.res_dir.empty() ? std::string(MK_DEFAULT_RES_DIR) : options.res_dir);
    if (!options.user_dir.empty()) engine::set_user_dir(options.user_dir);
    if (!options.headless) engine::log_warning("No window yet: running without one.");

    // Made before the tree so that it outlives every player in it.
    const std::unique_ptr<engine::AudioServer> audio = engine::AudioServer::create({.headless = options.headless});
    engine::SceneTree tree;
    tree.process_frame.connect(nullptr, [&audio](double delta) { audio->update(delta); });
    return run_main_loop(tree, options);
}
