/*
 * Lays a second sprite over an exit's picture: create sets up what stays fixed, and sync, safe to
 * repeat, copies what follows the base.
 */
#include "Scripts/maps/outdoor/exit_foreground.h"

#include <algorithm>

#include "engine/render/texture.h"

namespace exit_foreground {

engine::Sprite2D* create(engine::Sprite2D& base, int height, const std::string& node_name) {
    auto* arch = base.add_child<engine::Sprite2D>(node_name);
    arch->set_centered(false);
    arch->set_z_as_relative(false);
    arch->set_z_index(ARCH_Z);
    arch->set_region_enabled(true);
    sync(*arch, base, height);
    return arch;
}

void sync(engine::Sprite2D& arch, const engine::Sprite2D& base, int height) {
    const std::shared_ptr<engine::Texture>& texture = base.get_texture();
    arch.set_texture(texture);
    if (!texture) return;
    const engine::Vector2 size = texture->get_size().to_vector2();
    // A centred picture starts half its size left of and above the offset: 64 by 96 at offset 0
    // puts the arch at (-32, -48).
    arch.set_position(base.is_centered() ? base.get_offset() - size / 2.0F : base.get_offset());
    arch.set_region_rect({0.0F, 0.0F, size.x, std::clamp(static_cast<float>(height), 0.0F, size.y)});
}

}  // namespace exit_foreground
