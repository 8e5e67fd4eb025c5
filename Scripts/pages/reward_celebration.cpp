/*
 * Celebrates a set of reward icons: present() plays the reveal sound, adds sparkles to the frame
 * if there is one and lets the icons pop in together. The sound player lives outside the owner's
 * own branch and frees itself, while each tween is created by the icon it animates.
 */
#include "Scripts/pages/reward_celebration.h"

#include <memory>
#include <string>

#include "Scripts/pages/reward_sparkles.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/ui/grid_container.h"

namespace reward_celebration {

namespace {

constexpr float POP_START_SCALE = 0.88F;
constexpr float POP_START_OPACITY = 0.35F;
constexpr double POP_SCALE_SECONDS = 0.24;
constexpr double POP_FADE_SECONDS = 0.18;

// The global audio service; the root in a tree without the global services (tools, tests).
engine::Node& sound_home(engine::SceneTree& tree) {
    engine::Node* root = tree.get_root();
    if (auto* audio = root->get_node_or_null<engine::Node>("AudioManager")) return *audio;
    return *root;
}

void pop_in(engine::Control& icon) {
    // Scaling works around the pivot, so it is centred to let the icon grow from its middle. The
    // minimum size is available without waiting for the container's layout.
    icon.set_pivot_offset(icon.get_combined_minimum_size() / 2.0F);
    icon.set_scale({POP_START_SCALE, POP_START_SCALE});
    engine::Color colour = icon.get_modulate();
    colour.a = POP_START_OPACITY;
    // Only the opacity changes; a tint already set on the icon is kept through the fade.
    icon.set_modulate(colour);
    colour.a = 1.0F;
    const std::shared_ptr<engine::Tween> tween = icon.create_tween();
    // Lets the pop run while the tree is paused, as the Always mode does for the sound.
    tween->set_pause_mode(engine::Tween::PauseMode::Process);
    tween->set_parallel(true);
    tween->tween_property(&icon, &engine::Control::set_scale, &engine::Control::get_scale, engine::Vector2{1, 1},
                          POP_SCALE_SECONDS)
        .set_trans(engine::Trans::Cubic)
        .set_ease(engine::Ease::Out);
    tween->tween_property(&icon, &engine::Control::set_modulate, &engine::Control::get_modulate, colour,
                          POP_FADE_SECONDS);
}

}  // namespace

// Returns null when the owner is not in a tree. The returned player is owned by its parent node
// and is queued for deletion when playback ends, so callers must not hold on to the pointer.
engine::AudioStreamPlayer* sound(engine::Node& owner) {
    engine::SceneTree* tree = owner.get_tree();
    if (!tree) return nullptr;
    auto player = std::make_unique<engine::AudioStreamPlayer>("RewardRevealSound");
    player->set_stream(engine::AudioStreamSample::load_wav(SOUND_PATH));
    player->set_bus("SFX");
    player->set_volume_db(-16.0F);
    player->set_process_mode(engine::ProcessMode::Always);
    player->add_to_group("reward_sounds");
    engine::AudioStreamPlayer* started = sound_home(*tree).add_child(std::move(player));
    started->finished.connect(started, [started] { started->queue_free(); }, engine::ConnectFlags::OneShot);
    started->play();
    return started;
}

void present(engine::Node& owner, engine::GridContainer& icons, engine::Control* frame) {
    // An empty grid gets neither sound nor sparkles.
    if (icons.get_child_count() == 0) return;
    sound(owner);
    if (frame) frame->add_child<RewardSparkles>();
    for (int i = 0; i < icons.get_child_count(); ++i) {
        engine::Node* tile = icons.get_child(i);
        // The icon is expected as the tile's first child; empty tiles, and those whose first child
        // is not a Control, are passed over.
        if (tile->get_child_count() == 0) continue;
        if (auto* icon = dynamic_cast<engine::Control*>(tile->get_child(0))) pop_in(*icon);
    }
}

}  // namespace reward_celebration
