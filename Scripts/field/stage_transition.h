#pragma once
// The journey overlay: the full-screen, skippable video of the hero's trip into the next stage's zone. Once the
// footage is over (ended, skipped, or left after a playback error) it records the stage intro as seen, fades out
// and reports `finished`. Managed by the scene transition service it waits for `loading_complete` before saving;
// unmanaged (inside the run scene) it first waits until the service is idle, and saves as soon as the footage ends.

#include <string>

#include "Scripts/ui/journey_handshake.h"
#include "engine/core/geometry.h"
#include "engine/scene/object.h"

namespace engine {
class AudioStreamPlayer;
class CanvasLayer;
class Control;
class Label;
class Button;
class VideoStreamPlayer;
}  // namespace engine

class StageTransition final : public JourneyHandshake {
public:
    static constexpr int MANAGED_LAYER = 101;
    static constexpr int UNMANAGED_LAYER = 25;
    static constexpr double FADE_SECONDS = 0.18;
    static constexpr double STALL_SECONDS = 3.0;
    static constexpr engine::Vector2 FOOTAGE_SIZE{432, 768};

    enum class Phase { Waiting, Playing, PlaybackFailed, Finishing, Loading, Saving, SaveFailed, FadingOut, Done };

    StageTransition();
    ~StageTransition() override;

    Phase phase() const { return phase_; }
    // What the player can read and press, for tests and the scripted runs.
    std::string notice_text() const;
    bool notice_visible() const;
    std::string button_caption() const;
    bool button_visible() const;
    bool button_disabled() const;
    bool leave_visible() const;
    engine::VideoStreamPlayer* video() const;
    bool music_ducked() const { return _music_ducked; }

    // The bottom-right button: retries a failed save, else leaves the footage.
    void press_button();
    // Shown only while the acknowledgement save keeps failing: goes on without it; the intro stays unseen.
    void press_leave();

protected:
    void _ready() override;
    void _process(double delta) override;
    void _notification(int what) override;

private:
    void build();
    void start();
    void watch_stall(double delta);
    void fail_playback(const std::string& log_text);
    void finish(bool watched);
    void after_footage();
    void save_acknowledgement();
    void fade_out();
    void stop_media();
    void set_duck(bool enabled);
    void show_notice(const std::string& text);
    void set_button(const std::string& caption, bool shown, bool enabled);
    void fit_video();

    Phase phase_ = Phase::Waiting;
    bool _playing = false;
    bool _finishing = false;
    bool _save_failed = false;
    double _stalled = 0.0;
    double _position = 0.0;
    bool _music_ducked = false;
    bool started_ = false;
    bool skipped_ = false;
    bool ended_ = false;         // the video reported its end; handled on the next frame
    bool backgrounded_ = false;
    double fade_ = 0.0;

    engine::Weak<engine::CanvasLayer> layer_;
    engine::Weak<engine::Control> screen_;
    engine::Weak<engine::Control> video_frame_;
    engine::Weak<engine::VideoStreamPlayer> video_;
    engine::Weak<engine::AudioStreamPlayer> sound_;
    engine::Weak<engine::Button> button_;
    engine::Weak<engine::Button> leave_;
    engine::Weak<engine::Label> notice_;
};
