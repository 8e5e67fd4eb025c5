#include "engine/render/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/strings.h"

namespace engine {
namespace {

struct Rgba8 {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

uint8_t luma8(double r, double g, double b) {
    return static_cast<uint8_t>(clamp(std::lround(0.2126 * r + 0.7152 * g + 0.0722 * b), 0L, 255L));
}

Rgba8 read_pixel(const uint8_t* p, Image::Format format) {
    if (format == Image::Format::L8) return {p[0], p[0], p[0], 255};
    return {p[0], p[1], p[2], p[3]};
}

void write_pixel(uint8_t* p, Image::Format format, Rgba8 c) {
    if (format == Image::Format::L8) {
        p[0] = luma8(c.r, c.g, c.b);
        return;
    }
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// An L8 pixel takes the luma of the reals, so that a grey colour stores exactly its own 8-bit level.
void encode_color(uint8_t* p, Image::Format format, const Color& c) {
    if (format == Image::Format::L8) {
        p[0] = Color::to_8bit(0.2126F * c.r + 0.7152F * c.g + 0.0722F * c.b);
        return;
    }
    write_pixel(p, format, {c.r8(), c.g8(), c.b8(), c.a8()});
}

// Logs and answers false for a size no image may have.
bool check_size(int64_t width, int64_t height, const char* operation) {
    if (width < 0 || height < 0 || width > Image::MAX_SIDE || height > Image::MAX_SIDE ||
        width * height > Image::MAX_PIXELS) {
        log_error(engine::format("%s: an image cannot be %lld x %lld pixels (at most %d on a side and %lld in all).",
                                 operation, static_cast<long long>(width), static_cast<long long>(height),
                                 Image::MAX_SIDE, static_cast<long long>(Image::MAX_PIXELS)));
        return false;
    }
    return true;
}

size_t byte_count(int width, int height, Image::Format format) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) *
           static_cast<size_t>(Image::bytes_per_pixel(format));
}

// One axis of a copy: source span [src, src + length) lands at dst. 64-bit so that no rect overflows.
struct Span {
    int64_t src = 0;
    int64_t dst = 0;
    int64_t length = 0;
};

Span clip_span(int64_t src, int64_t length, int64_t src_extent, int64_t dst, int64_t dst_extent) {
    if (src < 0) {
        length += src;
        dst -= src;
        src = 0;
    }
    if (dst < 0) {
        length += dst;
        src -= dst;
        dst = 0;
    }
    length = std::min({length, src_extent - src, dst_extent - dst});
    return {src, dst, std::max<int64_t>(length, 0)};
}

struct CopyArea {
    Span x;
    Span y;
    bool empty() const { return x.length == 0 || y.length == 0; }
};

CopyArea clip_copy(Vector2i src_size, const Rect2i& src_rect, Vector2i dst_size, Vector2i dst) {
    return {clip_span(src_rect.position.x, src_rect.size.x, src_size.x, dst.x, dst_size.x),
            clip_span(src_rect.position.y, src_rect.size.y, src_size.y, dst.y, dst_size.y)};
}

// "Over" with straight alpha; an opaque or fully transparent source needs no arithmetic.
Rgba8 blend_over(Rgba8 s, Rgba8 d) {
    if (s.a == 255) return s;
    if (s.a == 0) return d;
    const float sa = s.a / 255.0F;
    const float da = d.a / 255.0F;
    const float out_a = sa + da * (1.0F - sa);
    if (out_a <= 0.0F) return {};
    const float dw = da * (1.0F - sa);
    const auto channel = [&](uint8_t sc, uint8_t dc) {
        return Color::to_8bit((sc / 255.0F * sa + dc / 255.0F * dw) / out_a);
    };
    return {channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b), Color::to_8bit(out_a)};
}

// Resampling weights of one axis: output i reads index[k] with weight[k] for k in [begin[i], begin[i + 1]).
struct Taps {
    std::vector<size_t> begin;
    std::vector<int> index;
    std::vector<float> weight;
};

double lanczos3(double x) {
    constexpr double A = 3.0;
    x = std::fabs(x);
    if (x < 1e-9) return 1.0;
    if (x >= A) return 0.0;
    const double px = PI * x;
    return A * std::sin(px) * std::sin(px / A) / (px * px);
}

Taps make_taps(int src_extent, int dst_extent, Image::Interpolation interpolation) {
    Taps taps;
    taps.begin.reserve(static_cast<size_t>(dst_extent) + 1);
    const double scale = static_cast<double>(src_extent) / dst_extent;
    for (int i = 0; i < dst_extent; ++i) {
        taps.begin.push_back(taps.index.size());
        const double centre = (i + 0.5) * scale;  // in source pixels, pixel k spanning [k, k + 1)
        if (interpolation == Image::Interpolation::Bilinear) {
            const double at = clamp(centre - 0.5, 0.0, static_cast<double>(src_extent - 1));
            const int k = static_cast<int>(at);
            const double f = at - k;
            taps.index.push_back(k);
            taps.weight.push_back(static_cast<float>(1.0 - f));
            if (f > 0.0) {
                taps.index.push_back(k + 1);
                taps.weight.push_back(static_cast<float>(f));
            }
            continue;
        }
        // Lanczos: widened by the shrink factor so that a downscale averages instead of skipping pixels.
        const double stretch = std::max(1.0, scale);
        const double support = 3.0 * stretch;
        const int first = static_cast<int>(std::floor(centre - support));
        const int last = static_cast<int>(std::ceil(centre + support));
        const size_t start = taps.index.size();
        double total = 0.0;
        for (int k = first; k <= last; ++k) {
            const double w = lanczos3((k + 0.5 - centre) / stretch);
            if (w == 0.0) continue;
            const int clamped = clamp(k, 0, src_extent - 1);  // the edge pixel repeats outwards
            if (taps.index.size() > start && taps.index.back() == clamped) {
                taps.weight.back() += static_cast<float>(w);
            } else {
                taps.index.push_back(clamped);
                taps.weight.push_back(static_cast<float>(w));
            }
            total += w;
        }
        for (size_t k = start; k < taps.weight.size(); ++k) taps.weight[k] = static_cast<float>(taps.weight[k] / total);
    }
    taps.begin.push_back(taps.index.size());
    return taps;
}

}  // namespace

Image::Image(int width, int height, Format format, std::vector<uint8_t> data)
    : width_(width), height_(height), format_(format), data_(std::move(data)) {}

std::shared_ptr<Image> Image::create(int width, int height, Format format) {
    if (!check_size(width, height, "Image::create")) return nullptr;
    return std::shared_ptr<Image>(
        new Image(width, height, format, std::vector<uint8_t>(byte_count(width, height, format), 0)));
}

std::shared_ptr<Image> Image::create_from_data(int width, int height, Format format, std::vector<uint8_t> data) {
    if (!check_size(width, height, "Image::create_from_data")) return nullptr;
    const size_t expected = byte_count(width, height, format);
    if (data.size() != expected) {
        log_error(engine::format("Image::create_from_data: a %d x %d image needs %zu bytes, got %zu.", width, height,
                                 expected, data.size()));
        return nullptr;
    }
    return std::shared_ptr<Image>(new Image(width, height, format, std::move(data)));
}

std::shared_ptr<Image> Image::duplicate() const {
    std::shared_ptr<Image> copy(new Image(*this));
    copy->set_resource_path({});
    return copy;
}

void Image::replace_pixels(int width, int height, std::vector<uint8_t> data) {
    width_ = width;
    height_ = height;
    data_ = std::move(data);
}

void Image::convert(Format target) {
    if (target == format_) return;
    std::vector<uint8_t> out(byte_count(width_, height_, target));
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    const size_t from_step = static_cast<size_t>(bytes_per_pixel(format_));
    const size_t to_step = static_cast<size_t>(bytes_per_pixel(target));
    for (size_t i = 0; i < pixels; ++i) {
        write_pixel(&out[i * to_step], target, read_pixel(&data_[i * from_step], format_));
    }
    format_ = target;
    data_ = std::move(out);
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        log_error(engine::format("Image::get_pixel: (%d, %d) is outside the %d x %d image.", x, y, width_, height_));
        return {0.0F, 0.0F, 0.0F, 0.0F};
    }
    const Rgba8 c = read_pixel(&data_[offset(x, y)], format_);
    return Color::from_rgba8(c.r, c.g, c.b, c.a);
}

void Image::set_pixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        log_error(engine::format("Image::set_pixel: (%d, %d) is outside the %d x %d image.", x, y, width_, height_));
        return;
    }
    encode_color(&data_[offset(x, y)], format_, color);
}

void Image::fill(const Color& color) { fill_rect({0, 0, width_, height_}, color); }

void Image::fill_rect(const Rect2i& rect, const Color& color) {
    const CopyArea area = clip_copy(size(), rect, size(), rect.position);
    if (area.empty()) return;
    uint8_t pixel[4];
    encode_color(pixel, format_, color);
    const size_t step = static_cast<size_t>(bytes_per_pixel(format_));
    for (int64_t y = area.y.dst; y < area.y.dst + area.y.length; ++y) {
        uint8_t* row = &data_[offset(static_cast<int>(area.x.dst), static_cast<int>(y))];
        for (int64_t x = 0; x < area.x.length; ++x) std::memcpy(row + static_cast<size_t>(x) * step, pixel, step);
    }
}

void Image::blit_rect(const Image& src, const Rect2i& src_rect, Vector2i dst) {
    const CopyArea area = clip_copy(src.size(), src_rect, size(), dst);
    if (area.empty()) return;
    if (&src == this) {
        const Image snapshot(*this);  // the copy would overwrite pixels it has yet to read
        blit_rect(snapshot, src_rect, dst);
        return;
    }
    for (int64_t row = 0; row < area.y.length; ++row) {
        const uint8_t* from = &src.data_[src.offset(static_cast<int>(area.x.src), static_cast<int>(area.y.src + row))];
        uint8_t* to = &data_[offset(static_cast<int>(area.x.dst), static_cast<int>(area.y.dst + row))];
        if (src.format_ == format_) {
            std::memcpy(to, from, static_cast<size_t>(area.x.length) * static_cast<size_t>(bytes_per_pixel(format_)));
            continue;
        }
        for (int64_t x = 0; x < area.x.length; ++x) {
            write_pixel(to + x * bytes_per_pixel(format_), format_,
                        read_pixel(from + x * bytes_per_pixel(src.format_), src.format_));
        }
    }
}

void Image::blend_rect(const Image& src, const Rect2i& src_rect, Vector2i dst) {
    const CopyArea area = clip_copy(src.size(), src_rect, size(), dst);
    if (area.empty()) return;
    if (&src == this) {
        const Image snapshot(*this);
        blend_rect(snapshot, src_rect, dst);
        return;
    }
    const int from_step = bytes_per_pixel(src.format_);
    const int to_step = bytes_per_pixel(format_);
    for (int64_t row = 0; row < area.y.length; ++row) {
        const uint8_t* from = &src.data_[src.offset(static_cast<int>(area.x.src), static_cast<int>(area.y.src + row))];
        uint8_t* to = &data_[offset(static_cast<int>(area.x.dst), static_cast<int>(area.y.dst + row))];
        for (int64_t x = 0; x < area.x.length; ++x) {
            uint8_t* pixel = to + x * to_step;
            write_pixel(pixel, format_,
                        blend_over(read_pixel(from + x * from_step, src.format_), read_pixel(pixel, format_)));
        }
    }
}

std::shared_ptr<Image> Image::get_region(const Rect2i& rect) const {
    if (!rect.has_area()) return create(0, 0, format_);
    std::shared_ptr<Image> region = create(rect.size.x, rect.size.y, format_);
    if (region) region->blit_rect(*this, rect, {0, 0});
    return region;
}

void Image::crop(int width, int height) {
    if (!check_size(width, height, "Image::crop")) return;
    std::shared_ptr<Image> kept = get_region({0, 0, width, height});
    replace_pixels(width, height, std::move(kept->data_));
}

void Image::flip_x() {
    const int step = bytes_per_pixel(format_);
    for (int y = 0; y < height_; ++y) {
        for (int left = 0, right = width_ - 1; left < right; ++left, --right) {
            std::swap_ranges(&data_[offset(left, y)], &data_[offset(left, y)] + step, &data_[offset(right, y)]);
        }
    }
}

void Image::flip_y() {
    const size_t row = static_cast<size_t>(width_) * static_cast<size_t>(bytes_per_pixel(format_));
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(&data_[offset(0, top)], &data_[offset(0, top)] + row, &data_[offset(0, bottom)]);
    }
}

void Image::rotate_90_clockwise() {
    const size_t step = static_cast<size_t>(bytes_per_pixel(format_));
    std::vector<uint8_t> out(data_.size());
    const int out_width = height_;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // The left column becomes the top row.
            const size_t to = (static_cast<size_t>(x) * out_width + static_cast<size_t>(height_ - 1 - y)) * step;
            std::memcpy(&out[to], &data_[offset(x, y)], step);
        }
    }
    replace_pixels(height_, width_, std::move(out));
}

void Image::rotate_90_counterclockwise() {
    const size_t step = static_cast<size_t>(bytes_per_pixel(format_));
    std::vector<uint8_t> out(data_.size());
    const int out_width = height_;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // The top row becomes the left column.
            const size_t to = (static_cast<size_t>(width_ - 1 - x) * out_width + static_cast<size_t>(y)) * step;
            std::memcpy(&out[to], &data_[offset(x, y)], step);
        }
    }
    replace_pixels(height_, width_, std::move(out));
}

void Image::resize(int width, int height, Interpolation interpolation) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!check_size(width, height, "Image::resize")) return;
    if (is_empty()) {
        log_error(engine::format("Image::resize: an empty image cannot be resized to %d x %d.", width, height));
        return;
    }
    const size_t step = static_cast<size_t>(bytes_per_pixel(format_));
    std::vector<uint8_t> out(byte_count(width, height, format_));

    if (interpolation == Interpolation::Nearest) {
        // Source pixel under each destination pixel centre, in exact integer arithmetic.
        const auto source = [](int i, int from, int to) {
            return static_cast<int>((int64_t{2} * i + 1) * from / (int64_t{2} * to));
        };
        std::vector<int> columns(static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) columns[static_cast<size_t>(x)] = source(x, width_, width);
        for (int y = 0; y < height; ++y) {
            const int sy = source(y, height_, height);
            for (int x = 0; x < width; ++x) {
                std::memcpy(&out[(static_cast<size_t>(y) * width + x) * step],
                            &data_[offset(columns[static_cast<size_t>(x)], sy)], step);
            }
        }
        replace_pixels(width, height, std::move(out));
        return;
    }

    // Premultiplied reals, so that a transparent pixel weighs nothing in its neighbours' colour.
    std::vector<float> source(data_.size());
    for (size_t i = 0; i < data_.size(); i += step) {
        if (format_ == Format::L8) {
            source[i] = data_[i] / 255.0F;
            continue;
        }
        const float a = data_[i + 3] / 255.0F;
        for (size_t c = 0; c < 3; ++c) source[i + c] = data_[i + c] / 255.0F * a;
        source[i + 3] = a;
    }

    const Taps across = make_taps(width_, width, interpolation);
    std::vector<float> rows(static_cast<size_t>(width) * static_cast<size_t>(height_) * step, 0.0F);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width; ++x) {
            float* to = &rows[(static_cast<size_t>(y) * width + x) * step];
            for (size_t k = across.begin[static_cast<size_t>(x)]; k < across.begin[static_cast<size_t>(x) + 1]; ++k) {
                const float* from = &source[offset(across.index[k], y)];
                for (size_t c = 0; c < step; ++c) to[c] += across.weight[k] * from[c];
            }
        }
    }

    const Taps down = make_taps(height_, height, interpolation);
    std::vector<float> sum(step);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::fill(sum.begin(), sum.end(), 0.0F);
            for (size_t k = down.begin[static_cast<size_t>(y)]; k < down.begin[static_cast<size_t>(y) + 1]; ++k) {
                const float* from = &rows[(static_cast<size_t>(down.index[k]) * width + x) * step];
                for (size_t c = 0; c < step; ++c) sum[c] += down.weight[k] * from[c];
            }
            uint8_t* to = &out[(static_cast<size_t>(y) * width + x) * step];
            if (format_ == Format::L8) {
                to[0] = Color::to_8bit(sum[0]);
                continue;
            }
            // Lanczos rings: clamp, and a pixel left with no alpha keeps no colour either.
            const float a = clamp(sum[3], 0.0F, 1.0F);
            for (size_t c = 0; c < 3; ++c) to[c] = a > 0.0F ? Color::to_8bit(sum[c] / a) : 0;
            to[3] = Color::to_8bit(a);
        }
    }
    replace_pixels(width, height, std::move(out));
}

void Image::premultiply_alpha() {
    if (format_ != Format::RGBA8) return;
    for (size_t i = 0; i < data_.size(); i += 4) {
        const unsigned a = data_[i + 3];
        for (size_t c = 0; c < 3; ++c) data_[i + c] = static_cast<uint8_t>((data_[i + c] * a + 127U) / 255U);
    }
}

void Image::to_greyscale() {
    if (format_ != Format::RGBA8) return;
    for (size_t i = 0; i < data_.size(); i += 4) {
        const uint8_t l = luma8(data_[i], data_[i + 1], data_[i + 2]);
        data_[i] = data_[i + 1] = data_[i + 2] = l;
    }
}

Rect2i Image::get_used_rect(float alpha_threshold) const {
    // The smallest stored alpha that reads as above the threshold, so this agrees with get_pixel().a.
    int cut = 0;
    while (cut <= 255 && !(cut / 255.0F > alpha_threshold)) ++cut;
    if (cut > 255 || is_empty()) return {};
    if (format_ == Format::L8) return {0, 0, width_, height_};

    int left = width_;
    int top = height_;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = &data_[offset(0, y)];
        for (int x = 0; x < width_; ++x) {
            if (row[static_cast<size_t>(x) * 4 + 3] < cut) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace engine
