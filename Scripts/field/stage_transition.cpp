/*
 * Plays a stage's journey video over the whole screen and then saves that its intro was seen.
 * build() creates the nodes, and after that phase_ decides what _process() does in a frame and
 * which button presses count. The normal path is start(), finish(), after_footage(),
 * save_acknowledgement() and fade_out(), ending with the finished signal and the overlay freeing
 * itself. Playback errors and failed saves stop in phases of their own, which wait for a press.
 * The code that creates the overlay must set managed_loading before it enters the tree, because
 * build() picks the layer from it.
 */
#include "Scripts/field/stage_transition.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "Scripts/progress/equipment_progress.h"
#include "Scripts/progress/meta_progress.h"
#include "Scripts/progress/zone_catalog.h"
#include "Scripts/ui/audio_manager.h"
#include "Scripts/ui/menu_page_ui.h"
#include "Scripts/ui/scene_transition.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/core/log.h"
#include "engine/core/strings.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/video/video_loader.h"
#include "engine/video/video_stream_player.h"

namespace {

using engine::Control;

constexpr float kVideoSilent = -80.0F;

// Gives null when the tree or the child is missing or the child has another type; callers then
// carry on without that service.
template <typename T>
T* root_service(const engine::SceneTree* tree, const char* name) {
    return tree ? dynamic_cast<T*>(tree->get_root()->find_child(name, false)) : nullptr;
}

// Turns the 1-based stage into an index from 0 to 4 for the catalog tables: stage 3 gives 2, stage
// 0 gives 0 and stage 9 gives 4.
size_t area_index(int64_t stage) { return static_cast<size_t>(std::clamp<int64_t>(stage, 1, 5) - 1); }

}  // namespace

StageTransition::StageTransition() {
    // The journey must keep running while the scene tree is paused.
    set_process_mode(engine::ProcessMode::Always);
    destination_name = "stage";
}

StageTransition::~StageTransition() = default;

void StageTransition::_ready() { build(); }

void StageTransition::build() {
    auto* layer = add_child<engine::CanvasLayer>("TransitionLayer");
    layer->set_layer(managed_loading ? MANAGED_LAYER : UNMANAGED_LAYER);
    layer_ = layer;

    auto* screen = layer->add_child<engine::ColorRect>("TransitionScreen", engine::Color(0, 0, 0, 1));
    screen->set_anchors_and_offsets_preset(Control::LayoutPreset::FullRect);
    screen->set_theme(menu_page_ui::inventory_theme());
    screen->set_mouse_filter(Control::MouseFilter::Stop);
    screen_ = screen;

    auto* frame = screen->add_child<Control>("JourneyFrame");
    frame->set_anchors_and_offsets_preset(Control::LayoutPreset::FullRect);
    frame->set_mouse_filter(Control::MouseFilter::Ignore);
    // The video covers the frame while keeping its proportions, so it can be larger than the
    // frame; clipping cuts off the excess.
    frame->set_clip_contents(true);
    video_frame_ = frame;
    auto* video = frame->add_child<engine::VideoStreamPlayer>("JourneyVideo");
    // The footage's own track is muted; what is heard comes from the separate JourneySound player,
    // on the SFX bus.
    video->set_volume_db(kVideoSilent);
    video->set_stretch(engine::VideoStretch::Cover);
    video->set_texture_filter(engine::TextureFilter::Nearest);
    // Only a flag is set here, so the player is not stopped and hidden from inside its own signal.
    video->finished.connect(this, [this] { ended_ = true; });
    video_ = video;

    auto* sound = add_child<engine::AudioStreamPlayer>("JourneySound");
    sound->set_bus("SFX");
    sound_ = sound;

    auto* notice = menu_page_ui::text(*screen, "", 16);
    notice->set_name("JourneyNotice");
    notice->set_anchors_and_offsets_preset(Control::LayoutPreset::Center);
    notice->set_offset(engine::Side::Left, -150);
    notice->set_offset(engine::Side::Right, 150);
    notice->set_offset(engine::Side::Top, -60);
    notice->set_offset(engine::Side::Bottom, 60);
    notice->set_vertical_alignment(engine::VerticalAlignment::Center);
    notice->set_visible(false);
    notice_ = notice;

    // Places a hidden 140 by 44 button, given the distances of its right and bottom edges from the
    // screen corner. With 16 and 20 the offsets become left -156, right -16, top -64 and bottom
    // -20.
    const auto corner = [](engine::Button& button, float right, float bottom) {
        button.set_anchors_and_offsets_preset(Control::LayoutPreset::BottomRight);
        button.set_offset(engine::Side::Left, -right - 140);
        button.set_offset(engine::Side::Right, -right);
        button.set_offset(engine::Side::Top, -bottom - 44);
        button.set_offset(engine::Side::Bottom, -bottom);
        button.set_visible(false);
    };
    // The callbacks hold a weak pointer, so a press that arrives after the overlay is gone does
    // nothing.
    const engine::Weak<StageTransition> self = this;
    engine::Button* button = menu_page_ui::inventory_button(*screen, "SkipTransition", "Skip", {140, 44}, [self] {
        if (StageTransition* overlay = self.get()) overlay->press_button();
    });
    menu_page_ui::ready_highlight(*button, true);
    corner(*button, 16, 20);
    button_ = button;
    engine::Button* leave = menu_page_ui::inventory_button(*screen, "LeaveTransition", "Skip saving", {140, 44}, [self] {
        if (StageTransition* overlay = self.get()) overlay->press_leave();
    });
    leave->set_tooltip_text("Go on without saving; this journey plays again next time.");
    // 172 is 16 + 140 + 16: this button sits left of the first one with a gap of 16.
    corner(*leave, 172, 20);
    leave_ = leave;
}

void StageTransition::_process(double delta) {
    fit_video();
    switch (phase_) {
    case Phase::Waiting:
        if (!managed_loading) {
            // A missing service counts as idle, so the video then starts on the first frame.
            const auto* service = root_service<SceneTransition>(get_tree(), "SceneTransition");
            if (service && service->busy()) return;
        }
        start();
        return;
    case Phase::Playing:
        // Checked before the stall watch, because a video that has ended no longer moves and would
        // otherwise count towards a stall.
        if (ended_) {
            finish(true);
            return;
        }
        watch_stall(delta);
        return;
    case Phase::Finishing:
        // Only a skip fades the picture here. A watched ending has already passed through
        // after_footage() inside finish() and left this phase.
        if (!skipped_) return;
        // The sum is capped so the opacity cannot go below 0. With frames of 0.05 s, fade_ runs
        // 0.05, 0.10, 0.15, 0.18 and the opacity about 0.72, 0.44, 0.17, 0.
        fade_ = std::min(FADE_SECONDS, fade_ + delta);
        if (engine::VideoStreamPlayer* player = video_.get()) {
            player->set_modulate({1, 1, 1, static_cast<float>(1.0 - fade_ / FADE_SECONDS)});
        }
        if (fade_ >= FADE_SECONDS) after_footage();
        return;
    case Phase::Loading:
        if (loading_complete) save_acknowledgement();
        return;
    case Phase::FadingOut:
        fade_ = std::min(FADE_SECONDS, fade_ + delta);
        if (Control* screen = screen_.get()) {
            screen->set_modulate({1, 1, 1, static_cast<float>(1.0 - fade_ / FADE_SECONDS)});
        }
        if (fade_ >= FADE_SECONDS) {
            // Done is set before the signal, so listeners already see the final phase, and the
            // overlay is queued for deletion only after they have run.
            phase_ = Phase::Done;
            finished.emit();
            queue_free();
        }
        return;
    case Phase::PlaybackFailed:
    case Phase::Saving:
    case Phase::SaveFailed:
    case Phase::Done:
        return;
    }
}

// The video gets no anchors in build(), so its size is copied from the frame on each update, which
// also follows a resized window.
void StageTransition::fit_video() {
    engine::VideoStreamPlayer* player = video_.get();
    const Control* frame = video_frame_.get();
    if (player && frame && player->get_size() != frame->get_size()) player->set_size(frame->get_size());
}

// Needs the nodes from build(). A stream that does not load and a player that does not start both
// end in fail_playback(), where the player can still continue.
void StageTransition::start() {
    const size_t area = area_index(stage);
    const std::string path(zone_catalog::PATHS[area]);
    engine::VideoStreamPlayer& player = *video_.get();
    player.set_stream(engine::load_video(path));
    if (!player.get_stream()) {
        fail_playback("Could not load journey video: " + path);
        return;
    }
    player.play();
    if (!player.is_playing()) {
        fail_playback("Could not load journey video: " + path);
        return;
    }
    // A zone without a sound entry plays silently and leaves the music at its normal volume.
    if (const std::string_view sound = zone_catalog::SOUNDS[area]; !sound.empty()) {
        if (engine::AudioStreamPlayer* voice = sound_.get()) {
            voice->set_stream(engine::AudioStreamSample::load_wav(std::string(sound)));
            voice->play();
        }
        set_duck(true);
    }
    _playing = true;
    // Taken as the starting point for watch_stall(), so its first comparison is against this run's
    // own position.
    _position = player.get_stream_position();
    _stalled = 0.0;
    phase_ = Phase::Playing;
    set_button("Skip", true, true);
}

// Counts time during which the playback position stays put; any movement sets the count back to 0.
// With frames of 0.5 s, six still frames give 3.0, which is not yet over STALL_SECONDS, and the
// seventh fails the playback. Paused or backgrounded time is not counted.
void StageTransition::watch_stall(double delta) {
    const engine::VideoStreamPlayer* player = video_.get();
    if (!_playing || _finishing || !player || player->is_paused() || backgrounded_) return;
    const double position = player->get_stream_position();
    if (std::abs(position - _position) <= 1e-6) {
        _stalled += delta;
    } else {
        _stalled = 0.0;
    }
    _position = position;
    if (_stalled > STALL_SECONDS) fail_playback("Journey video stopped responding.");
}

// _finishing stays false here, so the "Continue" press can still go through finish(). Clearing
// _playing keeps a return from the background from resuming the stopped video.
void StageTransition::fail_playback(const std::string& log_text) {
    engine::log_error(log_text);
    _playing = false;
    stop_media();
    phase_ = Phase::PlaybackFailed;
    show_notice(engine::format("Journey video could not play.\nContinue to the %s.", destination_name.c_str()));
    set_button("Continue", true, true);
}

// One button serves both duties. Once finish() has moved the phase on, further presses are ignored
// until a save fails.
void StageTransition::press_button() {
    if (_save_failed) {
        if (phase_ == Phase::SaveFailed) save_acknowledgement();
        return;
    }
    if (phase_ == Phase::Playing || phase_ == Phase::PlaybackFailed) finish(false);
}

void StageTransition::press_leave() {
    if (phase_ != Phase::SaveFailed) return;
    engine::log_warning("Journey left without saving its acknowledgement; it plays again next time.");
    fade_out();
}

// Runs once per overlay: _finishing is never cleared, so a skip and the video's end cannot both
// lead to a save.
void StageTransition::finish(bool watched) {
    if (_finishing) return;
    _finishing = true;
    _playing = false;
    skipped_ = !watched;
    fade_ = 0.0;
    phase_ = Phase::Finishing;
    if (engine::Button* button = button_.get()) button->set_disabled(true);
    if (watched) after_footage();
}

// Reached after a watched, skipped or failed video alike. stop_media() comes first, so sound and
// music ducking end before any waiting or saving.
void StageTransition::after_footage() {
    stop_media();
    if (engine::VideoStreamPlayer* player = video_.get()) player->set_visible(false);
    footage_ended = true;
    if (managed_loading) {
        show_notice("Loading...");
        set_button(button_caption(), false, false);
        phase_ = Phase::Loading;
        // Loading may have completed during the footage; then the save happens right away instead
        // of a frame later.
        if (loading_complete) save_acknowledgement();
        return;
    }
    save_acknowledgement();
}

// Each try reads the save afresh and marks the intro on that copy, so a retry carries nothing over
// from the failed one. An unreadable save counts as a failed save. All of it runs within one call,
// so Saving does not last across frames.
void StageTransition::save_acknowledgement() {
    phase_ = Phase::Saving;
    std::optional<engine::ConfigFile> copy = equipment_progress::read();
    bool saved = false;
    if (copy) {
        zone_catalog::acknowledge(*copy, lines);
        saved = meta_progress::save_transaction(*copy, false);
    }
    if (!saved) {
        _save_failed = true;
        phase_ = Phase::SaveFailed;
        show_notice("Could not save journey progress.\nTap to retry.");
        set_button("Retry saving", true, true);
        if (engine::Button* leave = leave_.get()) leave->set_visible(true);
        return;
    }
    fade_out();
}

void StageTransition::fade_out() {
    _save_failed = false;
    set_button(button_caption(), false, false);
    if (engine::Button* leave = leave_.get()) leave->set_visible(false);
    if (engine::Label* notice = notice_.get()) notice->set_visible(false);
    // After a skip fade_ still stands at FADE_SECONDS; without this reset the overlay would vanish
    // on the next frame instead of fading.
    fade_ = 0.0;
    phase_ = Phase::FadingOut;
}

void StageTransition::stop_media() {
    if (engine::VideoStreamPlayer* player = video_.get()) player->stop();
    if (engine::AudioStreamPlayer* voice = sound_.get()) voice->stop();
    set_duck(false);
}

// Acts only on a change, so stop_media() and leaving the tree can both ask for the release and the
// audio manager hears of it once.
void StageTransition::set_duck(bool enabled) {
    if (_music_ducked == enabled) return;
    _music_ducked = enabled;
    if (auto* audio = root_service<AudioManager>(get_tree(), "AudioManager")) audio->set_music_duck(*this, enabled);
}

void StageTransition::show_notice(const std::string& text) {
    if (engine::Label* notice = notice_.get()) {
        notice->set_text(text);
        notice->set_visible(true);
    }
}

void StageTransition::set_button(const std::string& caption, bool shown, bool enabled) {
    if (engine::Button* button = button_.get()) {
        button->set_text(caption);
        button->set_visible(shown);
        button->set_disabled(!enabled);
    }
}

void StageTransition::_notification(int what) {
    switch (what) {
    case NotificationAppBackground:
        backgrounded_ = true;
        if (engine::VideoStreamPlayer* player = video_.get()) player->pause();
        if (engine::AudioStreamPlayer* voice = sound_.get()) voice->set_process_mode(engine::ProcessMode::Disabled);
        break;
    case NotificationAppForeground:
        backgrounded_ = false;
        // Resumes only footage that was really playing, not one that failed or was skipped.
        if (engine::VideoStreamPlayer* player = video_.get(); player && _playing) player->resume();
        if (engine::AudioStreamPlayer* voice = sound_.get()) voice->set_process_mode(engine::ProcessMode::Inherit);
        // The stall count starts over, so still time from before the break is not added to the
        // time after it.
        _stalled = 0.0;
        break;
    // If the overlay is removed in the middle of the footage, the music must still get its volume
    // back.
    case NotificationExitTree:
        if (engine::AudioStreamPlayer* voice = sound_.get()) voice->stop();
        set_duck(false);
        break;
    default:
        break;
    }
}

// These readers also work before build() has run or after a node is gone: they then give an empty
// text or false.
std::string StageTransition::notice_text() const { return notice_.get() ? notice_.get()->get_text() : ""; }
bool StageTransition::notice_visible() const { return notice_.get() && notice_.get()->is_visible(); }
std::string StageTransition::button_caption() const { return button_.get() ? button_.get()->get_text() : ""; }
bool StageTransition::button_visible() const { return button_.get() && button_.get()->is_visible(); }
bool StageTransition::button_disabled() const { return button_.get() && button_.get()->is_disabled(); }
bool StageTransition::leave_visible() const { return leave_.get() && leave_.get()->is_visible(); }
engine::VideoStreamPlayer* StageTransition::video() const { return video_.get(); }
