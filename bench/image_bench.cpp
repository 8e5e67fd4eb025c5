// CPU picture work on 2048 × 2048 RGBA images, the size of the largest map art: copying a rect over another image,
// laying one over another, and resizing by each interpolation.

#include <benchmark/benchmark.h>

#include "engine/render/image.h"

namespace {

using engine::Color;
using engine::Image;
using engine::Rect2i;

constexpr int kSide = 2048;

std::shared_ptr<Image> patterned() {
    auto image = Image::create(kSide, kSide, Image::Format::RGBA8);
    for (int y = 0; y < kSide; y += 64) {
        for (int x = 0; x < kSide; x += 64) {
            image->fill_rect({x, y, 64, 64}, Color(static_cast<float>(x) / kSide, static_cast<float>(y) / kSide, 0.5F,
                                                   ((x + y) / 64) % 2 == 0 ? 1.0F : 0.5F));
        }
    }
    return image;
}

void BM_BlitRect(benchmark::State& state) {
    const auto source = patterned();
    const auto target = Image::create(kSide, kSide, Image::Format::RGBA8);
    for (auto _ : state) {
        target->blit_rect(*source, {0, 0, kSide, kSide}, {0, 0});
        benchmark::DoNotOptimize(target->get_data().data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}
BENCHMARK(BM_BlitRect)->Unit(benchmark::kMillisecond);

void BM_BlendRect(benchmark::State& state) {
    const auto source = patterned();
    const auto target = patterned();
    for (auto _ : state) {
        target->blend_rect(*source, {0, 0, kSide, kSide}, {0, 0});
        benchmark::DoNotOptimize(target->get_data().data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 4);
}
BENCHMARK(BM_BlendRect)->Unit(benchmark::kMillisecond);

// Arguments: interpolation, then the new side (half and double).
void BM_Resize(benchmark::State& state) {
    const auto interpolation = static_cast<Image::Interpolation>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const auto source = patterned();
    for (auto _ : state) {
        state.PauseTiming();
        const auto image = source->duplicate();
        state.ResumeTiming();
        image->resize(side, side, interpolation);
        benchmark::DoNotOptimize(image->get_data().data());
    }
}
BENCHMARK(BM_Resize)
    ->ArgNames({"interpolation", "side"})
    ->ArgsProduct({{static_cast<int>(Image::Interpolation::Nearest), static_cast<int>(Image::Interpolation::Bilinear),
                    static_cast<int>(Image::Interpolation::Lanczos)},
                   {kSide / 2, kSide * 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
