/*
 * Implements a CPU-side image over one byte buffer whose rows lie back to back, with one byte per
 * L8 pixel or four per RGBA8 pixel. Sizes are checked before a buffer is made, and the rest of the
 * code indexes on the assumption that the buffer length matches width, height and format.
 * Rectangle operations first clip source and destination together, then work row by row on the
 * surviving area, converting through an RGBA pixel where formats differ. Resizing builds a new
 * buffer from precomputed weights, and operations that change dimensions swap the finished buffer
 * in at the end, so a refused size leaves the image as it was.
 */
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

// Rounded weighted sum on the 0..255 scale; the weights add up to 1, so equal channels give back
// their own level. Pure red 255 gives 54.213, stored as 54.
uint8_t luma8(double r, double g, double b) {
    return static_cast<uint8_t>(clamp(std::lround(0.2126 * r + 0.7152 * g + 0.0722 * b), 0L, 255L));
}

// round(clamp(v, 0, 1) · 255) without a libm call; NaN gives 0.
inline uint8_t unit_to_byte(float v) {
    // The direction of this test matters: a comparison with NaN is false, so NaN falls to 0 here.
    // Written as "v < 0 ? 0 : v" it would pass through to the integer cast, which is undefined for
    // NaN.
    v = v > 0.0F ? v : 0.0F;
    v = v < 1.0F ? v : 1.0F;
    // Adding a half before the truncating cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    // The clamps above keep the result within 0.5..255.5, so the cast cannot overflow a byte.
    return static_cast<uint8_t>(v * 255.0F + 0.5F);
}

// b / 255 for every byte.
struct ByteToUnit {
    float table[256];
    constexpr ByteToUnit() : table() {
        for (int i = 0; i < 256; ++i) table[i] = static_cast<float>(i) / 255.0F;
    }
    float operator()(uint8_t b) const { return table[b]; }
};
// Built at compile time, so it needs no start-up initialisation and a lookup replaces a division
// for each channel.
constexpr ByteToUnit to_unit;

// An L8 pixel reads as an opaque grey. Blending and conversion rely on this: an L8 source covers
// what it is blended onto, and an L8 destination always counts as opaque.
Rgba8 read_pixel(const uint8_t* p, Image::Format format) {
    if (format == Image::Format::L8) return {p[0], p[0], p[0], 255};
    return {p[0], p[1], p[2], p[3]};
}

// Writing to L8 keeps only the luma and drops alpha, so RGBA8 to L8 and back loses both hue and
// transparency. Just one byte is written in that case, which callers with a one-byte step depend
// on.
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
    // The parameters are 64-bit so that the product of two int sides cannot overflow before it is
    // compared. Zero sides pass: an empty image is legal, and code that cannot handle one has to
    // test for it.
    if (width < 0 || height < 0 || width > Image::MAX_SIDE || height > Image::MAX_SIDE ||
        width * height > Image::MAX_PIXELS) {
        log_error(engine::format("%s: an image cannot be %lld x %lld pixels (at most %d on a side and %lld in all).",
                                 operation, static_cast<long long>(width), static_cast<long long>(height),
                                 Image::MAX_SIDE, static_cast<long long>(Image::MAX_PIXELS)));
        return false;
    }
    return true;
}

// Expects sides that have passed check_size; a negative int would turn into a huge size_t. The
// widening comes before the multiplication, so the product is not computed in int.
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

// Trims a span at the low ends first, moving src and dst by the same amount so that pixels keep
// their pairing, then cuts the length to what both extents have left. With src -2, length 5, a
// source of 10 and dst 0 in a destination of 4, the first step gives src 0, dst 2, length 3, and
// the last cuts it to 2. A negative length ends as 0.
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
    // To be asked before src and dst are used: for a span of length 0 they can still lie outside
    // the image.
    bool empty() const { return x.length == 0 || y.length == 0; }
};

// The axes are clipped independently, each against both images, so one result serves as the source
// and the destination rectangle.
CopyArea clip_copy(Vector2i src_size, const Rect2i& src_rect, Vector2i dst_size, Vector2i dst) {
    return {clip_span(src_rect.position.x, src_rect.size.x, src_size.x, dst.x, dst_size.x),
            clip_span(src_rect.position.y, src_rect.size.y, src_size.y, dst.y, dst_size.y)};
}

// One row between two distinct images. Not memcpy: for rows of a few KiB glibc picks REP MOVSB, which some CPUs
// run several times slower when source and destination lie a small distance apart modulo 4 KiB, as heap blocks
// of images allocated one after another do. Fixed-size blocks compile to plain vector moves.
void copy_row(uint8_t* to, const uint8_t* from, size_t bytes) {
    // A constant size lets the compiler expand each memcpy inline. The final call copies the
    // remainder of 0..63 bytes: a row of 150 bytes takes two blocks and then 22 bytes.
    constexpr size_t BLOCK = 64;
    size_t done = 0;
    for (; done + BLOCK <= bytes; done += BLOCK) std::memcpy(to + done, from + done, BLOCK);
    std::memcpy(to + done, from + done, bytes - done);
}

// "Over" with straight alpha; an opaque or fully transparent source needs no arithmetic.
inline Rgba8 blend_over(Rgba8 s, Rgba8 d) {
    if (s.a == 255) return s;
    // Besides saving work, this return keeps the division below defined: with both alphas 0, out_a
    // would be 0.
    if (s.a == 0) return d;
    const float sa = to_unit(s.a);
    const float dw = to_unit(d.a) * (1.0F - sa);
    const float out_a = sa + dw;
    const float scale = 1.0F / out_a;  // out_a ≥ sa > 0
    const float ws = sa * scale;
    const float wd = dw * scale;
    // Each source is weighted by its share of the resulting alpha, which keeps the stored colour
    // straight. White at alpha 128 over opaque black has ws of about 0.502 and wd of about 0.498,
    // giving grey 128 at alpha 255.
    const auto channel = [&](uint8_t sc, uint8_t dc) { return unit_to_byte(to_unit(sc) * ws + to_unit(dc) * wd); };
    return {channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b), unit_to_byte(out_a)};
}

// Resampling weights of one axis: output i reads the source indices first[i] + j with weight[begin[i] + j] for j
// below count(i). Every output's taps are consecutive source indices, the edge pixel repeating outwards.
struct Taps {
    std::vector<int> first;
    // Holds one entry more than there are outputs; the last one is the total number of weights, so
    // that count(i) also works for the final output.
    std::vector<size_t> begin;
    std::vector<float> weight;
    int count(size_t i) const { return static_cast<int>(begin[i + 1] - begin[i]); }
    int widest() const {
        int most = 0;
        for (size_t i = 0; i + 1 < begin.size(); ++i) most = std::max(most, count(i));
        return most;
    }
};

// A sinc windowed to three lobes: 1 at the centre, 0 from distance 3 on, negative in between in
// places (about -0.135 at 1.5). The negative lobes can push filtered sums below 0 or above 1, so
// the store steps have to clamp.
double lanczos3(double x) {
    constexpr double A = 3.0;
    x = std::fabs(x);
    // The formula is 0 / 0 at the centre; its limit there is 1.
    if (x < 1e-9) return 1.0;
    if (x >= A) return 0.0;
    const double px = PI * x;
    return A * std::sin(px) * std::sin(px / A) / (px * px);
}

// Precomputes one axis for the Resampler, which calls it once for columns and once for rows. Both
// extents must be at least 1: an empty source would have no pixel to clamp to. Outputs are handled
// in ascending order, so the first source index never goes backwards.
Taps make_taps(int src_extent, int dst_extent, Image::Interpolation interpolation) {
    Taps taps;
    taps.begin.reserve(static_cast<size_t>(dst_extent) + 1);
    taps.first.reserve(static_cast<size_t>(dst_extent));
    const double scale = static_cast<double>(src_extent) / dst_extent;
    for (int i = 0; i < dst_extent; ++i) {
        taps.begin.push_back(taps.weight.size());
        const double centre = (i + 0.5) * scale;  // in source pixels, pixel k spanning [k, k + 1)
        if (interpolation == Image::Interpolation::Bilinear) {
            // Shifts from pixel edges to pixel centres and holds the position inside the image.
            // Enlarging 2 pixels to 4, output 0 has centre 0.25 and clamps to 0, while output 1
            // has centre 0.75, sits at 0.25 and weighs pixels 0 and 1 by 0.75 and 0.25.
            const double at = clamp(centre - 0.5, 0.0, static_cast<double>(src_extent - 1));
            const int k = static_cast<int>(at);
            const double f = at - k;
            taps.first.push_back(k);
            taps.weight.push_back(static_cast<float>(1.0 - f));
            // The second tap is left out when its weight is 0. At the right edge this is required,
            // as k + 1 would lie past the last source pixel. Bilinear uses two taps at most, even
            // for a strong reduction: 8 to 2 reads just pixels 1 and 2 for output 0.
            if (f > 0.0) taps.weight.push_back(static_cast<float>(f));
            continue;
        }
        // Lanczos: widened by the shrink factor so that a downscale averages instead of skipping pixels.
        const double stretch = std::max(1.0, scale);
        // Reducing 12 pixels to 4 gives a scale of 3 and a support of 9, so output 0, centred at
        // 1.5, probes source positions -8 to 11.
        const double support = 3.0 * stretch;
        const int first = static_cast<int>(std::floor(centre - support));
        const int last = static_cast<int>(std::ceil(centre + support));
        const size_t start = taps.weight.size();
        // Clamped indices are never negative, so -1 marks that this output has no tap yet.
        int previous = -1;
        double total = 0.0;
        for (int k = first; k <= last; ++k) {
            const double w = lanczos3((k + 0.5 - centre) / stretch);
            // The floor and ceil above can probe just beyond the support, where the kernel is
            // exactly 0; such positions add no tap.
            if (w == 0.0) continue;
            const int clamped = clamp(k, 0, src_extent - 1);
            // Positions beyond an edge all clamp to the same pixel, and their weights merge into
            // one tap. This keeps the indices consecutive, as Taps requires, and within the image:
            // in the 12 to 4 case positions -8 to 0 become a single tap on pixel 0.
            if (previous == clamped) {
                taps.weight.back() += static_cast<float>(w);
            } else {
                if (previous < 0) taps.first.push_back(clamped);
                taps.weight.push_back(static_cast<float>(w));
                previous = clamped;
            }
            total += w;
        }
        // Sampled kernel values do not add up to exactly 1; dividing by their total keeps a flat
        // area at its own level.
        for (size_t k = start; k < taps.weight.size(); ++k) taps.weight[k] = static_cast<float>(taps.weight[k] / total);
    }
    taps.begin.push_back(taps.weight.size());
    return taps;
}

// One RGBA pixel of floats as a vector (GCC and Clang vector extensions, on every target); lane arithmetic is
// exactly the scalar arithmetic.
using Lanes = float __attribute__((vector_size(16)));
using ByteLanes = int32_t __attribute__((vector_size(16)));

// Going through memcpy lets the pointer have any float alignment, where dereferencing it as a
// Lanes would require 16 bytes.
Lanes load_lanes(const float* from) {
    Lanes lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

void store_lanes(float* to, Lanes lanes) { std::memcpy(to, &lanes, sizeof lanes); }

// unit_to_byte on every lane.
ByteLanes lanes_to_bytes(Lanes v) {
    const Lanes zero = {0.0F, 0.0F, 0.0F, 0.0F};
    const Lanes one = {1.0F, 1.0F, 1.0F, 1.0F};
    const ByteLanes positive = v > zero;  // false for NaN, as in unit_to_byte
    // A vector comparison yields all one bits in a lane where it holds and all zero bits
    // elsewhere, so the AND keeps positive lanes and turns the others into 0.0. The next step uses
    // the same masks to choose between v and 1.0.
    v = reinterpret_cast<Lanes>(reinterpret_cast<ByteLanes>(v) & positive);
    const ByteLanes below_one = v < one;
    v = reinterpret_cast<Lanes>((reinterpret_cast<ByteLanes>(v) & below_one) |
                                (reinterpret_cast<ByteLanes>(one) & ~below_one));
    return __builtin_convertvector(v * 255.0F + 0.5F, ByteLanes);
}

// Separable filtering, one output row at a time: each source row is filtered across once into a small ring of
// rows, and each output row sums the ring rows its taps name. Channels is 1 (L8) or 4 (RGBA8, alpha last).
template <int Channels>
class Resampler {
public:
    Resampler(const std::vector<uint8_t>& source, Vector2i from, Vector2i to, Image::Interpolation interpolation,
              bool premultiplied)
        : source_(source),
          from_(from),
          to_(to),
          premultiplied_(premultiplied && Channels == 4),
          across_(make_taps(from.x, to.x, interpolation)),
          down_(make_taps(from.y, to.y, interpolation)),
          ring_rows_(down_.widest()),
          ring_(static_cast<size_t>(ring_rows_) * row_floats(to.x)),
          ring_source_(static_cast<size_t>(ring_rows_), -1),
          source_row_(row_floats(from.x)),
          sum_(row_floats(to.x)) {}

    // Builds the output top to bottom. Each row is the weighted sum of horizontally filtered
    // source rows, gathered in sum_ and then rounded to bytes. The first tap overwrites sum_,
    // which is why it needs no clearing between rows; each output therefore needs at least one
    // tap.
    std::vector<uint8_t> run() {
        std::vector<uint8_t> out(static_cast<size_t>(to_.x) * static_cast<size_t>(to_.y) * Channels);
        for (int y = 0; y < to_.y; ++y) {
            const auto i = static_cast<size_t>(y);
            // The first tap sets the sum that the others add to: the same floats as adding every tap to zero.
            const size_t taps = static_cast<size_t>(down_.count(i));
            const float* weights = &down_.weight[down_.begin[i]];
            scale_into(filtered_row(down_.first[i]), weights[0]);
            for (size_t j = 1; j < taps; ++j) add_into(filtered_row(down_.first[i] + static_cast<int>(j)), weights[j]);
            if (premultiplied_) {
                store_premultiplied(&out[i * row_floats(to_.x)]);
            } else {
                store_straight(&out[i * row_floats(to_.x)]);
            }
        }
        return out;
    }

private:
    // Also the byte length of a row, since each channel is stored in one byte; the same number
    // indexes the source and output buffers.
    static size_t row_floats(int width) { return static_cast<size_t>(width) * Channels; }

    // Returns a source row already filtered to the output width, computing it on a miss. The ring
    // has as many slots as the widest vertical tap count, so the consecutive rows of one output
    // never share a slot. With two slots, rows 3 and 4 sit in slots 1 and 0; the next output's
    // rows 4 and 5 find 4 still there and replace 3. The pointer is good until another row claims
    // the slot.
    const float* filtered_row(int source_y) {
        const auto slot = static_cast<size_t>(source_y % ring_rows_);
        float* row = &ring_[slot * row_floats(to_.x)];
        if (ring_source_[slot] == source_y) return row;
        ring_source_[slot] = source_y;
        load_source_row(source_y);
        for (size_t x = 0; x < static_cast<size_t>(to_.x); ++x) {
            float acc[Channels] = {};
            const float* weights = &across_.weight[across_.begin[x]];
            const float* from = &source_row_[static_cast<size_t>(across_.first[x]) * Channels];
            for (int j = 0; j < across_.count(x); ++j) {
                for (int c = 0; c < Channels; ++c) acc[c] += weights[j] * from[j * Channels + c];
            }
            for (int c = 0; c < Channels; ++c) row[x * Channels + c] = acc[c];
        }
        return row;
    }

    // Decodes one row to floats. In premultiplied mode colour is scaled by alpha first, so
    // invisible pixels add no colour: averaging opaque red with transparent green gives red 0.5 at
    // alpha 0.5, which store_premultiplied divides back to full red. Straight filtering would mix
    // in half the green.
    void load_source_row(int y) {
        const uint8_t* bytes = &source_[static_cast<size_t>(y) * row_floats(from_.x)];
        float* out = source_row_.data();
        for (size_t i = 0; i < source_row_.size(); i += Channels) {
            if (!premultiplied_) {
                for (int c = 0; c < Channels; ++c) out[i + c] = to_unit(bytes[i + c]);
                continue;
            }
            const float a = to_unit(bytes[i + 3]);
            for (int c = 0; c < 3; ++c) out[i + c] = to_unit(bytes[i + c]) * a;
            out[i + 3] = a;
        }
    }

    // The row sums, four channels to a vector operation where there are four (the same arithmetic lane by lane).
    void scale_into(const float* row, float w) {
        float* sum = sum_.data();
        if constexpr (Channels == 4) {
            for (size_t k = 0; k < sum_.size(); k += 4) store_lanes(sum + k, load_lanes(row + k) * w);
        } else {
            for (size_t k = 0; k < sum_.size(); ++k) sum[k] = w * row[k];
        }
    }

    void add_into(const float* row, float w) {
        float* sum = sum_.data();
        if constexpr (Channels == 4) {
            for (size_t k = 0; k < sum_.size(); k += 4) {
                store_lanes(sum + k, load_lanes(sum + k) + load_lanes(row + k) * w);
            }
        } else {
            for (size_t k = 0; k < sum_.size(); ++k) sum[k] += w * row[k];
        }
    }

    void store_straight(uint8_t* out) const {
        const float* sum = sum_.data();
        if constexpr (Channels == 4) {
            for (size_t k = 0; k < sum_.size(); k += 4) {
                const ByteLanes bytes = lanes_to_bytes(load_lanes(sum + k));
                for (size_t c = 0; c < 4; ++c) out[k + c] = static_cast<uint8_t>(bytes[c]);
            }
        } else {
            for (size_t k = 0; k < sum_.size(); ++k) out[k] = unit_to_byte(sum[k]);
        }
    }

    // Undoes the scaling of load_source_row by dividing by the filtered alpha. The restrict
    // qualifiers require that out does not overlap sum_; run() passes its own output vector.
    void store_premultiplied(uint8_t* __restrict out) const {
        const float* __restrict sum = sum_.data();
        for (size_t i = 0; i < sum_.size(); i += Channels) {
            // Lanczos rings: clamp, and a pixel left with no alpha keeps no colour either.
            const float a = clamp(sum[i + 3], 0.0F, 1.0F);
            const float inverse = a > 0.0F ? 1.0F / a : 0.0F;
            for (size_t c = 0; c < 3; ++c) out[i + c] = unit_to_byte(sum[i + c] * inverse);
            out[i + 3] = unit_to_byte(a);
        }
    }

    // Held by reference, so the source bytes must outlive the resampler and stay unchanged while
    // it runs.
    const std::vector<uint8_t>& source_;
    const Vector2i from_;
    const Vector2i to_;
    const bool premultiplied_;
    const Taps across_;
    // Members initialise in declaration order: ring_rows_ is taken from down_, and ring_ and
    // ring_source_ are sized by ring_rows_, so these must keep their order.
    const Taps down_;
    const int ring_rows_;
    std::vector<float> ring_;
    std::vector<int> ring_source_;  // the source row each ring slot holds, −1 for none yet
    std::vector<float> source_row_;
    std::vector<float> sum_;
};

// The source pixel under each destination pixel centre, in exact integer arithmetic. Step is a constant in each
// instance, so that a pixel's copy is one move rather than a call.
template <size_t Step>
std::vector<uint8_t> resize_nearest(const std::vector<uint8_t>& source, Vector2i from, Vector2i to) {
    // Computes floor((i + 0.5) · from / to) with numerator and denominator doubled to stay in
    // integers. From 2 pixels to 3, the outputs take sources 0, 1 and 1. As 2i + 1 is below 2 ·
    // to, the result is always below the source extent; 64 bits keep the products from
    // overflowing.
    const auto under = [](int i, int from_extent, int to_extent) {
        return static_cast<size_t>((int64_t{2} * i + 1) * from_extent / (int64_t{2} * to_extent));
    };
    // Column offsets are the same for each row, so the divisions are done once per column; they
    // are stored in bytes, ready to add to a row pointer.
    std::vector<size_t> columns(static_cast<size_t>(to.x));
    for (int x = 0; x < to.x; ++x) columns[static_cast<size_t>(x)] = under(x, from.x, to.x) * Step;
    std::vector<uint8_t> out(static_cast<size_t>(to.x) * static_cast<size_t>(to.y) * Step);
    uint8_t* next = out.data();
    for (int y = 0; y < to.y; ++y) {
        const uint8_t* row = &source[under(y, from.y, to.y) * static_cast<size_t>(from.x) * Step];
        for (const size_t column : columns) {
            std::memcpy(next, row + column, Step);
            next += Step;
        }
    }
    return out;
}

}  // namespace

// Stores its arguments unchecked: data must hold exactly byte_count(width, height, format) bytes,
// because pixel access elsewhere does no check against the buffer length.
Image::Image(int width, int height, Format format, std::vector<uint8_t> data)
    : width_(width), height_(height), format_(format), data_(std::move(data)) {}

// The new pixels are all zero bytes, which is transparent black in RGBA8 and black in L8. Null,
// with an error logged, for a refused size.
std::shared_ptr<Image> Image::create(int width, int height, Format format) {
    if (!check_size(width, height, "Image::create")) return nullptr;
    return std::shared_ptr<Image>(
        new Image(width, height, format, std::vector<uint8_t>(byte_count(width, height, format), 0)));
}

// Takes the buffer by value and moves it in, so a caller that moves its vector avoids a copy. The
// length must match exactly; a longer buffer is refused just as a shorter one is.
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

// The copy constructor duplicates the pixel vector, so later edits to either image do not reach
// the other. The resource path is then reset on the copy alone.
std::shared_ptr<Image> Image::duplicate() const {
    std::shared_ptr<Image> copy(new Image(*this));
    copy->set_resource_path({});
    return copy;
}

// Leaves format_ alone, so data must already be in the current format and sized for the new
// dimensions. Callers check the size beforehand.
void Image::replace_pixels(int width, int height, std::vector<uint8_t> data) {
    width_ = width;
    height_ = height;
    data_ = std::move(data);
}

// Goes through a second buffer since the two formats step differently. format_ changes only after
// the loop, which still reads the old pixels by it.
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

// Outside the image this logs an error and answers transparent black, which a caller cannot tell
// from a stored pixel of that value.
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

bool Image::has_rows(const char* operation) const {
    if (format_ == Format::RGBA8) return true;
    log_error(engine::format("%s: a %d x %d L8 image has no RGBA8 pixels.", operation, width_, height_));
    return false;
}

// The pointer handed out leads straight into data_, so it dangles once an operation such as
// convert(), resize(), crop() or a rotation replaces the buffer. An L8 image gives empty rows and
// an error.
PixelRows<Rgba8> Image::pixel_rows() {
    if (!has_rows("Image::pixel_rows")) return {};
    return {reinterpret_cast<Rgba8*>(data_.data()), width_, height_};
}

PixelRows<const Rgba8> Image::pixel_rows() const {
    if (!has_rows("Image::pixel_rows")) return {};
    return {reinterpret_cast<const Rgba8*>(data_.data()), width_, height_};
}

void Image::fill(const Color& color) { fill_rect({0, 0, width_, height_}, color); }

// Passes its own size and position as both source and destination, so the shared clipping reduces
// to cutting the rectangle to the image. On a 10-wide image, x -3 with width 5 leaves columns 0
// and 1. Pixels are overwritten, with no blending.
void Image::fill_rect(const Rect2i& rect, const Color& color) {
    const CopyArea area = clip_copy(size(), rect, size(), rect.position);
    if (area.empty()) return;
    uint8_t pixel[4];
    encode_color(pixel, format_, color);
    // Whole rows are one run; otherwise each row is.
    const bool whole_rows = area.x.length == width_;
    const size_t run = static_cast<size_t>(area.x.length) * (whole_rows ? static_cast<size_t>(area.y.length) : 1);
    const int64_t runs = whole_rows ? 1 : area.y.length;
    for (int64_t i = 0; i < runs; ++i) {
        uint8_t* start = &data_[offset(static_cast<int>(area.x.dst), static_cast<int>(area.y.dst + i))];
        if (format_ == Format::L8) {
            std::memset(start, pixel[0], run);
            continue;
        }
        uint32_t word = 0;
        // The four bytes are loaded and stored as one word, so their order in memory survives on
        // either endianness.
        std::memcpy(&word, pixel, sizeof word);
        std::fill_n(reinterpret_cast<uint32_t*>(start), run, word);
    }
}

// Copies pixels without blending, so source alpha replaces destination alpha. Parts of the
// rectangle outside either image are dropped. The cases below run from cheapest to most general,
// and src may be this very image.
void Image::blit_rect(const Image& src, const Rect2i& src_rect, Vector2i dst) {
    const CopyArea area = clip_copy(src.size(), src_rect, size(), dst);
    if (area.empty()) return;
    const size_t to_step = static_cast<size_t>(bytes_per_pixel(format_));
    const size_t from_step = static_cast<size_t>(bytes_per_pixel(src.format_));
    const auto row_of = [&](const Image& image, const Span& x, int64_t y, bool source) {
        return image.offset(static_cast<int>(source ? x.src : x.dst), static_cast<int>(y));
    };
    if (src.format_ == format_) {
        const size_t row_bytes = static_cast<size_t>(area.x.length) * to_step;
        // A clipped length equal to both widths means both spans start at column 0 and the strides
        // agree, so the block is contiguous. memmove rather than memcpy, since this case also
        // covers moving rows within one image.
        if (area.x.length == width_ && area.x.length == src.width_) {
            // Whole rows lie back to back in both images: one move.
            std::memmove(&data_[row_of(*this, area.x, area.y.dst, false)],
                         &src.data_[row_of(src, area.x, area.y.src, true)],
                         row_bytes * static_cast<size_t>(area.y.length));
            return;
        }
        if (&src != this) {
            for (int64_t row = 0; row < area.y.length; ++row) {
                copy_row(&data_[row_of(*this, area.x, area.y.dst + row, false)],
                         &src.data_[row_of(src, area.x, area.y.src + row, true)], row_bytes);
            }
            return;
        }
        // Within one image, rows run away from the overlap so none is overwritten before it is read.
        const bool upwards = area.y.dst > area.y.src;
        // Moving rows 0..2 down to 1..3 copies 2, 1, 0 in turn; starting with row 0 would
        // overwrite row 1 before it was read. A sideways shift overlaps inside a single row, which
        // memmove handles.
        for (int64_t i = 0; i < area.y.length; ++i) {
            const int64_t row = upwards ? area.y.length - 1 - i : i;
            std::memmove(&data_[row_of(*this, area.x, area.y.dst + row, false)],
                         &src.data_[row_of(src, area.x, area.y.src + row, true)], row_bytes);
        }
        return;
    }
    // Reached only when the formats differ, so the images are distinct and overlap is impossible.
    for (int64_t row = 0; row < area.y.length; ++row) {
        const uint8_t* from = &src.data_[row_of(src, area.x, area.y.src + row, true)];
        uint8_t* to = &data_[row_of(*this, area.x, area.y.dst + row, false)];
        for (int64_t x = 0; x < area.x.length; ++x) {
            write_pixel(to + static_cast<size_t>(x) * to_step, format_,
                        read_pixel(from + static_cast<size_t>(x) * from_step, src.format_));
        }
    }
}

void Image::blend_rect(const Image& src, const Rect2i& src_rect, Vector2i dst) {
    const CopyArea area = clip_copy(src.size(), src_rect, size(), dst);
    if (area.empty()) return;
    if (&src == this) {
        // Blending an image onto itself could read pixels this call has already blended, so it
        // reads from a copy. The nested call sees two distinct images and does not come here
        // again.
        const Image snapshot(*this);
        blend_rect(snapshot, src_rect, dst);
        return;
    }
    const int from_step = bytes_per_pixel(src.format_);
    const int to_step = bytes_per_pixel(format_);
    const bool both_rgba = format_ == Format::RGBA8 && src.format_ == Format::RGBA8;
    for (int64_t row = 0; row < area.y.length; ++row) {
        const uint8_t* from = &src.data_[src.offset(static_cast<int>(area.x.src), static_cast<int>(area.y.src + row))];
        uint8_t* to = &data_[offset(static_cast<int>(area.x.dst), static_cast<int>(area.y.dst + row))];
        if (both_rgba) {
            const auto* s = reinterpret_cast<const Rgba8*>(from);
            auto* d = reinterpret_cast<Rgba8*>(to);
            for (int64_t x = 0; x < area.x.length; ++x) d[x] = blend_over(s[x], d[x]);
            continue;
        }
        // The general path expands both sides to RGBA. An L8 destination reads as opaque, so the
        // blend comes out opaque and only its luma is stored.
        for (int64_t x = 0; x < area.x.length; ++x) {
            uint8_t* pixel = to + x * to_step;
            write_pixel(pixel, format_,
                        blend_over(read_pixel(from + x * from_step, src.format_), read_pixel(pixel, format_)));
        }
    }
}

// The result has the full size of rect even where that reaches outside this image; those pixels
// keep the zeros from create(). A region starting at x -2 has two blank columns on its left. Null
// if create() refuses the size, and an empty image for a rect without area.
std::shared_ptr<Image> Image::get_region(const Rect2i& rect) const {
    if (!rect.has_area()) return create(0, 0, format_);
    std::shared_ptr<Image> region = create(rect.size.x, rect.size.y, format_);
    if (region) region->blit_rect(*this, rect, {0, 0});
    return region;
}

// Keeps the top left corner, and can also enlarge, adding zero pixels at the right and bottom.
// Checking the size first ensures get_region() does not return null here. With one side 0 the
// region is 0 x 0, but its empty buffer also fits the requested size.
void Image::crop(int width, int height) {
    if (!check_size(width, height, "Image::crop")) return;
    std::shared_ptr<Image> kept = get_region({0, 0, width, height});
    replace_pixels(width, height, std::move(kept->data_));
}

void Image::flip_x() {
    const int step = bytes_per_pixel(format_);
    for (int y = 0; y < height_; ++y) {
        // Pairs move in from both ends and stop when they meet, so the middle column of an odd
        // width stays in place.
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
    // Width and height trade places, so pixels go to a second buffer; the members keep their old
    // values until the loop ends because offset() works from them. In a 3 x 2 image the bottom
    // left pixel (0, 1) lands at index 0 · 2 + 0, the new top left.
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
    // The mirror of the clockwise case: in a 3 x 2 image the top right pixel (2, 0) lands at index
    // 0, the new top left.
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

std::optional<std::vector<uint8_t>> Image::resized_pixels(Vector2i& to, Interpolation interpolation,
                                                          AlphaFiltering alpha) const {
    // Sides below 1 are raised to 1 and written back through the reference. Callers must build the
    // result with this adjusted size, not with the one they were given.
    to = {std::max(to.x, 1), std::max(to.y, 1)};
    if (!check_size(to.x, to.y, "Image::resize")) return std::nullopt;
    if (is_empty()) {
        log_error(engine::format("Image::resize: an empty image cannot be resized to %d x %d.", to.x, to.y));
        return std::nullopt;
    }
    // The alpha mode matters only when RGBA8 pixels are mixed: nearest copies whole pixels, and L8
    // has no alpha.
    if (interpolation == Interpolation::Nearest) {
        return format_ == Format::L8 ? resize_nearest<1>(data_, size(), to) : resize_nearest<4>(data_, size(), to);
    }
    if (format_ == Format::L8) return Resampler<1>(data_, size(), to, interpolation, false).run();
    return Resampler<4>(data_, size(), to, interpolation, alpha == AlphaFiltering::Premultiplied).run();
}

// On failure the image keeps its old pixels and size; the error has been logged in
// resized_pixels().
void Image::resize(int width, int height, Interpolation interpolation, AlphaFiltering alpha) {
    Vector2i to{width, height};
    if (std::optional<std::vector<uint8_t>> out = resized_pixels(to, interpolation, alpha)) {
        replace_pixels(to.x, to.y, std::move(*out));
    }
}

std::shared_ptr<Image> Image::resized(int width, int height, Interpolation interpolation, AlphaFiltering alpha) const {
    Vector2i to{width, height};
    std::optional<std::vector<uint8_t>> out = resized_pixels(to, interpolation, alpha);
    return out ? std::shared_ptr<Image>(new Image(to.x, to.y, format_, std::move(*out))) : nullptr;
}

// Red and blue are scaled together in the two 16-bit halves of one word, green alone; for every product x of two
// bytes, (x + 128 + ((x + 128) >> 8)) >> 8 is x / 255 rounded to the nearest.
void premultiply_rgba8(std::span<const uint8_t> straight, uint8_t* out) {
    for (size_t i = 0; i + 3 < straight.size(); i += 4) {
        // All inputs of a pixel are read before its first output byte is written, so out may be
        // the same buffer as straight, as in premultiply_alpha(). Trailing bytes short of a full
        // pixel are skipped.
        const uint32_t alpha = straight[i + 3];
        const uint32_t red_blue = straight[i] | (uint32_t{straight[i + 2]} << 16U);
        // Each half peaks at 255 · 255 + 128 = 65153, and at 65407 after the next addition, so red
        // never carries into blue. Red 200 at alpha 128 gives 25728, then 25828, and shifted down
        // 100.
        const uint32_t rb = red_blue * alpha + 0x00800080U;
        const uint32_t rb_scaled = ((rb + ((rb >> 8U) & 0x00FF00FFU)) >> 8U) & 0x00FF00FFU;
        const uint32_t g = straight[i + 1] * alpha + 0x80U;
        out[i] = static_cast<uint8_t>(rb_scaled);
        out[i + 1] = static_cast<uint8_t>((g + (g >> 8U)) >> 8U);
        out[i + 2] = static_cast<uint8_t>(rb_scaled >> 16U);
        out[i + 3] = static_cast<uint8_t>(alpha);
    }
}

// Nothing records that the pixels are now premultiplied; a second call would scale the colours by
// alpha again. L8 images are left as they are.
void Image::premultiply_alpha() {
    if (format_ == Format::RGBA8) premultiply_rgba8(data_, data_.data());
}

void Image::unpremultiply_alpha() {
    if (format_ != Format::RGBA8) return;
    for (size_t i = 0; i < data_.size(); i += 4) {
        const unsigned a = data_[i + 3];
        // Avoids dividing by zero and leaves the colour bytes of a fully transparent pixel as they
        // are.
        if (a == 0) continue;
        for (size_t c = 0; c < 3; ++c) {
            // Adding a / 2 rounds to nearest, and the cap covers colours larger than their alpha.
            // The round trip is not exact: 200 at alpha 128 premultiplies to 100 and comes back as
            // 199.
            data_[i + c] = static_cast<uint8_t>(std::min((data_[i + c] * 255U + a / 2) / a, 255U));
        }
    }
}

// Keeps the RGBA8 format and the alpha, unlike convert() to L8.
void Image::to_greyscale() {
    if (format_ != Format::RGBA8) return;
    for (size_t i = 0; i < data_.size(); i += 4) {
        const uint8_t l = luma8(data_[i], data_[i + 1], data_[i + 2]);
        data_[i] = data_[i + 1] = data_[i + 2] = l;
    }
}

// Finds the smallest rectangle around the pixels whose alpha is above the threshold, or an empty
// one if there are none. It tracks the extreme columns and rows while scanning downwards.
Rect2i Image::get_used_rect(float alpha_threshold) const {
    // The smallest stored alpha that reads as above the threshold, so this agrees with get_pixel().a.
    int cut = 0;
    while (cut <= 255 && !(cut / 255.0F > alpha_threshold)) ++cut;
    // A threshold of 0 gives cut 1, 0.5 gives 128, and 1 or more (or NaN) runs to 256, where no
    // pixel can count. A negative threshold gives cut 0, which counts transparent pixels too. L8
    // pixels read as alpha 255, so any cut that gets past this line takes in the whole image.
    if (cut > 255 || is_empty()) return {};
    if (format_ == Format::L8) return {0, 0, width_, height_};

    int left = width_;
    int top = height_;
    int right = -1;
    int bottom = -1;
    const auto counts = [cut](const uint8_t* row, int x) { return row[static_cast<size_t>(x) * 4 + 3] >= cut; };
    // Two pixels at a time while both are wholly transparent (no cut counts those): the alpha bytes of a pair.
    uint64_t pair_alphas = 0;
    // The mask is laid out as bytes and loaded the same way as the pixels, so it covers the alpha
    // bytes on either endianness.
    const uint8_t alpha_bytes[8] = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
    std::memcpy(&pair_alphas, alpha_bytes, sizeof pair_alphas);
    // Reads eight bytes, so pixel x + 1 must still lie in the row; the caller's width test
    // guarantees that.
    const auto clear_pair = [pair_alphas](const uint8_t* row, int x) {
        uint64_t pair = 0;
        std::memcpy(&pair, row + static_cast<size_t>(x) * 4, sizeof pair);
        return (pair & pair_alphas) == 0;
    };
    for (int y = 0; y < height_; ++y) {
        // A row is read from each end inwards only as far as its first counted pixel.
        const uint8_t* row = &data_[offset(0, y)];
        int first = 0;
        while (cut > 0 && first + 2 <= width_ && clear_pair(row, first)) first += 2;
        while (first < width_ && !counts(row, first)) ++first;
        // Past this point the row has a counted pixel, so the scan from the right needs no bounds
        // check: it stops at first at the latest.
        if (first == width_) continue;
        int last = width_ - 1;
        while (!counts(row, last)) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    // right keeps its starting -1 only if no row had a counted pixel.
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace engine
