#pragma once
// Y'CbCr pictures as video decoders hand them out, turned into RGBA8 images.
//
// Conversion: BT.601 with video levels (Y' 16..235, Cb and Cr 16..240 around 128), the matrix Theora's two colour
// spaces share; values outside the nominal ranges are clamped on output. Chroma planes may be halved in width
// (4:2:2) or in width and height (4:2:0); each chroma sample covers the luma pixels it was decimated from.

#include <cstdint>
#include <memory>

#include "engine/core/geometry.h"
#include "engine/render/image.h"

namespace engine {

enum class ChromaLayout { Yuv420, Yuv422, Yuv444 };

// Rows top-down, `stride` bytes apart (negative for bottom-up storage).
struct YCbCrPlane {
    const uint8_t* data = nullptr;
    int stride = 0;
};

// Planes of one coded frame; every coordinate below is in luma pixels of the coded frame.
struct YCbCrFrame {
    YCbCrPlane luma;
    YCbCrPlane cb;
    YCbCrPlane cr;
    ChromaLayout layout = ChromaLayout::Yuv420;
};

// The `picture` part of `frame` as an opaque RGBA8 image of size `out` (each side clamped to 1 .. the picture's; the
// picture's own size when `out` is zero). A smaller image takes, for each of its pixels, the picture pixel under
// its centre: what nearest sampling of the whole picture drawn at that size shows. The rect must lie inside the
// planes (the decoder checks that against the stream's header); null, with an error, for a rect without area.
std::shared_ptr<Image> ycbcr_to_rgba(const YCbCrFrame& frame, const Rect2i& picture, Vector2i out = {});

}  // namespace engine
