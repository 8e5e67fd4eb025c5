#pragma once
// Video files: Ogg Theora made by libtheora's encoder, picture by picture, without sound.

#include <cstdint>
#include <memory>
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

// One Theora stream with the given serial number, in 4:2:0 Y'CbCr (ITU-R BT.601, studio range), square pixels, at
// a constant quality (0 smallest .. 63 best) and the fastest speed that still follows motion. Pictures are taken in
// order, each drawn at a whole fraction of the size and scaled up by nearest neighbour on the way in; a side that is no
// multiple of 16 is padded with its edge. The comment header holds the vendor string alone, so the same pictures always
// give the same bytes.
class TheoraEncoder {
public:
    TheoraEncoder(int width, int height, int fps, int quality, int serial);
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
};

}  // namespace bake
