/*
 * Turns one decoded Y'CbCr picture into RGBA8, scaling it down in the same pass. The source column
 * and row of each output pixel are worked out once, up front; the conversion loop then only looks
 * them up, so its cost follows the output size and not the coded frame's. The chroma layout picks
 * the loop's template instance.
 */
#include "engine/video/ycbcr.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

// BT.601 video levels in 16.16 fixed point.
constexpr int kLumaGain = 76309;   // 255 / 219
constexpr int kCrToRed = 104597;   // 1.596
constexpr int kCbToGreen = 25675;  // 0.392
constexpr int kCrToGreen = 53279;  // 0.813
constexpr int kCbToBlue = 132201;  // 2.017
// Half of 1.0 in 16.16, so the shift in to_byte rounds to nearest. Luma 235 gives 219 * 76309 =
// 16711671, just under 255 * 65536: without this, white would come out as 254.
constexpr int kRound = 1 << 15;

// The clamp comes after the shift and before the narrowing, so an overshoot saturates instead of
// wrapping round.
uint8_t to_byte(int fixed) {
    return static_cast<uint8_t>(std::clamp(fixed >> 16, 0, 255));
}

const uint8_t* row(const YCbCrPlane& plane, int y) {
    // Widened before the multiplication, which also keeps a negative stride signed.
    return plane.data + static_cast<std::ptrdiff_t>(y) * plane.stride;
}

// The picture coordinate under the centre of each of `count` output pixels spread over `length` from `start`.
std::vector<int> centres(int start, int length, int count) {
    std::vector<int> at(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Length 8 and count 4 give offsets 1, 3, 5, 7; equal length and count give every pixel in
        // turn. The offset stays below `length`, and 64 bits keep the product from overflowing.
        at[static_cast<size_t>(i)] =
            start + static_cast<int>((int64_t{2} * i + 1) * length / (int64_t{2} * count));
    }
    return at;
}

// One template per layout keeps the inner loop free of branches; the shifts halve chroma coordinates.
template <int ShiftX, int ShiftY>
void convert(const YCbCrFrame& frame, const std::vector<int>& columns, const std::vector<int>& rows, uint8_t* out) {
    for (const int y : rows) {
        const uint8_t* luma = row(frame.luma, y);
        // Rows and columns are coordinates of the coded frame, not of the picture, so a picture
        // that starts at an odd pixel still finds its own chroma sample.
        const uint8_t* cb = row(frame.cb, y >> ShiftY);
        const uint8_t* cr = row(frame.cr, y >> ShiftY);
        for (const int x : columns) {
            const int l = (luma[x] - 16) * kLumaGain + kRound;
            const int u = cb[x >> ShiftX] - 128;
            const int v = cr[x >> ShiftX] - 128;
            out[0] = to_byte(l + kCrToRed * v);
            out[1] = to_byte(l - kCbToGreen * u - kCrToGreen * v);
            out[2] = to_byte(l + kCbToBlue * u);
            out[3] = 255;
            out += 4;
        }
    }
}

}  // namespace

std::shared_ptr<Image> ycbcr_to_rgba(const YCbCrFrame& frame, const Rect2i& picture, Vector2i out) {
    if (!picture.has_area()) {
        log_error("ycbcr_to_rgba: the picture rect has no area.");
        return nullptr;
    }
    // Only (0, 0) asks for the picture's own size; (0, 5) is clamped to a width of 1.
    const Vector2i size = out == Vector2i{} ? picture.size
                                            : Vector2i{std::clamp(out.x, 1, picture.size.x),
                                                       std::clamp(out.y, 1, picture.size.y)};
    const std::vector<int> columns = centres(picture.position.x, picture.size.x, size.x);
    const std::vector<int> rows = centres(picture.position.y, picture.size.y, size.y);
    // Four bytes per pixel, exactly what convert writes as it steps through rows and columns.
    std::vector<uint8_t> pixels(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
    switch (frame.layout) {
        case ChromaLayout::Yuv420: convert<1, 1>(frame, columns, rows, pixels.data()); break;
        case ChromaLayout::Yuv422: convert<1, 0>(frame, columns, rows, pixels.data()); break;
        case ChromaLayout::Yuv444: convert<0, 0>(frame, columns, rows, pixels.data()); break;
    }
    return Image::create_from_data(size.x, size.y, Image::Format::RGBA8, std::move(pixels));
}

}  // namespace engine
