// The longest frame while the cloud service meets a hostile server over real HTTP (the loopback servers): an
// answer past the transport's cap, answers of the wrong JSON types or with markup in their texts, a request that
// is never answered. Next to it, in the same iteration, the longest of as many frames of the same tree with the
// service idle. Counters: longest_ms, idle_longest_ms and their ratio; the goal is a longest frame under 50 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Scripts/cloud/cloud_service.h"
#include "engine/core/files.h"
#include "engine/net/curl_transport.h"
#include "engine/platform/secret_store.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"
#include "tools/cloud_servers/loopback_cloud.h"

namespace {

using cloud_servers::Fault;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kRequestLimit = 0.5;  // so that a request never answered ends within the measurement

struct Hostility {
    const char* call;
    std::optional<Fault> fault;  // none: a 200 whose body is a JSON text of `json_bytes`
    const char* label;
    size_t json_bytes = 0;
};

constexpr Hostility kHostile[] = {
    {"GET /save", Fault::HugeBody, "restore, 50 MB answer", 0},
    {"GET /save", std::nullopt, "restore, 30 MB of JSON", 30u << 20},
    {"GET /save", std::nullopt, "restore, 8 MB of JSON", 8u << 20},
    {"GET /save", Fault::WrongTypes, "restore, wrong types", 0},
    {"GET /rankings", Fault::WrongTypes, "board, wrong types", 0},
    {"GET /ranking/profile", Fault::MalformedJson, "profile, not JSON", 0},
    {"PUT /save", Fault::MarkupText, "upload, markup in the error", 0},
    {"PUT /save", Fault::NeverAnswers, "upload, never answered", 0},
};

engine::Task<> run_to_end(engine::Task<result_record::Result> call, bool& done) {
    co_await std::move(call);
    done = true;
}

engine::Task<> run_to_end(engine::Task<bool> call, bool& done) {
    co_await std::move(call);
    done = true;
}

// Frames the tree until `done` (or `frames` frames when given), each given a moment for the transfers; the
// longest frame's work in seconds.
template <typename Done>
double longest_frame(engine::SceneTree& tree, Done done, int frames = -1) {
    double longest = 0.0;
    for (int count = 0; frames < 0 ? !done() : count < frames; ++count) {
        const auto start = Clock::now();
        tree.iterate(kFrame);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (frames < 0 && count > 5000) break;
    }
    return longest;
}

void CloudFramesAgainstAHostileServer(benchmark::State& state) {
    const Hostility& hostile = kHostile[state.range(0)];
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "mk-cloud-frames-bench";
    double longest_total = 0.0;
    double idle_total = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::set_user_dir(folder.string());
        cloud_servers::LoopbackCloud servers;
        engine::SceneTree tree;
        Cloud* cloud = tree.get_root()->add_child(std::make_unique<Cloud>(
            servers.settings(), std::make_unique<engine::CurlTransport>(), std::make_unique<engine::MemorySecretStore>(),
            nullptr, kRequestLimit));
        // The start-up signs a guest up and runs its grant run and first upload.
        longest_frame(tree, [&servers] { return servers.requests("GET /grants") == 1; });
        longest_frame(tree, [] { return false; }, 30);
        if (hostile.fault) {
            servers.inject(hostile.call, *hostile.fault, 1000);
        } else {
            servers.inject_error(hostile.call, 200, "{\"data\": \"" + std::string(hostile.json_bytes, 'x') + "\"}");
        }
        // Something to upload, so that the uploads reach the server.
        engine::write_file(engine::user_path("stage_progress.cfg"), "[progress]\nversion=3\n");
        state.ResumeTiming();

        bool done = false;
        const std::string_view call = hostile.call;
        if (call == "GET /save") {
            engine::start(run_to_end(cloud->use_cloud_save(), done));
        } else if (call == "GET /rankings") {
            engine::start([](Cloud& service, bool& finished) -> engine::Task<> {
                co_await service.rankings("normal");
                finished = true;
            }(*cloud, done));
        } else if (call == "GET /ranking/profile") {
            engine::start([](Cloud& service, bool& finished) -> engine::Task<> {
                co_await service.ranking_profile();
                finished = true;
            }(*cloud, done));
        } else {
            engine::start(run_to_end(cloud->sync_now(true), done));
        }
        int frames = 0;
        const double longest = longest_frame(tree, [&done, &frames] {
            ++frames;
            return done;
        });
        const double idle = longest_frame(tree, [] { return false; }, std::max(frames, 30));
        longest_total += longest;
        idle_total += idle;
        state.PauseTiming();
        tree.get_root()->remove_child(cloud);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["longest_ms"] = 1000.0 * longest_total / runs;
    state.counters["idle_longest_ms"] = 1000.0 * idle_total / runs;
    state.counters["ratio"] = idle_total > 0.0 ? longest_total / idle_total : 0.0;
    state.SetLabel(hostile.label);
    std::filesystem::remove_all(folder);
}
BENCHMARK(CloudFramesAgainstAHostileServer)
    ->DenseRange(0, static_cast<int>(std::size(kHostile)) - 1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
