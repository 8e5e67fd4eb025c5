// A full save operation as every menu action runs it (load, change, commit with reward capture: companion written,
// fsynced, renamed over the save, folder fsynced) on a save of a long-played game (~20 KB), next to the same bytes
// written through a bare write + fsync + rename + folder fsync, the floor any durable commit pays. The disk's speed
// drifts on a shared machine, so BM_CommitToBareWrite alternates the two and reports their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "engine/core/config_file.h"
#include "engine/core/files.h"
#include "bench/save_fixture.h"

namespace {

using engine::ConfigFile;
using save_bench::bare_durable_write;
using save_bench::BenchFolder;
using save_bench::long_played_save;

// One menu action: load, change, commit with reward capture.
bool save_operation() {
    std::optional<ConfigFile> save = equipment_progress::read();
    if (!save) return false;
    save->set_value("daily", "kills", save->get_value("daily", "kills").as_int() + 1);
    return meta_progress::save_transaction(*save);
}

bool seed_save(benchmark::State& state, const BenchFolder& folder) {
    engine::set_user_dir(folder.path());
    ConfigFile seed = long_played_save();
    if (meta_progress::save_transaction(seed, false)) return true;
    state.SkipWithError("the seed save could not be written");
    return false;
}

void BM_SaveOperation(benchmark::State& state) {
    const BenchFolder folder;
    if (!seed_save(state, folder)) return;
    for (auto _ : state) {
        if (!save_operation()) {
            state.SkipWithError("the save operation failed");
            return;
        }
    }
    state.counters["save_bytes"] = static_cast<double>(long_played_save().encode_to_text().size());
}
BENCHMARK(BM_SaveOperation)->Unit(benchmark::kMicrosecond);

void BM_BareDurableWrite(benchmark::State& state) {
    const BenchFolder folder;
    const std::string text = long_played_save().encode_to_text();
    for (auto _ : state) {
        if (!bare_durable_write(folder.path(), text)) {
            state.SkipWithError("the bare write failed");
            return;
        }
    }
    state.counters["save_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_BareDurableWrite)->Unit(benchmark::kMicrosecond);

// The goal is a ratio: the commit with reward capture, and the whole operation around it, against the bare
// durable write, each timed in turn in every iteration.
void BM_CommitToBareWrite(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const BenchFolder folder;
    if (!seed_save(state, folder)) return;
    const std::string text = long_played_save().encode_to_text();
    Clock::duration commit{};
    Clock::duration operation{};
    Clock::duration bare{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::optional<ConfigFile> save = equipment_progress::read();
        if (!save) {
            state.SkipWithError("the save could not be loaded");
            return;
        }
        save->set_value("daily", "kills", save->get_value("daily", "kills").as_int() + 1);
        const Clock::time_point loaded = Clock::now();
        const bool saved = meta_progress::save_transaction(*save);
        const Clock::time_point committed = Clock::now();
        const bool written = bare_durable_write(folder.path(), text);
        bare += Clock::now() - committed;
        commit += committed - loaded;
        operation += committed - start;
        if (!saved || !written) {
            state.SkipWithError("a write failed");
            return;
        }
    }
    const auto microseconds = [&](Clock::duration total) {
        return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(state.iterations());
    };
    state.counters["bare_write_us"] = microseconds(bare);
    state.counters["commit_us"] = microseconds(commit);
    state.counters["commit_ratio"] = microseconds(commit) / microseconds(bare);
    state.counters["operation_ratio"] = microseconds(operation) / microseconds(bare);
}
BENCHMARK(BM_CommitToBareWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
