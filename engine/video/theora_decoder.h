#pragma once
// The Theora video stream of an Ogg file held in memory, decoded frame by frame on the calling thread (one
// decoder is not shared between threads).
//
// - The first Theora stream among the file's opening pages is the one read; pages of every other logical stream
//   (a Vorbis track, ...) are skipped.
// - Frames are counted in packet order: packet k is frame k, due at k / fps. A damaged packet or a lost page costs
//   its frame's picture (the one before stays) and is reported once per decoder with a warning.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/geometry.h"
#include "engine/render/image.h"
#include "engine/video/ycbcr.h"

namespace engine {

struct TheoraInfo {
    Vector2i frame_size;  // the coded frame, sides multiples of 16
    Rect2i picture;       // the part shown, measured from the frame's top-left
    ChromaLayout chroma = ChromaLayout::Yuv420;
    int fps_numerator = 0;
    int fps_denominator = 1;

    double fps() const { return static_cast<double>(fps_numerator) / fps_denominator; }
};

class TheoraDecoder {
public:
    enum class Step { NewPicture, SamePicture, End };

    // Reads the headers. Null, with `error` saying why ("it is not an Ogg file", "it has no Theora video stream",
    // "its Theora headers are damaged" ...), when the file cannot be decoded. `name` is for log lines.
    static std::unique_ptr<TheoraDecoder> open(std::shared_ptr<const std::string> file, std::string name,
                                               std::string& error);
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;
    ~TheoraDecoder();

    const TheoraInfo& info() const { return info_; }

    // Decodes the next frame: NewPicture, SamePicture (a repeated or damaged frame), or End past the last one.
    Step decode_next();
    // Frames stepped over by decode_next.
    int64_t frames_read() const { return frames_read_; }
    // The latest picture as an opaque RGBA8 image of `size` (as ycbcr_to_rgba: the picture's own when zero); null
    // until one has been decoded.
    std::shared_ptr<Image> picture(Vector2i size = {}) const;

    // Reads (without decoding) the rest of the stream: the number of frames left. The decoder is at the end after.
    int64_t count_remaining_frames();

private:
    struct State;

    explicit TheoraDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
    TheoraInfo info_;
    int64_t frames_read_ = 0;
    bool has_picture_ = false;
};

}  // namespace engine
