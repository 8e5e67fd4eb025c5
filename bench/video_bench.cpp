// Journey video decoding at the baked videos' size and rate (432 × 768, 24 pictures a second, painted at a quarter
// of the size and scaled up by 4, scenery scrolling at three speeds), against the frame budget.
//
// - BM_DecodeFrame: one frame decoded and converted to RGBA, the work the playback's worker does per frame.
//   Counters: ms per frame, and its share of a video frame (1/24 s) and of a 60 Hz display frame.
// - BM_TakeFrame: what the main thread pays per frame while the worker keeps ahead: taking the due picture.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "engine/video/theora_decoder.h"
#include "engine/video/video_stream_theora.h"
#include "tools/bake/kit/noise.h"
#include "tools/bake/kit/palette.h"
#include "tools/bake/kit/scenery.h"
#include "tools/bake/kit/theora.h"

namespace {

using engine::Image;

constexpr int kScale = 4;
constexpr int kWidth = 432;
constexpr int kHeight = 768;
constexpr int kFps = 24;
constexpr int kPictures = 96;
constexpr double kDisplayFrame = 1.0 / 60.0;

// Sky bands and three ridges that scroll at their own speeds, as the journey videos' layers do.
std::shared_ptr<const std::string> journey_like_video() {
    namespace ramps = bake::ramps;
    const bake::ValueNoise noise(7);
    const engine::Color sky[] = {ramps::BLUE.light, ramps::BLUE.highlight, ramps::ICE.highlight};
    const bake::Ridge ridges[] = {
        {.base = 120, .rise = 30, .wavelength = 30.0F, .fill = ramps::TEAL.mid, .crest = ramps::TEAL.light,
         .shade = ramps::TEAL.dark, .noise_row = 1.0F},
        {.base = 150, .rise = 16, .wavelength = 24.0F, .fill = ramps::MEADOW.mid, .crest = ramps::MEADOW.light,
         .shade = ramps::MEADOW.dark, .noise_row = 4.0F},
        {.base = 170, .rise = 6, .wavelength = 12.0F, .fill = ramps::SAND.mid, .crest = ramps::SAND.light,
         .shade = ramps::SAND.dark, .noise_row = 9.0F},
    };
    bake::TheoraEncoder encoder(kWidth, kHeight, kFps, 28, 1);
    for (int picture = 0; picture < kPictures; ++picture) {
        const auto frame = Image::create(kWidth / kScale, kHeight / kScale, Image::Format::RGBA8);
        bake::paint_bands(*frame, {0, 0, frame->width(), 130}, sky, 8);
        for (int layer = 0; layer < 3; ++layer) bake::paint_ridge(*frame, ridges[layer], noise, picture * (layer + 1));
        encoder.add_picture(*frame, kScale);
    }
    return std::make_shared<const std::string>(encoder.finish().file);
}

const std::shared_ptr<const std::string>& video_file() {
    static const auto file = journey_like_video();
    return file;
}

void BM_DecodeFrame(benchmark::State& state) {
    std::string error;
    std::unique_ptr<engine::TheoraDecoder> decoder;
    int64_t frames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        if (!decoder || decoder->frames_read() == kPictures) {
            state.PauseTiming();
            decoder = engine::TheoraDecoder::open(video_file(), "journey", error);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        decoder->decode_next();
        const std::shared_ptr<Image> picture = decoder->picture();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(picture.get());
        ++frames;
    }
    const double per_frame = seconds / static_cast<double>(frames);
    state.counters["frame_ms"] = per_frame * 1e3;
    state.counters["of_video_frame"] = per_frame * kFps;
    state.counters["of_display_frame"] = per_frame / kDisplayFrame;
}
BENCHMARK(BM_DecodeFrame)->Unit(benchmark::kMillisecond);

void BM_TakeFrame(benchmark::State& state) {
    const std::string& file = *video_file();
    const auto stream = engine::VideoStreamTheora::load_from_memory(
        std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()), "journey");
    std::unique_ptr<engine::VideoPlayback> playback;
    int frame = kPictures;
    double seconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (frame == kPictures) {
            playback = stream->instantiate_playback();
            frame = 0;
        }
        // The worker has had a display frame's time or more: its queue is full, or holds the rest.
        const size_t ready =
            std::min<size_t>(engine::VideoStreamTheora::FRAMES_AHEAD, static_cast<size_t>(kPictures - frame));
        while (playback->frames_ready() < ready) std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        playback->advance(static_cast<double>(frame) / kFps);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(playback->get_frame().get());
        ++frame;
        ++frames;
    }
    const double per_frame = seconds / static_cast<double>(frames);
    state.counters["frame_us"] = per_frame * 1e6;
    state.counters["of_display_frame"] = per_frame / kDisplayFrame;
}
// A fixed count: each iteration waits, untimed, for the worker to refill its queue.
BENCHMARK(BM_TakeFrame)->Iterations(kPictures * 4)->Unit(benchmark::kMicrosecond);

}  // namespace
