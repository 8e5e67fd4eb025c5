// Cold start of the game to its first hub frame (`marrowkeep --headless --frames 1`, a fresh user folder each time)
// next to the floor of any start: a trivial program that opens the same headless GL context and draws one frame,
// both measured in the same iteration and the same way: from the spawn to the first-frame mark each prints once its
// first frame is drawn and read back, and to the exit. Counters: hub_s and trivial_s (to the first frame) with
// their ratio, and hub_exit_s, trivial_exit_s with exit_ratio.
//
// The start on a stored save, a long-played one (~20 KB) and the same with 200,000 more keys (~1.9 MB, under the
// save's cap), next to parsing the same text once in this process, measured in the same iteration: the start cannot
// cost less than one load of its save. Counters: hub_s, parse_s and ratio_to_parse.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/save_fixture.h"
#include "bench/spawned_program.h"
#include "engine/core/config_file.h"
#include "engine/core/files.h"
#include "engine/core/strings.h"

namespace {

using bench_spawn::ok;
using bench_spawn::run_program;
using StartTimes = bench_spawn::Run;

void HubColdStart(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path user = fs::temp_directory_path() / ("hub_start_bench_" + std::to_string(::getpid()));
    StartTimes hub_total{0.0, 0.0, 0.0};
    StartTimes trivial_total{0.0, 0.0, 0.0};
    for (auto _ : state) {
        fs::remove_all(user);
        fs::create_directories(user);
        const StartTimes trivial = run_program({MK_TRIVIAL_FRAME});
        const StartTimes hub = run_program(
            {MK_GAME, "--headless", "--frames", "1", "--mark-first-frame", "--user-dir", user.string()});
        if (!ok(trivial) || !ok(hub)) {
            state.SkipWithError("a program failed to run or printed no first-frame mark");
            break;
        }
        state.SetIterationTime(hub.first_frame);
        hub_total.first_frame += hub.first_frame;
        hub_total.exit += hub.exit;
        trivial_total.first_frame += trivial.first_frame;
        trivial_total.exit += trivial.exit;
    }
    fs::remove_all(user);
    const auto runs = static_cast<double>(state.iterations());
    if (runs > 0 && trivial_total.first_frame > 0 && trivial_total.exit > 0) {
        state.counters["hub_s"] = hub_total.first_frame / runs;
        state.counters["trivial_s"] = trivial_total.first_frame / runs;
        state.counters["ratio"] = hub_total.first_frame / trivial_total.first_frame;
        state.counters["hub_exit_s"] = hub_total.exit / runs;
        state.counters["trivial_exit_s"] = trivial_total.exit / runs;
        state.counters["exit_ratio"] = hub_total.exit / trivial_total.exit;
    }
}
BENCHMARK(HubColdStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The long-played save, valid for today's rules, with `extra_keys` more counters in one section of its own (kept
// as unknown sections are).
std::string stored_save_text(int extra_keys) {
    engine::ConfigFile save = save_bench::long_played_save();
    save.erase_section_key("champions", "milestones");
    save.erase_section_key("skills", "unlocked");
    for (int key = 0; key < extra_keys; ++key) save.set_value("counters", engine::format("k%d", key), key % 10);
    return save.encode_to_text();
}

void HubStartOnSave(benchmark::State& state) {
    namespace fs = std::filesystem;
    const std::string text = stored_save_text(static_cast<int>(state.range(0)));
    const fs::path user = fs::temp_directory_path() / ("hub_save_bench_" + std::to_string(::getpid()));
    double hub_total = 0.0;
    double parse_total = 0.0;
    for (auto _ : state) {
        fs::remove_all(user);
        fs::create_directories(user);
        if (engine::write_file((user / "stage_progress.cfg").string(), text) != engine::Error::Ok) {
            state.SkipWithError("the save could not be written");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        engine::ConfigFile parsed;
        if (parsed.parse(text) != engine::Error::Ok) {
            state.SkipWithError("the save does not parse");
            break;
        }
        const double parse = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const StartTimes hub = run_program(
            {MK_GAME, "--headless", "--frames", "1", "--mark-first-frame", "--user-dir", user.string()});
        if (!ok(hub)) {
            state.SkipWithError("the game failed to run or printed no first-frame mark");
            break;
        }
        state.SetIterationTime(hub.first_frame);
        hub_total += hub.first_frame;
        parse_total += parse;
    }
    fs::remove_all(user);
    const auto runs = static_cast<double>(state.iterations());
    if (runs > 0 && parse_total > 0) {
        state.counters["save_bytes"] = static_cast<double>(text.size());
        state.counters["hub_s"] = hub_total / runs;
        state.counters["parse_s"] = parse_total / runs;
        state.counters["ratio_to_parse"] = hub_total / parse_total;
    }
}
BENCHMARK(HubStartOnSave)->Arg(0)->Arg(200000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
