// Cold start of the game to its first hub frame (`marrowkeep --headless --frames 1`, a fresh user folder each time)
// next to the floor of any start: a trivial program that opens the same headless GL context and draws one frame,
// both measured in the same iteration. Counters: hub_s, trivial_s and their ratio.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Seconds from the spawn to the exit of the program; negative when it failed.
double run_seconds(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1.0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void HubColdStart(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path user = fs::temp_directory_path() / ("hub_start_bench_" + std::to_string(::getpid()));
    double hub_total = 0.0;
    double trivial_total = 0.0;
    for (auto _ : state) {
        fs::remove_all(user);
        fs::create_directories(user);
        const double trivial = run_seconds({MK_TRIVIAL_FRAME});
        const double hub = run_seconds({MK_GAME, "--headless", "--frames", "1", "--user-dir", user.string()});
        if (trivial < 0 || hub < 0) {
            state.SkipWithError("a program failed to run");
            break;
        }
        state.SetIterationTime(hub);
        hub_total += hub;
        trivial_total += trivial;
    }
    fs::remove_all(user);
    const auto runs = static_cast<double>(state.iterations());
    if (runs > 0 && trivial_total > 0) {
        state.counters["hub_s"] = hub_total / runs;
        state.counters["trivial_s"] = trivial_total / runs;
        state.counters["ratio"] = hub_total / trivial_total;
    }
}
BENCHMARK(HubColdStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
