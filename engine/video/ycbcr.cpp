#include "engine/video/ycbcr.h"

#include <algorithm>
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
constexpr int kRound = 1 << 15;

uint8_t to_byte(int fixed) {
    return static_cast<uint8_t>(std::clamp(fixed >> 16, 0, 255));
}

const uint8_t* row(const YCbCrPlane& plane, int y) {
    return plane.data + static_cast<std::ptrdiff_t>(y) * plane.stride;
}

// One template per layout keeps the inner loop free of branches; the shifts halve chroma coordinates.
template <int ShiftX, int ShiftY>
void convert(const YCbCrFrame& frame, const Rect2i& picture, uint8_t* out) {
    for (int y = picture.position.y; y < picture.end().y; ++y) {
        const uint8_t* luma = row(frame.luma, y);
        const uint8_t* cb = row(frame.cb, y >> ShiftY);
        const uint8_t* cr = row(frame.cr, y >> ShiftY);
        for (int x = picture.position.x; x < picture.end().x; ++x) {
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

std::shared_ptr<Image> ycbcr_to_rgba(const YCbCrFrame& frame, const Rect2i& picture) {
    if (!picture.has_area()) {
        log_error("ycbcr_to_rgba: the picture rect has no area.");
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(picture.get_area()) * 4);
    switch (frame.layout) {
        case ChromaLayout::Yuv420: convert<1, 1>(frame, picture, pixels.data()); break;
        case ChromaLayout::Yuv422: convert<1, 0>(frame, picture, pixels.data()); break;
        case ChromaLayout::Yuv444: convert<0, 0>(frame, picture, pixels.data()); break;
    }
    return Image::create_from_data(picture.size.x, picture.size.y, Image::Format::RGBA8, std::move(pixels));
}

}  // namespace engine
