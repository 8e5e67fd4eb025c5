#pragma once
// Reads an Ogg Theora file back with libtheora's decoder: its stream's geometry and rate, how many pictures it
// holds and, when asked, the pictures themselves as RGB.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.h"

namespace bake::testing {

struct TheoraProbe {
    std::string error;  // empty when the file reads as one Theora stream
    int frame_width = 0;
    int frame_height = 0;
    int picture_width = 0;
    int picture_height = 0;
    int fps_numerator = 0;
    int fps_denominator = 0;
    bool four_two_zero = false;
    int other_streams = 0;  // logical streams that are not Theora
    int64_t pictures = 0;
    bool ends_stream = false;                             // the last page carries the end-of-stream mark
    std::vector<std::shared_ptr<engine::Image>> decoded;  // the displayed pictures, when decoding was asked for
};

TheoraProbe probe_theora(std::string_view file, bool decode_pictures = false);

}  // namespace bake::testing
