// CPU picture work on 2048 × 2048 RGBA images, the size of the largest map art, each beside a reference doing the
// same work in the same loop: filling against std::fill_n, copying against memcpy, laying over against a plain
// "over" loop, resizing against stb_image_resize, and PNG against libpng's own simplified interface at its default
// settings. Counters: engine_ms and reference_ms per iteration, ratio = engine / reference (the figure that
// matters, since the two share the machine's state), and for PNG encoding size_ratio, engine bytes / libpng bytes.

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "engine/render/image.h"

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace {

using engine::Color;
using engine::Image;
using engine::Rect2i;
using Clock = std::chrono::steady_clock;

constexpr int kSide = 2048;
constexpr size_t kPixels = size_t{kSide} * kSide;

template <typename Work>
double seconds_of(Work&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each callable returns the seconds its essential part took, so that per-iteration preparation is left out.
template <typename Engine, typename Reference>
void compare(benchmark::State& state, Engine&& engine, Reference&& reference) {
    double engine_seconds = 0.0;
    double reference_seconds = 0.0;
    for (auto _ : state) {
        engine_seconds += engine();
        reference_seconds += reference();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = engine_seconds * 1e3 / iterations;
    state.counters["reference_ms"] = reference_seconds * 1e3 / iterations;
    state.counters["ratio"] = engine_seconds / reference_seconds;
}

// Squares of every colour, alternately opaque and half transparent, with a soft gradient inside each: map art has
// both flat runs and detail.
std::shared_ptr<Image> patterned() {
    auto image = Image::create(kSide, kSide, Image::Format::RGBA8);
    const auto rows = image->pixel_rows();
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool opaque = ((x / 64 + y / 64) % 2) == 0;
            rows[y][static_cast<size_t>(x)] = {static_cast<uint8_t>(x * 255 / kSide),
                                               static_cast<uint8_t>(y * 255 / kSide),
                                               static_cast<uint8_t>((x ^ y) & 63),
                                               static_cast<uint8_t>(opaque ? 255 : 128)};
        }
    }
    return image;
}

const uint8_t* bytes_of(const Image& image) { return image.get_data().data(); }

// Arguments: the rect's inset from every side (0: the whole image, whose rows are one run).
void BM_FillRect(benchmark::State& state) {
    const int inset = static_cast<int>(state.range(0));
    const auto image = Image::create(kSide, kSide, Image::Format::RGBA8);
    std::vector<uint32_t> plain(kPixels);
    const Rect2i rect{inset, inset, kSide - 2 * inset, kSide - 2 * inset};
    compare(
        state,
        [&] {
            const double s = seconds_of([&] { image->fill_rect(rect, Color(0.2F, 0.4F, 0.6F, 0.8F)); });
            benchmark::DoNotOptimize(bytes_of(*image));
            return s;
        },
        [&] {
            const double s = seconds_of([&] { std::fill_n(plain.data(), plain.size(), 0xCC996633U); });
            benchmark::DoNotOptimize(plain.data());
            return s;
        });
}
BENCHMARK(BM_FillRect)->ArgName("inset")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BlitRect(benchmark::State& state) {
    const int inset = static_cast<int>(state.range(0));
    const auto source = patterned();
    const auto target = Image::create(kSide, kSide, Image::Format::RGBA8);
    std::vector<uint8_t> plain(kPixels * 4);
    const Rect2i rect{inset, inset, kSide - 2 * inset, kSide - 2 * inset};
    compare(
        state,
        [&] {
            const double s = seconds_of([&] { target->blit_rect(*source, rect, {inset, inset}); });
            benchmark::DoNotOptimize(bytes_of(*target));
            return s;
        },
        [&] {
            const double s = seconds_of([&] { std::memcpy(plain.data(), bytes_of(*source), plain.size()); });
            benchmark::DoNotOptimize(plain.data());
            return s;
        });
}
BENCHMARK(BM_BlitRect)->ArgName("inset")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The straight-alpha "over" of Image::blend_rect written the plain way, float per channel.
void plain_over(const uint8_t* src, uint8_t* dst, size_t pixels) {
    for (size_t i = 0; i < pixels * 4; i += 4) {
        const float sa = src[i + 3] / 255.0F;
        const float da = dst[i + 3] / 255.0F;
        const float dw = da * (1.0F - sa);
        const float out_a = sa + dw;
        for (size_t c = 0; c < 3; ++c) {
            const float v = out_a > 0.0F ? (src[i + c] / 255.0F * sa + dst[i + c] / 255.0F * dw) / out_a : 0.0F;
            dst[i + c] = static_cast<uint8_t>(v * 255.0F + 0.5F);
        }
        dst[i + 3] = static_cast<uint8_t>(out_a * 255.0F + 0.5F);
    }
}

void BM_BlendRect(benchmark::State& state) {
    const auto source = patterned();
    const auto base = patterned();
    base->flip_x();  // under each half-transparent source pixel lies a different one
    const auto target = base->duplicate();
    std::vector<uint8_t> plain(base->get_data());
    compare(
        state,
        [&] {
            target->blit_rect(*base, {0, 0, kSide, kSide}, {0, 0});
            const double s = seconds_of([&] { target->blend_rect(*source, {0, 0, kSide, kSide}, {0, 0}); });
            benchmark::DoNotOptimize(bytes_of(*target));
            return s;
        },
        [&] {
            std::memcpy(plain.data(), bytes_of(*base), plain.size());
            const double s = seconds_of([&] { plain_over(bytes_of(*source), plain.data(), kPixels); });
            benchmark::DoNotOptimize(plain.data());
            return s;
        });
}
BENCHMARK(BM_BlendRect)->Unit(benchmark::kMillisecond);

// Arguments: interpolation (Bilinear, Lanczos), then the new side (half and double). stb_image_resize has no
// Lanczos: its widest kernel, Catmull-Rom (4 taps to Lanczos's 6), stands in for it.
void BM_Resize(benchmark::State& state) {
    const auto interpolation = static_cast<Image::Interpolation>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    const stbir_filter filter =
        interpolation == Image::Interpolation::Bilinear ? STBIR_FILTER_TRIANGLE : STBIR_FILTER_CATMULLROM;
    const auto source = patterned();
    std::vector<uint8_t> plain(size_t{static_cast<size_t>(side)} * static_cast<size_t>(side) * 4);
    compare(
        state,
        [&] {
            const auto image = source->duplicate();
            const double s = seconds_of([&] { image->resize(side, side, interpolation); });
            benchmark::DoNotOptimize(bytes_of(*image));
            return s;
        },
        [&] {
            const double s = seconds_of([&] {
                // Premultiplied (alpha channel 3, no flags) and clamped at the edges, as the engine filters.
                stbir_resize_uint8_generic(bytes_of(*source), kSide, kSide, 0, plain.data(), side, side, 0, 4, 3, 0,
                                           STBIR_EDGE_CLAMP, filter, STBIR_COLORSPACE_LINEAR, nullptr);
            });
            benchmark::DoNotOptimize(plain.data());
            return s;
        });
}
BENCHMARK(BM_Resize)
    ->ArgNames({"interpolation", "side"})
    ->ArgsProduct({{static_cast<int>(Image::Interpolation::Bilinear), static_cast<int>(Image::Interpolation::Lanczos)},
                   {kSide / 2, kSide * 2}})
    ->Unit(benchmark::kMillisecond);

png_image rgba_png_image() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    return image;
}

std::vector<uint8_t> libpng_encode(const Image& picture) {
    png_image image = rgba_png_image();
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, bytes_of(picture), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, bytes_of(picture), 0, nullptr);
    png_image_free(&image);
    out.resize(size);
    return out;
}

void BM_PngEncode(benchmark::State& state) {
    const auto picture = patterned();
    size_t engine_bytes = 0;
    size_t reference_bytes = 0;
    compare(
        state,
        [&] {
            std::vector<uint8_t> png;
            const double s = seconds_of([&] { png = picture->save_png_to_memory(); });
            engine_bytes = png.size();
            return s;
        },
        [&] {
            std::vector<uint8_t> png;
            const double s = seconds_of([&] { png = libpng_encode(*picture); });
            reference_bytes = png.size();
            return s;
        });
    state.counters["size_ratio"] = static_cast<double>(engine_bytes) / static_cast<double>(reference_bytes);
}
BENCHMARK(BM_PngEncode)->Unit(benchmark::kMillisecond);

void BM_PngDecode(benchmark::State& state) {
    const std::vector<uint8_t> png = libpng_encode(*patterned());
    std::vector<uint8_t> plain(kPixels * 4);
    compare(
        state,
        [&] {
            std::shared_ptr<Image> image;
            const double s = seconds_of([&] { image = Image::load_png_from_memory(png); });
            benchmark::DoNotOptimize(bytes_of(*image));
            return s;
        },
        [&] {
            const double s = seconds_of([&] {
                png_image image{};
                image.version = PNG_IMAGE_VERSION;
                png_image_begin_read_from_memory(&image, png.data(), png.size());
                image.format = PNG_FORMAT_RGBA;
                png_image_finish_read(&image, nullptr, plain.data(), 0, nullptr);
            });
            benchmark::DoNotOptimize(plain.data());
            return s;
        });
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMillisecond);

}  // namespace
