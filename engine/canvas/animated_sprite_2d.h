#pragma once
// AnimatedSprite2D: draws the current frame of an animation of its SpriteFrames and advances it in every frame step
// while playing (and while it can process: a pausable sprite holds still when the tree is paused).
//
// Timing: the current frame lasts frame duration / (animation fps × speed_scale) seconds; leftover time carries
// into the next frames, so a long step may pass several. At the end of a looping animation it goes back to frame 0
// (animation_looped); a one-shot animation stays on its last frame, stops playing and emits animation_finished.
// frame_changed comes with every new frame, by time or by set_frame. A speed of 0 holds the frame; a negative
// speed (speed_scale or the animation's) plays it backwards: from each frame to the one before, from frame 0 back
// to the last when looping, and a one-shot animation ends on frame 0.
// Drawing: like Sprite2D (centred on the origin by default, offset, flips), the frame texture at its own size.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/canvas/sprite_placement.h"
#include "engine/scene/signal.h"

namespace engine {

class SpriteFrames;
class Texture;

class AnimatedSprite2D : public SpritePlacement {
public:
    explicit AnimatedSprite2D(std::string name = "AnimatedSprite2D");

    // Keeps the animation name (and the frame, clamped to the new set's count).
    void set_sprite_frames(std::shared_ptr<SpriteFrames> frames);
    const std::shared_ptr<SpriteFrames>& get_sprite_frames() const { return frames_; }

    // Switches to the animation at frame 0, keeping whether it plays; animation_changed when the name changes.
    // A name the frames do not have is refused with an error (any name is taken before frames are set).
    void set_animation(const std::string& name);
    const std::string& get_animation() const { return animation_; }

    // Plays `name` (empty: the current animation). Another animation starts at frame 0; the one playing goes on;
    // a one-shot animation that has finished starts over. An animation that does not exist is refused (error).
    void play(const std::string& name = {});
    // Stops and goes back to frame 0.
    void stop();
    // Stops where it is; play() goes on from there.
    void pause();
    bool is_playing() const { return playing_; }

    // Clamped to the animation's frames; the time into the frame starts again.
    void set_frame(int frame);
    int get_frame() const { return frame_; }
    // How far the current frame has run, 0..1.
    double get_frame_progress() const { return progress_; }
    void set_speed_scale(double scale) { speed_scale_ = scale; }
    double get_speed_scale() const { return speed_scale_; }

    // The texture of the frame shown; null when there is none.
    std::shared_ptr<Texture> get_current_texture() const;

    Signal<> animation_finished;
    Signal<> animation_looped;
    Signal<> animation_changed;
    Signal<> frame_changed;

protected:
    void engine_notification(int what) override;

private:
    int frame_count() const;
    bool plays_backwards() const;
    // Where playing starts over, and where a one-shot animation ends, in the direction it plays.
    int first_frame() const;
    int end_frame() const;
    void advance(double delta);
    void show_frame(int frame);
    // What advancing reads of the frames about the frame shown, looked up again only when the set, the animation
    // or the frame changes: a crowd of sprites then looks up no names in each frame step.
    struct FrameTiming {
        const SpriteFrames* frames = nullptr;
        uint64_t frames_version = 0;
        uint64_t animation_serial = 0;
        int frame = 0;
        int count = 0;
        double fps = 0.0;  // the animation's, when it has frames
        double duration = 0.0;  // the frame's, likewise
    };
    const FrameTiming& frame_timing();

    std::shared_ptr<SpriteFrames> frames_;
    uint64_t frames_version_ = 0;
    std::string animation_ = "default";
    uint64_t animation_serial_ = 0;  // grows on every switch, so an advance notices one made by a handler
    int frame_ = 0;
    double progress_ = 0.0;
    double speed_scale_ = 1.0;
    bool playing_ = false;
    ConnectionId process_connection_ = 0;
    FrameTiming timing_;
};

}  // namespace engine
