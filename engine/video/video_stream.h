#pragma once
// Videos. A VideoStream is an immutable, shareable description of a video (its encoded file, or a fake's
// settings); each play gets its own VideoPlayback, the decoding state that turns time into pictures.
//
// Main thread: streams and playbacks are made and used there. A playback may decode on a worker of its own ahead
// of time, so that the main thread's frame step only takes the finished picture and uploads it.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_stream.h"
#include "engine/core/geometry.h"
#include "engine/core/resource.h"
#include "engine/render/image.h"

namespace engine {

class VideoPlayback {
public:
    VideoPlayback() = default;
    VideoPlayback(const VideoPlayback&) = delete;
    VideoPlayback& operator=(const VideoPlayback&) = delete;
    virtual ~VideoPlayback() = default;

    // Moves the footage on to `seconds` from its start (the times given never decrease) and decodes the frames
    // due by then. Answers the time reached: `seconds` within the stream's length, or less where the footage
    // cannot go on.
    virtual double advance(double seconds) = 0;
    // The picture due at the time reached, of the picture size asked for; null until the first frame is decoded.
    virtual std::shared_ptr<const Image> get_frame() const = 0;
    // Grows each time get_frame() changes.
    virtual uint64_t get_frame_serial() const = 0;
    // Frames decoded ahead and waiting to fall due; 0 for a playback that decodes when asked.
    virtual size_t frames_ready() const { return 0; }
    // The size of the pictures converted from now on (frames already decoded ahead keep theirs); each side is at
    // least 1 and at most the stream's. A playback that does not convert keeps the stream's size.
    virtual void set_picture_size(Vector2i /*size*/) {}
};

class VideoStream : public Resource {
public:
    // The decoding state of a new play, at the start, its pictures of picture_size (as set_picture_size). Null,
    // with an error logged, when the data cannot be read.
    virtual std::unique_ptr<VideoPlayback> instantiate_playback(Vector2i picture_size) const = 0;
    // Pictures of the stream's size.
    std::unique_ptr<VideoPlayback> instantiate_playback() const { return instantiate_playback(get_size()); }

    // The picture's size in pixels.
    virtual Vector2i get_size() const = 0;
    // Seconds from the first frame to the end of the last.
    virtual double get_length() const = 0;
    // The sound track, played along from the start; null when there is none.
    virtual std::shared_ptr<AudioStream> get_audio() const { return nullptr; }
};

}  // namespace engine
