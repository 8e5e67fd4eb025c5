#pragma once
// A program run to its exit by a benchmark, timed from the spawn to the first-frame mark it prints and to its exit,
// with its peak resident memory as the kernel counts it.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/command_line.h"

extern char** environ;

namespace bench_spawn {

struct Run {
    double first_frame = -1.0;  // seconds from the spawn to the mark; negative when it never came
    double exit = -1.0;         // seconds from the spawn to a successful exit; negative when it failed
    double peak_mib = 0.0;      // the largest resident set the program reached
};

inline bool finished(const Run& run) { return run.exit >= 0; }
inline bool ok(const Run& run) { return run.first_frame >= 0 && run.exit >= 0; }

// Runs `command` with its standard output on a pipe (read to the end, so a chatty program never blocks).
inline Run run_program(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    Run run;
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    const std::string mark = std::string(app::FIRST_FRAME_MARK) + "\n";
    std::string printed;
    char chunk[256];
    for (ssize_t got = 0; (got = read(out[0], chunk, sizeof chunk)) > 0;) {
        if (run.first_frame >= 0) continue;
        printed.append(chunk, static_cast<size_t>(got));
        if (printed.find(mark) != std::string::npos) {
            run.first_frame = std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.exit = std::chrono::duration<double>(Clock::now() - start).count();
    }
    run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
    return run;
}

}  // namespace bench_spawn
