/*
 * Measures an actor's art once and turns it into the size, place and opacity of a ground ellipse.
 * configure() picks one of two ways to measure: art marked as directional is sized from its body
 * bounds, other art from the drawn pixels of its frames. Both leave their result in `dimensions`,
 * `opacity` and the node's position, and _draw only reads these. A later change to the sprite's
 * scale or frames therefore needs another configure().
 */
#include "Scripts/combat/actor_shadow.h"

#include <algorithm>
#include <map>
#include <memory>

#include "Scripts/art/directional_hero.h"
#include "Scripts/ui/pixel_shapes.h"
#include "engine/canvas/animated_sprite_2d.h"
#include "engine/render/image.h"
#include "engine/render/sprite_frames.h"
#include "engine/render/texture.h"

namespace {

// Drawn (non-transparent) area of each frame, kept for the process so that a crowd of one kind reads no pixels.
engine::Rect2i used_rect(const std::shared_ptr<engine::Texture>& texture) {
    static std::map<const engine::Texture*, engine::Rect2i> bounds_cache;
    auto found = bounds_cache.find(texture.get());
    if (found != bounds_cache.end()) return found->second;
    const std::shared_ptr<engine::Image> image = texture->get_image();
    // A texture that gives no image counts as drawn over its whole area.
    const engine::Rect2i rect = image ? image->get_used_rect() : engine::Rect2i{{0, 0}, texture->get_size()};
    bounds_cache.emplace(texture.get(), rect);
    return rect;
}

// The standing south frame of eight-facing hero art, or null for any other art.
std::shared_ptr<engine::Texture> directional_frame(const engine::AnimatedSprite2D& sprite) {
    const std::shared_ptr<engine::SpriteFrames>& frames = sprite.get_sprite_frames();
    // Both tests must pass: an `idle_S` animation alone is not enough, its first frame must also
    // carry the `directional_hero` dictionary that configure_directional reads.
    if (!frames || !frames->has_animation("idle_S")) return nullptr;
    std::shared_ptr<engine::Texture> texture = frames->get_frame_texture("idle_S", 0);
    return texture && texture->get_meta("directional_hero").is_dictionary() ? texture : nullptr;
}

}  // namespace

void ActorShadow::configure(const engine::AnimatedSprite2D& sprite, bool flying) {
    if (const std::shared_ptr<engine::Texture> frame = directional_frame(sprite)) {
        configure_directional(sprite, *frame);
    } else {
        configure_frames(sprite, flying);
    }
    set_z_index(-1);
    queue_redraw();
}

// The frame shows the `reference` area of the 640 × 680 art space, so body bounds and the art's feet point are
// measured in art pixels and scaled by the frame's ratio to it; the widest of every facing and pose keeps the
// shadow's size the same whichever way the hero turns.
void ActorShadow::configure_directional(const engine::AnimatedSprite2D& sprite, const engine::Texture& frame) {
    const engine::Variant meta = frame.get_meta("directional_hero");
    const engine::Dictionary& info = meta.as_dictionary();
    const std::string id = info.get("id", "").as_string();
    const engine::Vector2 texture_size = frame.get_size().to_vector2();
    const engine::Variant stored = info.get("reference");
    const engine::Rect2* found = stored.get_if<engine::Rect2>();
    // A reference that is absent, of another type or without area is replaced by the whole art
    // space, which also keeps the division below from meeting a zero.
    const engine::Rect2 reference =
        found != nullptr && found->size.x > 0.0F && found->size.y > 0.0F
            ? *found
            : engine::Rect2{{}, directional_hero::ART_SIZE.to_vector2()};
    const engine::Vector2 ratio = texture_size / reference.size;
    int widest = 0;
    for (const std::string_view facing : directional_hero::FACINGS) {
        for (int pose = 0; pose <= 2; ++pose) {
            widest = std::max(widest, directional_hero::body_bounds(id, facing, pose).size.x);
        }
    }
    const engine::Vector2 scale = sprite.get_scale();
    // A mirrored sprite has a negative x scale, so the width takes its absolute value.
    const float width = static_cast<float>(widest) * ratio.x * std::abs(scale.x);
    // The frame's top left corner in the sprite's own space; a centred sprite starts half a frame
    // up and to the left.
    const engine::Vector2 origin =
        sprite.get_offset() - (sprite.is_centered() ? texture_size / 2.0F : engine::Vector2{});
    const engine::Vector2 feet = origin + (directional_hero::FEET - reference.position) * ratio;
    // A width of 100 gives 65 by 16. Below a width of 31.25 the height stays at 5, so small actors
    // keep a visible shadow.
    dimensions = {0.65F * width, std::max(5.0F, 0.16F * width)};
    set_position(sprite.get_position() + feet * scale + engine::Vector2{0.0F, -2.0F});
    opacity = 0.25;
}

void ActorShadow::configure_frames(const engine::AnimatedSprite2D& sprite, bool flying) {
    float widest = 0.0F;
    float lowest = 0.0F;
    bool any = false;
    if (const std::shared_ptr<engine::SpriteFrames>& frames = sprite.get_sprite_frames()) {
        for (const std::string& animation : frames->get_animation_names()) {
            for (int i = 0; i < frames->get_frame_count(animation); ++i) {
                const std::shared_ptr<engine::Texture> texture = frames->get_frame_texture(animation, i);
                if (!texture) continue;
                const engine::Rect2i rect = used_rect(texture);
                // The lowest drawn row, measured from the middle of the frame: in a frame 64 high
                // whose drawing ends at row 60, it is 60 - 32 = 28.
                const float bottom = static_cast<float>(rect.position.y + rect.size.y) - texture->get_height() / 2.0F;
                widest = std::max(widest, static_cast<float>(rect.size.x));
                // The first frame sets the value outright. Art that ends above the middle has a
                // negative bottom, which would lose to the initial 0.
                lowest = any ? std::max(lowest, bottom) : bottom;
                any = true;
            }
        }
    }
    const engine::Vector2 scale = sprite.get_scale();
    const float width = widest * std::abs(scale.x);
    // With the lowest row at 28 and a scale of 2 this is 56: the shadow lies at y = 54 for a
    // walking actor and at 68 for a flying one. The sprite's own position and offset do not enter
    // here.
    const float feet = lowest * scale.y;
    dimensions = {0.65F * width, std::max(5.0F, 0.16F * width)};
    set_position({0.0F, flying ? feet + 12.0F : feet - 2.0F});
    opacity = flying ? 0.18 : 0.25;
}

void ActorShadow::_draw() {
    engine::Color ink = INK;
    ink.a = static_cast<float>(opacity);
    pixel_shapes::ellipse(*this, {}, dimensions, ink);
}
