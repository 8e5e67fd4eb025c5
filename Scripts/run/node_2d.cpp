// The hero node's life and the run controller's operations that combat calls, in the form combat relies on; the
// run controller fills in the rest of each (the announcement overlay, the game over screen, loot, feedback).

#include "Scripts/run/node_2d.h"

#include <algorithm>
#include <array>

#include "Scripts/art/champion_animations.h"
#include "Scripts/combat/ability_fx.h"
#include "Scripts/field/stage_notice_overlay.h"
#include "Scripts/field/starting_weapon_popup.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"

HeroNode::HeroNode() : CombatHero("Hero") {}

// Defined here because the header only forward-declares CombatBuild, and the unique_ptr to it
// needs the whole type to delete it.
HeroNode::~HeroNode() = default;

// Before the overlay exists a post is dropped.
void HeroNode::_announce(const std::string& text, int font_size, engine::Color colour, double hold) {
    if (StageNoticeOverlay* overlay = announcer_.notices()) overlay->post(text, font_size, colour, hold);
}

// Falls back to the tree's root when no current scene is set; null only while the hero is outside
// a tree.
engine::Node* HeroNode::_run_scene() const {
    engine::SceneTree* tree = get_tree();
    if (!tree) return nullptr;
    return tree->get_current_scene() ? tree->get_current_scene() : tree->get_root();
}

// A following effect becomes the hero's child and ignores `at`; any other goes under the run scene
// at that global point, so it stays put when the hero walks on. Null when there is no scene to
// hold it. The tree owns the effect, and the returned pointer is only borrowed.
engine::Node2D* HeroNode::_spawn_fx(std::string_view kind, engine::Vector2 at, engine::Color colour, double radius,
                                    double duration, bool follow, double angle, engine::Vector2 extent) {
    auto fx = std::make_unique<AbilityFx>();
    fx->add_to_group("combat_weapon_visuals");
    fx->kind = kind;
    fx->color = colour;
    fx->radius = radius;
    fx->angle = angle;
    fx->extent = extent;
    AbilityFx* placed = nullptr;
    if (follow) {
        placed = add_child(std::move(fx));
    } else {
        engine::Node* scene = _run_scene();
        if (!scene) return nullptr;
        fx->add_to_group("wrap_transients");
        placed = scene->add_child(std::move(fx));
        placed->set_global_position(at);
    }
    placed->play(duration);
    return placed;
}

// Null when the file is missing or does not load. Volume varies by up to 2 dB downwards, so the
// default -9 plays between -11 and -9; pitch varies too, except for the drumroll.
engine::AudioStreamPlayer* HeroNode::_play_sfx(std::string_view name, double volume_db) {
    const std::string path = "sfx/" + std::string(name) + ".wav";
    if (!engine::resource_exists(path)) return nullptr;
    std::shared_ptr<engine::AudioStreamSample> stream = engine::AudioStreamSample::load_wav(path);
    if (!stream) return nullptr;
    auto player = std::make_unique<engine::AudioStreamPlayer>("Sfx");
    // Keeps the sound running while the tree is paused.
    player->set_process_mode(engine::ProcessMode::Always);
    player->set_bus("SFX");
    player->set_stream(std::move(stream));
    player->set_volume_db(static_cast<float>(volume_db + _rng.randf_range(-2.0, 0.0)));
    player->set_pitch_scale(name == "drumroll" ? 1.0F : static_cast<float>(_rng.randf_range(0.8, 1.3)));
    engine::AudioStreamPlayer* added = add_child(std::move(player));
    // The player frees itself when the sound ends, so callers must not keep the returned pointer.
    added->finished.connect(added, [added] { added->queue_free(); }, engine::ConnectFlags::OneShot);
    added->play();
    return added;
}

// Abilities without an entry stay silent. The gap is counted per sound, not per ability: iceprison
// at 1000 ms silences frostwave at 1249 ms, as both use ability_ice, while at 1250 ms it plays
// again.
void HeroNode::_play_ability_sfx(std::string_view ability) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> ABILITY_SFX = {{
        {"firegarden", "ability_fire"},
        {"iceprison", "ability_ice"},
        {"frostwave", "ability_ice"},
        {"hexstorm", "ability_poison"},
    }};
    const auto found = std::find_if(ABILITY_SFX.begin(), ABILITY_SFX.end(),
                                    [ability](const auto& entry) { return entry.first == ability; });
    if (found == ABILITY_SFX.end()) return;
    const int64_t now = engine::monotonic_msec();
    const auto last = _ability_sfx_at.find(found->second);
    if (last != _ability_sfx_at.end() && now - last->second < ABILITY_SFX_GAP_MS) return;
    // Noted before playing, so a sound that fails to load also starts the gap.
    _ability_sfx_at[std::string(found->second)] = now;
    if (engine::AudioStreamPlayer* player = _play_sfx(found->second, -16.0)) {
        // Replaces the wider random pitch that _play_sfx has just set.
        player->set_pitch_scale(static_cast<float>(_rng.randf_range(0.9, 1.12)));
    }
}

void HeroNode::_flash_player(double seconds) {
    engine::AnimatedSprite2D* sprite = hero_sprite();
    if (!sprite) return;
    sprite->set_modulate(engine::Color::hex("#ff3838"));
    if (!sprite->is_inside_tree()) return;
    // Fades to plain white, whatever tint the sprite had before the flash.
    sprite->create_tween()->tween_property(sprite, &engine::CanvasItem::set_modulate, &engine::CanvasItem::get_modulate,
                                           engine::Color(1, 1, 1, 1), seconds);
}
