/*
 * Steps a frame index through an animation with the tree's process signal and draws the texture of
 * that frame. Each step turns elapsed time into progress through the current frame, moving on as
 * frames fill up. Signals are emitted in the middle of this work, and their handlers may free the
 * sprite, switch its animation or pause it, so code that continues after an emit first checks a
 * weak handle, the switch serial or the playing flag.
 */
#include "engine/canvas/animated_sprite_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"

namespace engine {

AnimatedSprite2D::AnimatedSprite2D(std::string name) : SpritePlacement(std::move(name)) {}

void AnimatedSprite2D::engine_notification(int what) {
    Node2D::engine_notification(what);
    if (what == NotificationEnterTree) {
        process_connection_ = get_tree()->process_frame.connect(this, [this](double delta) { advance(delta); });
    } else if (what == NotificationExitTree) {
        get_tree()->process_frame.disconnect(process_connection_);
        process_connection_ = 0;
    } else if (what == NotificationDraw) {
        const std::shared_ptr<Texture> texture = get_current_texture();
        if (!texture) {
            return;
        }
        draw_texture_rect(texture, drawn_rect(texture->get_size().to_vector2()), false);
    }
}

int AnimatedSprite2D::frame_count() const {
    return frames_ && frames_->has_animation(animation_) ? frames_->get_frame_count(animation_) : 0;
}

void AnimatedSprite2D::set_sprite_frames(std::shared_ptr<SpriteFrames> frames) {
    frames_ = std::move(frames);
    frames_version_ = frames_ ? frames_->get_version() : 0;
    timing_ = {};  // a new set may stand where the old one was freed, at the same version
    // With no frames the upper bound becomes 0, so the index never goes negative.
    frame_ = std::clamp(frame_, 0, std::max(frame_count() - 1, 0));
    queue_redraw();
}

void AnimatedSprite2D::set_animation(const std::string& name) {
    if (name == animation_) {
        return;
    }
    if (frames_ && !frames_->has_animation(name)) {
        log_error(format("AnimatedSprite2D '%s': its frames have no animation '%s'; it stays on '%s'.",
                         get_name().c_str(), name.c_str(), animation_.c_str()));
        return;
    }
    animation_ = name;
    // Raised before any signal, so an advance() further up the call stack can tell that its
    // animation was replaced.
    ++animation_serial_;
    progress_ = 0.0;
    queue_redraw();
    // A handler of animation_changed may free this sprite; the weak handle then tests false and no
    // member is touched.
    const Weak<AnimatedSprite2D> self(this);
    animation_changed.emit();
    if (self) {
        show_frame(0);
    }
}

void AnimatedSprite2D::play(const std::string& name) {
    const std::string& wanted = name.empty() ? animation_ : name;
    if (!frames_ || !frames_->has_animation(wanted)) {
        log_error(format("AnimatedSprite2D '%s': play of '%s', which its frames do not have.", get_name().c_str(),
                         wanted.c_str()));
        return;
    }
    const Weak<AnimatedSprite2D> self(this);
    if (wanted != animation_) {
        set_animation(wanted);
    } else if (!playing_ && progress_ >= 1.0 && frame_ == end_frame()) {
        progress_ = 0.0;  // a finished one-shot animation starts over
        show_frame(first_frame());
    }
    if (self) {
        playing_ = true;
    }
}

void AnimatedSprite2D::stop() {
    playing_ = false;
    progress_ = 0.0;
    show_frame(0);
}

void AnimatedSprite2D::pause() { playing_ = false; }

void AnimatedSprite2D::set_frame(int frame) {
    progress_ = 0.0;
    show_frame(std::clamp(frame, 0, std::max(frame_count() - 1, 0)));
}

void AnimatedSprite2D::show_frame(int frame) {
    if (frame == frame_) {
        return;
    }
    // State is complete before the signal goes out, and nothing here touches the sprite
    // afterwards.
    frame_ = frame;
    queue_redraw();
    frame_changed.emit();
}

bool AnimatedSprite2D::plays_backwards() const {
    // The signs multiply: 10 fps at scale −0.5 runs backwards at 5 fps, while two negative speeds
    // run forwards.
    return frames_ && frames_->has_animation(animation_) && frames_->get_animation_speed(animation_) * speed_scale_ < 0.0;
}

int AnimatedSprite2D::first_frame() const { return plays_backwards() ? std::max(frame_count() - 1, 0) : 0; }

int AnimatedSprite2D::end_frame() const { return plays_backwards() ? 0 : frame_count() - 1; }

std::shared_ptr<Texture> AnimatedSprite2D::get_current_texture() const {
    // frame_count() is 0 without a set or without the animation, so this comparison also guards
    // the dereference.
    return frame_ < frame_count() ? frames_->get_frame_texture(animation_, frame_) : nullptr;
}

const AnimatedSprite2D::FrameTiming& AnimatedSprite2D::frame_timing() {
    const uint64_t version = frames_ ? frames_->get_version() : 0;
    // Comparing the serial stands in for comparing animation names, and the version catches edits
    // to a shared set.
    if (timing_.frames != frames_.get() || timing_.frames_version != version ||
        timing_.animation_serial != animation_serial_ || timing_.frame != frame_) {
        timing_ = {frames_.get(), version, animation_serial_, frame_, frame_count(), 0.0, 0.0};
        if (timing_.count > 0) {
            timing_.fps = frames_->get_animation_speed(animation_);
            timing_.duration = frames_->get_frame_duration(animation_, frame_);
        }
    }
    return timing_;
}

void AnimatedSprite2D::advance(double delta) {
    if (!frames_ || !can_process()) {
        return;
    }
    // Done before the playing_ test, so a stopped sprite also follows changes to its set.
    if (frames_->get_version() != frames_version_) {
        // The shared set changed: the frame may show another texture, or no longer exist.
        frames_version_ = frames_->get_version();
        frame_ = std::clamp(frame_, 0, std::max(frame_count() - 1, 0));
        queue_redraw();
    }
    if (!playing_) {
        return;
    }
    const Weak<AnimatedSprite2D> self(this);
    const uint64_t serial = animation_serial_;
    double remaining = delta;
    int empty_in_a_row = 0;  // frames of no duration passed one after the other
    // At 10 fps and duration 1 a frame lasts 0.1 s, so a delta of 0.25 from progress 0 passes two
    // frames and leaves the third at 0.5.
    while (remaining > 0.0) {
        const FrameTiming& timing = frame_timing();  // again each time: a handler may have changed the set
        const int count = timing.count;
        if (count == 0) {
            return;
        }
        const double rate = timing.fps * speed_scale_;
        // Zero, infinite and NaN rates hold the frame; the divisions below need a finite, nonzero
        // one.
        if (!(rate != 0.0) || !std::isfinite(rate)) {
            return;
        }
        const double fps = std::abs(rate);
        const bool backwards = rate < 0.0;
        const double length = timing.duration / fps;
        const double left = (1.0 - progress_) * length;
        // The tolerance lets a frame count as complete when rounding leaves only a sliver of it.
        if (remaining < left - 1e-9) {
            progress_ += remaining / length;
            return;
        }
        remaining = std::max(0.0, remaining - left);
        // Empty frames use up no time, so the loop could not end by itself. With 3 frames, the
        // fourth empty one in a row ends the step.
        empty_in_a_row = length > 0.0 ? 0 : empty_in_a_row + 1;
        if (empty_in_a_row > count) {
            return;  // a looping animation of frames that take no time
        }
        progress_ = 0.0;
        if (backwards ? frame_ > 0 : frame_ + 1 < count) {
            show_frame(backwards ? frame_ - 1 : frame_ + 1);
        } else if (frames_->get_animation_loop(animation_)) {
            animation_looped.emit();
            if (!self || serial != animation_serial_) return;
            // A handler that merely paused the sprite still gets the first frame of the new round;
            // the check below then ends the step.
            show_frame(backwards ? count - 1 : 0);
        } else {
            // Set before the signal, so a handler can call play() and have the animation start
            // over.
            progress_ = 1.0;
            playing_ = false;
            animation_finished.emit();
            return;
        }
        if (!self || serial != animation_serial_ || !playing_) {
            return;
        }
    }
}

}  // namespace engine
