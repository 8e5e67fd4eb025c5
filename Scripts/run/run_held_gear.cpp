// The equipped set weapon held in the hero's hand and the set trinket worn as a brooch, placed on the hero sprite
// frame by frame from the held frames' metadata, mirrored with the sprite, and the weapon's swing on each attack.
// Missing metadata only leaves out the piece it would make.

#include <cmath>

#include "Scripts/art/directional_actor.h"
#include "Scripts/art/held_gear.h"
#include "Scripts/art/trinket_visuals.h"
#include "Scripts/art/weapon_visuals.h"
#include "Scripts/progress/saved_settings.h"
#include "Scripts/run/node_2d.h"
#include "Scripts/run/run_held_gear.h"
#include "Scripts/run/run_hud_layout.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/canvas/sprite_2d.h"
#include "engine/render/sprite_frames.h"
#include "engine/scene/tween.h"

namespace {

bool reduced_motion() {
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    return settings && settings->reduced_motion;
}

// The weapon is a child of the hero sprite, so its parent is the sprite; a null or detached weapon
// gives null.
engine::AnimatedSprite2D* sprite_of(const engine::Node* held) {
    return held ? dynamic_cast<engine::AnimatedSprite2D*>(held->get_parent()) : nullptr;
}

// Held points are measured from the frame's top left corner, while the sprite's origin is the
// frame's centre; subtracting this converts them. A 64 by 48 frame gives (32, 24), no texture
// gives zero.
engine::Vector2 half_texture(const engine::AnimatedSprite2D& sprite) {
    const std::shared_ptr<engine::Texture> texture = sprite.get_current_texture();
    if (!texture) return {};
    const engine::Vector2i size = texture->get_size();
    return engine::Vector2(static_cast<float>(size.x), static_cast<float>(size.y)) / 2.0F;
}

}  // namespace

// The frames' metadata picks the parts: a directional hero gets one actor child and nothing else,
// any other gets a trinket, a weapon, both or neither, each kept in place by the sprite's frame
// and animation signals.
void HeldGear::_setup_held_weapon(engine::AnimatedSprite2D& sprite) {
    const std::shared_ptr<engine::SpriteFrames> frames = sprite.get_sprite_frames();
    if (!frames) return;
    // `_held_weapon` stays null on this path; `_swing_held_weapon` recognises such a hero by the
    // "DirectionalHero" child instead.
    if (frames->has_meta("directional_hero")) {
        sprite.add_child(std::make_unique<directional_actor::DirectionalActor>());
        return;
    }
    const std::shared_ptr<engine::Texture> current = sprite.get_current_texture();
    const bool motion_reduced = reduced_motion();
    // The texture current at setup decides whether the trinket node exists; later frames only show
    // or hide it.
    if (current && current->has_meta("trinket_layers")) {
        auto* trinket = sprite.add_child<trinket_visuals::TrinketVisuals>();
        trinket->reduced_motion = motion_reduced;
        sprite.frame_changed.connect(&hero_, [this] { _update_held_trinket(); });
        sprite.animation_changed.connect(&hero_, [this] { _update_held_trinket(); });
        _update_held_trinket();
    }
    const auto icon = std::dynamic_pointer_cast<engine::Texture>(frames->get_meta("weapon").as_resource());
    if (!icon) return;

    const int64_t tier = frames->get_meta("weapon_tier", -1).as_int();
    const std::string set = frames->get_meta("weapon_set", "").as_string();
    // Tiers above 4 share the last scale, so tier 6 reads SCALES[4]; a missing tier is -1 and
    // keeps the scale at 1.0.
    const double tier_scale = tier >= 0 ? weapon_visuals::SCALES[static_cast<size_t>(std::min<int64_t>(tier, 4))] : 1.0;
    const auto [image, grip] =
        held_gear::weapon_image(*icon, frames->get_meta("hero_height", 256.0).as_real(),
                                frames->get_meta("grip_fraction", held_gear::DEFAULT_GRIP_FRACTION).as_real(),
                                tier_scale);
    if (!image) return;
    auto* weapon = sprite.add_child<engine::Sprite2D>("HeldWeapon");
    weapon->set_texture(engine::ImageTexture::create_from_image(*image));
    weapon->set_centered(false);
    // With centring off, this offset puts the grip pixel on the node's origin, so that the
    // position places the grip in the hand and the rotation turns the weapon around it. A grip at
    // (10, 40) shifts the picture by (-10, -40).
    weapon->set_offset(-grip);
    weapon->add_to_group("combat_weapon_visuals");
    _held_weapon = weapon;

    if (tier >= 0 && !set.empty()) {
        const engine::Vector2 tip = weapon_visuals::blade_tip(*image, grip);
        for (const bool foreground : {false, true}) {
            auto* effects = weapon->add_child<weapon_visuals::WeaponVisuals>(foreground ? "WeaponSparks" : "WeaponEffects");
            effects->set_id = set;
            effects->tier = static_cast<int>(tier);
            effects->side = static_cast<double>(image->width());
            effects->tip = tip;
            effects->foreground = foreground;
            effects->reduced_motion = motion_reduced;
            if (!foreground) effects->set_show_behind_parent(weapon_visuals::blade_first(set, static_cast<int>(tier)));
        }
    }
    if (frames->has_meta("hand_overlays")) sprite.add_child<engine::Sprite2D>("HeldHand")->set_z_index(1);
    sprite.frame_changed.connect(&hero_, [this] { _update_held_weapon(); });
    sprite.animation_changed.connect(&hero_, [this] { _update_held_weapon(); });
    _update_held_weapon();
}

void HeldGear::_update_held_trinket() {
    engine::AnimatedSprite2D* sprite = hero_.hero_sprite();
    auto* trinket = sprite ? dynamic_cast<trinket_visuals::TrinketVisuals*>(sprite->get_node_or_null("HeldTrinket"))
                           : nullptr;
    if (trinket == nullptr) return;
    const std::shared_ptr<engine::Texture> current = sprite->get_current_texture();
    const bool shown = current && current->has_meta("trinket_layers");
    trinket->set_visible(shown);
    if (!shown) return;
    trinket->layer = current->get_meta("trinket_layers").as_dictionary();
    const float mirror = sprite->is_flipped_h() ? -1.0F : 1.0F;
    // An anchor of (40, 30) on a 64 by 64 frame with a sprite offset of (0, -8) gives (8, -10); a
    // flipped sprite turns that into (-8, -10), and the negative x scale mirrors the picture to
    // match.
    engine::Vector2 at = trinket->layer.get("anchor", engine::Vector2()).as_vector2() - half_texture(*sprite) +
                         sprite->get_offset();
    at.x *= mirror;
    trinket->set_position(at);
    trinket->set_scale({mirror, 1.0F});
    trinket->queue_redraw();
}

void HeldGear::_update_held_weapon() {
    _update_held_trinket();
    engine::Sprite2D* weapon = _held_weapon.get();
    engine::AnimatedSprite2D* sprite = sprite_of(weapon);
    if (sprite == nullptr) return;
    const std::shared_ptr<engine::SpriteFrames> frames = sprite->get_sprite_frames();
    // An animation without hand points leaves the weapon at its last transform.
    const engine::Array hands = frames->get_meta("hands").as_dictionary().get(sprite->get_animation()).as_array();
    if (hands.empty()) return;
    const int frame = sprite->get_frame();
    // The index wraps when an animation has more frames than points: frame 5 with 4 points reads
    // point 1.
    const engine::Vector2 hand = hands[static_cast<size_t>(frame) % hands.size()].as_vector2();
    const engine::Vector2 local = hand - half_texture(*sprite) + sprite->get_offset();
    const float mirror = sprite->is_flipped_h() ? -1.0F : 1.0F;
    weapon->set_position({local.x * mirror, local.y});
    weapon->set_scale({mirror, 1.0F});
    // Resting angle and swing are mirrored as one sum, so a flipped hero swings the other way: 0.4
    // with a swing of -0.5 gives -0.1 radians, or 0.1 when flipped.
    weapon->set_rotation(static_cast<float>((frames->get_meta("weapon_angle", 0.0).as_real() + _held_swing) * mirror));

    auto* hand_sprite = dynamic_cast<engine::Sprite2D*>(sprite->get_node_or_null("HeldHand"));
    const engine::Array overlays =
        frames->get_meta("hand_overlays").as_dictionary().get(sprite->get_animation()).as_array();
    if (hand_sprite == nullptr || overlays.empty()) return;
    hand_sprite->set_texture(
        std::dynamic_pointer_cast<engine::Texture>(overlays[static_cast<size_t>(frame) % overlays.size()].as_resource()));
    // The overlay takes no hand point, only the sprite's offset, so its picture has to be laid out
    // like the whole frame to cover the hand.
    hand_sprite->set_position({sprite->get_offset().x * mirror, sprite->get_offset().y});
    hand_sprite->set_flip_h(sprite->is_flipped_h());
}

// Three tween steps run in turn and fill the duration d: back to -0.5, forward to 1.5, then to
// rest at 0. With d at 0.5 s they last 0.15, 0.15 and 0.2 s.
void HeldGear::_swing_held_weapon(double cooldown) {
    engine::AnimatedSprite2D* sprite = hero_.hero_sprite();
    const bool directional = sprite != nullptr && sprite->get_node_or_null("DirectionalHero") != nullptr;
    if (_held_weapon.get() == nullptr && !directional) return;
    if (_held_swing_tween && _held_swing_tween->is_running()) return;
    const double d = run_hud::swing_duration(cooldown);
    _held_swing_tween = hero_.create_tween();
    _held_swing_tween->tween_method(&hero_, [this](double value) { _set_held_swing(value); }, 0.0, -0.5, 0.3 * d);
    // Runs between the wind-up and the strike, so the slash starts with the forward stroke and is
    // given 0.5 * d, longer than the stroke's 0.3 * d. The weapon is looked up again because it
    // may be gone by then.
    _held_swing_tween->tween_callback(&hero_, [this, d] {
        engine::Sprite2D* weapon = _held_weapon.get();
        if (auto* effects = weapon ? dynamic_cast<weapon_visuals::WeaponVisuals*>(weapon->get_node_or_null("WeaponEffects"))
                                   : nullptr) {
            effects->slash_remaining = 0.5 * d;
        }
    });
    _held_swing_tween->tween_method(&hero_, [this](double value) { _set_held_swing(value); }, -0.5, 1.5, 0.3 * d);
    _held_swing_tween->tween_method(&hero_, [this](double value) { _set_held_swing(value); }, 1.5, 0.0, 0.4 * d);
}

void HeldGear::_set_held_swing(double value) {
    _held_swing = value;
    if (engine::AnimatedSprite2D* sprite = hero_.hero_sprite()) {
        if (auto* actor = dynamic_cast<directional_actor::DirectionalActor*>(sprite->get_node_or_null("DirectionalHero"))) {
            actor->swing = value;
        }
    }
    // The sprite may hold one frame through many tween steps, so the weapon is placed here too,
    // not only on the frame signals.
    _update_held_weapon();
}
