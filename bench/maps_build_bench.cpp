// A stage map build next to its memory-bound floor: merely making and filling the pictures that every build of its
// kind writes (two 2048² pictures, floor and water mask, for the islands; the 2048² canvas and the 1280 × 1472
// castle picture for the throne halls; the two 2048² pictures, the 1280 × 960 map picture and the 64² flow field
// for the sewer). Each benchmark times both in the same iteration and reports build / floor as
// `ratio` (goal: at most 5, and each build at most 100 ms on one core).
//
// glibc would otherwise decide by its sliding mmap threshold whether a 16 MB picture comes from fresh pages (a
// page fault every 4 KB, several times the filling itself) or from heap memory freed a moment ago, so the floor
// swung between 4.5 and 26 ms with what ran before. Both sides get the same allocator: large blocks come from the
// heap, which keeps what is freed, and one untimed build and floor grow it to what an iteration needs.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <optional>

#include "Scripts/maps/castle/castle_map_builder.h"
#include "Scripts/maps/outdoor/desert_map_generator.h"
#include "Scripts/maps/outdoor/forest_map_base.h"
#include "Scripts/maps/outdoor/forest_map_generator.h"
#include "Scripts/maps/outdoor/snow_map_generator.h"
#include "Scripts/maps/outdoor/water_cavern_map_generator.h"
#include "Scripts/maps/sewer/sewer_map_builder.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/image.h"

namespace {

using Clock = std::chrono::steady_clock;

double fill_two_canvases() {
    const auto started = Clock::now();
    auto terrain = engine::Image::create(2048, 2048, engine::Image::Format::RGBA8);
    auto mask = engine::Image::create(2048, 2048, engine::Image::Format::RGBA8);
    terrain->fill({0.1F, 0.2F, 0.6F, 1.0F});
    mask->fill({1, 0, 0, 1});
    benchmark::DoNotOptimize(terrain->get_data().data());
    benchmark::DoNotOptimize(mask->get_data().data());
    return std::chrono::duration<double>(Clock::now() - started).count();
}

double fill_castle_canvases() {
    const auto started = Clock::now();
    auto canvas = engine::Image::create(2048, 2048, engine::Image::Format::RGBA8);
    auto castle = engine::Image::create(1280, 1472, engine::Image::Format::RGBA8);
    canvas->fill({0.2F, 0.15F, 0.25F, 1.0F});
    castle->fill({0.4F, 0.4F, 0.45F, 1.0F});
    benchmark::DoNotOptimize(canvas->get_data().data());
    benchmark::DoNotOptimize(castle->get_data().data());
    return std::chrono::duration<double>(Clock::now() - started).count();
}

double fill_sewer_canvases() {
    const auto started = Clock::now();
    auto terrain = engine::Image::create(2048, 2048, engine::Image::Format::RGBA8);
    auto mask = engine::Image::create(2048, 2048, engine::Image::Format::RGBA8);
    auto map = engine::Image::create(1280, 960, engine::Image::Format::RGBA8);
    auto flow = engine::Image::create(64, 64, engine::Image::Format::RGBA8);
    terrain->fill({0.05F, 0.15F, 0.1F, 1.0F});
    mask->fill({1, 0, 0, 0});
    map->fill({0.3F, 0.3F, 0.3F, 1.0F});
    flow->fill({1, 0.5F, 0, 1});
    for (const auto* image : {terrain.get(), mask.get(), map.get(), flow.get()}) {
        benchmark::DoNotOptimize(image->get_data().data());
    }
    return std::chrono::duration<double>(Clock::now() - started).count();
}

bool keep_freed_pictures_in_the_heap() {
    // The largest threshold glibc takes; fixing it also stops its sliding.
    return mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) != 0 && mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024) != 0;
}

template <typename Builder, double (*Floor)() = fill_two_canvases>
void build_next_to_floor(benchmark::State& state) {
    engine::set_resource_dir(MK_RES_DIR);
    engine::LogCapture quiet;
    if (!keep_freed_pictures_in_the_heap()) {
        state.SkipWithError("the allocator could not be fixed");
        return;
    }
    double build_seconds = 0.0;
    double floor_seconds = 0.0;
    int64_t seed = 1000;
    if (!Builder().build(seed - 1)) {
        state.SkipWithError("the build failed");
        return;
    }
    Floor();
    for (auto _ : state) {
        const auto started = Clock::now();
        Builder builder;
        std::optional<maps::StageMapRecord> record = builder.build(seed++);
        const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        if (!record) {
            state.SkipWithError("the build failed");
            break;
        }
        benchmark::DoNotOptimize(record);
        build_seconds += elapsed;
        state.PauseTiming();
        record.reset();
        floor_seconds += Floor();
        state.ResumeTiming();
    }
    state.counters["build_ms"] = benchmark::Counter(build_seconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["floor_ms"] = benchmark::Counter(floor_seconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floor_seconds > 0.0 ? build_seconds / floor_seconds : 0.0;
}

void BM_CastleGroundsBuild(benchmark::State& state) { build_next_to_floor<maps::ForestMapGenerator>(state); }
void BM_BaseIslandBuild(benchmark::State& state) { build_next_to_floor<maps::ForestMapBase>(state); }
void BM_WaterCavernsBuild(benchmark::State& state) { build_next_to_floor<maps::WaterCavernMapGenerator>(state); }
void BM_SunkenSandsBuild(benchmark::State& state) { build_next_to_floor<maps::DesertMapGenerator>(state); }
void BM_FrostmarchBuild(benchmark::State& state) { build_next_to_floor<maps::SnowMapGenerator>(state); }
void BM_ThroneHallsBuild(benchmark::State& state) {
    build_next_to_floor<maps::CastleMapBuilder, fill_castle_canvases>(state);
}

void BM_SewerBuild(benchmark::State& state) { build_next_to_floor<maps::SewerMapBuilder, fill_sewer_canvases>(state); }

BENCHMARK(BM_CastleGroundsBuild)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BaseIslandBuild)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_WaterCavernsBuild)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SunkenSandsBuild)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FrostmarchBuild)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ThroneHallsBuild)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SewerBuild)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
