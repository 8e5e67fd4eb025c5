/*
 * Draws the plain texture first and then, for frames without the directional record, the trinket
 * and weapon overlays on top at one shared time.
 */
#include "Scripts/art/equipment_hero_icon.h"

#include "Scripts/art/art_canvas.h"
#include "Scripts/art/trinket_visuals.h"
#include "Scripts/art/weapon_visuals.h"
#include "engine/render/texture.h"

EquipmentHeroIcon::EquipmentHeroIcon(std::string name) : TextureRect(std::move(name)) {}

void EquipmentHeroIcon::set_reduced_motion(bool value) {
    reduced_motion_ = value;
    queue_redraw();
}

void EquipmentHeroIcon::_enter_tree() { add_to_group(GROUP); }

void EquipmentHeroIcon::_process(double delta) {
    // Runs before the visibility test, so the child exists even while the icon is hidden; its
    // default name is what this lookup finds next time.
    if (!find_child("DirectionalIcon", false)) add_child<directional_icon::DirectionalIcon>();
    // The clock stands still while hidden.
    if (!is_visible_in_tree()) return;
    elapsed += delta;
    queue_redraw();
}

void EquipmentHeroIcon::_draw() {
    TextureRect::_draw();
    const std::shared_ptr<engine::Texture> texture = get_texture();
    if (!texture || texture->has_meta("directional_hero")) return;
    art_canvas::ItemCanvas canvas(*this);
    const engine::Rect2 whole{{0, 0}, get_size()};
    trinket_visuals::presentation(canvas, *texture, whole, overlay_time());
    weapon_visuals::presentation(canvas, *texture, whole, overlay_time());
}
