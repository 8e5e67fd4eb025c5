#include "Scripts/combat/actor_shadow.h"

#include <algorithm>
#include <map>
#include <memory>

#include "Scripts/ui/pixel_shapes.h"
#include "engine/render/animated_sprite_2d.h"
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
    const engine::Rect2i rect = image ? image->get_used_rect() : engine::Rect2i{{0, 0}, texture->get_size()};
    bounds_cache.emplace(texture.get(), rect);
    return rect;
}

}  // namespace

void ActorShadow::configure(const engine::AnimatedSprite2D& sprite, bool flying) {
    float widest = 0.0F;
    float lowest = 0.0F;
    bool any = false;
    if (const std::shared_ptr<engine::SpriteFrames>& frames = sprite.get_sprite_frames()) {
        for (const std::string& animation : frames->get_animation_names()) {
            for (int i = 0; i < frames->get_frame_count(animation); ++i) {
                const std::shared_ptr<engine::Texture> texture = frames->get_frame_texture(animation, i);
                if (!texture) continue;
                const engine::Rect2i rect = used_rect(texture);
                const float bottom = static_cast<float>(rect.position.y + rect.size.y) - texture->get_height() / 2.0F;
                widest = std::max(widest, static_cast<float>(rect.size.x));
                lowest = any ? std::max(lowest, bottom) : bottom;
                any = true;
            }
        }
    }
    const engine::Vector2 scale = sprite.get_scale();
    const float width = widest * std::abs(scale.x);
    const float feet = lowest * scale.y;
    dimensions = {0.65F * width, std::max(5.0F, 0.16F * width)};
    set_position({0.0F, flying ? feet + 12.0F : feet - 2.0F});
    opacity = flying ? 0.18 : 0.25;
    set_z_index(-1);
    queue_redraw();
}

void ActorShadow::_draw() {
    engine::Color ink = INK;
    ink.a = static_cast<float>(opacity);
    pixel_shapes::ellipse(*this, {}, dimensions, ink);
}
