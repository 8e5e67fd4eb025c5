#pragma once
// Small Ogg files made by the tests with the bake kit's Theora encoder (and its Vorbis one for a sound track), their
// streams' pages laid together by time.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/render/image.h"

namespace engine::testing {

using Bytes = std::vector<uint8_t>;

enum class TestChroma { Yuv420, Yuv422, Yuv444 };

struct TestVideo {
    // RGBA pictures, all of one size; none writes a file without a video stream.
    std::vector<std::shared_ptr<Image>> frames;
    int fps = 10;
    TestChroma chroma = TestChroma::Yuv420;
    // Where the picture lies in the coded frame (whose sides are rounded up to 16); the rest is `border`.
    Vector2i picture_offset;
    Color border{1, 0, 1, 1};
    // A mono sine track of this many seconds at 22050 Hz (0: none), its pages among the video's by time or, with
    // sound_after_video, all after them.
    double audio_seconds = 0.0;
    bool sound_after_video = false;
    // Damage: the setup header cut short (its pages still check out), or the headers with no frame after them.
    bool cut_setup_header = false;
    bool headers_only = false;
};

Bytes encode_ogv(const TestVideo& video);

// One picture per colour, each filled with it.
std::vector<std::shared_ptr<Image>> solid_frames(const std::vector<Color>& colours, Vector2i size);
// `count` clearly different colours.
std::vector<Color> distinct_colours(int count);

// Colour channels within `tolerance` of each other (video coding is lossy).
bool near_colour(const Color& a, const Color& b, float tolerance = 0.06F);

}  // namespace engine::testing
