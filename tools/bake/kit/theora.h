#pragma once
// Video files: Ogg Theora made by libtheora's encoder, picture by picture, without sound.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/image.h"

namespace bake {

// A finished video file and what it holds.
struct EncodedVideo {
    int width = 0;
    int height = 0;
    int fps = 0;
    int64_t pictures = 0;
    std::string file;  // empty when the encode failed
};

enum class ChromaSampling { Yuv420, Yuv422, Yuv444 };

// Where the pictures lie in the coded frame, whose sides are rounded up to multiples of 16. Without a border the
// picture stands at the top-left and the padding repeats its edge; with one, the picture stands at the offset and
// the border's colour fills all around it.
struct TheoraLayout {
    ChromaSampling chroma = ChromaSampling::Yuv420;
    engine::Vector2i picture_offset{};
    std::optional<engine::Color> border{};
};

// Granule positions carry the last keyframe's number shifted by this many bits, plus the frames since it.
constexpr int THEORA_KEYFRAME_SHIFT = 6;

// One Theora stream with the given serial number, in Y'CbCr (ITU-R BT.601, studio range), square pixels, at a
// constant quality (0 smallest .. 63 best) and the fastest speed that still follows motion. Pictures are taken in
// order, each drawn at a whole fraction of the size and scaled up by nearest neighbour on the way in. The comment
// header holds the vendor string alone, so the same pictures always give the same bytes.
class TheoraEncoder {
public:
    TheoraEncoder(int width, int height, int fps, int quality, int serial, const TheoraLayout& layout = {});
    ~TheoraEncoder();
    TheoraEncoder(const TheoraEncoder&) = delete;
    TheoraEncoder& operator=(const TheoraEncoder&) = delete;

    // The next picture, `scale` times smaller than the video on both sides. False, with an error logged, for a
    // picture of another size or after a failure; the video is then lost.
    bool add_picture(const engine::Image& picture, int scale = 1);
    // Ends the stream (the last picture carries its end mark) and hands over the file; nothing can be added after.
    EncodedVideo finish();

private:
    struct State;

    bool submit(bool last);
    void fail(const std::string& reason);

    std::unique_ptr<State> state_;
    EncodedVideo video_;
    bool pending_ = false;  // a converted picture waits to be submitted
    bool failed_ = false;
    TheoraLayout layout_;
};

}  // namespace bake
