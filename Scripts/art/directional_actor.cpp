/*
 * Follows the parent sprite's animation and repaints its current frame in layers, so the sprite
 * keeps the timing and this node supplies the pixels.
 */
#include "Scripts/art/directional_actor.h"

#include <memory>
#include <optional>

#include "Scripts/art/directional_hero.h"
#include "Scripts/progress/saved_settings.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/render/sprite_frames.h"

namespace directional_actor {

using engine::Texture;
using engine::Vector2;
namespace HERO = directional_hero;

void DirectionalActor::_enter_tree() {
    const std::optional<saved_settings::Settings> settings = saved_settings::current();
    reduced_motion = settings && settings->reduced_motion;
    if (auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(get_parent())) {
        // Self modulate is not passed on to children, so the parent's pixels vanish while this
        // node still shows.
        engine::Color own = sprite->get_self_modulate();
        own.a = 0.0F;
        sprite->set_self_modulate(own);
    }
    set_texture_filter(engine::TextureFilter::Nearest);
}

void DirectionalActor::_process(double delta) {
    elapsed += delta;
    queue_redraw();
}

void DirectionalActor::_draw() {
    auto* sprite = dynamic_cast<engine::AnimatedSprite2D*>(get_parent());
    if (sprite == nullptr || !sprite->get_sprite_frames()) return;
    const std::shared_ptr<Texture> current =
        sprite->get_sprite_frames()->get_frame_texture(sprite->get_animation(), sprite->get_frame());
    if (!current || !current->has_meta("directional_hero")) return;
    const Vector2 size(current->get_size().x, current->get_size().y);
    art_canvas::ItemCanvas canvas(*this);
    // The rectangle is centred on the sprite's offset: offset (0, -20) with a 100 by 80 frame
    // starts at (-50, -60). Reduced motion holds the effect time at 0, while swing and fade still
    // apply.
    HERO::draw(canvas, *current, {sprite->get_offset() - size / 2.0F, size}, reduced_motion ? 0.0 : elapsed, {}, swing, {},
         weapon_opacity);
}

}  // namespace directional_actor
