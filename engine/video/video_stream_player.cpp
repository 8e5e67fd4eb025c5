/*
 * Plays a VideoStream as a scene node: the tree's frame time drives a playback, a texture shows
 * its pictures, and a mixer voice carries the sound track. Each process_frame runs step(), which
 * moves the footage on and takes over a new picture. At the end the player either starts a fresh
 * playback at the overshoot or drops the playback and emits finished. play() and a loop share
 * start_playback, while volume, bus and pause changes reach a running voice through update_sound.
 * voice_ is 0 while there is no voice.
 */
#include "engine/video/video_stream_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_server.h"
#include "engine/canvas/viewport.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"

namespace engine {

namespace {

constexpr float kSilentDb = -80.0F;
// Frame times added up from deltas fall a hair short of the length they mean.
constexpr double kEndTolerance = 1e-9;

}  // namespace

VideoStreamPlayer::VideoStreamPlayer(std::string name) : Node2D(std::move(name)) {}

// The voice runs in the audio server's mixer, so it has to be stopped there when the player goes.
VideoStreamPlayer::~VideoStreamPlayer() {
    stop_sound();
}

void VideoStreamPlayer::set_stream(std::shared_ptr<VideoStream> stream) {
    if (stream == stream_) return;
    // Stopped before the swap, so that no playback of the old stream is measured against the new
    // one's length and size.
    stop();
    stream_ = std::move(stream);
}

void VideoStreamPlayer::play() {
    const char* problem = !stream_           ? "it has no stream"
                          : !is_inside_tree() ? "it is not inside the scene tree"
                                              : nullptr;
    if (problem) {
        log_error(format("VideoStreamPlayer \"%s\" cannot play: %s.", get_name().c_str(), problem));
        return;
    }
    // Rewinds and clears a pause, so play() on a running player starts over.
    stop();
    if (!start_playback(0.0)) return;
    const AudioServer* server = AudioServer::get();
    // Loops call start_playback directly, so this warning comes at most once for each play(), not
    // once a round.
    if (server && voice_ && server->mixer().get_bus_index(bus_) < 0) {
        log_warning(format("VideoStreamPlayer \"%s\": there is no audio bus \"%s\"; its sound plays on Master.",
                           get_name().c_str(), bus_.c_str()));
    }
}

void VideoStreamPlayer::stop() {
    stop_sound();
    playback_.reset();
    paused_ = false;
    position_ = 0.0;
    // The texture itself is kept for the next play; showing_ decides whether it is drawn.
    if (showing_) {
        showing_ = false;
        queue_redraw();
    }
}

void VideoStreamPlayer::pause() {
    if (!playback_) return;
    paused_ = true;
    update_sound();
}

void VideoStreamPlayer::resume() {
    paused_ = false;
    update_sound();
}

void VideoStreamPlayer::set_volume_db(float volume_db) {
    volume_db_ = volume_db;
    update_sound();
}

void VideoStreamPlayer::set_bus(std::string bus) {
    bus_ = std::move(bus);
    update_sound();
}

void VideoStreamPlayer::set_size(Vector2 size) {
    size_ = size;
    queue_redraw();
}

void VideoStreamPlayer::set_stretch(VideoStretch stretch) {
    stretch_ = stretch;
    queue_redraw();
}

bool VideoStreamPlayer::start_playback(double from_seconds) {
    // A loop can arrive here with the last round's voice still playing.
    stop_sound();
    picture_size_ = shown_picture_size();
    playback_ = stream_->instantiate_playback(picture_size_);
    // Serials start anew with each playback. 0 stands for nothing shown yet, so a playback's first
    // picture needs a serial above 0.
    shown_serial_ = 0;
    if (!playback_) {
        stop();
        return false;
    }
    position_ = playback_->advance(from_seconds);
    show_new_frame();
    start_sound(from_seconds);
    return true;
}

// Works out how many screen pixels one video pixel covers and scales the whole frame by that,
// cropped parts included. If a source area of 1080 x 1080 is drawn over 540 x 540, the scale is
// 0.5 and a 1920 x 1080 video asks for pictures of 960 x 540. Each side stays between 1 and the
// video's own, so a picture is never asked for larger than the footage.
Vector2i VideoStreamPlayer::shown_picture_size() const {
    const Vector2i full = stream_->get_size();
    const Viewport* viewport = Viewport::of(*this);
    const VideoPlacement placement =
        place_video_frame(full, Rect2({}, size_ == Vector2{} ? full.to_vector2() : size_), stretch_);
    // Without a viewport or a source area there is no scale to work out. The negated tests send
    // NaN this way too.
    if (!viewport || !(placement.source.size.x > 0.0F) || !(placement.source.size.y > 0.0F)) return full;
    const Vector2 on_screen =
        placement.dest.size * get_global_transform_with_canvas().get_scale().abs() * viewport->get_screen_scale();
    Vector2 per_pixel = on_screen / placement.source.size;
    // Fit and Cover place the frame by its proportions, so both sides keep one scale.
    if (stretch_ != VideoStretch::Stretch) per_pixel = Vector2(1, 1) * std::max(per_pixel.x, per_pixel.y);
    // A hair over a whole pixel is float error, not a pixel more.
    constexpr float SLACK = 1e-3F;
    // The slack keeps 640.0001 at 640, while 640.01 still becomes 641.
    const auto side = [&](int whole, float scale) {
        return std::clamp(static_cast<int>(std::ceil(static_cast<float>(whole) * scale - SLACK)), 1, whole);
    };
    return {side(full.x, per_pixel.x), side(full.y, per_pixel.y)};
}

void VideoStreamPlayer::step(double delta) {
    if (!playback_ || held()) return;
    // Set before the advance, so that frames converted during it can already have the new size.
    if (const Vector2i size = shown_picture_size(); size != picture_size_) {
        picture_size_ = size;
        playback_->set_picture_size(size);
    }
    advance_to(position_ + delta);
}

void VideoStreamPlayer::advance_to(double seconds) {
    position_ = playback_->advance(seconds);
    show_new_frame();
    const double length = stream_->get_length();
    // Stalled footage reports a position short of the length, so it keeps returning here and never
    // finishes or loops.
    if (position_ + kEndTolerance < length) return;
    if (loop_) {
        // A frame longer than the video still lands where the loops put it.
        const double overshoot = length > 0.0 ? std::fmod(std::max(seconds - length, 0.0), length) : 0.0;
        // With a length of 2.0, time 5.5 overshoots by 3.5 and the new round starts at 1.5.
        start_playback(overshoot);
        return;
    }
    // The last picture stays up, since showing_ and the texture are left alone. The playback is
    // dropped before the signal, so a handler may call play() and keep what it starts.
    stop_sound();
    playback_.reset();
    paused_ = false;
    finished.emit();  // last: a handler may free the player
}

void VideoStreamPlayer::show_new_frame() {
    const uint64_t serial = playback_->get_frame_serial();
    const std::shared_ptr<const Image> frame = playback_->get_frame();
    // Until a new playback has a picture, the texture stays as it is, so a loop goes on showing
    // the last round's picture.
    if (serial == shown_serial_ || !frame) return;
    shown_serial_ = serial;
    // The playback's pictures are fresh each frame and never changed, so the texture shares them.
    if (!texture_) {
        texture_ = ImageTexture::create_from_shared(frame);
        if (!texture_) return;
        queue_redraw();
    } else {
        const bool resized = texture_->get_size() != frame->size();
        texture_->set_shared(frame);
        if (resized) queue_redraw();
    }
    // Set only once a texture exists, which the draw notification relies on.
    if (!showing_) {
        showing_ = true;
        queue_redraw();
    }
}

void VideoStreamPlayer::start_sound(double from_seconds) {
    AudioServer* server = AudioServer::get();
    const std::shared_ptr<AudioStream> sound = stream_->get_audio();
    // A loop may start past the end of a shorter sound track; that round then has no voice.
    if (!server || !sound || from_seconds >= sound->get_length()) return;
    std::unique_ptr<AudioPlayback> playback = sound->instantiate_playback(from_seconds);
    if (!playback) return;
    voice_ = server->mixer().start_voice(std::move(playback), voice_settings(), 0);
}

void VideoStreamPlayer::stop_sound() {
    if (AudioServer* server = AudioServer::get(); server && voice_) server->mixer().stop_voice(voice_);
    voice_ = 0;
}

VoiceSettings VideoStreamPlayer::voice_settings() const {
    const AudioServer* server = AudioServer::get();
    const int bus = server ? server->mixer().get_bus_index(bus_) : -1;
    // Volumes of -80 dB and below become true silence.
    const float volume = volume_db_ <= kSilentDb ? -std::numeric_limits<float>::infinity() : volume_db_;
    // An unknown bus or a missing server gives a negative index, which the max turns into Master.
    return VoiceSettings{std::max(bus, AudioMixer::kMasterBus), volume, 1.0F, held()};
}

void VideoStreamPlayer::update_sound() const {
    AudioServer* server = AudioServer::get();
    if (server && voice_) server->mixer().update_voice(voice_, voice_settings());
}

void VideoStreamPlayer::engine_notification(int what) {
    Node2D::engine_notification(what);
    switch (what) {
        case NotificationEnterTree:
            // The connection is kept so that leaving the tree can undo it. Leaving also stops the
            // video, so a player put back into the tree needs a new play().
            frame_step_ = get_tree()->process_frame.connect(this, [this](double delta) { step(delta); });
            break;
        case NotificationExitTree:
            get_tree()->process_frame.disconnect(frame_step_);
            frame_step_ = 0;
            stop();
            break;
        case NotificationPaused:
        case NotificationUnpaused:
            update_sound();
            break;
        case NotificationAppBackground:
        case NotificationAppForeground:
            backgrounded_ = what == NotificationAppBackground;
            update_sound();
            break;
        case CanvasItem::NotificationDraw:
            if (showing_) {
                const Vector2 size = size_ == Vector2{} ? texture_->get_size().to_vector2() : size_;
                draw_video_frame(*this, texture_, Rect2({}, size), stretch_);
            }
            break;
        default:
            break;
    }
}

}  // namespace engine
