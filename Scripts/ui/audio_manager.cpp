/*
 * Synthesizes the sound effects, plays the music, and keeps the volume and mute settings. The
 * fields hold the settings; apply() turns them into levels on the music and effects buses and asks
 * the audio buttons to redraw. The volume setters apply first and then save, while the two on/off
 * settings save first and go back to their old value if that fails. The constructor makes the
 * buses, loads the settings and only then creates the players and the mute button.
 */
#include "Scripts/ui/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Scripts/ui/audio_button.h"
#include "Scripts/ui/scene_paths.h"
#include "engine/audio/audio_server.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_ogg_vorbis.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/canvas/canvas_item.h"
#include "engine/canvas/canvas_layer.h"
#include "engine/core/atomic_file.h"
#include "engine/core/config_file.h"
#include "engine/core/file_caps.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/os.h"
#include "engine/core/rng.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/scene_tree.h"

namespace audio_manager {
namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr const char* SECTION = "audio";

int sample_count(double seconds) { return static_cast<int>(SAMPLE_RATE * seconds); }

int16_t stored(double value) { return static_cast<int16_t>(std::clamp(value, -1.0, 1.0) * 32767.0); }

// Runs `value(i, t, f)` for every sample of a sound `seconds` long.
template <typename F>
std::vector<int16_t> render(double seconds, F value) {
    const int count = sample_count(seconds);
    std::vector<int16_t> samples(static_cast<size_t>(count));
    // Samples must be made in rising order, one call each: the noise sounds carry filter state
    // from one call to the next. `f` starts at 0 and stays just below 1.
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double f = static_cast<double>(i) / count;
        samples[static_cast<size_t>(i)] = stored(value(t, f));
    }
    return samples;
}

std::vector<uint8_t> little_endian(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (const int16_t sample : samples) {
        // Made unsigned first so that the shift yields the plain high byte. -2 is the word 0xfffe
        // and is written as fe, ff, whatever the byte order of the machine.
        const auto word = static_cast<uint16_t>(sample);
        bytes.push_back(static_cast<uint8_t>(word & 0xff));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    return bytes;
}

bool muted_test() { return engine::has_feature("muted_test"); }

bool scripted_run() {
    const auto& args = engine::command_line_args();
    return std::find(args.begin(), args.end(), "--script") != args.end();
}

}  // namespace

// The phase is the pitch summed over time, so its t * t term makes the pitch fall at twice that
// factor: 780 - 4400 * t, from 780 Hz to 538 Hz at the end. The 2 ms rise avoids a click at the
// start.
std::vector<int16_t> synthesize_tap() {
    return render(0.055, [](double t, double) {
        const double envelope = std::min(1.0, t / 0.002) * std::exp(-100.0 * t);
        const double tone = std::sin(TWO_PI * (780.0 * t - 2200.0 * t * t)) + 0.25 * std::sin(TWO_PI * 1560.0 * t);
        return tone * envelope * 0.45;
    });
}

// The pitch falls as 180 - 700 * t, from 180 Hz to 96 Hz. The overtones use multiples of the same
// phase, so they stay in tune as it drops. The squared fade leaves a quarter of the level half way
// through.
std::vector<int16_t> synthesize_hurt() {
    return render(0.12, [](double t, double f) {
        const double envelope = std::min(1.0, t / 0.008) * (1.0 - f) * (1.0 - f);
        const double phase = TWO_PI * (180.0 * t - 350.0 * t * t);
        const double tone = std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.1 * std::sin(3.0 * phase);
        return tone * envelope * 0.6;
    });
}

// Noise through a moving band filter. `low` follows the noise, `band` follows `low` more slowly,
// and their difference keeps the middle range. The cutoff opens from 0.06 to 0.55 at half time and
// closes again, while the 0.7 power puts the loudest point earlier, at about 37% of the length.
// The fixed seed gives the same sound on every start.
std::vector<int16_t> synthesize_whoosh() {
    engine::Rng noise(90210);
    double low = 0.0;
    double band = 0.0;
    return render(0.28, [&](double, double f) {
        const double n = noise.randf_range(-1.0, 1.0);
        const double envelope = std::sin(std::pow(f, 0.7) * std::numbers::pi);
        const double cutoff = 0.06 + (0.55 - 0.06) * std::sin(f * std::numbers::pi);
        low += (n - low) * cutoff;
        band += (low - band) * 0.6 * cutoff;
        return (low - band) * envelope * 1.6;
    });
}

// The filter factor shrinks from 0.75 to 0.18, so the noise grows duller as it fades. Under it
// lies a tone falling from 320 Hz to about 102 Hz, whose fourth power fade ends it well before the
// noise.
std::vector<int16_t> synthesize_splash() {
    engine::Rng noise(5150);
    double low = 0.0;
    return render(0.42, [&](double t, double f) {
        const double n = noise.randf_range(-1.0, 1.0);
        const double envelope = std::min(1.0, t / 0.006) * std::pow(1.0 - f, 2.2);
        low += (n - low) * (0.75 + (0.18 - 0.75) * f);
        const double gulp = std::sin(TWO_PI * (320.0 * t - 260.0 * t * t)) * 0.35 * std::pow(1.0 - f, 4.0);
        return (0.8 * low + gulp) * envelope;
    });
}

// The floor keeps the logarithm finite: 0 gives -80 dB instead of minus infinity. 0.5 gives about
// -6 dB.
float volume_db(double volume) { return static_cast<float>(20.0 * std::log10(std::max(volume, 0.0001))); }

}  // namespace audio_manager

namespace am = audio_manager;

AudioManager::AudioManager() : Node("AudioManager") {
    set_process_mode(engine::ProcessMode::Always);
    engine::AudioServer* server = engine::AudioServer::get();
    if (am::muted_test()) {
        // Muted by a flag of its own, so that the saved music and effects settings stay as they
        // are; all_muted() still answers true.
        startup_muted_ = true;
        if (server) server->mixer().set_bus_mute(engine::AudioMixer::kMasterBus, true);
    }
    // Must come before apply(), which silently passes over a bus it cannot find.
    ensure_buses();
    load_settings();
    music_ = add_child<engine::AudioStreamPlayer>("MusicPlayer");
    music_->set_bus(am::MUSIC_BUS);
    tap_ = add_effect("ButtonTapSound", am::synthesize_tap(), -15.0F, 4);
    hurt_ = add_effect("DamageOof", am::synthesize_hurt(), -20.0F, 1);
    whoosh_ = add_effect("ThrowWhoosh", am::synthesize_whoosh(), -12.0F, 3);
    splash_ = add_effect("WaterSplash", am::synthesize_splash(), -11.0F, 3);
    apply();

    mute_layer_ = add_child<engine::CanvasLayer>("MuteButtonLayer");
    mute_layer_->set_layer(am::MUTE_LAYER);
    mute_layer_->set_process_mode(engine::ProcessMode::Always);
    mute_button_ = mute_layer_->add_child<AudioButton>();
    mute_button_->set_name("MuteButton");
    mute_button_->kind = "mute";
    // Both sides are anchored to the right edge, so the negative offsets hold the button at the
    // same margin whatever the width of the window.
    mute_button_->set_anchor(engine::Side::Left, 1.0F);
    mute_button_->set_anchor(engine::Side::Right, 1.0F);
    mute_button_->set_offset(engine::Side::Left, -am::MUTE_MARGIN - am::MUTE_SIDE);
    mute_button_->set_offset(engine::Side::Right, -am::MUTE_MARGIN);
    mute_button_->set_offset(engine::Side::Top, am::MUTE_MARGIN);
    mute_button_->set_offset(engine::Side::Bottom, am::MUTE_MARGIN + am::MUTE_SIDE);
    mute_button_->pressed.connect(this, [this] { (void)toggle_all(); });
    // Hides the layer rather than the button, because _process sets the button's own visibility
    // every frame and would show it again.
    if (am::scripted_run()) mute_layer_->hide();
    set_process(true);
}

void AudioManager::_process(double) {
    const engine::SceneTree* tree = get_tree();
    const engine::Node* scene = tree ? tree->get_current_scene() : nullptr;
    bool visible = true;
    // In the hub the button shows only while one of these two children is open; in other scenes,
    // or with none, it shows all the time.
    if (scene && scene->get_meta(engine::PackedScene::kPathMeta).as_string() == scene_paths::HUB) {
        visible = scene->find_child("MinigameScreen", false) || scene->find_child("BossFloorPreview", false);
    }
    mute_button_->set_visible(visible);
    const bool covered = tree && tree->get_node_count_in_group("menu_overlays") > 0;
    // The button sits on its own layer, so an open menu does not shade it. It is darkened by hand,
    // and it ignores the mouse so that it cannot be pressed behind the menu.
    mute_button_->set_modulate(covered ? engine::Color{0.06F, 0.06F, 0.07F, 1.0F} : engine::Color{1, 1, 1, 1});
    mute_button_->set_mouse_filter(covered ? engine::Control::MouseFilter::Ignore : engine::Control::MouseFilter::Stop);
}

// `voices` is how many plays of the sound may overlap. The player is a child of this node, which
// owns it; the pointer returned is borrowed.
engine::AudioStreamPlayer* AudioManager::add_effect(const char* name, const std::vector<int16_t>& samples,
                                                    float volume_db, int voices) {
    auto* player = add_child<engine::AudioStreamPlayer>(name);
    player->set_stream(engine::AudioStreamSample::from_pcm16(am::little_endian(samples)));
    player->set_bus(am::SFX_BUS);
    player->set_volume_db(volume_db);
    player->set_max_polyphony(voices);
    return player;
}

void AudioManager::ensure_buses() {
    engine::AudioServer* server = engine::AudioServer::get();
    if (!server) return;
    for (const char* bus : {am::MUSIC_BUS, am::SFX_BUS}) {
        // A negative index means the bus does not exist. The check keeps a bus from being added
        // twice.
        if (server->mixer().get_bus_index(bus) < 0) server->mixer().add_bus(bus);
    }
}

void AudioManager::load_settings() {
    engine::ConfigFile file;
    const engine::Error loaded = file.load(engine::user_path(am::SETTINGS_FILE), engine::kSettingsFileCap);
    if (loaded != engine::Error::Ok) {
        // A missing file is normal before the first save and passes without a word. After any
        // failure the fields keep the values they had.
        if (loaded != engine::Error::FileNotFound) {
            engine::log_warning(std::string("Audio settings could not be read (") + engine::error_text(loaded) +
                                "); the defaults are used.");
        }
        return;
    }
    // A volume beyond 0..1 would play louder than full scale; the clamp keeps a nan, which the mixer refuses.
    const auto volume = [&file](const char* key, double fallback) {
        const double value = file.get_value(am::SECTION, key).as_real(fallback);
        // 1.7 becomes 1.0, while a nan or an infinity gives the fallback.
        return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : fallback;
    };
    const auto flag = [&file](const char* key, bool fallback) {
        return file.get_value(am::SECTION, key).as_bool(fallback);
    };
    // Each field is its own fallback, so a key absent from the file leaves the setting unchanged.
    music_volume = volume("music_volume", music_volume);
    sfx_volume = volume("sfx_volume", sfx_volume);
    music_muted = flag("music_muted", music_muted);
    sfx_muted = flag("sfx_muted", sfx_muted);
    button_taps_enabled = flag("button_taps", button_taps_enabled);
}

engine::Error AudioManager::save_settings() const {
    engine::ConfigFile file;
    file.set_value(am::SECTION, "music_volume", music_volume);
    file.set_value(am::SECTION, "sfx_volume", sfx_volume);
    file.set_value(am::SECTION, "music_muted", music_muted);
    file.set_value(am::SECTION, "sfx_muted", sfx_muted);
    file.set_value(am::SECTION, "button_taps", button_taps_enabled);
    const std::string path = engine::user_path(am::SETTINGS_FILE);
    const engine::Error written = engine::write_file_atomic(path, file.encode_to_text(), ".tmp");
    if (written == engine::Error::Ok) return written;
    engine::log_error(std::string("Cannot save audio settings: ") + engine::error_text(written));
    const std::string companion = path + ".tmp";
    // A failed write can leave its temporary file behind. Removing it is a side matter: if that
    // fails too it is only logged, and the caller still gets the error of the write.
    if (engine::file_exists(companion)) {
        const engine::Error removed = engine::remove_file(companion);
        if (removed != engine::Error::Ok) {
            engine::log_error(std::string("Cannot remove uncommitted audio settings: ") + engine::error_text(removed));
        }
    }
    return written;
}

// Works out everything anew from the fields, so it may be called at any time and as often as
// needed. Without a server or a tree the matching half is skipped.
void AudioManager::apply() {
    if (engine::AudioServer* server = engine::AudioServer::get()) {
        engine::AudioMixer& mixer = server->mixer();
        const auto set_bus = [&mixer](const char* name, double volume, bool muted) {
            const int bus = mixer.get_bus_index(name);
            if (bus < 0) return;
            mixer.set_bus_volume_db(bus, am::volume_db(volume));
            // volume_db() never reaches silence, so a volume of almost nothing mutes the bus
            // outright.
            mixer.set_bus_mute(bus, muted || volume <= 0.001);
        };
        // Only whether someone ducks matters, not how many: two owners lower the music no further
        // than one.
        set_bus(am::MUSIC_BUS, music_volume * (music_ducks_.empty() ? 1.0 : am::DUCK_FACTOR), music_muted);
        set_bus(am::SFX_BUS, sfx_volume, sfx_muted);
    }
    if (engine::SceneTree* tree = get_tree()) {
        // The name must match AudioButton::GROUP, which each button joins when it is made; their
        // icons show the mute state.
        tree->call_group("audio_buttons", [](engine::Node& node) {
            if (auto* item = dynamic_cast<engine::CanvasItem*>(&node)) item->queue_redraw();
        });
    }
}

void AudioManager::play_music(std::string_view key) {
    // Asking again for the track that is playing lets it run on instead of starting it over.
    if (key == current_ && music_->is_playing()) return;
    const auto* track = std::find_if(std::begin(am::MUSIC), std::end(am::MUSIC),
                                     [key](const am::Track& t) { return t.key == key; });
    if (track == std::end(am::MUSIC)) {
        engine::log_error("No music under the key " + std::string(key) + ".");
        return;
    }
    current_ = std::string(key);
    std::shared_ptr<engine::AudioStreamOggVorbis> stream = engine::AudioStreamOggVorbis::load(track->path);
    if (!stream) return;
    stream->set_loop(true);
    music_->set_stream(std::move(stream));
    music_->play();
}

// Owners are kept by instance id, so when two screens duck the music and one lets go, it stays low
// until the other does too.
void AudioManager::set_music_duck(const engine::Object& owner, bool enabled) {
    if (enabled) {
        music_ducks_.insert(owner.instance_id());
    } else {
        music_ducks_.erase(owner.instance_id());
    }
    apply();
}

// With only one of the two buses muted the answer is false, so the next toggle_all() mutes both.
bool AudioManager::all_muted() const { return startup_muted_ || (music_muted && sfx_muted); }

void AudioManager::play_button_tap() {
    if (button_taps_enabled && effects_audible()) tap_->play();
}
void AudioManager::play_damage_oof() {
    if (effects_audible()) hurt_->play();
}
void AudioManager::play_whoosh() {
    if (effects_audible()) whoosh_->play();
}
void AudioManager::play_splash() {
    if (effects_audible()) splash_->play();
}

void AudioManager::set_music_volume(double value) {
    music_volume = std::clamp(value, 0.0, 1.0);
    // Applied before saving and whatever the save answers: the new volume holds for this session
    // even if it cannot be stored.
    apply();
    (void)save_settings();
}

void AudioManager::set_sfx_volume(double value) {
    sfx_volume = std::clamp(value, 0.0, 1.0);
    apply();
    (void)save_settings();
}

// Gives both flags the same value, so a mixed state is not restored: with only the music muted,
// the first press mutes both and the second unmutes both.
bool AudioManager::toggle_all() {
    const bool target = !all_muted();
    const bool music_before = music_muted;
    const bool sfx_before = sfx_muted;
    music_muted = target;
    sfx_muted = target;
    // save_settings() writes the fields, so they must change first and be put back on failure.
    // apply() has not run by then, so what is heard stays the same.
    if (save_settings() != engine::Error::Ok) {
        music_muted = music_before;
        sfx_muted = sfx_before;
        engine::log_error("Could not save mute setting. Please retry.");
        return false;
    }
    // Cleared only once the save has worked. all_muted() answers true while the flag is set, so
    // the first successful press after a muted start unmutes.
    startup_muted_ = false;
    // A scripted run keeps the master bus silent even when a script presses the button.
    if (am::muted_test() && !am::scripted_run()) {
        if (engine::AudioServer* server = engine::AudioServer::get()) {
            server->mixer().set_bus_mute(engine::AudioMixer::kMasterBus, false);
        }
    }
    apply();
    return true;
}

// Needs no apply(): play_button_tap() reads the flag each time. The old value returns if the save
// fails, so the setting in use matches the last one stored.
bool AudioManager::set_button_taps(bool value) {
    const bool before = button_taps_enabled;
    button_taps_enabled = value;
    if (save_settings() != engine::Error::Ok) {
        button_taps_enabled = before;
        engine::log_error("Could not save button tap sound setting. Please retry.");
        return false;
    }
    return true;
}
