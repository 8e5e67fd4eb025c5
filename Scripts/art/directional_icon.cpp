/*
 * Every frame the control looks at its parent icon's texture, shows or hides itself to match, sets
 * the icon's own alpha the opposite way and asks for a redraw. Drawing then places the hero in the
 * rectangle worked out from the icon's size and stretch mode, at the accumulated time or at 0
 * under reduced motion.
 */
#include "Scripts/art/directional_icon.h"

#include <algorithm>
#include <memory>

#include "Scripts/art/directional_hero.h"
#include "engine/ui/texture_rect.h"

namespace directional_icon {

namespace {

using engine::Vector2;

engine::TextureRect* icon_of(const engine::Node* node) { return dynamic_cast<engine::TextureRect*>(node->get_parent()); }

bool shows_directional(const engine::TextureRect* icon) {
    return icon != nullptr && icon->get_texture() && icon->get_texture()->has_meta("directional_hero");
}

}  // namespace

engine::Rect2 DirectionalIcon::_draw_rect() const {
    const engine::TextureRect* icon = icon_of(this);
    if (icon == nullptr) return {};
    const Vector2 parent = icon->get_size();
    if (icon->get_stretch_mode() != engine::StretchMode::KeepAspectCentered || !icon->get_texture()) {
        return {{0, 0}, parent};
    }
    const Vector2 texture(icon->get_texture()->get_size().x, icon->get_texture()->get_size().y);
    // The smaller ratio wins so both sides fit: a 400 × 425 frame in a 100 × 100 icon gives k ≈
    // 0.235, a size of about 94 × 100 and a left margin of about 3.
    const float k = std::min(parent.x / texture.x, parent.y / texture.y);
    const Vector2 size = texture * k;
    return {(parent - size) / 2.0F, size};
}

void DirectionalIcon::_enter_tree() {
    set_mouse_filter(MouseFilter::Ignore);
    set_texture_filter(engine::TextureFilter::Nearest);
}

void DirectionalIcon::_process(double delta) {
    elapsed += delta;
    engine::TextureRect* icon = icon_of(this);
    const bool shown = shows_directional(icon);
    set_visible(shown);
    if (icon != nullptr) {
        engine::Color own = icon->get_self_modulate();
        // Rewritten every frame, so an alpha set elsewhere on the icon's self colour does not
        // last.
        own.a = shown ? 0.0F : 1.0F;
        icon->set_self_modulate(own);
    }
    queue_redraw();
}

void DirectionalIcon::_draw() {
    const engine::TextureRect* icon = icon_of(this);
    // Also guards the dereferences below against a missing parent or texture.
    if (!shows_directional(icon)) return;
    const auto* motion = dynamic_cast<const MotionSetting*>(icon);
    art_canvas::ItemCanvas canvas(*this);
    directional_hero::draw(canvas, *icon->get_texture(), _draw_rect(),
                           motion != nullptr && motion->reduced_motion() ? 0.0 : elapsed);
}

}  // namespace directional_icon
