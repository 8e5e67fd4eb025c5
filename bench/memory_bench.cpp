// Peak memory of the game as a player meets it, headless, each program's resident set as the kernel counts it:
// the hub on a fresh save for 120 frames (`hub_mib`), and a scripted stage 1-1 from a fresh save (`run_mib`: past
// the story and the first weapon, the hero walks six squares while the spawner brings mobs and the weapons fire),
// each next to a trivial program that opens the same headless GL context and draws one frame (`trivial_mib`, the
// floor of any start, measured in the same iteration), with their ratios.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/spawned_program.h"

namespace {

namespace fs = std::filesystem;

// The walk of the combat run test: taps past the story and the weapon offer, then squares of d, s, a, w.
std::string stage_script() {
    std::string script = "wait 30\ntap 195 770\nwait 3\ntap 195 770\nwait 20\ntap 195 150\nwait 10\n";
    const char square[] = {'d', 's', 'a', 'w'};
    for (int leg = 0; leg < 24; ++leg) {
        const std::string key(1, square[leg % 4]);
        script += "keydown " + key + "\nwait 75\nkeyup " + key + "\nwait 75\n";
    }
    return script;
}

struct Folder {
    fs::path path;
    explicit Folder(const std::string& name)
        : path(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
};

// Runs the command each iteration in a fresh user folder (the command's last argument), next to the trivial program.
void peak_next_to_trivial(benchmark::State& state, const char* counter, std::vector<std::string> command) {
    double total = 0.0;
    double trivial_total = 0.0;
    for (auto _ : state) {
        const Folder user("memory_bench_user");
        command.back() = user.path.string();
        const bench_spawn::Run trivial = bench_spawn::run_program({MK_TRIVIAL_FRAME});
        const bench_spawn::Run game = bench_spawn::run_program(command);
        if (!bench_spawn::finished(trivial) || !bench_spawn::finished(game)) {
            state.SkipWithError("a program failed to run");
            break;
        }
        state.SetIterationTime(game.exit);
        total += game.peak_mib;
        trivial_total += trivial.peak_mib;
    }
    const auto runs = static_cast<double>(state.iterations());
    if (runs <= 0 || trivial_total <= 0) return;
    state.counters[counter] = total / runs;
    state.counters["trivial_mib"] = trivial_total / runs;
    state.counters["ratio"] = total / trivial_total;
}

void HubPeakMemory(benchmark::State& state) {
    peak_next_to_trivial(state, "hub_mib", {MK_GAME, "--headless", "--frames", "120", "--user-dir", ""});
}
BENCHMARK(HubPeakMemory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void StagePeakMemory(benchmark::State& state) {
    const Folder scripts("memory_bench_script");
    const std::string script = (scripts.path / "run.script").string();
    std::ofstream(script) << stage_script();
    peak_next_to_trivial(state, "run_mib",
                         {MK_GAME, "--headless", "--scene", "Scenes/node_2d", "--replay-seed", "1", "--input-script",
                          script, "--user-dir", ""});
}
BENCHMARK(StagePeakMemory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
