#pragma once
// `AudioManager`: the global audio service. It owns the buses `Music` and `SFX`, the looping music, four short
// effects synthesized in code at start-up, music ducking and the player's volume and mute settings in `audio.cfg`.
// It keeps running while the tree is paused. Main thread only.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.h"
#include "engine/scene/node.h"

class AudioButton;

namespace engine {
class AudioStreamPlayer;
class CanvasLayer;
}

namespace audio_manager {

inline constexpr int SAMPLE_RATE = 22050;
inline constexpr const char* SETTINGS_FILE = "audio.cfg";
inline constexpr const char* MUSIC_BUS = "Music";
inline constexpr const char* SFX_BUS = "SFX";
inline constexpr double DUCK_FACTOR = 0.2;
inline constexpr int MUTE_LAYER = 15;
inline constexpr float MUTE_SIDE = 44.0F;
inline constexpr float MUTE_MARGIN = 14.0F;

struct Track {
    std::string_view key;
    std::string_view path;
};
inline constexpr Track MUSIC[] = {{"menu", "Audio/lantern_light.ogg"}, {"game", "Audio/night_run.ogg"}};

// The synthesized effects as stored: signed 16-bit mono at SAMPLE_RATE.
std::vector<int16_t> synthesize_tap();
std::vector<int16_t> synthesize_hurt();
std::vector<int16_t> synthesize_whoosh();
std::vector<int16_t> synthesize_splash();

// A linear volume as a bus level: 20·log10, never below −80 dB.
float volume_db(double volume);

}  // namespace audio_manager

class AudioManager final : public engine::Node {
public:
    AudioManager();

    double music_volume = 0.7;
    double sfx_volume = 0.8;
    bool music_muted = false;
    bool sfx_muted = false;
    bool button_taps_enabled = true;

    void play_music(std::string_view key);
    void set_music_duck(const engine::Object& owner, bool enabled);
    bool all_muted() const;

    void play_button_tap();
    void play_damage_oof();
    void play_whoosh();
    void play_splash();

    void set_music_volume(double value);
    void set_sfx_volume(double value);
    // False when the setting could not be saved; it is then left as it was.
    bool toggle_all();
    bool set_button_taps(bool value);

    // Sets both buses from the settings and the ducks; the audio buttons redraw.
    void apply();
    const std::string& current_music() const { return current_; }
    engine::AudioStreamPlayer* music_player() const { return music_; }
    AudioButton* mute_button() const { return mute_button_; }

protected:
    // The mute button floats over every screen but the hub and gives way to menu overlays.
    void _process(double delta) override;

private:
    void ensure_buses();
    void load_settings();
    engine::Error save_settings() const;
    engine::AudioStreamPlayer* add_effect(const char* name, const std::vector<int16_t>& samples, float volume_db,
                                          int voices);
    bool effects_audible() const { return !sfx_muted && sfx_volume > 0.0; }

    bool startup_muted_ = false;
    std::set<uint64_t> music_ducks_;
    std::string current_;
    engine::AudioStreamPlayer* music_ = nullptr;
    engine::AudioStreamPlayer* tap_ = nullptr;
    engine::AudioStreamPlayer* hurt_ = nullptr;
    engine::AudioStreamPlayer* whoosh_ = nullptr;
    engine::AudioStreamPlayer* splash_ = nullptr;
    engine::CanvasLayer* mute_layer_ = nullptr;
    AudioButton* mute_button_ = nullptr;
};
