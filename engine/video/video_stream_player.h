#pragma once
// VideoStreamPlayer: a 2D node that plays a VideoStream and draws its current frame into its rect.
//
// The UI's video control (layout size, mouse filter) comes with the controls: it wraps this node, or shows its
// texture through draw_video_frame (video_stretch.h). Here the rect is set in code, and the node takes no input.
//
// - Time: while playing, each frame step (the tree's process_frame) moves the video on by the frame's time and
//   decodes what falls due, unless the player is paused, the application is in the background, or the node
//   cannot process (its process mode and the tree's pause decide: a player under an Always node keeps playing).
// - Position: 0 until the first frame is in the texture, then the seconds reached in the stream. play() decodes
//   the first frame at once, so the position moves from the next frame step on; footage that stops moving keeps
//   its position.
// - End: at the stream's length a looping player starts over (no `finished`); another one stops, leaves its
//   last frame on screen and emits `finished`, once.
// - Sound: the stream's track plays along from the start on `bus` at volume_db (−80 dB and below is silence),
//   pauses and stops with the video and starts over with each loop. Without an audio server there is none.
// - Background: the application going to the background pauses it; coming back resumes it, unless pause() was
//   called meanwhile.
// - Leaving the tree stops it.
// - Drawing: the frame placed by the stretch mode in (0, 0, size); a size of (0, 0) is the video's own size.
//   The tint is the modulate, the filter the item's texture filter. Nothing is drawn before the first frame of a
//   play or after stop(). Frames are converted at the window pixels they cover (the item's transform and the
//   screen scale) where that is less than the stream's size, so the texture holds no more than is shown; after a
//   change, the frames already decoded ahead show at their size.

#include <memory>
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/canvas/node_2d.h"
#include "engine/render/texture.h"
#include "engine/scene/signal.h"
#include "engine/video/video_stream.h"
#include "engine/video/video_stretch.h"

namespace engine {

class VideoStreamPlayer : public Node2D {
public:
    explicit VideoStreamPlayer(std::string name = "VideoStreamPlayer");
    ~VideoStreamPlayer() override;

    // A new stream stops the old one.
    void set_stream(std::shared_ptr<VideoStream> stream);
    const std::shared_ptr<VideoStream>& get_stream() const { return stream_; }

    // From the start (again, when playing). Logs an error and plays nothing without a stream, outside the tree,
    // or when the stream cannot be read.
    void play();
    void stop();
    // From play() until stop() or the end; paused or not.
    bool is_playing() const { return playback_ != nullptr; }
    // Holds a playing video where it is; no effect when nothing plays. play() and stop() resume.
    void pause();
    void resume();
    bool is_paused() const { return paused_; }

    // Seconds into the stream; 0 until the first frame shows and after stop().
    double get_stream_position() const { return showing_ ? position_ : 0.0; }

    void set_loop(bool loop) { loop_ = loop; }
    bool has_loop() const { return loop_; }
    void set_volume_db(float volume_db);
    float get_volume_db() const { return volume_db_; }
    // A name that no bus has plays on Master, with a warning at each play.
    void set_bus(std::string bus);
    const std::string& get_bus() const { return bus_; }

    void set_size(Vector2 size);
    Vector2 get_size() const { return size_; }
    void set_stretch(VideoStretch stretch);
    VideoStretch get_stretch() const { return stretch_; }

    // The frames as they advance; null until a first frame has shown. It keeps the last frame after the end and
    // after stop(), and is the same texture from stream to stream while the size stays.
    const std::shared_ptr<ImageTexture>& get_video_texture() const { return texture_; }

    Signal<> finished;

protected:
    void engine_notification(int what) override;

private:
    bool held() const { return paused_ || backgrounded_ || !can_process(); }
    void step(double delta);
    // Moves to `seconds`; at the end loops or finishes.
    void advance_to(double seconds);
    bool start_playback(double from_seconds);
    // The picture size that fills the window pixels the frame covers, at most the stream's.
    Vector2i shown_picture_size() const;
    void show_new_frame();
    void start_sound(double from_seconds);
    void stop_sound();
    VoiceSettings voice_settings() const;
    void update_sound() const;

    std::shared_ptr<VideoStream> stream_;
    std::unique_ptr<VideoPlayback> playback_;
    uint64_t shown_serial_ = 0;  // of playback_'s frames
    Vector2i picture_size_;      // asked of playback_
    double position_ = 0.0;
    bool showing_ = false;  // a frame of this play is in the texture
    bool paused_ = false;
    bool backgrounded_ = false;
    bool loop_ = false;

    float volume_db_ = 0.0F;
    std::string bus_ = "Master";
    VoiceId voice_ = 0;

    Vector2 size_;
    VideoStretch stretch_ = VideoStretch::Stretch;
    std::shared_ptr<ImageTexture> texture_;
    ConnectionId frame_step_ = 0;
};

}  // namespace engine
